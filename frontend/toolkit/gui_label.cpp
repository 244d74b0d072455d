/*
 * Draws a text in white at the label's position and then its children; the label is created with
 * no size, since its drawing uses none.
 */
#include "frontend/toolkit/gui_label.h"

#include "frontend/toolkit/gui_media.h"
#include "platform/graphics/graphics_device.h"

Ref<TLabel> TLabel::Create(const std::string& text, float x, float y, const Ref<TControl>& parent)
{
    auto label = std::make_shared<TLabel>();
    label->Text = text;
    return PlaceControl(label, x, y, 0, 0, parent);
}

void TLabel::Render(float x, float y)
{
    CurrentGraphics().SetColor(255, 255, 255);
    DrawControlText(Text, x, y);
    RenderChildren(x, y);
}
