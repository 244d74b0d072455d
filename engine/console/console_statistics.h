#pragma once
// The figures the statistics overlay shows from the network session, the camera and the
// per-class entity timing (the main loop's come from the engine, TConsoleEngine). Until those
// layers fill it in, every figure is 0 and there are no entity rows.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// One row of the per-class entity frame times (milliseconds this frame).
class TEntityFrameTimeRow : public TObject {
public:
    std::string EntityType;
    float UpdateTime = 0;
    float RenderTime = 0;
};

class TConsoleStatistics {
public:
    virtual ~TConsoleStatistics() = default;
    // The offset of the host's clock, in milliseconds.
    virtual int32_t HostClockOffset() { return 0; }
    virtual int64_t SentBytes() { return 0; }
    virtual int64_t ReceivedBytes() { return 0; }
    // Bytes per second.
    virtual float SendRate() { return 0; }
    virtual float ReceiveRate() { return 0; }
    // The session's latest ping estimate in milliseconds.
    virtual float Ping() { return 0; }
    virtual int64_t PacketsSent() { return 0; }
    virtual int64_t PacketsReceived() { return 0; }
    virtual float CameraRenderX() { return 0; }
    virtual float CameraRenderY() { return 0; }
    virtual std::vector<Ref<TEntityFrameTimeRow>> EntityFrameTimes() { return {}; }
};

TConsoleStatistics& ConsoleStatistics();
// An empty pointer puts the default back.
void SetConsoleStatistics(std::shared_ptr<TConsoleStatistics> statistics);
