// The editor window's loop and its event handling: every toolkit event becomes a command.
#include "platform/dialogs.h"
#include "platform/gui/canvas.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_timer.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/panel.h"
#include "platform/gui/tool_bar.h"
#include "platform/gui/tree_view.h"
#include "tools/editor/editor_commands.h"
#include "tools/editor/editor_window.h"
#include "world/objects/note.h"

void TEditorWindow::ShowDialog()
{
    Open();
    while (Step()) {
    }
    _window->Hide();
}

void TEditorWindow::Open()
{
    _window->Show();
    NewMap();
}

// Handles at most one event and returns whether the loop goes on. A pass without an event still
// reports leaving_.
bool TEditorWindow::Step()
{
    const auto event = NextGuiEvent();
    if (!event) return !leaving_;
    // Closing the main window is answered here and does not reach ProcessEvent. Close events from
    // other windows do, which lets the property window see its own.
    if (event->Id == EVENT_WINDOWCLOSE && event->Source == _window.get()) {
        // A save that was asked for and did not happen keeps the window open.
        return !CheckSaveRequired();
    }
    ProcessEvent(*event);
    return !leaving_;
}

int TEditorWindow::ProcessEvent(const TGuiEvent& event)
{
    // Comes first, so the property window has dealt with the event before a command or tool can
    // change the selection or the map.
    UpdatePropertiesWindow(event);
    switch (event.Id) {
    case EVENT_MOUSEDOWN: OnMouseDown(event); break;
    case EVENT_MOUSEUP: OnMouseUp(event); break;
    case EVENT_MOUSEMOVE: OnMouseMove(event); break;
    case EVENT_MOUSELEAVE: OnMouseLeave(event); break;
    case EVENT_TIMERTICK:
        // Ticks of other timers are ignored; they must not run the tools an extra time.
        if (event.Source == _paintTimer.get()) OnTimerTick();
        break;
    case EVENT_HOTKEYHIT: OnHotKey(event.Data); break;
    case EVENT_GADGETACTION: OnGadgetAction(event); break;
    case EVENT_GADGETSELECT: OnTreeSelect(event); break;
    case EVENT_GADGETPAINT: PaintCanvas(event); break;
    case EVENT_MENUACTION:
        RunCommand(MenuCommand(event.Data));
        SyncWindow(0);
        break;
    default: break;
    }
    // Keeps the title's star and the status line current after any event. Handlers that change
    // menus, buttons or controls do a full sync of their own.
    SyncWindow(1);
    return 0;
}

void TEditorWindow::PaintCanvas(const TGuiEvent& event)
{
    if (event.Source == _tilesetCanvas.get()) PaintTilesetCanvas();
    if (event.Source == _mapCanvas.get()) PaintMapCanvas();
}

// Starts the right-button drags and the colour request. Left presses on the canvases are not
// handled here: OnTimerTick takes them from the canvas itself.
void TEditorWindow::OnMouseDown(const TGuiEvent& event)
{
    if (event.Source == _tilesetCanvas.get() && event.Data == MOUSE_RIGHT) {
        _tilesetMoveX = event.X;
        _tilesetMoveY = event.Y;
        _movingTileset = 1;
    } else if (event.Source == _mapCanvas.get() && event.Data == MOUSE_RIGHT) {
        if (event.Mods & MODIFIER_SHIFT) {
            // Deletes at once, so a click without movement clears the tile under the pointer; the
            // flag lets OnMouseMove go on deleting.
            DeleteTiles(event.X, event.Y);
            _deletingTiles = 1;
        } else {
            _mapMoveX = event.X;
            _mapMoveY = event.Y;
            _movingMap = 1;
        }
    } else if (event.Source == _colorPanel.get()) {
        // The request works on copies, so a cancelled one leaves the paint colour unchanged.
        int red = _colorR, green = _colorG, blue = _colorB;
        if (RequestColor(red, green, blue)) {
            _colorR = red, _colorG = green, _colorB = blue;
            _colorPanel->SetColor(red, green, blue);
        }
    }
}

void TEditorWindow::OnMouseUp(const TGuiEvent& event)
{
    if (event.Source == _tilesetCanvas.get()) _movingTileset = 0;
    if (event.Source == _mapCanvas.get()) _movingMap = _deletingTiles = 0;
}

