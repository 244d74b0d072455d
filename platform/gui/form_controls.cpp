/*
 * Puts FLTK widgets behind the form gadgets. Each Create makes its widget with an empty rectangle,
 * and the gadget's constructor adds it to the parent's client group and gives it the real one.
 * Where user action counts, a callback gets the gadget's raw pointer and posts EVENT_GADGETACTION.
 * Setters change the widgets directly and post nothing, so code that selects a tab must also show
 * the matching panel itself.
 */
#include "platform/gui/form_controls.h"

#include "platform/gui/gui_events.h"
#include "platform/gui/layout_group.h"

#include <FL/Fl_Browser.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input.H>
#include <FL/Fl_Progress.H>

#include <algorithm>

namespace {

constexpr int TAB_HEIGHT = 24;

void PostAction(Fl_Widget*, void* gadget) { PostGuiEvent({EVENT_GADGETACTION, static_cast<TGadget*>(gadget)}); }

// The tab strip: its buttons along the top, the client area below them.
class TGuiTabberWidget : public TLayoutGroup {
public:
    TGuiTabberWidget() : TLayoutGroup(0, 0, 0, 0)
    {
        Client = new TLayoutGroup(0, 0, 0, 0);
        add(Client);
        // The client area stretches with the tabber, while the tab buttons, added without edges,
        // keep their place and size at the top left.
        SetEdges(Client, EDGES_ALL);
    }
    TLayoutGroup* Client;
};

// Makes the plain buttons act as a group: the pressed one stays down and the others come up. The
// loop ends at the null that TabButton gives past the last tab. Pressing the tab already chosen
// posts its index again.
void TabChosen(Fl_Widget* button, void* tabber)
{
    auto* gadget = static_cast<TGuiTabber*>(tabber);
    for (int i = 0;; ++i) {
        Fl_Button* tab = gadget->TabButton(i);
        if (!tab) break;
        tab->value(tab == button ? 1 : 0);
        if (tab == button) PostGuiEvent({EVENT_GADGETACTION, gadget, i});
    }
}

}  // namespace

std::shared_ptr<TTextField> TTextField::Create(int x, int y, int width, int height, TGadget& parent)
{
    auto* input = new Fl_Input(0, 0, 0, 0);
    input->textsize(12);
    // Runs the callback at each edit rather than when the field loses the keyboard.
    input->when(FL_WHEN_CHANGED);
    std::shared_ptr<TTextField> field(new TTextField(input, &parent, x, y, width, height));
    input->callback(PostAction, field.get());
    return field;
}

void TTextField::SetText(const std::string& text) { static_cast<Fl_Input*>(Widget())->value(text.c_str()); }

std::string TTextField::Text() const
{
    const char* text = static_cast<Fl_Input*>(Widget())->value();
    return text ? text : "";
}

void TTextField::SetReadOnly(bool readOnly) { static_cast<Fl_Input*>(Widget())->readonly(readOnly ? 1 : 0); }

std::shared_ptr<TGuiButton> TGuiButton::Create(const std::string& text, int x, int y, int width, int height, TGadget& parent)
{
    auto* widget = new Fl_Button(0, 0, 0, 0);
    // The widget keeps its own copy, as the caller's string may be gone before the label is drawn.
    widget->copy_label(text.c_str());
    widget->labelsize(12);
    std::shared_ptr<TGuiButton> button(new TGuiButton(widget, &parent, x, y, width, height));
    widget->callback(PostAction, button.get());
    return button;
}

std::shared_ptr<TGuiProgressBar> TGuiProgressBar::Create(int x, int y, int width, int height, TGadget& parent)
{
    auto* widget = new Fl_Progress(0, 0, 0, 0);
    widget->minimum(0);
    widget->maximum(1);
    widget->selection_color(FL_BLUE);
    return std::shared_ptr<TGuiProgressBar>(new TGuiProgressBar(widget, &parent, x, y, width, height));
}

