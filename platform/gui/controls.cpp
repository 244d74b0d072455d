/*
 * Wraps FLTK boxes, menus and sliders as gadgets. Each Create makes a widget of zero size and
 * hands it to a gadget along with the real position; combo boxes and sliders also register a
 * callback that receives the gadget. A change by the user is posted from there as
 * EVENT_GADGETACTION with the item index or slider value. Values set by the program post nothing,
 * because FLTK does not run callbacks for them.
 */
#include "platform/gui/controls.h"

#include "platform/gui/gui_events.h"
#include "platform/gui/text_fit.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Choice.H>
#include <FL/Fl_Scrollbar.H>
#include <FL/Fl_Slider.H>

#include <algorithm>
#include <cmath>

namespace {

// Taken off at both ends: a label 100 wide leaves 94 for its text.
constexpr int LABEL_TEXT_INSET = 3;
constexpr int SMALLEST_LABEL_TEXT_SIZE = 8;

void ComboItemChosen(Fl_Widget* widget, void* gadget)
{
    PostGuiEvent({EVENT_GADGETACTION, static_cast<TGadget*>(gadget), static_cast<Fl_Choice*>(widget)->value()});
}

void SliderMoved(Fl_Widget*, void* gadget)
{
    PostGuiEvent({EVENT_GADGETACTION, static_cast<TGadget*>(gadget), static_cast<TGuiSlider*>(gadget)->Value()});
}

// Menu texts treat "/", "\", "&" and "_" as markup; a combo item shows its text as it is.
std::string LiteralItemText(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // A slash would otherwise open a submenu. The text a/b & c_d becomes a\/b && c\_d.
        if (c == '/' || c == '\\' || c == '_') out += '\\';
        if (c == '&') out += '&';
        out += c;
    }
    return out;
}

}  // namespace

std::shared_ptr<TGuiLabel> TGuiLabel::Create(const std::string& text, int x, int y, int width, int height, TGadget& parent)
{
    auto* box = new Fl_Box(0, 0, 0, 0);
    box->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    box->labelsize(12);
    std::shared_ptr<TGuiLabel> label(new TGuiLabel(box, &parent, x, y, width, height));
    label->SetText(text);
    return label;
}

// The widget keeps its own copy, so the string passed in may go away after the call.
void TGuiLabel::SetText(const std::string& text) { Widget()->copy_label(text.c_str()); }

std::string TGuiLabel::Text() const { return Widget()->label() ? Widget()->label() : ""; }

void TGuiLabel::SetTextSize(int size)
{
    Widget()->labelsize(size);
    Widget()->redraw();
}

int TGuiLabel::TextSize() const { return Widget()->labelsize(); }

// The toolkit draws a text aligned to a side this far in from each end.
int TGuiLabel::TextRoom() const { return Width() - 2 * LABEL_TEXT_INSET; }

void FitLabelTexts(const std::vector<TGuiLabel*>& labels)
{
    if (labels.empty()) return;
    std::vector<TTextInWidth> texts;
    int largest = 0;
    for (const TGuiLabel* label : labels) {
        texts.push_back({label->Text(), label->TextRoom()});
        largest = std::max(largest, label->TextSize());
    }
    // The search runs between the largest size now in use and the lower limit; its one result goes
    // to all the labels so that they look alike.
    const int size = LargestFittingTextSize(texts, largest, SMALLEST_LABEL_TEXT_SIZE);
    for (TGuiLabel* label : labels) label->SetTextSize(size);
}

std::shared_ptr<TGuiComboBox> TGuiComboBox::Create(int x, int y, int width, int height, TGadget& parent)
{
    auto* choice = new Fl_Choice(0, 0, 0, 0);
    choice->textsize(12);
    std::shared_ptr<TGuiComboBox> combo(new TGuiComboBox(choice, &parent, x, y, width, height));
    choice->callback(ComboItemChosen, combo.get());
    return combo;
}

void TGuiComboBox::AddItem(const std::string& text) { static_cast<Fl_Choice*>(Widget())->add(LiteralItemText(text).c_str()); }

void TGuiComboBox::ClearItems() { static_cast<Fl_Choice*>(Widget())->clear(); }

// The toolkit's count includes the entry that ends the menu: three items are counted as 4.
int TGuiComboBox::ItemCount() const { return static_cast<Fl_Choice*>(Widget())->size() - 1; }

std::string TGuiComboBox::ItemText(int index) const
{
    auto* choice = static_cast<Fl_Choice*>(Widget());
    if (index < 0 || index >= ItemCount()) return "";
    const char* text = choice->text(index);
    // The toolkit keeps a doubled "&", which shows as one.
    std::string shown;
    for (const char* c = text ? text : ""; *c; ++c) {
        shown += *c;
        // Skips the second of a pair, so R&&D reads back as R&D. Backslashes need no such step,
        // since the toolkit removes them when the item is added.
        if (*c == '&' && c[1] == '&') ++c;
    }
    return shown;
}

void TGuiComboBox::SelectItem(int index)
{
    auto* choice = static_cast<Fl_Choice*>(Widget());
    if (index < 0 || index >= ItemCount())
        choice->value(-1);
    else
        choice->value(index);
}

int TGuiComboBox::SelectedItem() const { return static_cast<Fl_Choice*>(Widget())->value(); }

std::shared_ptr<TGuiSlider> TGuiSlider::Create(int x, int y, int width, int height, TGadget& parent, bool vertical,
                                               int style)
{
    Fl_Slider* slider = nullptr;
    if (style == SLIDER_SCROLLBAR) {
        slider = new Fl_Scrollbar(0, 0, 0, 0);
        slider->type(vertical ? FL_VERTICAL : FL_HORIZONTAL);
    } else {
        slider = new Fl_Slider(0, 0, 0, 0);
        slider->type(vertical ? FL_VERT_NICE_SLIDER : FL_HOR_NICE_SLIDER);
    }
    // Whole steps make dragging stop on integers, which is what Value reports.
    slider->step(1);
    std::shared_ptr<TGuiSlider> gadget(new TGuiSlider(slider, &parent, x, y, width, height));
    slider->callback(SliderMoved, gadget.get());
    return gadget;
}

void TGuiSlider::SetRange(int minimum, int maximum)
{
    auto* slider = static_cast<Fl_Slider*>(Widget());
    slider->bounds(minimum, maximum);
    // Changing the bounds does not move the value, so it is pulled into the new range: 80 becomes
    // 50 when the range shrinks to 0 to 50.
    slider->value(slider->clamp(slider->value()));
    SizeKnob();
}

void TGuiSlider::SetPageSize(int page)
{
    page_ = std::max(0, page);
    SizeKnob();
}

void TGuiSlider::SizeKnob()
{
    // Without a page size the knob is left as it is; this also avoids 0 / 0 on an empty range.
    if (page_ == 0) return;
    auto* slider = static_cast<Fl_Slider*>(Widget());
    const double span = std::fabs(slider->maximum() - slider->minimum());
    // The knob gets the page's share of page plus range: a page of 25 over 0 to 75 gives 0.25. The
    // span is absolute because the bounds may be reversed.
    slider->slider_size(page_ / (page_ + span));
    slider->redraw();
}

void TGuiSlider::SetValue(int value) { static_cast<Fl_Slider*>(Widget())->value(value); }

// The toolkit stores a double, so it is rounded to the nearest integer rather than cut off.
int TGuiSlider::Value() const { return static_cast<int>(std::lround(static_cast<Fl_Slider*>(Widget())->value())); }
