#pragma once
// An achievement: a small script that listens to the game's events and keeps its own
// progress. The profile stores each one's progress and completion under its script path.
#include "game/shown_achievement.h"
#include "platform/object.h"
#include "platform/object_list.h"
#include "script/runtime_value.h"

#include <cstdint>
#include <string>
#include <vector>

class TCompiledScript;
class TImage;
class TScriptProcess;
class TScriptThread;
class TStream;

class TAchievement : public TObject, public TShownAchievement {
public:
    static constexpr int32_t ACHIEVEMENT_TYPE_INSTANT = 0;
    static constexpr int32_t ACHIEVEMENT_TYPE_PROGRESS = 1;

    std::string TypeName;  // the script's path; the key the profile stores it under
    std::string Name;
    std::string Description;
    int32_t AchievementType = ACHIEVEMENT_TYPE_INSTANT;
    float Progress = 0;  // never above TotalProgress
    float TotalProgress = 0;
    int32_t Completed = 0;  // 1 = unlocked
    Ref<TImage> Icon;       // the card's icon once unlocked
    int32_t XPBonus = 0;    // experience granted on unlocking
    int32_t ShowStatus = 0;  // 1 = progress is announced on the HUD
    Ref<TCompiledScript> _script;
    Ref<TScriptProcess> _scriptProcess;
    Ref<TScriptThread> _scriptThread;
    std::vector<std::string> _nonExistantEvents;  // events the script has no function for

    // The profile record that follows the type name: float32 progress, uint8 completion.
    static constexpr int64_t RECORD_SIZE = 5;
    void Save(TStream& stream) const;
    // Reads the record and hands the values to the script.
    void Load(TStream& stream);

    // Compiles the script at path and reads its values; without a script the achievement
    // leaves AchievementList. A script of the game's own archive that does not compile ends
    // the program; a mod's is logged and skipped.
    void Create(const std::string& path);
    void GetStatsFromScript();
    void SetStatsToScript();
    // Runs the script's function for the event, unless it is known to have none.
    void RecieveAchievementStat(const std::string& name, const std::vector<TRuntimeValue>& arguments);
    // The card of the achievements screen and the popup.
    void Render(float x, float y, float width, float height, int selected);

    static int32_t GetLockedCount();
    static int32_t GetUnlockedCount();

    std::string AnnouncedName() const override { return Name; }
    int32_t UnlockXPBonus() const override { return XPBonus; }
    void RenderCard(float x, float y, float width, float height, int selected) override
    {
        Render(x, y, width, height, selected);
    }
};

// Every achievement of the game, in the order they were made.
extern TObjectList<TAchievement> AchievementList;

// The start-up's step for one achievement script: made, listed and compiled.
void CreateAchievement(const std::string& path);
// A game event for every achievement not yet completed: progress shown (ShowStatus 1) and
// unlocks announced while a game runs, each unlock logged, and the profile saved after one.
void SendAchievementStat(const std::string& name, const std::vector<TRuntimeValue>& arguments);
