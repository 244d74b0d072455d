/*
 * Builds and draws the display-only widgets. Each Create turns CanFocus off, fills in the content
 * and hands the element to PlaceMenuElement with its position, size and screen. Each Render sets
 * its own colour first, since the colour is device state shared with whatever was drawn before.
 * Apart from the fading picture, the widgets draw at the place passed to Render, not at their
 * stored one.
 */
#include "frontend/menus/menu_labels.h"

#include "frontend/menus/menu_media.h"
#include "platform/graphics/graphics_device.h"

Ref<TImageMenuElement> TImageMenuElement::Create(Ref<TImage> image, float x, float y, float w, float h,
                                                 TMenuScreen* screen)
{
    auto element = std::make_shared<TImageMenuElement>();
    element->CanFocus = 0;
    element->Image = std::move(image);
    return PlaceMenuElement(element, x, y, w, h, screen);
}

int TImageMenuElement::Render(float amount, float x, float y, float w, float h)
{
    // The image object can exist without a platform picture behind it, and the handle code below
    // dereferences that picture.
    if (!Image || !Image->_image) return 0;
    auto& device = CurrentGraphics();
    TPlatformImage& picture = *Image->_image;
    // Stretched from its top-left corner, whatever handle the image has elsewhere.
    const float handleX = picture.HandleX, handleY = picture.HandleY;
    // The picture may be drawn elsewhere with its own handle, so the zero handle lasts for this
    // draw only and the saved values go back at the end.
    picture.HandleX = picture.HandleY = 0;
    device.SetColor(Red, Green, Blue);
    if (TransitionByAlpha == 1) {
        // Here amount serves as the opacity, so 0.25 draws the picture a quarter opaque. The alpha
        // returns to 1 afterwards, or later drawing would be faded too.
        device.SetAlpha(amount);
        DrawImageRect(*Image, X, Y, Width, Height, 0);
        device.SetAlpha(1);
    } else {
        DrawImageRect(*Image, x, y, w, h, 0);
    }
    picture.HandleX = handleX, picture.HandleY = handleY;
    return 0;
}

Ref<TTextMenuElement> TTextMenuElement::Create(const std::string& text, float x, float y, TMenuScreen* screen,
                                               int red, int green, int blue)
{
    auto element = std::make_shared<TTextMenuElement>();
    element->CanFocus = 0;
    element->Text = text;
    element->Red = red, element->Green = green, element->Blue = blue;
    return PlaceMenuElement(element, x, y, 0, 0, screen);
}

int TTextMenuElement::Render(float, float x, float y, float, float)
{
    auto& device = CurrentGraphics();
    device.SetColor(Red, Green, Blue);
    DrawMenuText(Text, x, y);
    device.SetColor(255, 255, 255);
    return 0;
}

Ref<TRectMenuElement> TRectMenuElement::Create(float x, float y, float w, float h, TMenuScreen* screen, int red,
                                               int green, int blue)
{
    auto element = std::make_shared<TRectMenuElement>();
    element->CanFocus = 0;
    element->Red = red, element->Green = green, element->Blue = blue;
    return PlaceMenuElement(element, x, y, w, h, screen);
}

int TRectMenuElement::Render(float, float x, float y, float w, float h)
{
    auto& device = CurrentGraphics();
    device.SetColor(Red, Green, Blue);
    device.DrawRect(x, y, w, h);
    device.SetColor(255, 255, 255);
    return 0;
}

Ref<TTextBlockMenuElement> TTextBlockMenuElement::Create(const std::string& text, float x, float y, float w, float h,
                                                         TMenuScreen* screen, int red, int green, int blue)
{
    auto element = std::make_shared<TTextBlockMenuElement>();
    element->CanFocus = 0;
    element->Text = text;
    element->Red = red, element->Green = green, element->Blue = blue;
    return PlaceMenuElement(element, x, y, w, h, screen);
}

int TTextBlockMenuElement::Render(float, float x, float y, float w, float h)
{
    auto& device = CurrentGraphics();
    device.SetColor(255, 255, 255);
    DrawMenuPanel(MenuMedia().BoxActive, x, y, w, h);
    device.SetColor(Red, Green, Blue);
    // The text keeps 8 pixels free on either side: a block 200 wide wraps at 184 and starts at x +
    // 8. WordWrap measures with the font, so without one only the panel appears.
    if (MenuMedia().Font) DrawMenuText(WordWrap(Text, static_cast<int>(w - 16), *MenuMedia().Font), x + 8, y + 8);
    device.SetColor(255, 255, 255);
    return 0;
}
