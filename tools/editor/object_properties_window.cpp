/*
 * Turns an object's reflected fields into rows of gadgets and writes the gadgets' values back.
 * SetObject frees the old rows and builds new ones, and ApplyChanges later finds each row again by
 * its field's "name" metadata. ProcessEvent drives the rest: an action on a row starts a timer,
 * and a later event that finds the delay over stores the values. Initialize must run before an
 * object is set or an event handled, as the panels and scroll bar are used without a null check.
 */
#include "tools/editor/object_properties_window.h"

#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/gui/controls.h"
#include "platform/gui/form_controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/panel.h"
#include "platform/gui/tree_view.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "tools/editor/editor_palette.h"
#include "tools/editor/property_rows_layout.h"
#include "world/entity.h"

#include <algorithm>

namespace {

// These modes get a text field, and ApplyChanges stores their text through StorePropertyText. The
// comparison is exact because ReadPropertyRowMeta has already lowered the mode's case.
bool IsTextMode(const std::string& mode)
{
    return mode == "image" || mode == "sound" || mode == "file" || mode == "string" || mode == "float" ||
           mode == "int";
}

bool HasFileButton(const std::string& mode) { return mode == "image" || mode == "sound" || mode == "file"; }

// Adds the palette entries below the node, selecting the one of the class name.
void AddPaletteNodes(TTreeView& tree, Fl_Tree_Item* parent, const std::vector<std::shared_ptr<TEditorObject>>& list,
                     const std::string& selectedClass)
{
    for (const auto& entry : list) {
        // The entry travels with its node as extra data, which ApplyChanges reads back to learn
        // the chosen class.
        Fl_Tree_Item* node = tree.AddNode(parent, entry->Name, entry->IconID, entry);
        if (entry->TypeID && !selectedClass.empty() && EqualsIgnoreCase(entry->TypeID->Name(), selectedClass))
            tree.SelectNode(node);
        AddPaletteNodes(tree, node, entry->Children, selectedClass);
    }
}

}  // namespace

TObjectPropertiesWindow::~TObjectPropertiesWindow() = default;

// The palette is kept as a plain pointer, so it must outlive its use by this window; null leaves
// entity-type trees empty.
void TObjectPropertiesWindow::Initialize(TGuiWindow& parent, const TEditorPalette* palette)
{
    palette_ = palette;
    _window = TGuiWindow::Create("Properties", 381, 463, {true, false, false});
    // Centres the window on the parent: a parent at x 100 and 1000 wide puts it at 100 + 619 / 2 =
    // 409.
    _window->SetShape(parent.X() + (parent.Width() - 381) / 2, parent.Y() + (parent.Height() - 463) / 2, 381, 463);
    // The panel's edge lies just outside the window, its client area fills the window.
    _mainPanel =
        TGuiPanel::Create(-2, -2, _window->ClientWidth() + 4, _window->ClientHeight() + 4, *_window, PANEL_BORDER);
    _mainPanel->SetLayout(EDGES_ALL);
    _scrollBar = TGuiSlider::Create(_mainPanel->ClientWidth() - 15, 0, 15, _mainPanel->ClientHeight(), *_mainPanel,
                                    true, SLIDER_SCROLLBAR);
    _scrollBar->SetLayout({EDGE_CENTERED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED});
    _subPanel = TGuiPanel::Create(5, 5, _mainPanel->ClientWidth() - 25, 10, *_mainPanel);
    _subPanel->SetLayout({EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_CENTERED});
    ScrollRows();
}

bool TObjectPropertiesWindow::Visible() const { return _window && _window->Visible(); }

void TObjectPropertiesWindow::ShowDialog() { _window->Show(); }

// A row of an unknown mode has no main gadget and only file rows have a button, hence the checks.
// The gadgets are freed before the list drops its references to them.
void TObjectPropertiesWindow::FreeRows()
{
    for (const auto& item : _items) {
        if (item->MainGadget) item->MainGadget->Free();
        if (item->Label) item->Label->Free();
        if (item->ButtonGadget) item->ButtonGadget->Free();
    }
    _items.clear();
}

