/*
 * Draws a radio picture with a caption and flips Checked on fire. Render and CheckBoxWidth share
 * RadioWidth and CAPTION_GAP, so a layout based on the measured width agrees with what is drawn.
 */
#include "frontend/menus/menu_check_box.h"

#include "frontend/menus/menu_input.h"
#include "frontend/menus/menu_media.h"
#include "platform/graphics/graphics_device.h"

Ref<TCheckBoxMenuElement> TCheckBoxMenuElement::Create(const std::string& text, float x, float y, float w, float h,
                                                       TMenuScreen* screen)
{
    auto box = std::make_shared<TCheckBoxMenuElement>();
    box->Text = text;
    return PlaceMenuElement(box, x, y, w, h, screen);
}

namespace {

constexpr float CAPTION_GAP = 2;

float RadioWidth() { return MenuMedia().RadioButton ? static_cast<float>(MenuMedia().RadioButton->Width) : 0; }

}  // namespace

// A picture 12 wide and a caption 40 wide give 12 + 2 + 40 = 54; without a picture its share is 0.
float CheckBoxWidth(const std::string& text) { return RadioWidth() + CAPTION_GAP + static_cast<float>(MenuTextWidth(text)); }

int TCheckBoxMenuElement::Render(float, float x, float y, float w, float h)
{
    CurrentGraphics().SetColor(255, 255, 255);
    const Ref<TImage>& radio = MenuMedia().RadioButton;
    // Checked doubles as the frame number, so owners should set it to 0 or 1 only.
    if (radio) DrawImage(*radio, x, y + h / 2 - static_cast<float>(radio->Height / 2), Checked);
    DrawMenuText(Text, x + RadioWidth() + CAPTION_GAP, y + h / 2 - static_cast<float>(MenuTextHeight(Text) / 2));
    return 0;
}

int TCheckBoxMenuElement::Update(float, float, float, float, float)
{
    if (IsFocused() && GUIBindedKeyHit("fire")) {
        Checked = Checked != 0 ? 0 : 1;
        PlayMenuSound(MenuMedia().Select);
    }
    return 0;
}
