// Drawing the editor's two canvases: the tileset sheet with the chosen block, and the map
// with its overlays, the rectangle being painted or selected and the object marks.
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "platform/graphics/graphics_device.h"
#include "platform/gui/canvas.h"
#include "platform/gui/controls.h"
#include "tools/editor/editor_window.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/world_services.h"

namespace {

// Clears the canvas to the editor's grey with alpha blending over all of it.
void ClearCanvas(TGraphicsDevice& device)
{
    device.SetClsColor(200, 200, 200);
    SetBlend(ALPHABLEND);
    device.SetViewport(0, 0, device.Width(), device.Height());
    device.Cls();
    ResetDrawState();
}

// The stepped shadow behind a sheet or a map of the size, ending in the blue backdrop.
void DrawBackdrop(TGraphicsDevice& device, int width, int height)
{
    // Each rectangle has the full size and lies 2 pixels further up and left than the one before,
    // so a 2-pixel strip of each shadow stays visible at the right and bottom, the lightest
    // outermost. With a width of 100 the greys end at 106, 104 and 102 and the blue at 100.
    const int offsets[] = {6, 4, 2, 0};
    const int greys[] = {160, 128, 64};
    for (int i = 0; i < 4; ++i) {
        if (i < 3)
            device.SetColor(greys[i], greys[i], greys[i]);
        else
            device.SetColor(0, 128, 255);
        device.DrawRect(static_cast<float>(offsets[i]), static_cast<float>(offsets[i]), static_cast<float>(width),
                        static_cast<float>(height));
    }
    device.SetColor(255, 255, 255);
}

// Red lines along the four edges of a sheet or map drawn at (x, y), across the whole canvas,
// and a black border around the canvas.
void DrawEdgesAndBorder(TGraphicsDevice& device, int x, int y, int width, int height)
{
    // x and y are already canvas positions; an origin left at the camera offset would shift the
    // lines twice.
    SetOrigin(0, 0);
    ResetDrawState();
    const float w = static_cast<float>(device.Width()), h = static_cast<float>(device.Height());
    device.SetColor(255, 0, 0);
    for (int lineX : {x, x + width}) device.DrawLine(static_cast<float>(lineX), 0, static_cast<float>(lineX), h, false);
    for (int lineY : {y, y + height}) device.DrawLine(0, static_cast<float>(lineY), w, static_cast<float>(lineY), false);
    device.SetColor(0, 0, 0);
    DrawHollowRect(0, 0, device.Width(), device.Height());
    ResetDrawState();
}

// Lays a half transparent green over the rectangle, relative to the current origin. It leaves
// alpha at 1 and the colour white, so a caller that needs another state has to set it again.
void FillGreen(TGraphicsDevice& device, int x, int y, int width, int height)
{
    device.SetColor(0, 255, 0);
    device.SetAlpha(0.5f);
    device.DrawRect(static_cast<float>(x), static_cast<float>(y), static_cast<float>(width), static_cast<float>(height));
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
}

}  // namespace

// Paints from back to front: backdrop, sheet, selection, then edges. Without a loaded sheet its
// size is taken as 0 and the sheet and selection are left out.
void TEditorWindow::PaintTilesetCanvas()
{
    if (!_tilesetCanvas->Activate()) return;
    TGraphicsDevice& device = CurrentGraphics();
    ClearCanvas(device);
    SetOrigin(static_cast<float>(_tilesetCameraX), static_cast<float>(_tilesetCameraY));
    const int sheetWidth = _mapFullTileset ? _mapFullTileset->Width : 0;
    const int sheetHeight = _mapFullTileset ? _mapFullTileset->Height : 0;
    DrawBackdrop(device, sheetWidth, sheetHeight);
    const TImage* tileset = Map().Tileset.get();
    if (_mapFullTileset && tileset) {
        device.SetAlpha(static_cast<float>(_alphaComboBox->Value()) / 100.0f);
        device.SetColor(_colorR, _colorG, _colorB);
        _mapFullTileset->Draw(0, 0, 0);
        // Tiles on the sheet are spaced, so a cell is a tile plus its gap. The selection includes
        // its end tile: with 16-pixel tiles, a gap of 1 and columns 2 to 4, x is 34 and w is 3 *
        // 17 = 51.
        const int cellWidth = tileset->Width + tileset->HSpace, cellHeight = tileset->Height + tileset->VSpace;
        const int x = _tileSelectionStartX * cellWidth, y = _tileSelectionStartY * cellHeight;
        const int w = (_tileSelectionEndX - _tileSelectionStartX + 1) * cellWidth;
        const int h = (_tileSelectionEndY - _tileSelectionStartY + 1) * cellHeight;
        // This also ends the opacity and tint set for the sheet, so the frame below is drawn at
        // full alpha.
        FillGreen(device, x, y, w, h);
        const int shades[] = {0, 255, 255, 0};
        // Four nested outlines in black, white, white and black, each 1 pixel further in on every
        // side, stand out on dark and light tiles alike.
        for (int inset = 0; inset < 4; ++inset) {
            device.SetColor(shades[inset], shades[inset], shades[inset]);
            DrawHollowRect(x + inset, y + inset, w - 2 * inset, h - 2 * inset);
        }
    }
    DrawEdgesAndBorder(device, _tilesetCameraX, _tilesetCameraY, sheetWidth, sheetHeight);
    _tilesetCanvas->Present();
}