void TEditorWindow::OnMouseMove(const TGuiEvent& event)
{
    if (event.Source == _tilesetCanvas.get()) {
        if (_movingTileset) {
            // Adds only the distance since the last event, then makes this position the new
            // reference. Moving from 100 to 110 to 115 adds 10 and then 5. With the reference left
            // at 100 it would add 10 and then 15, and the sheet would run ahead of the pointer.
            _tilesetCameraX += event.X - _tilesetMoveX;
            _tilesetCameraY += event.Y - _tilesetMoveY;
            _tilesetMoveX = event.X;
            _tilesetMoveY = event.Y;
        }
        _window->SetPointer(POINTER_CROSS);
    } else if (event.Source == _mapCanvas.get()) {
        if (_movingMap) {
            _mapCameraX += event.X - _mapMoveX;
            _mapCameraY += event.Y - _mapMoveY;
            _mapMoveX = event.X;
            _mapMoveY = event.Y;
        }
        if (_deletingTiles) DeleteTiles(event.X, event.Y);
        _window->SetPointer(POINTER_CROSS);
        // Stored on every move, dragging or not, because the status line is computed from it
        // together with the camera.
        _mapMouseX = event.X;
        _mapMouseY = event.Y;
    }
}

// Entering needs nothing here: the timer tick reads it from the canvas with the pointer.
void TEditorWindow::OnMouseLeave(const TGuiEvent& event)
{
    _window->SetPointer(POINTER_DEFAULT);
    // Leaving ends a drag just as a release does, so the canvas does not go on moving when the
    // pointer comes back with the button up.
    if (event.Source == _tilesetCanvas.get()) _movingTileset = 0;
    if (event.Source == _mapCanvas.get()) _movingMap = _deletingTiles = 0;
}

void TEditorWindow::OnTimerTick()
{
    // Only asks for a repaint; the drawing happens when the paint event reaches PaintCanvas.
    _tilesetCanvas->Redraw();
    _mapCanvas->Redraw();
    // Read before the tools run, so a stamp made in this tick uses the alpha and collision type
    // now set in the controls.
    _paintControls = {_alphaComboBox->Value(), _collisionComboBox->SelectedItem()};
    // Taken every tick, so a press seen now is not seen again by a later tick. Whether the
    // pointer is over a canvas is taken with it: a busy editor can find the enter and a
    // click right after it already in the pointer while their events still wait behind
    // this tick, and judged by those events the click would be taken outside and lost.
    const TCanvasPointer map = _mapCanvas->TakePointer();
    // LeftPressed covers a click that began and ended between two ticks. Left alone would be false
    // by now and the click would have no effect.
    if (map.Inside) UpdateMap({map.X, map.Y, map.Left || map.LeftPressed});
    const TCanvasPointer tileset = _tilesetCanvas->TakePointer();
    if (tileset.Inside) UpdateTileset({tileset.X, tileset.Y, tileset.Left || tileset.LeftPressed});
}

// Without a selection the cast yields null, so the answer is false and the letters stay hot keys.
bool TEditorWindow::TypingIntoNote() const
{
    return _editMode == EDIT_MODE_OBJECT && _editTool != EDIT_TOOL_SELECT &&
           dynamic_cast<const TNote*>(_selectedObject.get()) != nullptr;
}

void TEditorWindow::OnHotKey(int key)
{
    switch (key) {
    case HOTKEY_SAVE: SaveMap(0); break;
    case HOTKEY_FLIP_HORIZONTAL:
    case HOTKEY_FLIP_VERTICAL:
        // A note being typed into takes the letter instead.
        if (TypingIntoNote()) break;
        if (key == HOTKEY_FLIP_HORIZONTAL)
            _flipH = _flipH ? 0 : 1;
        else
            _flipV = _flipV ? 0 : 1;
        // A full sync, since the flip combo has to follow the flags.
        SyncWindow(0);
        break;
    default: break;
    }
}

void TEditorWindow::OnGadgetAction(const TGuiEvent& event)
{
    if (event.Source == _toolbar) {
        RunCommand(ToolbarCommand(event.Data));
        SyncWindow(0);
    } else if (event.Source == _flipComboBox.get()) {
        SetFlipItem(event.Data);
        SyncWindow(0);
    } else if (event.Source == _fileTreeView.get()) {
        Fl_Tree_Item* node = _fileTreeView->SelectedNode();
        // A node without a file, such as "Bin", gives null here and nothing is opened.
        if (const auto file = node ? std::dynamic_pointer_cast<TEditorFile>(_fileTreeView->NodeExtra(node)) : nullptr)
            OpenFileEntry(*file);
    }
}

// Only remembers the choice for later use; opening a file takes the gadget action instead. Having
// no selected node clears the choice, and the two trees keep theirs independently.
void TEditorWindow::OnTreeSelect(const TGuiEvent& event)
{
    if (event.Source == _objectTreeView.get()) {
        Fl_Tree_Item* node = _objectTreeView->SelectedNode();
        _paletteSelection = node ? std::dynamic_pointer_cast<TEditorObject>(_objectTreeView->NodeExtra(node)) : nullptr;
    } else if (event.Source == _fileTreeView.get()) {
        Fl_Tree_Item* node = _fileTreeView->SelectedNode();
        _fileSelection = node ? std::dynamic_pointer_cast<TEditorFile>(_fileTreeView->NodeExtra(node)) : nullptr;
    }
}