void TObjectPropertiesWindow::SetObject(const std::shared_ptr<TObject>& object, int noApply)
{
    // Setting the object already shown changes nothing: the rows, unsaved edits and running timer
    // all stay.
    if (object == _object) return;
    // Must precede FreeRows, since the edits live in the gadgets. A null object skips this store
    // whatever noApply says, so a caller who wants the edits kept applies them first, as the close
    // event does.
    if (object && noApply == 0) ApplyChanges();
    FreeRows();
    // A delay started for the old object must not fire for the new one.
    _applyTimer = 0;
    _object = object;
    _storedOffset = 0;
    // Another object's rows start at the top.
    _scrollBar->SetValue(0);
    if (!object) {
        ScrollRows();
        return;
    }
    const TTypeId* type = TypeIdOf(*object);
    std::vector<const TField*> fields;
    if (type)
        for (const TField* field : type->Fields())
            if (HasPropertyRow(*field)) fields.push_back(field);
    const int width = _mainPanel->ClientWidth() - 25;
    // A first height that counts plain rows only, so the panel has room while they are built; four
    // fields give 110. It is set again below once tree rows have added their extra height.
    _subPanel->SetShape(5, 5, width, static_cast<int>(fields.size()) * PROPERTY_ROW_HEIGHT + 10);
    int y = 5;
    for (const TField* field : fields) {
        auto item = std::make_shared<TMapPropertyItem>();
        item->Meta = ReadPropertyRowMeta(*field);
        item->Name = item->Meta.Name;
        item->Mode = item->Meta.Mode;
        item->Filter = item->Meta.Filter;
        item->OnGet = item->Meta.OnGet;
        item->OnSet = item->Meta.OnSet;
        _items.push_back(item);
        // Runs before the row is built, so a value the method refreshes is the one shown.
        RunPropertyMethod(*object, item->OnGet);
        BuildRow(*item, *field, y, width);
        y += PROPERTY_ROW_HEIGHT;
        if (item->Mode == "entitytype") y += PROPERTY_TREE_EXTRA;
    }
    _subPanel->SetShape(5, 5, width, y + 10);
    // The y after the last row, from which ScrollRows works out the range. Three plain rows and
    // one tree give 5 + 4 * 25 + 60 = 165.
    _storedOffset = static_cast<float>(y);
    ScrollRows();
}

// Captions take x 5 to 105 and value gadgets start at 110. A mode that matches no branch leaves
// the row with its caption alone.
void TObjectPropertiesWindow::BuildRow(TMapPropertyItem& item, const TField& field, int y, int width)
{
    constexpr TGadgetEdges LEFT{EDGE_ALIGNED, EDGE_CENTERED, EDGE_ALIGNED, EDGE_CENTERED};
    constexpr TGadgetEdges STRETCH{EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_CENTERED};
    constexpr TGadgetEdges RIGHT{EDGE_CENTERED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_CENTERED};
    item.Label = TGuiLabel::Create(PropertyCaption(item.Name), 5, y + 3, 100, 20, *_subPanel);
    item.Label->SetLayout(LEFT);
    const TObject& object = *_object;
    if (IsTextMode(item.Mode)) {
        const bool button = HasFileButton(item.Mode);
        // With a width of 340, a plain field is 225 wide and ends at 335. A file row's field is
        // 175 wide and ends at 285, leaving room for the button at 290.
        auto text = TTextField::Create(110, y, width - (button ? 165 : 115), 20, *_subPanel);
        text->SetText(PropertyText(object, field, item.Meta));
        item.MainGadget = text;
        if (button) {
            item.ButtonGadget = TGuiButton::Create("...", width - 50, y, 45, 20, *_subPanel);
            item.ButtonGadget->SetLayout(RIGHT);
        }
    } else if (item.Mode == "combo" || item.Mode == "animation") {
        auto combo = TGuiComboBox::Create(110, y, width - 115, 20, *_subPanel);
        if (item.Mode == "combo") {
            std::string items = item.Meta.Items;
            // Splits at commas, with "+" standing for a space: "Left,Top+Right" gives "Left" and
            // "Top Right". After the last comma the length is oversized and substr cuts it at the
            // end of the text. An empty list adds one empty item.
            for (std::size_t start = 0;;) {
                const std::size_t comma = items.find(',', start);
                combo->AddItem(ReplaceAll(items.substr(start, comma - start), "+", " "));
                if (comma == std::string::npos) break;
                start = comma + 1;
            }
        } else {
            // Item 0 means no animation, so the animation at index n is item n + 1, as
            // PropertyChoice and StorePropertyChoice expect.
            combo->AddItem("None");
            const auto* entity = dynamic_cast<const TEntity*>(&object);
            if (entity && entity->Image)
                for (const auto& animation : entity->Image->_animationList)
                    combo->AddItem(animation ? animation->Name : std::string());
        }
        combo->SelectItem(PropertyChoice(object, field, item.Meta));
        item.MainGadget = combo;
    } else if (item.Mode == "entitytype") {
        auto tree = TTreeView::Create(110, y, width - 115, 80, *_subPanel);
        if (palette_) {
            if (palette_->ObjectIconStrip) tree->SetIconStrip(*palette_->ObjectIconStrip, EDITOR_ICON_CELL);
            const std::string current = field.GetString(object);
            // The tree is filled only when a class in the palette matches the row's base, ignoring
            // case.
            for (const auto& entry : palette_->AllObjects)
                if (entry->TypeID && EqualsIgnoreCase(entry->TypeID->Name(), item.Meta.Base))
                    AddPaletteNodes(*tree, tree->Root(), palette_->TopObjects, current);
        }
        item.MainGadget = tree;
    }
    if (item.MainGadget) item.MainGadget->SetLayout(STRETCH);
}

