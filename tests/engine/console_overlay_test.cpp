/*
 * Renders the console overlay on a recording graphics device and inspects the draw calls. The
 * tests choose which part appears by setting the statistics switches or the panel state, call
 * Render, and read the result as rectangles, lines or the text formed by the glyphs. The console
 * keeps its graphs, log and timings in static members, so the fixture replaces or resets most of
 * them around each test. The last tests drive the graph and series classes directly.
 */
#include "console_test_support.h"
#include "engine/console/console_function.h"
#include "engine/console/console_statistics.h"
#include "engine/console/console_switches.h"
#include "engine/console/debug_graph.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_test_support.h"
#include "platform/clock.h"
#include "support/glyph_font.h"

namespace {

// Supplies the figures the overlay asks for from public fields, so a test can change them between
// two frames.
class TFakeStatistics : public TConsoleStatistics {
public:
    std::vector<Ref<TEntityFrameTimeRow>> EntityFrameTimes() override { return rows; }
    int64_t SentBytes() override { return sent; }
    int64_t PacketsSent() override { return packets; }

    std::vector<Ref<TEntityFrameTimeRow>> rows;
    int64_t sent = 0;
    int64_t packets = 0;
};

// Render time is half the update time, so a value in the wrong graph would be noticed.
Ref<TEntityFrameTimeRow> Row(const std::string& type, float update)
{
    auto row = std::make_shared<TEntityFrameTimeRow>();
    row->EntityType = type;
    row->UpdateTime = update;
    row->RenderTime = update / 2;
    return row;
}

class ConsoleOverlay : public GraphicsTest {
protected:
    ConsoleOverlay()
    {
        // Frame timings read the clock: held still, an empty section takes 0 ms however the
        // machine schedules the test.
        SetClockSource([] { return int64_t{1000}; });
        // The window is 640 by 480 and the game 320 by 240. Positions reveal which of the two
        // resolutions the overlay drew in.
        Window(640, 480, 320, 240);
        TConsole::_font = SixPixelGlyphFont();
        SetConsoleStatistics(statistics);
        SysStats = 0;
        SysStatGraphs = 0;
        TConsole::ClearFrameTimings();
        // New graphs hold no points, titles or series from an earlier test.
        for (auto* graph : {&TConsole::_updateTimeGraph, &TConsole::_renderTimeGraph, &TConsole::_latencyGraph,
                            &TConsole::_bytesGraph, &TConsole::_packetsGraph, &TConsole::_memoryGraph,
                            &TConsole::_entityUpdateGraph, &TConsole::_entityRenderGraph})
            *graph = std::make_shared<TDebugGraph>();
        TConsole::_entityUpdateSeries.clear();
        TConsole::_entityRenderSeries.clear();
        // The traffic graphs show the growth since the previous frame, so the remembered totals
        // must start at zero like the fake's counters.
        TConsole::_lastBytes = TConsole::_lastPacketsSent = TConsole::_lastPacketsRecieved = 0;
    }
    // Removes the font, the statistics source and the clock that this test installed, and closes
    // the panel, as all of these outlive the fixture.
    ~ConsoleOverlay() override
    {
        TConsole::_font.reset();
        SetConsoleStatistics(nullptr);
        SysStats = 0;
        SysStatGraphs = 0;
        TConsole::_state = TConsole::STATE_CLOSED;
        SetClockSource(nullptr);
    }

    // Picks out the recorded calls of one kind in drawing order, which lets tests use the first or
    // last rectangle to mean a particular table.
    std::vector<TDrawCall> Calls(TDrawKind kind) const
    {
        std::vector<TDrawCall> found;
        for (const auto& call : device->Calls)
            if (call.Kind == kind) found.push_back(call);
        return found;
    }

