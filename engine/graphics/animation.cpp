/*
 * Steps a frame counter between two bounds whenever the millisecond clock passes a stored
 * deadline. The counter runs forward in its own terms, and the visible Frame is derived from it
 * after each step, so reversing needs no stepping logic of its own. Create fills the fields and
 * then calls Restart, which reads them to set the first frame and deadline.
 */
#include "engine/graphics/animation.h"

#include "platform/clock.h"

TAnimation::TAnimation() : _timer(MilliSecs()) {}

std::shared_ptr<TAnimation> TAnimation::Create(const std::string& name, int start, int end, int delay, int mode)
{
    auto animation = std::make_shared<TAnimation>();
    animation->Name = name;
    animation->StartFrame = start;
    animation->EndFrame = end;
    animation->FrameDelay = delay;
    animation->Mode = mode;
    animation->Restart();
    return animation;
}

std::shared_ptr<TAnimation> TAnimation::Clone() const
{
    auto copy = std::make_shared<TAnimation>(*this);
    // The copy keeps the current frame, direction and deadline; just the count of completed round
    // trips starts over.
    copy->_pingPongCount = 0;
    return copy;
}

int TAnimation::Update()
{
    int64_t now = MilliSecs();
    if (_timer >= now) return 0;
    // The deadline is counted from now, not from the old deadline, so time lost in a slow frame is
    // dropped instead of caught up.
    _timer = now + FrameDelay;
    if (Mode & ANIMATION_LOOP) {
        if (++_animationFrame > EndFrame) _animationFrame = StartFrame;
    } else if (Mode & ANIMATION_PINGPONG) {
        // With the once flag, the step that returns to StartFrame raises the count, and the next
        // due step sets Finished.
        if ((Mode & ANIMATION_ONCE) && _pingPongCount > 0) {
            Finished = 1;
        } else if (_pingPongDirection == 1) {
            if (StartFrame >= --_animationFrame) {
                _pingPongDirection = 0;
                _animationFrame = StartFrame;
                ++_pingPongCount;
            }
        } else {
            if (++_animationFrame >= EndFrame) _pingPongDirection = 1;
        }
    } else if ((Mode & ANIMATION_ONCE) && !Finished) {
        if (++_animationFrame > EndFrame) {
            _animationFrame = EndFrame;
            Finished = 1;
        }
    }
    // Reversal mirrors the counter within the range: for frames 2 to 5, counter 3 shows frame 2 +
    // 5 - 3 = 4.
    Frame = (Mode & ANIMATION_REVERSED) ? EndFrame + StartFrame - _animationFrame : _animationFrame;
    return 1;
}

void TAnimation::Restart()
{
    _animationFrame = StartFrame;
    Frame = (Mode & ANIMATION_REVERSED) ? EndFrame : StartFrame;
    Finished = 0;
    _timer = MilliSecs() + FrameDelay;
}
