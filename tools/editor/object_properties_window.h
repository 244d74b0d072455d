#pragma once
// The editor's property sheet ("Properties"): one row per reflected field with "name"
// metadata of the map or a placed entity, shaped by the field's mode. Edits are written back
// 1.5 s after the last change, when another object is shown and when the window closes.
#include "platform/object.h"
#include "tools/editor/property_values.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TGuiButton;
class TEditorPalette;
class TGadget;
class TGuiWindow;
class TGuiLabel;
class TGuiPanel;
class TGuiSlider;
class TField;
struct TGuiEvent;

// One row: the field's metadata, its caption, the gadget holding the value (a text field,
// combo box or tree) and the "..." button of file rows.
class TMapPropertyItem : public TObject {
public:
    std::string Name, Mode, Filter, OnGet, OnSet;
    TPropertyRowMeta Meta;
    std::shared_ptr<TGuiLabel> Label;
    std::shared_ptr<TGadget> MainGadget;
    std::shared_ptr<TGuiButton> ButtonGadget;
};

class TObjectPropertiesWindow : public TObject {
public:
    static constexpr int64_t APPLY_DELAY_MS = 1500;

    ~TObjectPropertiesWindow() override;
    // Builds the hidden window over the parent; the palette fills entity-type rows.
    virtual void Initialize(TGuiWindow& parent, const TEditorPalette* palette);
    // Shows another object (null: none); pending edits go to the old one first unless noApply.
    virtual void SetObject(const std::shared_ptr<TObject>& object, int noApply);
    // 1 when the event closed the window.
    virtual int ProcessEvent(const TGuiEvent& event);
    virtual void ApplyChanges();
    virtual void ShowDialog();

    bool Visible() const;
    const std::shared_ptr<TObject>& Object() const { return _object; }

    std::shared_ptr<TGuiWindow> _window;
    std::shared_ptr<TGuiPanel> _mainPanel;
    std::shared_ptr<TGuiPanel> _subPanel;
    std::shared_ptr<TGuiSlider> _scrollBar;
    std::shared_ptr<TObject> _object;
    std::vector<std::shared_ptr<TMapPropertyItem>> _items;
    float _storedOffset = 0;
    int64_t _applyTimer = 0;

private:
    void BuildRow(TMapPropertyItem& item, const TField& field, int y, int width);
    void FreeRows();
    // The slider's range from the rows' height and the main panel's; the rows where it says.
    void ScrollRows();
    void ChooseFile(TMapPropertyItem& item);
    bool IsRowGadget(const void* source) const;

    const TEditorPalette* palette_ = nullptr;
};
