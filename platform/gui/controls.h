#pragma once
// Small gadgets: a text label, a combo box (a drop-down choice of items) and a horizontal
// slider. Choosing an item or moving the slider posts EVENT_GADGETACTION with the item index
// or the value as data.
#include "platform/gui/gadget.h"

#include <memory>
#include <string>

class TGuiLabel : public TGadget {
public:
    static std::shared_ptr<TGuiLabel> Create(const std::string& text, int x, int y, int width, int height, TGadget& parent);
    void SetText(const std::string& text);
    std::string Text() const;

private:
    using TGadget::TGadget;
};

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

class TGuiSlider : public TGadget {
public:
    static std::shared_ptr<TGuiSlider> Create(int x, int y, int width, int height, TGadget& parent,
                                           bool vertical = false);
    void SetRange(int minimum, int maximum);
    void SetValue(int value);
    int Value() const;

private:
    using TGadget::TGadget;
};
