#pragma once
// A window's menu bar. Items are added by path ("&File/&New": a menu, then its item; an "&"
// marks the letter Alt selects) with a numeric id, an optional shortcut and icon, and may be
// checkable; choosing one posts EVENT_MENUACTION with the id as data and the window as
// source. Refresh ends the building: after it items can be checked and enabled, not added.
#include "platform/gui/gadget.h"

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class Fl_Menu_Bar;
class Fl_Multi_Label;
class Fl_RGB_Image;
class TGuiWindow;
class TPixmap;

class TMenuBar : public TGadget {
public:
    explicit TMenuBar(TGuiWindow& window);
    ~TMenuBar() override;

    void AddItem(const std::string& path, int id, int key = 0, int mods = 0, const TPixmap* icon = nullptr,
                 bool checkable = false);
    // A divider after the last entry added directly to the menu at menuPath ("&Edit").
    void AddSeparator(const std::string& menuPath);
    // Fixes the entries and puts the icons beside their items.
    void Refresh();

    void SetChecked(int id, bool checked);
    bool Checked(int id) const;
    void SetItemEnabled(int id, bool enabled);
    bool ItemEnabled(int id) const;
    // Runs the item as if chosen (tests, keyboard navigation).
    void Choose(int id);

private:
    int IndexOf(int id) const;

    Fl_Menu_Bar* bar_;
    TGuiWindow& window_;
    bool refreshed_ = false;
    std::map<int, std::string> paths_;
    std::map<int, int> indices_;
    std::map<std::string, std::string> lastEntry_;  // menu path -> path of its last entry
    std::map<int, std::shared_ptr<TPixmap>> icons_;
    std::vector<std::unique_ptr<Fl_RGB_Image>> images_;
    std::vector<std::unique_ptr<Fl_Multi_Label>> labels_;
    std::vector<std::pair<int, const char*>> texts_;  // items showing an icon: their own text
};
