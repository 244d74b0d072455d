/*
 * Runs and draws three kinds of button in one class, chosen by Style. Update turns mouse input
 * into State, and Render reads State and _pressing to pick the look. Push buttons use their whole
 * area, while check boxes and radio buttons react only to their icon. The images are loaded once
 * and shared by all buttons.
 */
#include "frontend/toolkit/gui_button.h"

#include "frontend/toolkit/gui_media.h"
#include "platform/graphics/graphics_device.h"

namespace {

constexpr int BUTTON_ICON_SIZE = 12;
constexpr float BUTTON_ICON_TEXT_GAP = 8;
constexpr float BUTTON_TEXT_LEFT = 5;

struct TButtonImages {
    Ref<TImage> Border, BorderPressed, Check, Radio;
};

// The static is filled on the first call and kept for the rest of the run.
TButtonImages& ButtonImages()
{
    static TButtonImages images = [] {
        TButtonImages loaded;
        loaded.Border = LoadGUIImage("Button\\Border.png", 1, 1);
        loaded.BorderPressed = LoadGUIImage("Button\\Border_Pressed.png", 1, 1);
        loaded.Check = LoadGUIImage("Button\\Check.png", BUTTON_ICON_SIZE, BUTTON_ICON_SIZE);
        loaded.Radio = LoadGUIImage("Button\\Radio.png", BUTTON_ICON_SIZE, BUTTON_ICON_SIZE);
        return loaded;
    }();
    return images;
}

}  // namespace

Ref<TButton> TButton::Create(const std::string& text, float x, float y, int width, int height,
                             const Ref<TControl>& parent, int style)
{
    // Called only to have the images loaded now and not during the first Render.
    ButtonImages();
    auto button = std::make_shared<TButton>();
    button->Text = text;
    button->Style = style;
    return PlaceControl(button, x, y, width, height, parent);
}

void TButton::Update(float x, float y)
{
    if (Style == STYLE_PUSH) {
        UpdatePush(x, y);
    } else if (IconClicked(x, y)) {
        if (Style == STYLE_CHECK) {
            State = State == 0 ? 1 : 0;
        } else {
            // Another click on a chosen radio button leaves it chosen.
            State = 1;
            ClearOtherRadioButtons();
        }
    }
    UpdateChildren(x, y);
}

// A press over the button sets _pressing, and the release decides: over the button it sets State
// to 1, elsewhere it cancels the click.
void TButton::UpdatePush(float x, float y)
{
    // Cleared on every update, so a click must be read before the next one.
    State = 0;
    const bool over = MouseInside(x, y, static_cast<float>(Width), static_cast<float>(Height));
    // Tested before the release, so a press that is already over in the same update still counts
    // as a click.
    if (over && GUIMouseHit()) _pressing = 1;
    if (_pressing == 1 && !GUIMouseDown()) {
        _pressing = 0;
        if (over) State = 1;
    }
}

bool TButton::IconClicked(float x, float y) const
{
    // Only the 12 by 12 icon takes the click, not the text beside it.
    return GUIMouseHit() && MouseInside(x, y, BUTTON_ICON_SIZE, BUTTON_ICON_SIZE);
}

// The group is every radio button under the same parent, so separate groups need separate parents.
// This button is passed over to keep its own State at 1.
void TButton::ClearOtherRadioButtons()
{
    const auto parent = Parent.lock();
    GUIControls.ForEach([&](const Ref<TControl>& control) {
        const auto other = std::dynamic_pointer_cast<TButton>(control);
        if (other && other.get() != this && other->Style == STYLE_RADIO && other->IsChildOf(parent.get()))
            other->State = 0;
    });
}

void TButton::Render(float x, float y)
{
    auto& device = CurrentGraphics();
    // A disabled button's text is drawn at half alpha, and so is the icon of a check box or radio
    // button.
    const float textAlpha = IsEnabled == 1 ? 1.0f : 0.5f;
    if (Style == STYLE_PUSH) {
        // Counting State as well shows the pressed look even for a click that began and ended
        // within one update.
        const bool pressed = _pressing == 1 || State == 1;
        const auto& images = ButtonImages();
        DrawGUIBorder(pressed ? images.BorderPressed : images.Border, x, y, static_cast<float>(Width),
                      static_cast<float>(Height), Red, Green, Blue, Alpha);
        const float shift = pressed ? 1.0f : 0.0f;
        device.SetColor(255, 255, 255);
        device.SetAlpha(textAlpha);
        // Centres the text: a height of 30 and a text height of 14 put it 8 below the top, plus 1
        // while pressed.
        DrawControlText(Text, x + BUTTON_TEXT_LEFT + shift,
                        y + static_cast<float>(Height / 2 - ControlTextHeight(Text) / 2) + shift);
    } else {
        device.SetColor(255, 255, 255);
        device.SetAlpha(textAlpha);
        const auto& icon = Style == STYLE_CHECK ? ButtonImages().Check : ButtonImages().Radio;
        if (icon) DrawImage(*icon, x, y, State);
        // The text starts 12 + 8 = 20 to the right of x, even when there is no icon image.
        DrawControlText(Text, x + BUTTON_ICON_SIZE + BUTTON_ICON_TEXT_GAP,
                        y + static_cast<float>(BUTTON_ICON_SIZE / 2 - ControlTextHeight(Text) / 2));
    }
    RenderChildren(x, y);
}
