// The shipped maps as a host plays them: each map with its game mode and script; the wave map's
// waves growing with a break between them until its exit opens and leads to the next map; and
// the objective map's steps done in order through its keys, lock, lever and keycard door, with a
// survivor to escort; and the maps' closed doors as walls for steps and path searches until
// they open.
#include "engine/pak_file_api.h"
#include "game/carried_pickups.h"
#include "game/game_mode.h"
#include "game/objects/door.h"
#include "game/objects/lock.h"
#include "game/objects/map_exit_trigger.h"
#include "game/objects/survivor.h"
#include "game/objects/switch.h"
#include "game/objective.h"
#include "script/script_thread.h"
#include "shipped_map_host_test.h"
#include "world/map_functions.h"
#include "world/objects/player_start.h"

#include <algorithm>
#include <optional>

namespace {

class ShippedMapsTest : public ShippedMapHostTest {
protected:
    TScriptThread& Mode() { return *state_->_gameMode->_scriptThread; }
    // The first participant's avatar on its map start, with a small box of its own.
    Ref<TPlayer> AvatarAtStart(const Ref<TNetworkClient>& participant)
    {
        auto avatar = GiveAvatar(participant);
        avatar->CollisionBoxX = avatar->CollisionBoxY = 0;
        avatar->CollisionBoxWidth = avatar->CollisionBoxHeight = 16;
        auto start = TEntity::EntityByName("start_0");
        EXPECT_TRUE(start);
        if (start) avatar->X = start->X, avatar->Y = start->Y;
        avatar->LayerIndex = 2;
        return avatar;
    }
    template <class T>
    static Ref<T> Named(const std::string& name)
    {
        auto entity = std::dynamic_pointer_cast<T>(TEntity::EntityByName(name));
        EXPECT_TRUE(entity) << name;
        return entity;
    }
    static void StandOn(TEntity& avatar, const TEntity& target)
    {
        avatar.X = target.X;
        avatar.Y = target.Y;
    }
};

TEST_F(ShippedMapsTest, EveryShippedMapLoadsWithItsGameModeAndScript)
{
    struct TShippedMapCase {
        const char* File;
        const char* GameMode;
        const char* ModeDescription;
        bool HasMapScript;
    };
    const std::string objective = "pak::Bin\\Config\\Game Modes\\Objective.mc";
    const std::string wave = "pak::Bin\\Config\\Game Modes\\Wave.mc";
    const TShippedMapCase cases[] = {
        {"start.map", objective.c_str(), "Complete the objectives in order, then leave through the exit.", true},
        {"wave.map", wave.c_str(), "Survive every wave of zombies, then leave through the exit.", false},
        {"objective.map", objective.c_str(), "Complete the objectives in order, then leave through the exit.", true},
    };
    for (const auto& c : cases) {
        state_->LoadMap(std::string("pak::Bin\\Maps\\") + c.File);
        EXPECT_EQ(state_->_mapUID, c.File);
        EXPECT_EQ(state_->_map->GameModeName, c.GameMode) << c.File;
        ASSERT_TRUE(state_->_gameMode && state_->_gameMode->_scriptThread) << c.File << TCompiler::GetError();
        EXPECT_EQ(state_->_gameMode->Description, c.ModeDescription) << c.File;
        EXPECT_EQ(state_->_mapScriptThread != nullptr, c.HasMapScript) << c.File << TCompiler::GetError();
        EXPECT_EQ(state_->_map->InsideAreaEncapsulated, 1) << c.File << ": zombies rise only in closed areas";
        if (!state_->_map->BGMPath.empty()) {
            EXPECT_EQ(FileExists(state_->_map->BGMPath), 1) << c.File;
        }
        int starts = 0;
        for (const auto& start : EntitiesOf<TPlayerStart>()) starts += start->_mapStart;
        EXPECT_EQ(starts, 4) << c.File << ": one map start for each participant";
        EXPECT_EQ(EntitiesOf<TMapExitTrigger>().size(), 1u) << c.File;
    }
}

// Five waves of 6, 10, 14, 18 and 22 zombies for one player, each at the difficulty level of its
// number, with fifteen seconds without zombies between them; then the exit door opens, the exit
// is the objective, and using it leads to the objective map.
TEST_F(ShippedMapsTest, WavesGrowWithABreakBetweenAndTheLastOneOpensTheExit)
{
    state_->LoadMap("pak::Bin\\Maps\\wave.map");
    auto participant = Participant(0);
    auto avatar = AvatarAtStart(participant);
    const auto weapon = OwnedBy(Weapon(1), participant);
    EXPECT_EQ(Mode().GetVariableInteger("WaveState"), 1) << "a break before the first wave";
    EXPECT_EQ(state_->_map->SpawnZombies, 0);

    constexpr int32_t BREAK = 1, FIGHTING = 2, FINISHED = 3;
    std::vector<int32_t> sizes;
    int64_t breakStart = 0;
    for (int step = 0; step < 20000 && Mode().GetVariableInteger("WaveState") != FINISHED; ++step) {
        const int32_t before = Mode().GetVariableInteger("WaveState");
        Tick(100);
        const int32_t after = Mode().GetVariableInteger("WaveState");
        int alive = 0;
        for (const auto& zombie : ZombieList.ToVector())
            if (zombie->_dead == 0) ++alive;
        if (after == BREAK) {
            ASSERT_EQ(alive, 0) << "no zombie comes in a break";
        }
        if (before == FIGHTING && after == BREAK) breakStart = now_;
        if (before == BREAK && after == FIGHTING) {
            const int32_t wave = Mode().GetVariableInteger("Wave");
            sizes.push_back(Mode().GetVariableInteger("WaveSize"));
            EXPECT_FLOAT_EQ(state_->_difficultyCurve, static_cast<float>(wave));
            if (wave > 1) {
                EXPECT_GE(now_ - breakStart, 15000) << "the break before wave " << wave;
            }
        }
        for (const auto& zombie : ZombieList.ToVector())
            if (zombie->_dead == 0) zombie->InvokeKill(0, weapon, 0);
        // As the network phase of the next pass does.
        CurrentNetwork().ApplyWorldEvents();
    }
    EXPECT_EQ(sizes, (std::vector<int32_t>{6, 10, 14, 18, 22}));
    ASSERT_EQ(Mode().GetVariableInteger("WaveState"), FINISHED);
    EXPECT_EQ(state_->_map->SpawnZombies, 0);
    auto door = Named<TDoor>("exit_door");
    ASSERT_TRUE(door);
    EXPECT_EQ(door->_locked, 0);
    EXPECT_EQ(door->_alwaysOpen, 1);
    auto exit = Named<TMapExitTrigger>("exit");
    ASSERT_TRUE(exit && state_->_currentObjective);
    EXPECT_EQ(state_->_currentObjective->Description, "Leave through the exit");

    StandOn(*avatar, *exit);
    exit->Interact(avatar);
    Tick(1000);
    Tick(1001);
    EXPECT_EQ(state_->_mapUID, "objective.map") << "the exit leads on to the next map";
}

// Each locked door of the shipped maps closes the gap in its wall, for a player's step and for
// a path search, until it is unlocked and stands always open as the maps' game modes and scripts
// leave it; then both go through.
TEST_F(ShippedMapsTest, LockedDoorsCloseTheirGapsUntilOpened)
{
    struct TDoorCase {
        const char* Map;
        const char* Door;
    };
    const TDoorCase cases[] = {
        {"wave.map", "exit_door"},
        {"objective.map", "gate_door"},
        {"objective.map", "store_door"},
        {"objective.map", "card_door"},
    };
    constexpr int TILE = 16, GAP_TILES = 4;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.Map) + " " + c.Door);
        state_->LoadMap(std::string("pak::Bin\\Maps\\") + c.Map);
        auto door = Named<TDoor>(c.Door);
        ASSERT_TRUE(door);
        ASSERT_EQ(door->_locked, 1);
        // The wall with the gap runs along the tile row below the door's top.
        const float gapTop = door->Y + TILE;
        const float boxTop = door->Y + static_cast<float>(door->CollisionBoxY);
        const float centreX = door->X + static_cast<float>(door->CollisionBoxX + door->CollisionBoxWidth / 2);
        // A player of one tile in front of the door.
        auto walker = NewEntity<TPlayer>();
        walker->LayerIndex = 2;
        walker->CollisionBoxX = walker->CollisionBoxY = 0;
        walker->CollisionBoxWidth = walker->CollisionBoxHeight = TILE;
        walker->X = centreX - TILE / 2;
        walker->Y = boxTop + static_cast<float>(door->CollisionBoxHeight);
        const auto stepsIntoGap = [&] {
            int open = 0;
            for (int column = 0; column < GAP_TILES; ++column)
                open += walker->CanMoveTo(door->X + static_cast<float>(column * TILE), gapTop);
            return open;
        };
        // From the tile in front of the door to the one behind it, walls being what zombies'
        // searches take them for.
        const auto findsPath = [&] {
            const float behind = boxTop - TILE / 2;
            return CurrentMap->CalculatePath(centreX, walker->Y + TILE / 2, centreX, behind, 2, {0}, 0, 1000)
                .has_value();
        };

        Tick(100);
        EXPECT_EQ(stepsIntoGap(), 0) << "no tile of the gap is free while the door is locked";
        EXPECT_FALSE(findsPath()) << "no way round a locked door";

        door->_locked = 0;
        door->_alwaysOpen = 1;
        // One pass starts the door opening; it is out of the way from the next.
        Tick(100);
        Tick(100);
        EXPECT_EQ(stepsIntoGap(), GAP_TILES) << "the open door frees the whole gap";
        EXPECT_TRUE(findsPath()) << "and the way through it";
        walker->Dispose();
    }
}