// Paints the map from back to front: layers, collision and zone views, lighting, then the
// selection, object marks and edges, which the lighting therefore does not cover. World drawing
// goes through the camera with the origin at 0, while editor marks use map coordinates with the
// origin at the map's corner, so a step moved elsewhere may find the wrong origin.
void TEditorWindow::PaintMapCanvas()
{
    if (!_mapCanvas->Activate()) return;
    TGraphicsDevice& device = CurrentGraphics();
    TMap& map = Map();
    ClearCanvas(device);
    map.CalculateRenderEntities();
    const int mapWidth = GetMapWidth(map, 1), mapHeight = GetMapHeight(map, 1);
    SetOrigin(static_cast<float>(_mapCameraX), static_cast<float>(_mapCameraY));
    DrawBackdrop(device, mapWidth, mapHeight);

    SetOrigin(0, 0);
    // The signs are opposite: the origin is where the map's corner lies on the canvas, the camera
    // is the map position at the canvas's corner. A _mapCameraX of -64 puts the camera at 64.
    PositionCamera(static_cast<float>(-_mapCameraX), static_cast<float>(-_mapCameraY));
    const bool lit = map.NightTime == 1 && _showLighting == 1;
    if (lit) {
        // The lights draw at the canvas's own resolution.
        WindowWidth = WorldServices().GameWidth = device.Width();
        WindowHeight = WorldServices().GameHeight = device.Height();
        // A light image of another size is dropped before GenerateLighting runs, so it is not kept
        // after the canvas changes size.
        if (map.LightImage && (map.LightImage->Width != device.Width() || map.LightImage->Height != device.Height()))
            map.LightImage.reset();
        map.GenerateLighting();
    }

    ResetDrawState();
    for (const auto& layer : map.Layers)
        if (layer) layer->Render(map, 0);
    const bool collisionMode = _editMode == EDIT_MODE_COLLISION;
    if (collisionMode || _showAreaShading) {
        // The layers are drawn a second time with these switches on; they are cleared afterwards
        // so that the next ordinary Render is not affected.
        WorldServices().EditorCollisionView = collisionMode ? 1 : 0;
        WorldServices().EditorInsideAreaView = _showAreaShading;
        for (const auto& layer : map.Layers)
            if (layer) layer->Render(map, 0);
        WorldServices().EditorCollisionView = WorldServices().EditorInsideAreaView = 0;
    }
    if (collisionMode) {
        SetOrigin(static_cast<float>(_mapCameraX), static_cast<float>(_mapCameraY));
        device.SetColor(255, 0, 0);
        EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
            if (entity->IsSolid != 1) return;
            DrawHollowRect(static_cast<int>(entity->X) + entity->CollisionBoxX,
                           static_cast<int>(entity->Y) + entity->CollisionBoxY, entity->CollisionBoxWidth,
                           entity->CollisionBoxHeight);
        });
        device.SetColor(255, 255, 255);
        SetOrigin(0, 0);
    }
    if (_showAreaShading) DrawZoneOverlay();
    if (lit) map.RenderLighting();

    SetOrigin(static_cast<float>(_mapCameraX), static_cast<float>(_mapCameraY));
    if (const TImage* tileset = map.Tileset.get()) {
        const int tw = tileset->Width, th = tileset->Height;
        if (_selectingMap) {
            FillGreen(device, _mapSelectionStartX * tw, _mapSelectionStartY * th,
                      (_mapSelectionEndX - _mapSelectionStartX + 1) * tw, (_mapSelectionEndY - _mapSelectionStartY + 1) * th);
        } else if (tw > 0 && th > 0) {
            // Integer division snaps the mouse to the tile under it: mouse 100, camera -64 and
            // 32-pixel tiles give 164 / 32 * 32 = 160. Map tiles touch, so no gap is counted here,
            // unlike on the sheet.
            FillGreen(device, (_mapMouseX - _mapCameraX) / tw * tw, (_mapMouseY - _mapCameraY) / th * th, tw, th);
        }
    }
    // DrawObjectMarks sets no origin itself and relies on the one set above.
    if (_editMode == EDIT_MODE_OBJECT) DrawObjectMarks();
    DrawEdgesAndBorder(device, _mapCameraX, _mapCameraY, mapWidth, mapHeight);
    _mapCanvas->Present();
}

void TEditorWindow::DrawZoneOverlay()
{
    const TImage* tileset = Map().Tileset.get();
    if (!tileset) return;
    TGraphicsDevice& device = CurrentGraphics();
    // The mouse position is passed in map pixels: the canvas position less that of the map's
    // corner.
    const auto& tiles = zonePaths_.Tiles(Map(), MapRevision(), _mapMouseX - _mapCameraX, _mapMouseY - _mapCameraY);
    SetOrigin(static_cast<float>(_mapCameraX), static_cast<float>(_mapCameraY));
    for (const auto& [column, row] : tiles)
        FillGreen(device, column * tileset->Width, row * tileset->Height, tileset->Width, tileset->Height);
    SetOrigin(0, 0);
}

// Marks the selected object whatever its layer; other objects get an outline only on the layer
// being edited.
void TEditorWindow::DrawObjectMarks()
{
    TGraphicsDevice& device = CurrentGraphics();
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        const int x = static_cast<int>(entity->X), y = static_cast<int>(entity->Y);
        const int w = entity->BoundingBoxWidth, h = entity->BoundingBoxHeight;
        if (entity == _selectedObject) {
            FillGreen(device, x, y, w, h);
            device.SetColor(255, 128, 128);
            // The 7-pixel handle is centred on the box's last pixel: a box 32 wide at x = 0 ends
            // at 31, and the handle spans 28 to 34.
            device.DrawRect(static_cast<float>(x + w - 4), static_cast<float>(y + h - 4), 7, 7);
            device.SetColor(0, 0, 0);
            DrawHollowRect(x + w - 4, y + h - 4, 7, 7);
        } else if (entity->LayerIndex == _editLayer) {
            device.SetColor(0, 255, 0);
            DrawHollowRect(x, y, w, h);
        }
        device.SetColor(255, 255, 255);
    });
}
