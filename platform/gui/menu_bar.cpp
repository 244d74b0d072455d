/*
 * Builds a menu in two phases and turns choices into queued events. While entries are added, their
 * paths and icons are kept by id; Refresh then resolves each path to an index in the toolkit's
 * item array. The state calls work through those indices, so before Refresh they find no item and
 * do nothing or answer false. An item with an icon shows a label object held here, and its own
 * text is set aside for the destructor to put back.
 */
#include "platform/gui/menu_bar.h"

#include "platform/graphics/pixmap.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_keys.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/icon_images.h"

#include <FL/Fl_Menu_Bar.H>
#include <FL/Fl_Multi_Label.H>
#include <FL/Fl_RGB_Image.H>

#include <cstdint>
#include <stdexcept>

namespace {

// The item carries only its id, packed into the pointer-sized argument; the window comes from the
// bar's user data, set in the constructor.
void MenuItemChosen(Fl_Widget* bar, void* id)
{
    auto* window = static_cast<TGuiWindow*>(bar->user_data());
    PostGuiEvent({EVENT_MENUACTION, window, static_cast<int>(reinterpret_cast<intptr_t>(id))});
}

}  // namespace

TMenuBar::TMenuBar(TGuiWindow& window)
    : TGadget(new Fl_Menu_Bar(0, 0, 0, 0)), bar_(static_cast<Fl_Menu_Bar*>(Widget())), window_(window)
{
    bar_->box(FL_FLAT_BOX);
    bar_->textsize(13);
    bar_->user_data(&window_);
}

TMenuBar::~TMenuBar()
{
    // The toolkit frees its items' texts: give the items back the texts it made.
    for (const auto& [index, text] : texts_) {
        auto* item = const_cast<Fl_Menu_Item*>(&bar_->menu()[index]);
        item->label(FL_NORMAL_LABEL, text);
    }
}

void TMenuBar::AddItem(const std::string& path, int id, int key, int mods, const TPixmap* icon, bool checkable)
{
    // Another insertion could shift the indices that Refresh has stored.
    if (refreshed_) throw std::logic_error("menu items are added before the menu bar is refreshed");
    bar_->add(path.c_str(), key ? ToolkitShortcut(key, mods) : 0, MenuItemChosen, reinterpret_cast<void*>(intptr_t{id}),
              checkable ? FL_MENU_TOGGLE : 0);
    paths_[id] = path;
    if (icon) icons_[id] = icon->Copy();
    // Every menu on the way now ends with this entry (a submenu's title, or the item itself).
    for (std::size_t slash = path.find('/'); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        // For "&File/&Recent/&A" the first pass records "&File/&Recent" under "&File"; the second
        // finds no further slash, so next is npos and the whole path goes under "&File/&Recent".
        const std::size_t next = path.find('/', slash + 1);
        lastEntry_[path.substr(0, slash)] = path.substr(0, next);
    }
}

void TMenuBar::AddSeparator(const std::string& menuPath)
{
    const auto last = lastEntry_.find(menuPath);
    if (last == lastEntry_.end()) return;
    const int index = bar_->find_index(last->second.c_str());
    // Setting the mode replaces all of the item's flags, so the existing ones are carried over.
    if (index >= 0) bar_->mode(index, bar_->mode(index) | FL_MENU_DIVIDER);
}

void TMenuBar::Refresh()
{
    if (refreshed_) return;
    // Indices first: once an item shows an icon, its label no longer reads as a path.
    for (const auto& [id, path] : paths_) indices_[id] = bar_->find_index(path.c_str());
    for (const auto& [id, pixmap] : icons_) {
        const int index = IndexOf(id);
        if (index < 0) continue;
        auto* item = const_cast<Fl_Menu_Item*>(&bar_->menu()[index]);
        auto label = std::make_unique<Fl_Multi_Label>();
        images_.push_back(ToolkitImage(*pixmap));
        // Labelling any item with an image is what makes the toolkit able to draw image
        // labels, which the icon-and-text labels are made of.
        Fl_Menu_Item scratch{};
        images_.back()->label(&scratch);
        label->labela = reinterpret_cast<const char*>(images_.back().get());
        label->typea = _FL_IMAGE_LABEL;
        label->labelb = item->label();
        label->typeb = FL_NORMAL_LABEL;
        // Saved first, because the next call replaces the item's label with a pointer to the
        // multi-label.
        texts_.emplace_back(index, item->label());
        label->label(item);
        // The item keeps a plain pointer to this object, so it has to stay alive here; moving the
        // unique_ptr does not move the object.
        labels_.push_back(std::move(label));
    }
    refreshed_ = true;
    bar_->redraw();
}

// Gives -1 for an id that was not added and, as Refresh fills the map, for every id before that.
int TMenuBar::IndexOf(int id) const
{
    const auto found = indices_.find(id);
    return found != indices_.end() ? found->second : -1;
}

void TMenuBar::SetChecked(int id, bool checked)
{
    const int index = IndexOf(id);
    if (index < 0) return;
    const int flags = bar_->mode(index);
    bar_->mode(index, checked ? flags | FL_MENU_VALUE : flags & ~FL_MENU_VALUE);
}

bool TMenuBar::Checked(int id) const
{
    const int index = IndexOf(id);
    return index >= 0 && (bar_->mode(index) & FL_MENU_VALUE) != 0;
}

void TMenuBar::SetItemEnabled(int id, bool enabled)
{
    const int index = IndexOf(id);
    if (index < 0) return;
    const int flags = bar_->mode(index);
    bar_->mode(index, enabled ? flags & ~FL_MENU_INACTIVE : flags | FL_MENU_INACTIVE);
}

bool TMenuBar::ItemEnabled(int id) const
{
    const int index = IndexOf(id);
    return index >= 0 && (bar_->mode(index) & FL_MENU_INACTIVE) == 0;
}

void TMenuBar::Choose(int id)
{
    const int index = IndexOf(id);
    if (index < 0 || !ItemEnabled(id)) return;
    // The toolkit flips a checkable item's mark and runs its callback here, so the event is posted
    // as for a click.
    bar_->picked(&bar_->menu()[index]);
}
