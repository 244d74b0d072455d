/*
 * Builds the editor's window around the edit session, keeps its gadgets in step with the session's
 * state and runs the commands chosen in it. The constructor creates the layout, hot keys, timer
 * and menus, then syncs once so that the gadgets match the starting state. After that, state flows
 * one way: a command changes the session, and SyncWindow composes a fresh view and applies it to
 * the gadgets. The tree nodes carry the palette's objects and files, which is how a selected node
 * leads back to its entry. The property window is created on first use and then reused.
 */
#include "tools/editor/editor_window.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/graphics/pixmap.h"
#include "platform/gui/canvas.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_timer.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/menu_bar.h"
#include "platform/gui/panel.h"
#include "platform/gui/tool_bar.h"
#include "platform/gui/tree_view.h"
#include "platform/process.h"
#include "platform/reflection.h"
#include "platform/splitter.h"
#include "platform/text.h"
#include "tools/editor/editor_commands.h"
#include "tools/editor/editor_icons.h"
#include "tools/editor/editor_ini_file.h"
#include "tools/editor/editor_view.h"
#include "tools/editor/map_editor.h"
#include "tools/editor/object_properties_window.h"
#include "tools/mod_builder/build_mod_window.h"

#include <algorithm>
#include <stdexcept>

namespace {

constexpr int A = EDGE_ALIGNED, C = EDGE_CENTERED;
// Controls under the tileset canvas stay at the bottom of the left panel.
constexpr TGadgetEdges BOTTOM_LABEL{A, C, C, A};
// Aligned on both sides, so these controls widen with the panel while their labels keep their
// width.
constexpr TGadgetEdges BOTTOM_STRETCHED{A, A, C, A};
constexpr TGadgetEdges BOTTOM_RIGHT{C, A, C, A};

bool Contains(const std::vector<int>& values, int value)
{
    return std::find(values.begin(), values.end(), value) != values.end();
}

// Acts only on a change, because every full sync calls this for both the tileset canvas and the
// tree panel, mostly with the state they already have.
void ShowOrHide(TGadget& gadget, bool show)
{
    if (show == !gadget.Hidden()) return;
    if (show)
        gadget.Show();
    else
        gadget.Hide();
}

}  // namespace

// The session is given the editor's own map slot, not a copy, so a new map started here is also
// the one the editor holds. The display is checked before the first gadget is made, and a missing
// one ends construction with an exception.
TEditorWindow::TEditorWindow(TMapEditor& editor)
    : TEditorSession(editor._map, editor._configFile->Tileset_URL), editor_(editor)
{
    if (!DisplayAvailable()) throw std::runtime_error("the map editor needs a display");
    _palette.Load();
    _window = TGuiWindow::Create(editor_._configFile->Game_Name + " SDK", 785, 565, {true, true, true});
    _window->CenterOnDesktop();
    _toolbar = &_window->CreateToolBar(*LoadEditorToolbarStrip(), 16, EditorToolbarTips());
    // Needs the window, since the main panel takes its size from the client area. The later change
    // to 1024 by 600 reaches the panels through their layouts.
    BuildLayout();
    SetHotKey(HOTKEY_SAVE, MODIFIER_CONTROL);
    // The flip keys have no modifier, so they are also ordinary letters; OnHotKey has to leave
    // them alone while a note is being typed into.
    SetHotKey(HOTKEY_FLIP_HORIZONTAL, 0);
    SetHotKey(HOTKEY_FLIP_VERTICAL, 0);
    _paintTimer = TGuiTimer::Create(60);
    BuildMenus();
    _window->SetClientSize(1024, 600);
    // Centred a second time because the new client size moved the middle of the window.
    _window->CenterOnDesktop();
    // Placed once the window has its size, so the object tree gets the room it was meant to.
    _splitter2->Position(300);
    SyncWindow(0);
}

// Hot keys and typed characters are kept outside this object, so they are cleared here rather than
// left over for whatever runs next.
TEditorWindow::~TEditorWindow()
{
    ClearHotKeys();
    FlushTypedChars();
}

