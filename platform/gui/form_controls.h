#pragma once
// Gadgets of forms: a one-line text field, a push button, a progress bar, a tab strip and a
// list box. A change of a field's text, a button's press and a tab choice post
// EVENT_GADGETACTION (the tab's index as data).
#include "platform/gui/gadget.h"

#include <memory>
#include <string>
#include <vector>

class Fl_Group;

class TTextField : public TGadget {
public:
    static std::shared_ptr<TTextField> Create(int x, int y, int width, int height, TGadget& parent);
    void SetText(const std::string& text);
    std::string Text() const;
    // A read-only field shows its text but takes no typing.
    void SetReadOnly(bool readOnly);

private:
    using TGadget::TGadget;
};

class TGuiButton : public TGadget {
public:
    static std::shared_ptr<TGuiButton> Create(const std::string& text, int x, int y, int width, int height,
                                           TGadget& parent);

private:
    using TGadget::TGadget;
};

class TGuiProgressBar : public TGadget {
public:
    static std::shared_ptr<TGuiProgressBar> Create(int x, int y, int width, int height, TGadget& parent);
    // 0 empty to 1 full.
    void SetProgress(float value);
    float Progress() const;

private:
    using TGadget::TGadget;
};

// A row of tabs over a client area; the tabs' panels go into the client area and are shown
// and hidden by the owner as the chosen tab changes.
class TGuiTabber : public TGadget {
public:
    static std::shared_ptr<TGuiTabber> Create(int x, int y, int width, int height, TGadget& parent);
    Fl_Group* ClientGroup() const override;
    void AddTab(const std::string& text);
    void SelectTab(int index);
    int SelectedTab() const;
    int ClientWidth() const;
    int ClientHeight() const;
    // The tab's button, for tests that press it.
    class Fl_Button* TabButton(int index) const;

private:
    using TGadget::TGadget;
    std::vector<class Fl_Button*> tabs_;
};

// Rows of text; a fixed-width font keeps padded columns aligned.
class TListBox : public TGadget {
public:
    static std::shared_ptr<TListBox> Create(int x, int y, int width, int height, TGadget& parent);
    void AddItem(const std::string& text);
    void SetItemText(int index, const std::string& text);
    std::string ItemText(int index) const;
    int ItemCount() const;
    void SetFixedFont(int size);

private:
    using TGadget::TGadget;
};
