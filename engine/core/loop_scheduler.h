#pragma once
// The main loop's timing: world updates at a fixed rate with a time factor (Delta) capped
// at MAX_DELTA, frames at their own rate, lateness dropped rather than caught up, and no
// frame in the pass whose update changed the state. The loop's work is reached through
// TLoopPhases, so the timing runs the same against a fake clock and a null renderer.
#include <cstdint>

class TState;

class TLoopPhases {
public:
    virtual ~TLoopPhases() = default;
    virtual int32_t TargetUps() = 0;  // System:Ups
    virtual int32_t TargetFps() = 0;  // System:Fps
    virtual bool Hosting() = 0;       // a hosting process never renders
    virtual void NetworkPhase() = 0;
    virtual void WorldUpdate() = 0;
    virtual void RenderFrame() = 0;
    virtual const TState* CurrentState() const = 0;
    // The state's Cycle, pings and sockets, the server window and the chat client.
    virtual void Housekeeping() = 0;
    // True when the loop should end after this pass's housekeeping.
    virtual bool CloseRequested() = 0;
    // Window-system events, the input snapshot and the 1 ms pause.
    virtual void PollEvents() = 0;
    // True when the application has been asked to terminate.
    virtual bool TerminateRequested() = 0;
};

// Min and max of a duration over the running second: 0 stands for "not yet set".
struct TTimeRange {
    float Last = 0, Min = 0, Max = 0;
    void Add(float value);
    void Reset() { Min = Max = 0; }
};

class TLoopScheduler {
public:
    static constexpr float MAX_DELTA = 8.0f;

    // Both due times start at the clock of construction.
    explicit TLoopScheduler(int64_t now);

    // System:Ups and System:Fps outside 1..1000 would divide by zero or never wait.
    static int32_t ClampRate(int32_t rate);

    // Passes until the application is asked to terminate or the phases ask to close.
    void RunMainLoop(TLoopPhases& phases);
    // One pass; false when it ended the loop.
    bool RunPass(TLoopPhases& phases);

    // Counting of updates and frames per second (call after each one).
    void CountUpdate(int64_t now);
    void CountFrame(int64_t now);

    int64_t NextUpdateTime = 0;
    int64_t NextRenderTime = 0;
    int64_t DeltaCurrent = 0;
    int64_t DeltaElapsed = 0;
    int64_t DeltaOld = 0;  // 0, so the first update gets MAX_DELTA
    float Delta = 0;
    bool StateChanged = false;

    int32_t UpsTicks = 0, Ups = 0, FpsTicks = 0, Fps = 0;
    int64_t UpsTimer = 0, FpsTimer = 0;
    TTimeRange UpdateTime, RenderTime, FrameTime;
    float NetworkTime = 0;
    double FrameTimer = 0;  // PreciseMilliSecs at the end of the last update

private:
    void BeginUpdate(int64_t now, int32_t ups);
    void ScheduleRender(int64_t now, int32_t fps);
};