void TEditorWindow::BuildLayout()
{
    // Children go in before their splitter, which reshapes its two sides at once.
    mainPanel_ = TGuiPanel::Create(0, 0, _window->ClientWidth(), _window->ClientHeight(), *_window);
    mainPanel_->SetLayout(EDGES_ALL);
    leftPanel_ = TGuiPanel::Create(0, 0, 206, 300, *mainPanel_);
    _mapCanvas = TCanvas::Create(223, 0, 561, 300, *mainPanel_);

    _tilesetCanvas = TCanvas::Create(0, 0, 206, 210, *leftPanel_);
    _tilesetCanvas->SetLayout(EDGES_ALL);
    // Lies in the same place as the tileset canvas. SyncWindow shows exactly one of the two,
    // depending on the edit mode.
    treePanel_ = TGuiPanel::Create(0, 0, 206, 215, *leftPanel_);
    treePanel_->SetLayout(EDGES_ALL);
    _objectTreeView = TTreeView::Create(0, 0, 206, 145, *treePanel_);
    _fileTreeView = TTreeView::Create(0, 150, 206, 65, *treePanel_);
    _splitter2 = TSplitter::Create(TSplitter::HORIZONTAL, 300, 0, _objectTreeView->Widget(), _fileTreeView->Widget());
    BuildTrees();
    BuildControls();

    _splitter = TSplitter::Create(TSplitter::VERTICAL, 223, 0, leftPanel_->Widget(), _mapCanvas->Widget());
}

void TEditorWindow::BuildTrees()
{
    if (_palette.ObjectIconStrip) _objectTreeView->SetIconStrip(*_palette.ObjectIconStrip, EDITOR_ICON_CELL);
    AddEditorObjects(_objectTreeView->Root(), _palette.TopObjects, "");
    if (_palette.FileIconStrip) _fileTreeView->SetIconStrip(*_palette.FileIconStrip, EDITOR_ICON_CELL);
    // This node carries no file, so selecting it leaves no file chosen. The null parent passed
    // below stands for the top level.
    Fl_Tree_Item* bin = _fileTreeView->AddNode(_fileTreeView->Root(), "Bin", 0);
    AddEditorFiles(bin, nullptr);
}

// Adds the entries depth first, each node followed by its children. An entry whose type name
// equals selectName, ignoring case, is selected on the way; with several matches the last one is
// selected last. An empty selectName selects nothing.
void TEditorWindow::AddEditorObjects(Fl_Tree_Item* parentNode, const std::vector<std::shared_ptr<TEditorObject>>& list,
                                     const std::string& selectName)
{
    for (const auto& entry : list) {
        Fl_Tree_Item* node = _objectTreeView->AddNode(parentNode, entry->Name, entry->IconID, entry);
        if (entry->TypeID && !selectName.empty() && EqualsIgnoreCase(entry->TypeID->Name(), selectName))
            _objectTreeView->SelectNode(node);
        AddEditorObjects(node, entry->Children, selectName);
    }
}

// Each call scans the whole file list for the direct children of one parent, so the list needs no
// particular order between folders and their contents. With a folder "a" holding "b", the call for
// null adds "a", and the nested call for "a" adds "b". A file whose parent no longer exists also
// compares equal to null and lands at the top level.
void TEditorWindow::AddEditorFiles(Fl_Tree_Item* parentNode, const std::shared_ptr<TEditorFile>& parent)
{
    for (const auto& file : _palette.AllFiles) {
        if (file->Parent.lock() != parent) continue;
        Fl_Tree_Item* node = _fileTreeView->AddNode(parentNode, file->Name, file->IconID, file);
        if (file->IsFolder) AddEditorFiles(node, file);
    }
}

void TEditorWindow::BuildControls()
{
    collisionLabel_ = TGuiLabel::Create("Collision Type", 5, 222, 75, 20, *leftPanel_);
    collisionLabel_->SetLayout(BOTTOM_LABEL);
    _collisionComboBox = TGuiComboBox::Create(90, 220, 116, 20, *leftPanel_);
    _collisionComboBox->SetLayout(BOTTOM_STRETCHED);
    // The position in this list is the value that reaches the paint controls, "Solid" being 1, so
    // the order must not change without the code that reads CollisionItem.
    for (const char* item : {"None", "Solid", "Player Only", "Jump Down", "Jump Up", "Jump Left", "Jump Right"})
        _collisionComboBox->AddItem(item);
    _collisionComboBox->SelectItem(0);

    colourLabel_ = TGuiLabel::Create("Colour", 5, 249, 75, 20, *leftPanel_);
    colourLabel_->SetLayout(BOTTOM_LABEL);
    _alphaComboBox = TGuiSlider::Create(90, 247, 94, 20, *leftPanel_);
    _alphaComboBox->SetLayout(BOTTOM_STRETCHED);
    // The slider's value is passed on unchanged as AlphaPercent, hence 0 to 100 and a start at
    // fully opaque.
    _alphaComboBox->SetRange(0, 100);
    _alphaComboBox->SetValue(100);
    // Shows the paint colour and also serves as its button: OnMouseDown opens the colour request
    // when it is pressed.
    _colorPanel = TGuiPanel::Create(184, 247, 20, 20, *leftPanel_, PANEL_ACTIVE);
    _colorPanel->SetLayout(BOTTOM_RIGHT);
    _colorPanel->SetColor(_colorR, _colorG, _colorB);

    flipLabel_ = TGuiLabel::Create("Flip Mode", 5, 274, 80, 20, *leftPanel_);
    flipLabel_->SetLayout(BOTTOM_LABEL);
    _flipComboBox = TGuiComboBox::Create(90, 270, 116, 20, *leftPanel_);
    _flipComboBox->SetLayout(BOTTOM_STRETCHED);
    // The order has to match the item numbers of SetFlipItem and FlipItem, 0 to 3.
    for (const char* item : {"None", "Horizontal", "Vertical", "Both"}) _flipComboBox->AddItem(item);
    _flipComboBox->SelectItem(0);
}

