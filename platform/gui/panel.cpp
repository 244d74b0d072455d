#include "platform/gui/panel.h"

#include "platform/gui/layout_group.h"

class TGuiPanelWidget : public TLayoutGroup {
public:
    using TLayoutGroup::TLayoutGroup;
    TGadget* ActiveGadget = nullptr;  // the gadget that posts pointer events, null when inactive

    int handle(int event) override
    {
        if (Fl_Group::handle(event)) return 1;
        if (!ActiveGadget) return 0;
        // Asking for FL_ENTER and FL_PUSH is how a widget gets the moves and the release.
        return PostPointerEvent(*ActiveGadget, *this, event) ? 1 : 0;
    }
};

std::shared_ptr<TGuiPanel> TGuiPanel::Create(int x, int y, int width, int height, TGadget& parent, bool active)
{
    auto* widget = new TGuiPanelWidget(0, 0, 0, 0);
    std::shared_ptr<TGuiPanel> panel(new TGuiPanel(widget, &parent, x, y, width, height));
    if (active) widget->ActiveGadget = panel.get();
    return panel;
}

Fl_Group* TGuiPanel::ClientGroup() const { return static_cast<TGuiPanelWidget*>(Widget()); }

void TGuiPanel::SetColor(int red, int green, int blue)
{
    Widget()->box(FL_BORDER_BOX);
    Widget()->color(ToolkitColour(red, green, blue));
    Widget()->redraw();
}