// The start map's doors stand in the open: a path search from one side of a closed door to the
// other goes round it, and once the door stands always open, straight through it.
TEST_F(ShippedMapsTest, PathsGoRoundTheStartMapsClosedDoors)
{
    constexpr int TILE = 16;
    for (const char* name : {"yard_door", "lock_gate"}) {
        SCOPED_TRACE(name);
        state_->LoadMap("pak::Bin\\Maps\\start.map");
        auto door = Named<TDoor>(name);
        ASSERT_TRUE(door);
        const float left = door->X + static_cast<float>(door->CollisionBoxX);
        const float top = door->Y + static_cast<float>(door->CollisionBoxY);
        const float width = static_cast<float>(door->CollisionBoxWidth);
        const float height = static_cast<float>(door->CollisionBoxHeight);
        const float centreX = left + width / 2;
        // Whether a path between the tiles just below and just above the door crosses its box;
        // nothing without a path.
        const auto crossesDoor = [&]() -> std::optional<bool> {
            const auto path =
                CurrentMap->CalculatePath(centreX, top + height + TILE / 2, centreX, top - TILE / 2, 2, {0}, 0, 1000);
            if (!path) return std::nullopt;
            return std::any_of(path->begin(), path->end(), [&](const auto& tile) {
                const float x = static_cast<float>(tile->X * TILE), y = static_cast<float>(tile->Y * TILE);
                return x < left + width && left < x + TILE && y < top + height && top < y + TILE;
            });
        };

        Tick(100);
        EXPECT_EQ(crossesDoor(), std::optional<bool>(false)) << "round the closed door";
        door->_locked = 0;
        door->_alwaysOpen = 1;
        Tick(100);
        Tick(100);
        EXPECT_EQ(crossesDoor(), std::optional<bool>(true)) << "through the open one";
    }
}