void TEditorWindow::BuildMenus()
{
    TMenuBar& menu = *_window->MenuBar();
    for (const TEditorMenuEntry& entry : EditorMenuTable()) {
        // An id of zero marks a separator, so no real command may use it.
        if (entry.Id == 0) {
            menu.AddSeparator(entry.Path);
            continue;
        }
        const auto icon = entry.Icon.empty() ? nullptr : LoadEditorMenuIcon(entry.Icon);
        menu.AddItem(entry.Path, entry.Id, entry.Key, entry.Mods, icon.get(), entry.Checkable);
    }
    menu.Refresh();
}

void TEditorWindow::SyncWindow(int light)
{
    const TEditorView view = ComposeEditorView(*this, editor_._configFile->Game_Name);
    _window->SetTitle(view.Title);
    if (view.StatusText) _window->SetStatusText(*view.StatusText);
    // The light pass follows every event, including each mouse move, so it stops before the menus,
    // buttons and controls.
    if (light == 1) return;

    TMenuBar& menu = *_window->MenuBar();
    // Every checkable entry is set, not just those in the view, so the check of a layer or tool
    // that was left goes away.
    for (const TEditorMenuEntry& entry : EditorMenuTable())
        if (entry.Checkable) menu.SetChecked(entry.Id, Contains(view.CheckedMenus, entry.Id));
    // Runs over the mode, layer and tool buttons as one unbroken range, ending after the fourth
    // tool button. Buttons absent from the view are deselected.
    for (int button = TOOLBAR_MODE_FIRST; button < TOOLBAR_TOOL_FIRST + 4; ++button)
        _toolbar->SetSelected(button, Contains(view.SelectedButtons, button));
    for (int button : {TOOLBAR_SHOW_ZONES, TOOLBAR_SHOW_LIGHTING})
        _toolbar->SetSelected(button, Contains(view.SelectedButtons, button));
    for (int button : {TOOLBAR_OBJECT_PROPERTIES, TOOLBAR_DELETE_OBJECT})
        _toolbar->SetButtonEnabled(button, view.ObjectCommandsEnabled);
    for (int id : {MENU_OBJECT_PROPERTIES, MENU_DELETE_OBJECT}) menu.SetItemEnabled(id, view.ObjectCommandsEnabled);

    ShowOrHide(*_tilesetCanvas, view.ShowTileset);
    ShowOrHide(*treePanel_, !view.ShowTileset);
    _collisionComboBox->SetEnabled(view.CollisionComboEnabled);
    _alphaComboBox->SetEnabled(view.AlphaSliderEnabled);
    _flipComboBox->SetEnabled(view.FlipComboEnabled);
    // Brings the combo in line when the flags were changed by the H and V keys instead of the
    // combo itself.
    _flipComboBox->SelectItem(view.FlipItem);
}

