#pragma once
// The pictures, font and sounds every menu shares, loaded once (TMenuScreen::LoadMedia),
// and the few drawing steps all widgets repeat: panels, menu text, clipping and sounds.
// Anything that failed to load is skipped when drawn or played.
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/image.h"
#include "engine/sound/sound.h"

#include <string>

struct TMenuMedia {
    Ref<TImage> Cursor;
    Ref<TImage> Button, ButtonActive, ButtonPress;
    Ref<TImage> BoxActive, BoxInactive;
    Ref<TImage> InputInactive, InputActive;
    Ref<TImage> Slider, ProgressBorder, ComboBox, RadioButton, TickBox, PlusButton, Arrows;
    Ref<TBitmapFont> Font;
    Ref<TSound> Back, Select, Click, Popup, ClosePopup, Char, Paint;
    bool Loaded = false;
};

TMenuMedia& MenuMedia();
// Loads the menu media unless they are loaded.
void LoadMenuMedia();

// Nine-slice panel over the rectangle (integer parts), when the image exists.
void DrawMenuPanel(const Ref<TImage>& image, float x, float y, float w, float h);
// Text in the menu font with its inline tags read.
void DrawMenuText(const std::string& text, float x, float y);
int MenuTextWidth(const std::string& text);
int MenuTextHeight(const std::string& text);
// Text centred in the rectangle.
void DrawMenuTextCentred(const std::string& text, float x, float y, float w, float h);
// Clips drawing to a rectangle of the virtual resolution, or back to the whole screen.
void ClipMenuDrawing(float x, float y, float w, float h);
void ResetMenuClip();
void PlayMenuSound(const Ref<TSound>& sound);
// The room the menu cursor takes left of the element it points at: its picture, the
// 3 pixels it keeps off the element and its idle swing. Elements side by side leave this
// much between a text and the next focusable element, so the cursor covers no text.
float MenuCursorRoom();