void TObjectPropertiesWindow::ScrollRows()
{
    const int view = _mainPanel->ClientHeight();
    // The range is set before the value is read. Rows ending at 560 in a view of 460 give a
    // largest value of 120, which moves the panel up to y -115.
    _scrollBar->SetRange(0, PropertyScrollRange(static_cast<int>(_storedOffset), view));
    _scrollBar->SetPageSize(view);
    // A shorter range may have moved the value back.
    _subPanel->SetShape(5, 5 - _scrollBar->Value(), _subPanel->Width(), _subPanel->Height());
}

// Stores every row that has a value, edited or not. OnSet runs straight after its own field is
// stored, before later fields in the list are.
void TObjectPropertiesWindow::ApplyChanges()
{
    if (!_object) return;
    const TTypeId* type = TypeIdOf(*_object);
    if (!type) return;
    for (const TField* field : type->Fields()) {
        const std::string name = field->Meta("name");
        if (name.empty()) continue;
        const auto found = std::find_if(_items.begin(), _items.end(), [&](const auto& item) { return item->Name == name; });
        if (found == _items.end()) continue;
        TMapPropertyItem& item = **found;
        if (auto* text = dynamic_cast<TTextField*>(item.MainGadget.get())) {
            StorePropertyText(*_object, *field, item.Meta, text->Text());
        } else if (auto* combo = dynamic_cast<TGuiComboBox*>(item.MainGadget.get())) {
            StorePropertyChoice(*_object, *field, item.Meta, combo->SelectedItem());
        } else if (auto* tree = dynamic_cast<TTreeView*>(item.MainGadget.get())) {
            Fl_Tree_Item* node = tree->SelectedNode();
            const auto entry = node ? std::dynamic_pointer_cast<TEditorObject>(tree->NodeExtra(node)) : nullptr;
            // With no class chosen, the field keeps its value and OnSet is not run.
            if (!entry || !entry->TypeID) continue;
            field->SetString(*_object, entry->TypeID->Name());
        }
        RunPropertyMethod(*_object, item.OnSet);
    }
}

bool TObjectPropertiesWindow::IsRowGadget(const void* source) const
{
    return std::any_of(_items.begin(), _items.end(), [&](const auto& item) {
        return source == item->MainGadget.get() || (item->ButtonGadget && source == item->ButtonGadget.get());
    });
}

// Changes only the row's text. The object gets the path through the timer that ProcessEvent starts
// once this returns, because the button counts as a row gadget.
void TObjectPropertiesWindow::ChooseFile(TMapPropertyItem& item)
{
    const std::string binDir = CurrentDir() + "/Bin/";
    const std::string chosen = RequestFile("Select file ...", ReplaceAll(item.Filter, "+", " "), false, binDir);
    // An empty result leaves the row as it was.
    if (chosen.empty()) return;
    const std::string url = BinRelativeUrl(chosen, CurrentDir());
    if (url.empty()) {
        Notify("File must be relative to the bin directory.", true);
        return;
    }
    if (auto* text = dynamic_cast<TTextField*>(item.MainGadget.get())) text->SetText(url);
}

int TObjectPropertiesWindow::ProcessEvent(const TGuiEvent& event)
{
    if (event.Id == EVENT_GADGETACTION || event.Id == EVENT_GADGETSELECT) {
        for (const auto& item : _items)
            if (item->ButtonGadget && event.Source == item->ButtonGadget.get() && HasFileButton(item->Mode))
                ChooseFile(*item);
        // Each further action restarts the delay, so a run of edits is stored once, after it
        // pauses.
        if (IsRowGadget(event.Source)) _applyTimer = MilliSecs();
        if (event.Source == _scrollBar.get()) ScrollRows();
    }
    // The rows' room changed with the window's size.
    if (event.Id == EVENT_WINDOWSIZE && event.Source == _window.get()) ScrollRows();
    if (event.Id == EVENT_WINDOWCLOSE && event.Source == _window.get()) {
        // Applied here because SetObject with null does not store edits itself.
        ApplyChanges();
        SetObject(nullptr, 0);
        _window->Hide();
        return 1;
    }
    // Checked only when an event arrives; 0 means nothing is pending. A timer set at 10000 is
    // applied by the first event at 11501 or later.
    if (_applyTimer != 0 && MilliSecs() - _applyTimer > APPLY_DELAY_MS) {
        ApplyChanges();
        _applyTimer = 0;
    }
    return 0;
}