// Shared by the menu and the tool bar. It does not refresh the gadgets itself; both callers follow
// it with a full SyncWindow.
void TEditorWindow::RunCommand(const TEditorCommand& command)
{
    switch (command.Kind) {
    case TEditorCommandKind::NewMap: NewMap(); break;
    case TEditorCommandKind::SaveMap: SaveMap(0); break;
    case TEditorCommandKind::SaveMapAs: SaveMap(1); break;
    // Stays false when the question about unsaved changes stopped the exit, and Step then keeps
    // the loop going.
    case TEditorCommandKind::Exit: leaving_ = CheckSaveRequired(); break;
    case TEditorCommandKind::SetLayer: SetEditLayer(command.Value); break;
    case TEditorCommandKind::SetMode: SetEditMode(command.Value); break;
    case TEditorCommandKind::SetTool: SetEditTool(command.Value); break;
    case TEditorCommandKind::DeleteObject: DeleteSelectedObject(); break;
    case TEditorCommandKind::ToggleAreaShading: ToggleAreaShading(); break;
    case TEditorCommandKind::ToggleLighting: ToggleLighting(); break;
    case TEditorCommandKind::About: Notify(EditorAboutText()); break;
    case TEditorCommandKind::OpenMap: OpenMap(""); break;
    case TEditorCommandKind::PlayMap: PlayMap(); break;
    case TEditorCommandKind::ObjectProperties: ShowObjectProperties(); break;
    case TEditorCommandKind::MapProperties: ShowMapProperties(); break;
    case TEditorCommandKind::RenderMap: SaveRenderMap(); break;
    case TEditorCommandKind::BuildMod: ShowBuildMod(); break;
    case TEditorCommandKind::None: break;
    }
}

void TEditorWindow::ShowProperties(const std::shared_ptr<TObject>& object)
{
    if (!_objectPropertiesWindow) {
        _objectPropertiesWindow = std::make_shared<TObjectPropertiesWindow>();
        _objectPropertiesWindow->Initialize(*_window, &_palette);
    }
    _objectPropertiesWindow->SetObject(object, 0);
    _objectPropertiesWindow->ShowDialog();
}

void TEditorWindow::ShowMapProperties() { ShowProperties(MapRef()); }

void TEditorWindow::ShowObjectProperties()
{
    if (_selectedObject) ShowProperties(_selectedObject);
}

// A null selection is passed on too, so the property window empties when nothing is selected.
void TEditorWindow::ShowSelectionInProperties()
{
    if (_objectPropertiesWindow) _objectPropertiesWindow->SetObject(_selectedObject, 0);
}

void TEditorWindow::ClearProperties(const TObject* onlyIfShowing)
{
    if (!_objectPropertiesWindow) return;
    // The pointer is only compared, never followed. Removing an entity that is not on show
    // therefore leaves the property window as it is, while null skips this test and clears it in
    // any case.
    if (onlyIfShowing && _objectPropertiesWindow->Object().get() != onlyIfShowing) return;
    // What it shows is gone: nothing pending may be written into it.
    _objectPropertiesWindow->SetObject(nullptr, 1);
}

void TEditorWindow::UpdatePropertiesWindow(const TGuiEvent& event)
{
    if (!_objectPropertiesWindow || !_objectPropertiesWindow->Visible()) return;
    // Taken before the event is processed, because handling it may change what the window shows.
    const bool showedMap = _objectPropertiesWindow->Object() == MapRef();
    if (_objectPropertiesWindow->ProcessEvent(event) == 1 && showedMap && Map().Tileset)
        _mapFullTileset = TImage::LoadFromINI(Map().Tileset->URL, 1);
}

void TEditorWindow::ShowBuildMod()
{
    // A mod is built through the master server: without a port to reach it, nothing can be.
    if (const std::string& refusal = editor_._masterPortRefusal; !refusal.empty()) {
        Log(refusal, 1);
        Notify(refusal, true);
        return;
    }
    TBuildModWindow builder;
    builder.Initialize(*_window, editor_._configFile->Master_Hostname, editor_._configFile->Master_Port);
    // The map stays drawn behind the builder, also where its file requester was.
    builder.PaintBehind = [this](const TGuiEvent& event) { PaintCanvas(event); };
    builder.ShowDialog();
}

void TEditorWindow::OpenFileEntry(const TEditorFile& file)
{
    if (file.IsFolder) return;
    // The extension is compared in lower case, so "Town.MAP" opens in the editor as well.
    if (ToLower(ExtractExt(file.Name)) == "map") {
        OpenMap(file.Path);
        return;
    }
    // One argument, no shell: a name with blanks or quotes stays one file name.
    std::string path = CurrentDir() + "/" + file.Path;
    // Data paths may use backslashes, which are ordinary characters in a Linux file name:
    // "gfx\a.png" has to become "gfx/a.png" to be found.
    std::replace(path.begin(), path.end(), '\\', '/');
    if (!TProcess::Create({"xdg-open", path}, true))
        Log("Unable to open '" + path + "' with the desktop's handler (xdg-open could not be started).", 2);
}
