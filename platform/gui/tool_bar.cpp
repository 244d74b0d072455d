/*
 * Lays out buttons and gaps from left to right and turns presses into queued events. One index
 * serves for the tip, the icon's cell in the strip, the entry in buttons_ and the event's data, so
 * a gap uses up an index and a cell too. Calls that take an index look it up through Button, whose
 * null for a gap or an index out of range makes them do nothing or answer false.
 */
#include "platform/gui/tool_bar.h"

#include "platform/graphics/pixmap.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/icon_images.h"

#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_RGB_Image.H>

namespace {

constexpr int BUTTON_PADDING = 8;
constexpr int GAP_WIDTH = 8;

void ButtonPressed(Fl_Widget* button, long index)
{
    // The buttons are direct children of the group, whose user data the constructor points at the
    // tool bar.
    auto* bar = static_cast<TToolBar*>(button->parent()->user_data());
    PostGuiEvent({EVENT_GADGETACTION, bar, static_cast<int>(index)});
}

}  // namespace

TToolBar::TToolBar(const TPixmap& strip, int iconSize, const std::vector<std::string>& tips)
    : TGadget(new Fl_Group(0, 0, 0, 0))
{
    auto* group = static_cast<Fl_Group*>(Widget());
    // A toolkit group starts out open and collects newly made widgets; once it is closed, children
    // join through the add calls below.
    group->end();
    group->box(FL_FLAT_BOX);
    group->user_data(this);
    const int side = iconSize + BUTTON_PADDING;
    int x = 2;
    // With 16-pixel icons side is 24: a button at 2, then a gap from 26 with its line at 29, then
    // a button at 34 whose icon is cut from 32 in the strip.
    for (std::size_t i = 0; i < tips.size(); ++i) {
        if (tips[i].empty()) {
            auto* gap = new Fl_Box(x + GAP_WIDTH / 2 - 1, 4, 2, side - 4);
            gap->box(FL_THIN_DOWN_BOX);
            group->add(gap);
            buttons_.push_back(nullptr);
            x += GAP_WIDTH;
            continue;
        }
        auto* button = new Fl_Button(x, 2, side, side);
        button->box(FL_FLAT_BOX);
        button->down_box(FL_DOWN_BOX);
        button->visible_focus(0);
        button->copy_tooltip(tips[i].c_str());
        button->callback(ButtonPressed, static_cast<long>(i));
        images_.push_back(ToolkitImage(strip, static_cast<int>(i) * iconSize, 0, iconSize, iconSize));
        // The button only points at its image; images_ owns it.
        button->image(images_.back().get());
        group->add(button);
        buttons_.push_back(button);
        x += side;
    }
    // The bar itself stretches; the buttons keep their place at its left.
    group->resizable(nullptr);
}

TToolBar::~TToolBar() = default;

Fl_Button* TToolBar::Button(int index) const
{
    return index >= 0 && index < Count() ? buttons_[static_cast<std::size_t>(index)] : nullptr;
}

bool TToolBar::IsButton(int index) const { return Button(index) != nullptr; }

void TToolBar::SetSelected(int index, bool selected)
{
    if (Fl_Button* button = Button(index)) button->value(selected ? 1 : 0);
}

bool TToolBar::Selected(int index) const
{
    const Fl_Button* button = Button(index);
    return button && button->value() != 0;
}

void TToolBar::SetButtonEnabled(int index, bool enabled)
{
    Fl_Button* button = Button(index);
    if (!button) return;
    if (enabled)
        button->activate();
    else
        button->deactivate();
}

bool TToolBar::ButtonEnabled(int index) const
{
    const Fl_Button* button = Button(index);
    return button && button->active();
}

void TToolBar::Press(int index)
{
    Fl_Button* button = Button(index);
    if (button && button->active()) button->do_callback();
}
