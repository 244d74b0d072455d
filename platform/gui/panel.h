#pragma once
// A panel: a gadget that holds others (it is also what a window's client area is made of).
// It can show a flat colour, and an active panel posts the pointer events that reach it
// (EVENT_MOUSEDOWN and friends) with itself as source.
#include "platform/gui/gadget.h"

#include <memory>

class TGuiPanelWidget;

class TGuiPanel : public TGadget {
public:
    static std::shared_ptr<TGuiPanel> Create(int x, int y, int width, int height, TGadget& parent, bool active = false);
    Fl_Group* ClientGroup() const override;
    void SetColor(int red, int green, int blue);

private:
    using TGadget::TGadget;
};
