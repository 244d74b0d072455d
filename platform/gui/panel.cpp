#include "platform/gui/panel.h"

#include "platform/gui/layout_group.h"

#include <FL/Fl.H>

#include <algorithm>

class TGuiPanelWidget : public TLayoutGroup {
public:
    using TLayoutGroup::TLayoutGroup;
    TGadget* ActiveGadget = nullptr;  // the gadget that posts pointer events, null when inactive
    TLayoutGroup* Client = this;      // a bordered panel's children go into a group inside the edge

    int handle(int event) override
    {
        if (Fl_Group::handle(event)) return 1;
        if (!ActiveGadget) return 0;
        // Asking for FL_ENTER and FL_PUSH is how a widget gets the moves and the release.
        return PostPointerEvent(*ActiveGadget, *this, event) ? 1 : 0;
    }
};

std::shared_ptr<TGuiPanel> TGuiPanel::Create(int x, int y, int width, int height, TGadget& parent, int style)
{
    auto* widget = new TGuiPanelWidget(0, 0, 0, 0);
    std::shared_ptr<TGuiPanel> panel(new TGuiPanel(widget, &parent, x, y, width, height));
    if (style & PANEL_ACTIVE) widget->ActiveGadget = panel.get();
    if (style & PANEL_BORDER) {
        // The box paints the background too, so gadgets moved inside leave nothing behind.
        widget->box(FL_DOWN_BOX);
        widget->Client = new TLayoutGroup(widget->x() + Fl::box_dx(FL_DOWN_BOX), widget->y() + Fl::box_dy(FL_DOWN_BOX),
                                          std::max(0, widget->w() - Fl::box_dw(FL_DOWN_BOX)),
                                          std::max(0, widget->h() - Fl::box_dh(FL_DOWN_BOX)));
        widget->add(widget->Client);
        widget->SetEdges(widget->Client, EDGES_ALL);
    }
    return panel;
}

Fl_Group* TGuiPanel::ClientGroup() const { return static_cast<TGuiPanelWidget*>(Widget())->Client; }

int TGuiPanel::ClientWidth() const { return ClientGroup()->w(); }
int TGuiPanel::ClientHeight() const { return ClientGroup()->h(); }

void TGuiPanel::SetColor(int red, int green, int blue)
{
    Widget()->box(FL_BORDER_BOX);
    Widget()->color(ToolkitColour(red, green, blue));
    Widget()->redraw();
}
