// Rendering the whole map into one PNG: canvas-sized blocks drawn off screen into a render
// texture and pasted into one picture of the map's size.
#include "engine/graphics/draw_helpers.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/graphics/gl_graphics.h"
#include "platform/graphics/gl_render_texture.h"
#include "platform/graphics/pixmap.h"
#include "platform/gui/canvas.h"
#include "tools/editor/editor_window.h"
#include "tools/editor/map_file_commands.h"
#include "world/camera.h"
#include "world/map.h"
#include "world/world_services.h"

namespace {
// The same colour as the SetClsColor call below (0, 128, 255), fully opaque, so a block that could
// not be grabbed looks like empty background.
constexpr uint32_t RENDER_BACKGROUND = 0xFF0080FFu;
constexpr int RENDER_PNG_LEVEL = 5;
}  // namespace

// The checks that can refuse come first, before any shared state is touched. From there the
// camera, the render target and EditorRenderAll are changed for the drawing and must be put back
// before returning, so an early return added in between has to restore them too.
void TEditorWindow::SaveRenderMap()
{
    const std::string path = RequestFile("Render Map...", "PNG Files:png;All Files:*", true, CurrentDir() + "/");
    if (path.empty()) return;
    TMap& map = Map();
    const int width = GetMapWidth(map, 1), height = GetMapHeight(map, 1);
    if (width <= 0 || height <= 0) {
        Notify("The map has no size to render.", true);
        return;
    }
    // Four bytes per pixel, counted in 64 bits: 30000 x 30000 needs 3,600,000,000 bytes, which
    // does not fit an int.
    if (static_cast<long long>(width) * height * 4 > MAX_RENDER_BYTES) {
        Notify("The map is too large to render into one picture (" + std::to_string(width) + " x " +
                   std::to_string(height) + " pixels).",
               true);
        return;
    }
    // The canvas must be active before its graphics are used and the render texture is created.
    if (!_mapCanvas->Activate()) return;
    const auto& graphics = _mapCanvas->Graphics();
    // Blocks are drawn off screen, so the visible canvas never shows them.
    auto target = TGLRenderTexture::Create(graphics->Width(), graphics->Height());
    if (!target) {
        Notify("Unable to render the map: no off-screen drawing is available.", true);
        return;
    }
    auto picture = TPixmap::Create(width, height);
    picture->Clear(RENDER_BACKGROUND);
    const float cameraX = GetCameraX(), cameraY = GetCameraY();
    WorldServices().EditorRenderAll = 1;
    // Called after EditorRenderAll is set, so the flag is already up while the entities are worked
    // out.
    map.CalculateRenderEntities();
    graphics->SetRenderTarget(target);
    graphics->SetClsColor(0, 128, 255);
    for (const TRenderBlock& block : MapRenderBlocks(width, height, target->Width(), target->Height())) {
        // With the camera at the block's corner, that map position lands at (0, 0) of the target.
        PositionCamera(static_cast<float>(block.X), static_cast<float>(block.Y));
        graphics->Cls();
        ResetDrawState();
        SetOrigin(0, 0);
        for (const auto& layer : map.Layers)
            if (layer) layer->Render(map, 0);
        // Blocks at the right and bottom edges are smaller than the target, so just their own part
        // is taken and the paste stays inside the picture.
        if (auto grab = graphics->GrabPixmap(0, 0, block.Width, block.Height)) picture->Paste(*grab, block.X, block.Y);
    }
    // A null target sends drawing back to the canvas, which is then cleared.
    graphics->SetRenderTarget(nullptr);
    graphics->Cls();
    PositionCamera(cameraX, cameraY);
    WorldServices().EditorRenderAll = 0;
    if (!SavePixmapPNG(*picture, path, RENDER_PNG_LEVEL)) Notify("Unable to write the picture '" + path + "'.", true);
}
