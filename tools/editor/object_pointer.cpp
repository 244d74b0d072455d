// The object side of the map canvas, run once per timer tick in object mode with the paint or
// fill tool: typing into a selected note, dragging or resizing the selected entity with grid
// snapping, and a press that selects the entity under the pointer or places a new one.
#include "engine/graphics/image.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_keys.h"
#include "platform/text.h"
#include "tools/editor/editor_palette.h"
#include "tools/editor/editor_session.h"
#include "world/entity.h"
#include "world/entity_lists.h"
#include "world/objects/note.h"

namespace {

// Side of the square handle at an entity's bottom right corner. PressOnMap starts it 3 pixels
// before the corner, which centres it: a right edge at 132 gives columns 129 to 135.
constexpr int RESIZE_HANDLE = 7;

// The left and top edges count as inside, the right and bottom ones do not.
bool InsideRect(int x, int y, float left, float top, float width, float height)
{
    return x >= left && y >= top && x < left + width && y < top + height;
}

void RemoveLastCharacter(std::string& text)
{
    if (text.empty()) return;
    // A two-byte character such as C3 A9 is removed whole: the scan starts on A9, steps back to C3
    // and erases from there.
    std::size_t end = text.size() - 1;
    // Back over UTF-8 continuation bytes to the start of the last character.
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.erase(end);
}

}  // namespace

// _movingObject is 1 from a press until the release, so PressOnMap runs only when no drag is under
// way.
void TEditorSession::UpdateObjects(bool held, int x, int y)
{
    TypeIntoNote();
    if (_movingObject == 1 && held && _selectedObject) {
        TEntity& entity = *_selectedObject;
        if (_resizingObject) {
            // While resizing, the offsets hold the pointer's last position, so each tick adds only
            // the new movement: from 50 to 53 widens the box by 3.
            entity.BoundingBoxWidth += x - _movingObjectOffsetX;
            entity.BoundingBoxHeight += y - _movingObjectOffsetY;
            _movingObjectOffsetX = x;
            _movingObjectOffsetY = y;
        } else {
            // While moving, the offsets hold the grab point inside the entity. With x 75, offset
            // 10 and grid 16, 65 / 16 gives 4 and X becomes 64. The grid size must not be zero.
            entity.X = static_cast<float>(((x - _movingObjectOffsetX) / _gridSize) * _gridSize);
            entity.Y = static_cast<float>(((y - _movingObjectOffsetY) / _gridSize) * _gridSize);
        }
        MarkModified();
        SyncWindow(1);
    } else if (_movingObject == 1 && (!held || !_selectedObject)) {
        if (_selectedObject && _resizingObject) {
            // Size is snapped on release, because rounding on each tick would swallow small
            // movements before they add up to a grid step. With grid 16, a width of 45 ends as 32.
            _selectedObject->BoundingBoxWidth = (_selectedObject->BoundingBoxWidth / _gridSize) * _gridSize;
            _selectedObject->BoundingBoxHeight = (_selectedObject->BoundingBoxHeight / _gridSize) * _gridSize;
        }
        _movingObject = 0;
    } else if (held) {
        PressOnMap(x, y);
    }
}

void TEditorSession::TypeIntoNote()
{
    auto* note = dynamic_cast<TNote*>(_selectedObject.get());
    if (!note) return;
    // At most one character is taken per tick; 0 means none is waiting.
    const int character = NextTypedChar();
    if (character == 0) return;
    if (character == KEY_BACKSPACE)
        RemoveLastCharacter(note->_text);
    else if (character == KEY_ENTER)
        note->_text += '\n';
    else
        AppendUtf8(note->_text, static_cast<char32_t>(character));
    MarkModified();
}

void TEditorSession::PressOnMap(int x, int y)
{
    _selectedObject.reset();
    // Later hits overwrite earlier ones, so the last matching entity in the list wins. The handle
    // is tested before the body because the two overlap inside the corner.
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        if (entity->Disposed || !entity->Image || entity->LayerIndex != _editLayer) return;
        const float right = entity->X + static_cast<float>(entity->BoundingBoxWidth);
        const float bottom = entity->Y + static_cast<float>(entity->BoundingBoxHeight);
        if (InsideRect(x, y, right - 3, bottom - 3, RESIZE_HANDLE, RESIZE_HANDLE)) {
            _selectedObject = entity;
            _resizingObject = 1;
            _movingObjectOffsetX = x;
            _movingObjectOffsetY = y;
        } else if (InsideRect(x, y, entity->X, entity->Y, static_cast<float>(entity->BoundingBoxWidth),
                              static_cast<float>(entity->BoundingBoxHeight))) {
            _selectedObject = entity;
            _resizingObject = 0;
            _movingObjectOffsetX = x - static_cast<int>(entity->X);
            _movingObjectOffsetY = y - static_cast<int>(entity->Y);
        }
    });
    if (!_selectedObject && _paletteSelection && _paletteSelection->Enabled) {
        if (auto entity = _paletteSelection->CreateObject(_fileSelection.get())) {
            _selectedObject = entity;
            _resizingObject = 0;
            // Half the image size centres the new entity on the pointer before snapping: x 100
            // with a 32 pixel image gives 84, which grid 16 turns into 80. Without an image the
            // offset is 0.
            _movingObjectOffsetX = entity->Image ? entity->Image->Width / 2 : 0;
            _movingObjectOffsetY = entity->Image ? entity->Image->Height / 2 : 0;
            entity->X = static_cast<float>(((x - _movingObjectOffsetX) / _gridSize) * _gridSize);
            entity->Y = static_cast<float>(((y - _movingObjectOffsetY) / _gridSize) * _gridSize);
            entity->LayerIndex = _editLayer;
            MarkModified();
        }
    }
    ShowSelectionInProperties();
    // Set after the selection, so holding the button drags a newly placed entity from the next
    // tick on.
    _movingObject = 1;
    SyncWindow(0);
}
