#pragma once
// An objective: a text the HUD shows and the entities it points at. Game-mode and map scripts
// make and change them on the host; the full game-state block carries all of them to the
// clients, which rebuild the list from it.
#include "platform/object.h"
#include "platform/object_list.h"

#include <cstdint>
#include <string>
#include <vector>

class TEntity;
class TStream;

class TObjective : public TObject {
public:
    int32_t ID = 0;
    std::string Description;
    std::vector<Ref<TEntity>> Targets;
    int32_t Changed = 1;  // 1 = changed since the host last sent the game state

    // A new objective with the next id, appended to ObjectiveList.
    static Ref<TObjective> Create();

    // uint8 id, uint8-length description, uint8 target count, per target int32 UID and
    // uint8-length name. Load resolves a target by UID when it is 1 or more, else by name;
    // a target not found is dropped.
    void Save(TStream& stream) const;
    void Load(TStream& stream);
    // Leaves ObjectiveList.
    void Dispose() override;
};

extern TObjectList<TObjective> ObjectiveList;
// The id the next objective gets; back to 0 whenever a map is unloaded.
extern int32_t NextObjectiveID;
