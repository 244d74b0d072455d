#pragma once
// A window's tool bar: one button per icon of a strip, each with its tip; an empty tip leaves
// a gap in its place. Pressing a button posts EVENT_GADGETACTION with its index as data.
// Buttons can show a selected (pressed-in) state and be disabled.
#include "platform/gui/gadget.h"

#include <memory>
#include <string>
#include <vector>

class Fl_Button;
class Fl_RGB_Image;
class TPixmap;

class TToolBar : public TGadget {
public:
    TToolBar(const TPixmap& strip, int iconSize, const std::vector<std::string>& tips);
    ~TToolBar() override;

    int Count() const { return static_cast<int>(buttons_.size()); }
    // Whether the index is a button (not a gap).
    bool IsButton(int index) const;
    void SetSelected(int index, bool selected);
    bool Selected(int index) const;
    void SetButtonEnabled(int index, bool enabled);
    bool ButtonEnabled(int index) const;
    // Presses the button as the pointer would.
    void Press(int index);

private:
    Fl_Button* Button(int index) const;

    std::vector<Fl_Button*> buttons_;  // null for a gap
    std::vector<std::unique_ptr<Fl_RGB_Image>> images_;
};
