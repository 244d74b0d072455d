#pragma once
// The in-game console: class-level state and type functions only, no instances. It runs
// console lines and scripts, slides its panel over the top third of the window, and keeps
// the profiler of named frame-timing sections that the statistics overlay shows.
#include "platform/object.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

class TBitmapFont;
class TDataSeries;
class TDebugGraph;
class TImage;

class TFrameTiming : public TObject {
public:
    std::string Name;
    float ElapsedTime = 0;  // milliseconds inside the section since the last clear
    int32_t TotalCalls = 0;
};

class TConsole {
public:
    static constexpr int STATE_OPEN = 0;
    static constexpr int STATE_CLOSED = 1;
    static constexpr int STATE_OPENING = 2;
    static constexpr int STATE_CLOSING = 3;
    static constexpr int MAX_TIMING_DEPTH = 1024;

    static void BeginFrameTiming(const std::string& name);
    static void FinishFrameTiming();
    static void ClearFrameTimings();
    static void Update();
    static void Render();
    // Ranks entity series: those with a point this frame first, the largest latest value first.
    static int EntityFrameTimeSortUpdate(const Ref<TDataSeries>& a, const Ref<TDataSeries>& b);
    static int EntityFrameTimeSortRender(const Ref<TDataSeries>& a, const Ref<TDataSeries>& b);
    static void ExecuteCommand(const std::string& line);
    static void Initialize();
    static void Open();
    static void Close();
    static void Log(const std::string& text, int level);

    static int _state;
    static float _height;
    static float _slideSpeed;
    static std::string _input;
    static int _scroll;
    static std::vector<std::string> _log;
    static int _selection;
    static int _maxCompletions;
    static Ref<TImage> _background;
    static Ref<TBitmapFont> _font;

    static std::map<std::string, Ref<TFrameTiming>> _frameTimings;
    static std::array<Ref<TFrameTiming>, MAX_TIMING_DEPTH> _timingStack;
    static std::array<float, MAX_TIMING_DEPTH> _timingStartTimes;
    static int _timingDepth;
    static int _timingEnabled;

    static Ref<TDebugGraph> _updateTimeGraph, _renderTimeGraph, _latencyGraph, _bytesGraph, _packetsGraph,
        _memoryGraph, _entityUpdateGraph, _entityRenderGraph;
    static std::vector<Ref<TDataSeries>> _entityUpdateSeries, _entityRenderSeries;
    static int64_t _lastBytes;
    static int64_t _lastPacketsSent, _lastPacketsRecieved;
};

// The commands whose name starts with input (without regard to case), in registration order.
std::vector<Ref<class TConsoleFunction>> ConsoleCompletions(const std::string& input);
