#pragma once
// An achievement: a small script that listens to the game's events and keeps its own
// progress. The profile stores each one's progress and completion under its script path.
#include "game/shown_achievement.h"
#include "platform/object.h"
#include "platform/object_list.h"

#include <cstdint>
#include <string>

class TStream;

class TAchievement : public TObject, public TShownAchievement {
public:
    std::string TypeName;  // the script's path; the key the profile stores it under
    std::string Name;
    int32_t XPBonus = 0;  // experience granted on unlocking
    float Progress = 0;
    int32_t Completed = 0;  // 1 = unlocked

    // The profile record that follows the type name: float32 progress, uint8 completion.
    static constexpr int64_t RECORD_SIZE = 5;
    void Save(TStream& stream) const;
    void Load(TStream& stream);

    std::string AnnouncedName() const override { return Name; }
    int32_t UnlockXPBonus() const override { return XPBonus; }
};

// Every achievement of the game, in the order they were made.
extern TObjectList<TAchievement> AchievementList;
