/*
 * Shows a wrapped text in a frame inside the map editor, drawing with the console's font instead
 * of an image. The constructor disposes the note when the editor is not running, so the editor
 * flag has to be set before a note is made. The text is stored ahead of the base entity's record.
 */
#include "world/objects/note.h"

#include "engine/console/console.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/draw_helpers.h"
#include "platform/graphics/graphics_device.h"
#include "platform/stream.h"
#include "world/map_format.h"
#include "world/objects/class_image.h"
#include "world/world_services.h"

TNote::TNote()
{
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Decal\\Default.ini");
    CollisionBoxWidth = BoundingBoxWidth = 200;
    CollisionBoxHeight = BoundingBoxHeight = 100;
    ZoneSeperator = 0;
    // A disposed entity is never put in the entity list.
    if (WorldServices().MapEditorRunning != 1) Dispose();
}

void TNote::Save(TStream& stream) const
{
    WriteMapString(stream, _text);
    TEntity::Save(stream);
}

void TNote::Load(TStream& stream)
{
    _text = ReadMapString(stream);
    TEntity::Load(stream);
}

void TNote::Render()
{
    if (WorldServices().MapEditorRunning != 1) return;
    static bool consoleInitialised = false;
    // Notes may be drawn before the console has set up its font. The static flag is shared by all
    // notes and allows one attempt; if the font is still missing, only the frame is drawn.
    if (!TConsole::_font && !consoleInitialised) {
        consoleInitialised = true;
        TConsole::Initialize();
    }
    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(0, 0, 0);
    // The frame lies 5 outside the box on every side: a note at X 100 with width 200 gets a frame
    // from 95, 210 wide.
    DrawHollowRect(static_cast<int>(X) - 5, static_cast<int>(Y) - 5, BoundingBoxWidth + 10, BoundingBoxHeight + 10);
    device.SetColor(255, 255, 255);
    if (TConsole::_font)
        DrawText("[o]" + WordWrap(_text, BoundingBoxWidth, *TConsole::_font) + "[/o]", X, Y, *TConsole::_font, 1);
}
