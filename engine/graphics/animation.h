#pragma once
// A named run of an image's frames stepped by the millisecond clock: looping, once,
// ping-pong, optionally reversed.
#include "platform/object.h"

#include <cstdint>
#include <memory>
#include <string>

constexpr int ANIMATION_LOOP = 1;
constexpr int ANIMATION_ONCE = 2;
constexpr int ANIMATION_PINGPONG = 4;
constexpr int ANIMATION_REVERSED = 8;

class TAnimation : public TObject {
public:
    TAnimation();
    static std::shared_ptr<TAnimation> Create(const std::string& name, int start, int end, int delay, int mode);

    std::shared_ptr<TAnimation> Clone() const;
    // One step when its time has come (at most one per call); 1 when it stepped.
    int Update();
    void Restart();

    int StartFrame = 0;
    int EndFrame = 0;
    int FrameDelay = 0;
    int Mode = 0;
    int Finished = 0;
    std::string Name;
    int Frame = 0;
    int64_t _timer = 0;
    int _animationFrame = 0;
    int _pingPongDirection = 0;
    int _pingPongCount = 0;
};
