/*
 * Turns engine, network and memory figures into label and value texts, and draws such pairs as a
 * translucent two-column table. The two row builders only gather and format: one asks the
 * statistics object, the engine link and the memory counters, the other walks the console's frame
 * timings. The drawing routine knows nothing of where rows come from, so it serves either list.
 */
#include "engine/console/console_stats_table.h"

#include "engine/console/console.h"
#include "engine/console/console_services.h"
#include "engine/console/console_statistics.h"
#include "engine/console/heap_memory.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/pixmap_compare.h"
#include "engine/text_format.h"
#include "platform/graphics/graphics_device.h"

#include <algorithm>

namespace {

constexpr int MARGIN = 5;

std::string Decimals(double value)
{
    return FloatToString(static_cast<float>(value), 2);
}

// The cast comes before the divisions so that fractions survive: 1572864 bytes become 1.5, not 1.
std::string Megabytes(int64_t bytes)
{
    return Decimals(static_cast<double>(bytes) / 1024 / 1024) + "mb";
}

// A rate of 58 against a target of 60 starts the text with "58/60 (", followed by the time and its
// two extremes.
std::string LoopFigures(int32_t rate, int32_t target, float time, float least, float most)
{
    return std::to_string(rate) + "/" + std::to_string(target) + " (" + Decimals(time) + "ms, " + Decimals(least) +
           " - " + Decimals(most) + ")";
}

}  // namespace

std::vector<TStatsRow> SystemStatsRows()
{
    TConsoleStatistics& stats = ConsoleStatistics();
    TConsoleEngine& engine = ConsoleEngine();
    // Taken once, so the UPS, FPS and network rows all describe the same moment.
    const TEngineFrameStats frame = ConsoleEngine().FrameStats();
    return {
        {"GC MEMORY", Megabytes(AllocatedHeapBytes())},
        {"GPU MEMORY", Megabytes(GPUMemoryUsed()) + " / " + Megabytes(GPUMemoryTotal())},
        {"UPS", LoopFigures(frame.Ups, engine.TargetUps(), frame.UpdateTime, frame.UpdateTimeMin, frame.UpdateTimeMax)},
        {"FPS", LoopFigures(frame.Fps, engine.TargetFps(), frame.RenderTime, frame.RenderTimeMin, frame.RenderTimeMax)},
        {"NET TIME", Decimals(frame.NetworkTime) + "ms (Clock:" + std::to_string(stats.HostClockOffset()) + ")"},
        {"NET SEND", Decimals(static_cast<double>(stats.SentBytes()) / 1024) + "kb - (" +
                         Decimals(stats.SendRate() / 1000) + "kb/s)"},
        {"NET RECV", Decimals(static_cast<double>(stats.ReceivedBytes()) / 1024) + "kb - (" +
                         Decimals(stats.ReceiveRate() / 1000) + "kb/s)"},
        {"PING", Decimals(stats.Ping())},
        {"PACKETS SEND", std::to_string(stats.PacketsSent())},
        {"PACKETS RECV", std::to_string(stats.PacketsReceived())},
        {"CAMERA", Decimals(stats.CameraRenderX()) + "," + Decimals(stats.CameraRenderY())},
    };
}

std::vector<TStatsRow> FrameTimingRows()
{
    std::vector<TStatsRow> rows;
    for (const auto& [name, timing] : TConsole::_frameTimings)
        rows.emplace_back(name, Decimals(timing->ElapsedTime) + " (" + std::to_string(timing->TotalCalls) + " calls)");
    return rows;
}

void DrawStatsTable(const std::vector<TStatsRow>& rows, TBitmapFont* font, int alignRight, int width)
{
    if (!font) return;
    const float lineHeight = static_cast<float>(font->TextHeight(" ", 1));
    int tableWidth = width;
    // Each label is measured with every value, not just its own, because the longest label and the
    // longest value may sit in different rows and both columns must fit. The work grows with the
    // square of the row count, which a fixed width avoids.
    if (tableWidth == 0)
        for (const auto& labelRow : rows)
            for (const auto& valueRow : rows)
                tableWidth = std::max(tableWidth, font->TextWidth(labelRow.first + "  " + valueRow.second, 1));
    // Eleven rows of height 16 give 11 * 16 + 2 * 5 = 186.
    const int height = static_cast<int>(static_cast<float>(rows.size()) * lineHeight + 2 * MARGIN);
    const float x = alignRight == 1 ? static_cast<float>(GraphicsWidth() - tableWidth - MARGIN) : MARGIN;
    const float y = static_cast<float>(GraphicsHeight() - height - MARGIN);

    TGraphicsDevice& device = CurrentGraphics();
    device.SetColor(0, 0, 0);
    device.SetAlpha(0.5f);
    device.DrawRect(x, y, static_cast<float>(tableWidth), static_cast<float>(height));
    device.SetColor(255, 255, 255);
    device.SetAlpha(1);

    float rowY = y + MARGIN;
    for (const auto& [label, value] : rows) {
        device.SetColor(128, 128, 255);
        font->DrawText("[o]" + label + "[/o]", x + MARGIN, rowY, 1);
        device.SetColor(255, 255, 255);
        const std::string shown = "[o]" + value + "[/o]";
        // Ends the value one margin inside the right edge: in a table 200 wide, a text of 60
        // starts at x + 135 and ends at x + 195.
        font->DrawText(shown, x - MARGIN + static_cast<float>(tableWidth - font->TextWidth(shown, 1)), rowY, 1);
        rowY += lineHeight;
    }
}
