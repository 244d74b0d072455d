#pragma once
// Small gadgets: a text label, a combo box (a drop-down choice of items) and a slider.
// Choosing an item or moving the slider posts EVENT_GADGETACTION with the item index or the
// value as data.
#include "platform/gui/gadget.h"

#include <memory>
#include <string>
#include <vector>

class TGuiLabel : public TGadget {
public:
    static std::shared_ptr<TGuiLabel> Create(const std::string& text, int x, int y, int width, int height, TGadget& parent);
    void SetText(const std::string& text);
    std::string Text() const;
    void SetTextSize(int size);
    int TextSize() const;
    // How wide a text may be to show whole: the label keeps a small margin at both ends.
    int TextRoom() const;

private:
    using TGadget::TGadget;
};

// Gives the labels the largest text size, at most their own, at which each one's text shows
// whole (not below a readable size): a window's fixed layout keeps its words on every desktop's
// fonts. Opens the display to measure.
void FitLabelTexts(const std::vector<TGuiLabel*>& labels);

class TGuiComboBox : public TGadget {
public:
    static std::shared_ptr<TGuiComboBox> Create(int x, int y, int width, int height, TGadget& parent);
    // The text shows as written ("/" and "&" included).
    void AddItem(const std::string& text);
    void ClearItems();
    int ItemCount() const;
    std::string ItemText(int index) const;
    // -1 selects nothing.
    void SelectItem(int index);
    int SelectedItem() const;

private:
    using TGadget::TGadget;
};

// A slider is a track with a small knob (a colour's alpha) or a scroll bar: arrows at its ends
// and a knob as long as the share of the content in view.
constexpr int SLIDER_TRACKBAR = 0;
constexpr int SLIDER_SCROLLBAR = 1;

class TGuiSlider : public TGadget {
public:
    static std::shared_ptr<TGuiSlider> Create(int x, int y, int width, int height, TGadget& parent,
                                           bool vertical = false, int style = SLIDER_TRACKBAR);
    // The value is moved inside the new range.
    void SetRange(int minimum, int maximum);
    // How much of a scroll bar's content one view holds, in the value's steps: the knob covers
    // page / (page + the range's span) of the track.
    void SetPageSize(int page);
    void SetValue(int value);
    int Value() const;

private:
    using TGadget::TGadget;
    void SizeKnob();
    int page_ = 0;
};