void TGuiProgressBar::SetProgress(float value) { static_cast<Fl_Progress*>(Widget())->value(value); }

float TGuiProgressBar::Progress() const { return static_cast<Fl_Progress*>(Widget())->value(); }

std::shared_ptr<TGuiTabber> TGuiTabber::Create(int x, int y, int width, int height, TGadget& parent)
{
    auto* widget = new TGuiTabberWidget();
    std::shared_ptr<TGuiTabber> tabber(new TGuiTabber(widget, &parent, x, y, width, height));
    // The constructor has stretched the client area over the whole tabber, so it is moved below
    // the strip here: a 300 by 200 tabber leaves it 300 by 176. Later resizes keep that offset.
    widget->Client->resize(widget->x(), widget->y() + TAB_HEIGHT, widget->w(), std::max(0, widget->h() - TAB_HEIGHT));
    return tabber;
}

Fl_Group* TGuiTabber::ClientGroup() const { return static_cast<TGuiTabberWidget*>(Widget())->Client; }

void TGuiTabber::AddTab(const std::string& text)
{
    auto* widget = static_cast<TGuiTabberWidget*>(Widget());
    int x = widget->x();
    // Tabs sit side by side in the order added: with two of 90 pixels present, the third starts
    // 180 from the left edge.
    for (const Fl_Button* tab : tabs_) x += tab->w();
    auto* tab = new Fl_Button(x, widget->y(), 90, TAB_HEIGHT - 2);
    tab->copy_label(text.c_str());
    tab->labelsize(12);
    tab->box(FL_UP_BOX);
    tab->down_box(FL_DOWN_BOX);
    tab->callback(TabChosen, this);
    widget->add(tab);
    tabs_.push_back(tab);
    // The first tab starts chosen, so SelectedTab gives 0 without a press.
    if (tabs_.size() == 1) tab->value(1);
}

void TGuiTabber::SelectTab(int index)
{
    // An index without a tab, such as -1, raises every button, and SelectedTab then returns -1.
    for (std::size_t i = 0; i < tabs_.size(); ++i) tabs_[i]->value(static_cast<int>(i) == index ? 1 : 0);
}

int TGuiTabber::SelectedTab() const
{
    for (std::size_t i = 0; i < tabs_.size(); ++i)
        if (tabs_[i]->value()) return static_cast<int>(i);
    return -1;
}

int TGuiTabber::ClientWidth() const { return ClientGroup()->w(); }
int TGuiTabber::ClientHeight() const { return ClientGroup()->h(); }

Fl_Button* TGuiTabber::TabButton(int index) const
{
    return index >= 0 && index < static_cast<int>(tabs_.size()) ? tabs_[static_cast<std::size_t>(index)] : nullptr;
}

std::shared_ptr<TListBox> TListBox::Create(int x, int y, int width, int height, TGadget& parent)
{
    auto* browser = new Fl_Browser(0, 0, 0, 0);
    browser->type(FL_HOLD_BROWSER);
    browser->textsize(12);
    // Rows are shown as written: no "@" formatting codes.
    browser->format_char(0);
    return std::shared_ptr<TListBox>(new TListBox(browser, &parent, x, y, width, height));
}

void TListBox::AddItem(const std::string& text) { static_cast<Fl_Browser*>(Widget())->add(text.c_str()); }

void TListBox::SetItemText(int index, const std::string& text)
{
    if (index >= 0 && index < ItemCount()) static_cast<Fl_Browser*>(Widget())->text(index + 1, text.c_str());
}

std::string TListBox::ItemText(int index) const
{
    if (index < 0 || index >= ItemCount()) return "";
    const char* text = static_cast<Fl_Browser*>(Widget())->text(index + 1);
    return text ? text : "";
}

int TListBox::ItemCount() const { return static_cast<Fl_Browser*>(Widget())->size(); }

void TListBox::SetFixedFont(int size)
{
    auto* browser = static_cast<Fl_Browser*>(Widget());
    browser->textfont(FL_COURIER);
    browser->textsize(size);
}
