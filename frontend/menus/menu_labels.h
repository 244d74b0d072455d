#pragma once
// The widgets that only show something: a picture, a line of text, a filled rectangle and
// a framed block of wrapped text. None takes the focus.
#include "engine/graphics/image.h"
#include "frontend/menus/menu_element.h"

#include <string>

class TImageMenuElement : public TMenuElement {
public:
    Ref<TImage> Image;
    // 1: fades in place over the element's own rectangle instead of sliding.
    int TransitionByAlpha = 0;
    int Red = 255, Green = 255, Blue = 255;

    static Ref<TImageMenuElement> Create(Ref<TImage> image, float x, float y, float w, float h, TMenuScreen* screen);
    int Render(float amount, float x, float y, float w, float h) override;
};

class TTextMenuElement : public TMenuElement {
public:
    std::string Text;
    int Red = 255, Green = 255, Blue = 255;

    // The element keeps a size of 0 x 0.
    static Ref<TTextMenuElement> Create(const std::string& text, float x, float y, TMenuScreen* screen, int red,
                                       int green, int blue);
    int Render(float amount, float x, float y, float w, float h) override;
};

class TRectMenuElement : public TMenuElement {
public:
    int Red = 255, Green = 255, Blue = 255;

    static Ref<TRectMenuElement> Create(float x, float y, float w, float h, TMenuScreen* screen, int red, int green,
                                        int blue);
    int Render(float amount, float x, float y, float w, float h) override;
};

class TTextBlockMenuElement : public TMenuElement {
public:
    std::string Text;
    int Red = 180, Green = 180, Blue = 180;

    static Ref<TTextBlockMenuElement> Create(const std::string& text, float x, float y, float w, float h,
                                             TMenuScreen* screen, int red, int green, int blue);
    int Render(float amount, float x, float y, float w, float h) override;
};
