#pragma once
// The map editor's main window: menu bar, tool bar, the tileset and map canvases, the object
// and data-file trees, the paint controls and the status line, around the edit session. Every
// toolkit event arrives through the GUI queue and is turned into a command by ProcessEvent.
#include "tools/editor/editor_palette.h"
#include "tools/editor/editor_session.h"
#include "tools/editor/zone_paths.h"

#include <memory>
#include <string>

class Fl_Tree_Item;
class TCanvas;
class TGuiComboBox;
class TGuiTimer;
class TGuiWindow;
class TGuiLabel;
class TMapEditor;
class TObjectPropertiesWindow;
class TGuiPanel;
class TGuiSlider;
class TSplitter;
class TToolBar;
class TTreeView;
struct TEditorCommand;
struct TGuiEvent;

class TEditorWindow : public TEditorSession {
public:
    // Builds the window (hidden); needs a display.
    explicit TEditorWindow(TMapEditor& editor);
    ~TEditorWindow() override;

    // Shows the window, starts a new map and runs the loop until the window is closed or
    // the editor is left; the window is hidden afterwards.
    void ShowDialog();
    // The parts of ShowDialog: Open shows and starts, Step runs one pass of the loop and
    // says whether the loop goes on.
    void Open();
    bool Step();
    int ProcessEvent(const TGuiEvent& event);

    void SyncWindow(int light) override;
    void ShowSelectionInProperties() override;
    void ClearProperties(const TObject* onlyIfShowing) override;

    // The property window (made on first use) pointed at the map, or at the selected entity.
    void ShowMapProperties();
    void ShowObjectProperties();
    // Passes the event to the visible property window; after it closed on the map, the
    // tileset sheet is read again (the tileset may have changed).
    void UpdatePropertiesWindow(const TGuiEvent& event);
    // Asks for a PNG path and renders the whole map into it (editor_render_map.cpp).
    void SaveRenderMap();
    // The modal mod builder.
    void ShowBuildMod();

    // Paints the canvas an EVENT_GADGETPAINT is for.
    void PaintCanvas(const TGuiEvent& event);
    void PaintTilesetCanvas();
    void PaintMapCanvas();

    std::shared_ptr<TGuiWindow> _window;
    TToolBar* _toolbar = nullptr;
    std::shared_ptr<TCanvas> _tilesetCanvas, _mapCanvas;
    std::shared_ptr<TGuiTimer> _paintTimer;
    std::shared_ptr<TSplitter> _splitter, _splitter2;
    std::shared_ptr<TGuiComboBox> _collisionComboBox;
    std::shared_ptr<TGuiSlider> _alphaComboBox;  // a slider, despite its name
    std::shared_ptr<TGuiComboBox> _flipComboBox;
    std::shared_ptr<TTreeView> _objectTreeView, _fileTreeView;
    std::shared_ptr<TGuiPanel> _colorPanel;
    std::shared_ptr<TObjectPropertiesWindow> _objectPropertiesWindow;
    TEditorPalette _palette;

private:
    void BuildLayout();
    void BuildControls();
    void BuildMenus();
    void BuildTrees();
    void AddEditorObjects(Fl_Tree_Item* parentNode, const std::vector<std::shared_ptr<TEditorObject>>& list,
                          const std::string& selectName);
    void AddEditorFiles(Fl_Tree_Item* parentNode, const std::shared_ptr<TEditorFile>& parent);
    // A data file chosen in the file tree: a map opens here, anything else in the desktop's
    // handler.
    void OpenFileEntry(const TEditorFile& file);
    void ShowProperties(const std::shared_ptr<TObject>& object);
    void RunCommand(const TEditorCommand& command);
    void OnMouseDown(const TGuiEvent& event);
    void OnMouseUp(const TGuiEvent& event);
    void OnMouseMove(const TGuiEvent& event);
    void OnMouseLeave(const TGuiEvent& event);
    void OnTimerTick();
    void OnHotKey(int key);
    void OnGadgetAction(const TGuiEvent& event);
    void OnTreeSelect(const TGuiEvent& event);
    // Whether typed letters go to a selected note rather than to the H and V hot keys.
    bool TypingIntoNote() const;
    void DrawZoneOverlay();
    void DrawObjectMarks();

    TMapEditor& editor_;
    std::shared_ptr<TGuiPanel> mainPanel_, leftPanel_, treePanel_;
    std::shared_ptr<TGuiLabel> collisionLabel_, colourLabel_, flipLabel_;
    TZonePaths zonePaths_;
    bool leaving_ = false;  // "Exit" was chosen and answered
};