// More players bring larger waves, as the difficulty curve grows with them.
TEST_F(ShippedMapsTest, TwoPlayersFaceALargerFirstWave)
{
    state_->LoadMap("pak::Bin\\Maps\\wave.map");
    AvatarAtStart(Participant(0));
    GiveAvatar(Participant(1));
    for (int step = 0; step < 100 && Mode().GetVariableInteger("Wave") == 0; ++step) Tick(100);
    EXPECT_EQ(Mode().GetVariableInteger("Wave"), 1) << "the first wave comes after eight seconds";
    EXPECT_EQ(Mode().GetVariableInteger("WaveSize"), 9);
    EXPECT_FLOAT_EQ(state_->_difficultyCurve, 1.5f);
}

// The objective map's five steps, each done the way a player does it, finish in order.
TEST_F(ShippedMapsTest, TheObjectiveMapsStepsFinishInOrder)
{
    state_->LoadMap("pak::Bin\\Maps\\objective.map");
    auto participant = Participant(0);
    auto avatar = AvatarAtStart(participant);
    auto& mode = Mode();
    EXPECT_EQ(mode.GetVariableInteger("StageCount"), 5);
    EXPECT_TRUE(Named<TSurvivor>("store_survivor")) << "a survivor to escort";
    EXPECT_TRUE(Named<TSurvivorSafeZone>("exit_safe_zone"));
    const auto stageIs = [&](int32_t stage, const std::string& text) {
        Tick(100);
        EXPECT_EQ(mode.GetVariableInteger("Stage"), stage) << text;
        EXPECT_EQ(mode.GetVariableString("StageText"), text);
        if (stage <= 5) {
            ASSERT_TRUE(state_->_currentObjective);
            EXPECT_EQ(state_->_currentObjective->Description, text);
        }
    };
    stageIs(1, "Find the key in the shed");
    auto gate = Named<TDoor>("gate_door");
    ASSERT_TRUE(gate);
    EXPECT_EQ(gate->_locked, 1);
    auto lock = Named<TLock>("gate_lock");
    ASSERT_TRUE(lock);
    EXPECT_EQ(lock->CanInteract(avatar), 0) << "no key yet";

    state_->InventoryAdd(Named<TKeyPickup>("shed_key"), avatar);
    stageIs(2, "Open the padlock by the gate");
    ASSERT_EQ(lock->CanInteract(avatar), 1);
    lock->Interact(avatar);
    EXPECT_EQ(gate->_locked, 0) << "the padlock opens the gate";
    stageIs(3, "Pull the lever to open the store");

    auto store = Named<TDoor>("store_door");
    auto lever = Named<TSwitch>("store_lever");
    ASSERT_TRUE(store && lever);
    EXPECT_EQ(store->_locked, 1);
    lever->Interact(avatar);
    EXPECT_EQ(store->_locked, 0) << "the lever opens the store";
    stageIs(4, "Take the red keycard from the store");

    auto cardDoor = Named<TDoor>("card_door");
    ASSERT_TRUE(cardDoor);
    EXPECT_EQ(cardDoor->CanInteract(avatar), 0) << "no keycard yet";
    state_->InventoryAdd(Named<TKeycardPickup>("store_keycard"), avatar);
    stageIs(5, "Get to the exit");
    ASSERT_EQ(cardDoor->CanInteract(avatar), 1);
    cardDoor->Interact(avatar);
    EXPECT_EQ(cardDoor->_locked, 0);

    StandOn(*avatar, *Named<TMapExitTrigger>("exit"));
    stageIs(6, "Done");
    EXPECT_TRUE(state_->_map->NextMapPath.empty()) << "the last map: its exit ends the game";
}

}  // namespace
