#pragma once
// A panel: a gadget that holds others (it is also what a window's client area is made of).
// It can show a flat colour, and an active panel posts the pointer events that reach it
// (EVENT_MOUSEDOWN and friends) with itself as source. A bordered panel draws a sunken edge
// around its background, and its client area lies inside the edge.
#include "platform/gui/gadget.h"

#include <memory>

class TGuiPanelWidget;

constexpr int PANEL_ACTIVE = 1;
constexpr int PANEL_BORDER = 2;

class TGuiPanel : public TGadget {
public:
    // style: PANEL_ACTIVE and PANEL_BORDER combined, or 0.
    static std::shared_ptr<TGuiPanel> Create(int x, int y, int width, int height, TGadget& parent, int style = 0);
    Fl_Group* ClientGroup() const override;
    int ClientWidth() const;
    int ClientHeight() const;
    void SetColor(int red, int green, int blue);

private:
    using TGadget::TGadget;
};