    // The characters of every glyph drawn, in order; the black copies that outline a glyph
    // are left out (the overlay draws no black text).
    std::string Glyphs() const
    {
        std::string text;
        for (const auto& call : device->Calls) {
            const bool outlineCopy = call.State.Red == 0 && call.State.Green == 0 && call.State.Blue == 0;
            // The font's frames start one below the character code, so frame 64 stands for A, code
            // 65.
            if (call.Kind == TDrawKind::Image && !outlineCopy) text += static_cast<char>(call.Frame + 1);
        }
        return text;
    }

    TConsoleServiceFakes fakes;
    std::shared_ptr<TFakeStatistics> statistics = std::make_shared<TFakeStatistics>();
};

// Even with nothing to show, Render clears the section figures and switches entity timing off
// again. It also changes to the window resolution and back, so the height ends at the game's 240.
TEST_F(ConsoleOverlay, WithEverythingOffOnlyClearsAndSwitchesProjection)
{
    TConsole::BeginFrameTiming("ov section");
    TConsole::FinishFrameTiming();
    EntityFrameTimingEnabled = 1;
    TConsole::Render();
    EXPECT_TRUE(device->Calls.empty());
    EXPECT_EQ(TConsole::_frameTimings.at("ov section")->TotalCalls, 0);
    EXPECT_EQ(EntityFrameTimingEnabled, 0);
    EXPECT_EQ(fakes.engine->resolutions, (std::vector<std::string>{"window", "game"}));
    EXPECT_EQ(GraphicsHeight(), 240);
}

TEST_F(ConsoleOverlay, StatsTablesSitAtTheBottomCorners)
{
    SysStats = 1;
    TConsole::BeginFrameTiming("ov table");
    TConsole::FinishFrameTiming();
    TConsole::BeginFrameTiming("ov table");
    TConsole::FinishFrameTiming();
    TConsole::Render();
    const auto rects = Calls(TDrawKind::Rect);
    ASSERT_GE(rects.size(), 2u);
    const float lineHeight = static_cast<float>(TConsole::_font->TextHeight(" ", 1));
    // Eleven text lines plus 10 pixels of padding, cut to a whole number as the overlay's
    // rectangle is.
    const float systemHeight = static_cast<float>(static_cast<int>(11 * lineHeight + 10));
    // The system table sits 5 pixels from the right and bottom edges: 640 - 250 - 5 = 385.
    EXPECT_EQ(rects[0].X, 640 - 250 - 5);
    EXPECT_EQ(rects[0].Y, 480 - systemHeight - 5);
    EXPECT_EQ(rects[0].Width, 250);
    EXPECT_FLOAT_EQ(rects[0].State.Alpha, 0.5f);
    EXPECT_EQ(rects[0].State.Red, 0);
    const auto& sectionRect = rects.back();
    EXPECT_EQ(sectionRect.X, 5);
    // One line for each known section. Clearing keeps old entries, so the count comes from the
    // table and not from the one section begun here.
    EXPECT_EQ(sectionRect.Height, static_cast<int>(TConsole::_frameTimings.size() * lineHeight + 10));
    const std::string glyphs = Glyphs();
    EXPECT_NE(glyphs.find("GC MEMORY"), std::string::npos);
    EXPECT_NE(glyphs.find("PACKETS RECV0"), std::string::npos);
    // Glyphs carry no positions, so the name and its figure run together. With the clock held
    // still, two runs add up to 0.00.
    EXPECT_NE(glyphs.find("ov table0.00 (2 calls)"), std::string::npos);
    EXPECT_EQ(TConsole::_timingEnabled, 1);
}

// A graph's title is set after it has been drawn, so the first frame shows Untitled and the second
// the real title.
TEST_F(ConsoleOverlay, GraphsShowTheirTitlesFromTheSecondFrame)
{
    SysStatGraphs = 1;
    statistics->rows = {Row("TZombie", 0.5f)};
    TConsole::Render();
    EXPECT_NE(Glyphs().find("Untitled"), std::string::npos);
    EXPECT_EQ(Glyphs().find("Update Time (ms)"), std::string::npos);
    EXPECT_EQ(TConsole::_updateTimeGraph->Title, "Update Time (ms)");
    EXPECT_EQ(EntityFrameTimingEnabled, 1);

    // Drops the first frame's calls so that the searches below see only the second.
    device->Calls.clear();
    statistics->sent = 300;
    TConsole::Render();
    EXPECT_NE(Glyphs().find("Update Time (ms)"), std::string::npos);
    EXPECT_NE(Glyphs().find("Bytes Per Frame"), std::string::npos);
    EXPECT_FALSE(Calls(TDrawKind::Line).empty());
    // The total went from 0 to 300 between the frames, so the newest point is the difference, 300.
    EXPECT_EQ(TConsole::_bytesGraph->_series[0]->Points.back()->Value, 300);
}

// The second frame leaves out TD, the slowest class of the first, and adds TF as the fifth
// fastest-growing candidate to be cut. The four shown are then TB, TC, TE and TA, and the colours
// red, green, blue and magenta follow the rank, not the class.
TEST_F(ConsoleOverlay, EntityGraphShowsTheFourSlowestClassesByRank)
{
    SysStatGraphs = 1;
    statistics->rows = {Row("TA", 0.1f), Row("TB", 0.5f), Row("TC", 0.3f), Row("TD", 0.9f), Row("TE", 0.2f)};
    TConsole::Render();
    statistics->rows = {Row("TB", 0.5f), Row("TC", 0.3f), Row("TE", 0.2f), Row("TA", 0.1f), Row("TF", 0.05f)};
    TConsole::Render();
    const auto& shown = TConsole::_entityUpdateGraph->_series;
    ASSERT_EQ(shown.size(), 4u);
    const std::pair<const char*, int> expected[] = {{"TB", 0xFF0000}, {"TC", 0x00FF00}, {"TE", 0x0000FF}, {"TA", 0xFF00FF}};
    for (std::size_t index = 0; index < 4; ++index) {
        EXPECT_EQ(shown[index]->Name, expected[index].first);
        // Packs the three channels into one number to compare with 0xRRGGBB.
        EXPECT_EQ(shown[index]->Red * 65536 + shown[index]->Green * 256 + shown[index]->Blue, expected[index].second);
    }
    // Times are scaled by 1000 for the graph: 0.5 becomes 500, and the render time of 0.25 becomes
    // 250.
    EXPECT_FLOAT_EQ(shown[0]->Points.back()->Value, 500);
    EXPECT_FLOAT_EQ(TConsole::_entityRenderGraph->_series[0]->Points.back()->Value, 250);
    EXPECT_EQ(TConsole::_entityUpdateSeries.back()->Name, "TD") << "no point this frame: ranked last";
}

TEST_F(ConsoleOverlay, PanelShowsInputCompletionsAndTheNewestLogLines)
{
    // The function list lasts for the whole process, so the seven names are added only once even
    // if the test is repeated.
    static bool registered = false;
    if (!registered) {
        registered = true;
        for (int index = 1; index <= 7; ++index) TConsoleFunction::Create("ovseven" + std::to_string(index), "", nullptr, 0);
    }
    TConsole::_state = TConsole::STATE_OPEN;
    TConsole::_height = 160;
    // Matches all seven names. Four are listed and the other three are only counted.
    TConsole::_input = "ovsev";
    TConsole::_log = {"oldest", "[c=255,0,0]middle[/c]", "newest"};
    TConsole::Render();
    const std::string glyphs = Glyphs();
    EXPECT_NE(glyphs.find("Drovask"), std::string::npos);
    EXPECT_NE(glyphs.find("Version: 323"), std::string::npos);
    EXPECT_NE(glyphs.find("> ovsev"), std::string::npos);
    EXPECT_NE(glyphs.find("ovseven4"), std::string::npos);
    EXPECT_EQ(glyphs.find("ovseven5"), std::string::npos);
    EXPECT_NE(glyphs.find("3 other entry(s) found."), std::string::npos);
    // Glyphs keep the drawing order, so the log is drawn from the newest line to the oldest.
    EXPECT_LT(glyphs.find("newest"), glyphs.find("middle"));
    EXPECT_LT(glyphs.find("middle"), glyphs.find("oldest"));

    const auto lines = Calls(TDrawKind::Line);
    ASSERT_FALSE(lines.empty());
    // A panel 160 pixels high has its edge line on its last row, 159.
    EXPECT_EQ(lines[0].Y, 159);
    EXPECT_FLOAT_EQ(lines[0].State.Alpha, 0.9f);
}

// A scroll of 3 skips the three newest lines, l6, l5 and l4, so drawing begins at l3.
TEST_F(ConsoleOverlay, ScrolledLogStartsAtTheFourthNewest)
{
    TConsole::_state = TConsole::STATE_OPEN;
    TConsole::_height = 160;
    TConsole::_log = {"l1", "l2", "l3", "l4", "l5", "l6"};
    TConsole::_scroll = 3;
    TConsole::Render();
    const std::string glyphs = Glyphs();
    EXPECT_EQ(glyphs.find("l6"), std::string::npos);
    EXPECT_EQ(glyphs.find("l4"), std::string::npos);
    EXPECT_LT(glyphs.find("l3"), glyphs.find("l1"));
}

TEST_F(ConsoleOverlay, GraphSeriesEdgeCases)
{
    TDebugGraph graph;
    // Index -1 asks for the default series, which is created on first use. An index with no
    // series, such as 5 below, gives null and adds nothing.
    graph.AddDataPoint(4, -1);
    ASSERT_EQ(graph._series.size(), 1u);
    EXPECT_EQ(graph._series[0]->Name, "Default Series");
    EXPECT_EQ(graph._series[0]->Red, 255);
    EXPECT_EQ(graph.AddDataPoint(1, 5), nullptr);

    graph.Render(0, 20, 200, 60);
    const auto lines = Calls(TDrawKind::Line);
    ASSERT_EQ(lines.size(), 1u) << "one point: one flat segment";
    // For a line the recorded Height is its end y, so equality with Y means the segment is level.
    EXPECT_EQ(lines[0].Y, lines[0].Height);
    EXPECT_EQ(graph._maxLegendWidth, 0);

    device->Calls.clear();
    graph.AddDataPoint(4, -1);
    graph.Render(0, 20, 200, 60);
    // Two equal values span no range, so there is no slope to scale. Both points rest at 20 + 5 +
    // 1 + 48 = 74.
    for (const auto& line : Calls(TDrawKind::Line)) EXPECT_FLOAT_EQ(line.Height, 20 + 5 + 1 + 48) << "equal values lie at the bottom";

    TDataSeries window;
    window.MaxDataPoints = 3;
    // Five values go into a window of three, so 0 and 1 are dropped from the front and 2 becomes
    // the oldest.
    for (int value = 0; value < 5; ++value) window.Append(static_cast<float>(value));
    ASSERT_EQ(window.Points.size(), 3u);
    EXPECT_EQ(window.Points.front()->Value, 2);
}

// A legend appears once there is more than one series. Its width follows the longest name: alpha
// has five characters of 6 pixels plus 15, which is 45. The names are drawn one after the other,
// so they read as alphabe.
TEST_F(ConsoleOverlay, LegendOnlyWithSeveralSeries)
{
    TDebugGraph graph;
    graph.AddDataSeries("alpha");
    graph.AddDataSeries("be");
    EXPECT_EQ(graph._series[1]->Green, 255);
    graph.AddDataPoint(1, 0);
    graph.AddDataPoint(2, 1);
    graph.Render(0, 20, 300, 60);
    EXPECT_EQ(graph._maxLegendWidth, 5 * 6 + 15);
    EXPECT_NE(Glyphs().find("alphabe"), std::string::npos);
    // Marks alpha as having no new point. The name be alone would need 2 * 6 + 15 = 27, yet the
    // width must stay at 45.
    graph._series[0]->PointAddedThisFrame = 0;
    graph.Render(0, 20, 300, 60);
    EXPECT_EQ(graph._maxLegendWidth, 5 * 6 + 15) << "the legend width only grows";
}

}  // namespace
