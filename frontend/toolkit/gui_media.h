#pragma once
// What every control of the toolkit shares: the control and list fonts, the cursor, the
// images each class loads once, the mouse as the controls read it, and clipping.
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/image.h"

#include <string>

struct TGUIMedia {
    Ref<TBitmapFont> ControlFont;  // loaded by the first control
    Ref<TBitmapFont> SmallFont;    // loaded by the first list view
    Ref<TImage> Cursor;            // loaded by TGUIManager::LoadMedia
};
TGUIMedia& GUIMedia();

// "pak::Bin\Graphics\GUI\" + name cut into frames of the cell size, loaded on the first
// call for the name; null when it is missing.
Ref<TImage> LoadGUIImage(const std::string& name, int cellWidth, int cellHeight);
// "pak::Bin\Graphics\GUI\" + name as one frame.
Ref<TImage> LoadGUIPicture(const std::string& name);
// A nine-slice panel over the rectangle in the control's colour and alpha, when the image exists.
void DrawGUIBorder(const Ref<TImage>& image, float x, float y, float width, float height, int red, int green,
                   int blue, float alpha);

// Text in the control font, its inline tags read unless tags is 0.
void DrawControlText(const std::string& text, float x, float y, int tags = 1);
int ControlTextWidth(const std::string& text, int tags = 1);
int ControlTextHeight(const std::string& text, int tags = 1);
// The height of one line of the control font.
int ControlLineHeight();

// The left mouse button: held, or pressed since the last input poll.
bool GUIMouseDown();
bool GUIMouseHit();
bool MouseInside(float x, float y, float width, float height);
// Forgets the characters typed so far, so that they do not reach a control that just took
// the keyboard.
void DiscardTypedCharacters();

// Clips drawing to a rectangle of the current resolution (within the clipping already set)
// until the scope ends, then puts the clipping before it back.
class TGUIClip {
public:
    TGUIClip(float x, float y, float width, float height);
    ~TGUIClip();
    TGUIClip(const TGUIClip&) = delete;
    TGUIClip& operator=(const TGUIClip&) = delete;

private:
    int x_, y_, width_, height_;
};
