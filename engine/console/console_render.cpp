/*
 * Draws the console's overlay for a frame: statistics tables, graphs and the panel, in that order.
 * Drawing happens in window resolution between two calls that switch the projection, so an early
 * return in between would leave the game in the wrong one.
 */
#include "engine/console/console.h"
#include "engine/console/console_panel_render.h"
#include "engine/console/console_services.h"
#include "engine/console/console_stat_graphs.h"
#include "engine/console/console_stats_table.h"
#include "engine/console/console_switches.h"
#include "engine/graphics/bitmap_font.h"
#include "platform/graphics/graphics_device.h"

namespace {

constexpr int STATS_TABLE_WIDTH = 250;

}  // namespace

void TConsole::Render()
{
    ConsoleEngine().UseWindowResolution();
    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(255, 255, 255);
    device.SetAlpha(0.9f);
    device.SetScale(1, 1);
    device.SetRotation(0);
    // Cleared on each call; RenderEntityGraph sets it again while the graphs are shown.
    EntityFrameTimingEnabled = 0;

    if (SysStats == 1) {
        DrawStatsTable(SystemStatsRows(), _font.get(), 1, STATS_TABLE_WIDTH);
        const auto sections = FrameTimingRows();
        // Drawing the section table is not itself measured.
        _timingEnabled = 0;
        DrawStatsTable(sections, _font.get(), 0, STATS_TABLE_WIDTH);
        _timingEnabled = 1;
    }
    // Comes after the rows are taken, since it zeroes their totals, and runs with the table hidden
    // too, so that times do not pile up over frames.
    ClearFrameTimings();
    if (SysStatGraphs == 1) RenderStatGraphs();
    if (_state != STATE_CLOSED) DrawConsolePanel();
    ConsoleEngine().UseGameResolution();
}
