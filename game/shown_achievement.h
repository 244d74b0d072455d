#pragma once
// An achievement as the in-game state announces it: the popup shows its card, an unlock
// grants its experience bonus and tells the session its name. The front end's achievements take this on.
#include <cstdint>
#include <string>

class TShownAchievement {
public:
    virtual ~TShownAchievement() = default;
    virtual std::string AnnouncedName() const = 0;
    virtual int32_t UnlockXPBonus() const = 0;
    // The achievement's card in the rectangle, outlined when selected.
    virtual void RenderCard(float x, float y, float width, float height, int selected) = 0;
};
