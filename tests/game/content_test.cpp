// The shipped start map and objective game mode, played on a host in one process: the map's
// objects and properties, the dynamic gates, the map script's synchronised greeting, and the
// objectives that advance as an avatar reaches each marker.
#include "engine/graphics/image.h"
#include "game/dynamic_paths.h"
#include "game/game_mode.h"
#include "game/interactive_entity.h"
#include "game/objects/zombie_barricade.h"
#include "game/zombies/zombie.h"
#include "game/zombies/zombie_markers.h"
#include "game/zombies/zombie_zone.h"
#include "game_test_support.h"
#include "shipped_game_support.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_session_services.h"
#include "net/session_wiring.h"
#include "script/script_thread.h"
#include "world/directions.h"
#include "world/objects/marker.h"
#include "world/objects/player_start.h"

#include <filesystem>

namespace {

// The fixture runs the shipped scripts and maps inside an ordinary game test. A test loads the
// start map as host, moves an avatar or the clock, updates the state, and then reads script
// variables and entity lists to see what the content did.
class ShippedContentTest : public GameTest {
protected:
    void SetUp() override
    {
        // Entering the shipped game comes before the base set-up and wiring comes after it.
        // TearDown undoes the three steps in the opposite order, so each is taken down while what
        // it was built on still stands.
        shipped_.Enter();
        GameTest::SetUp();
        TShippedGame::Wire();
    }
    void TearDown() override
    {
        TShippedGame::Unwire();
        GameTest::TearDown();
        shipped_.Leave();
    }

    // A failed ASSERT returns from this helper only, not from the test that called it. With a
    // missing marker the failure is recorded, the avatar stays where it was, and the caller goes
    // on.
    static void StandAt(TEntity& avatar, const std::string& markerName)
    {
        auto marker = TEntity::EntityByName(markerName);
        ASSERT_TRUE(marker) << markerName;
        avatar.X = marker->X;
        avatar.Y = marker->Y;
    }

    TShippedGame shipped_;
};

TEST_F(ShippedContentTest, TheStartMapHoldsWhatAGameBeginsWith)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    // The map's identity is the bare file name, without the pack and folder in front of it.
    EXPECT_EQ(state_->_mapUID, "start.map");
    EXPECT_EQ(state_->_map->NextMapPath, "pak::Bin\\Maps\\wave.map");
    EXPECT_EQ(state_->_score, state_->_map->StartScore);
    std::vector<int32_t> starts;
    for (const auto& start : EntitiesOf<TPlayerStart>()) {
        // A start that is no map start is a teleport's target.
        if (start->_mapStart == 1) starts.push_back(start->_playerID);
        else EXPECT_FALSE(start->Name.empty());
    }
    // The order in the entity list says nothing about player numbers, so they are sorted before
    // the comparison.
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(TEntity::EntityByName("goal"));
    EXPECT_TRUE(TEntity::EntityByName("exit"));
    // The west gate lists the east one: the east gate always goes, the west one now and then.
    ASSERT_FALSE(DynamicPathList.empty());
    // The last entry is the one to check, because east stands there whether or not the west gate
    // was chosen as well. The list holds path names, while the gate itself is an entity called
    // east_gate.
    EXPECT_EQ(DynamicPathList.back(), "east");
    EXPECT_FALSE(TEntity::EntityByName("east_gate"));
    EXPECT_TRUE(TEntity::EntityByName("yard_sign"));

    ASSERT_TRUE(state_->_mapScriptThread);
    EXPECT_EQ(state_->_mapScriptThread->GetVariableString("Greeting"), "Welcome to the yard");
    // Both pointers are checked before the description is read through them, and the compiler's
    // error is printed when the mode has no running script.
    ASSERT_TRUE(state_->_gameMode && state_->_gameMode->_scriptThread) << TCompiler::GetError();
    EXPECT_EQ(state_->_gameMode->Description, "Complete the objectives in order, then leave through the exit.");
}

TEST_F(ShippedContentTest, ObjectivesAdvanceAsAnAvatarReachesEachMarker)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    // A reference into the mode that is loaded now; loading another map or mode in this test could
    // leave it dangling.
    auto& mode = *state_->_gameMode->_scriptThread;
    ASSERT_EQ(ObjectiveList.Count(), 2u);
    ASSERT_TRUE(state_->_currentObjective);
    EXPECT_EQ(state_->_currentObjective->Description, "Reach the goal");
    EXPECT_EQ(mode.GetVariableInteger("Stage"), 1);

    auto avatar = GiveAvatar(Participant(0));
    // A fixed 16 by 16 box at the avatar's own corner, so that reaching a marker does not hang on
    // the size of an image.
    avatar->CollisionBoxX = avatar->CollisionBoxY = 0;
    avatar->CollisionBoxWidth = avatar->CollisionBoxHeight = 16;
    // The clock counts milliseconds and the script seconds, so 2500 gives a StageTime of 2.5. That
    // number is exact in binary, which allows the strict comparison.
    now_ += 2500;
    state_->Update();
    EXPECT_EQ(mode.GetVariableInteger("Stage"), 1) << "still far from the goal";
    EXPECT_DOUBLE_EQ(mode.GetVariableFloat("StageTime"), 2.5);

    // The clock stays still from here on: the change of place alone has to advance the stage.
    StandAt(*avatar, "goal");
    state_->Update();
    EXPECT_EQ(mode.GetVariableInteger("Stage"), 2);
    EXPECT_EQ(mode.GetVariableString("StageText"), "Get to the exit");
    EXPECT_EQ(state_->_currentObjective->Description, "Get to the exit");

    StandAt(*avatar, "exit");
    state_->Update();
    // There are two objectives, so a stage of 3 means that both are done.
    EXPECT_EQ(mode.GetVariableInteger("Stage"), 3);
}

TEST_F(ShippedContentTest, ZombiesRiseOnTheStartMapAndGrowHarderByTheMinute)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    EXPECT_EQ(state_->_map->InsideAreaEncapsulated, 1);
    EXPECT_EQ(EntitiesOf<TZombieBarricade>().size(), 2u);
    EXPECT_EQ(EntitiesOf<THumanBarricade>().size(), 1u);
    EXPECT_EQ(EntitiesOf<TZombieZone>().size(), 1u);
    EXPECT_EQ(EntitiesOf<TGroundZombieSpawnPoint>().size(), 3u);
    EXPECT_EQ(EntitiesOf<TNoFodderZombieZone>().size(), 1u);

    auto avatar = GiveAvatar(Participant(0));
    StandAt(*avatar, "start_0");
    avatar->LayerIndex = 2;
    // Sets a known starting level, so that the 2.0 at the end means exactly one raise.
    state_->UpdateDifficultyCurve(1);
    // At most 200 steps of 100 ms, which is 20 seconds of game time, and the loop stops at the
    // first zombie. The small steps let the spawn points act on their own timing, as they would in
    // play.
    for (int step = 0; step < 200 && ZombieList.IsEmpty(); ++step) {
        now_ += 100;
        state_->Update();
    }
    ASSERT_FALSE(ZombieList.IsEmpty()) << "zombies rise within 20 seconds";

    // The loop used at most 20 seconds, so the total is at most 80. That passes the first minute
    // but not the second, and the level goes from 1 to 2 and no further.
    now_ += 60000;
    state_->Update();
    EXPECT_FLOAT_EQ(state_->_difficultyCurve, 2.0f) << "the map script raises the level every minute";
}

TEST_F(ShippedContentTest, ZombieCoinAndBarricadeImagesHaveEveryAnimation)
{
    const std::string objects = "pak::Bin\\Graphics\\Objects\\";
    // Both folders are held to the same set of names, so ordinary and fodder zombies can be
    // animated alike.
    for (const std::string folder : {"Enemies\\Zombie\\", "Enemies\\Zombie\\Fodder\\"}) {
        auto zombie = LoadINIImage(objects + folder + "Zombie.ini");
        ASSERT_TRUE(zombie) << folder;
        // An animation's name is a prefix joined to a direction. A missing one would show in play
        // only when a zombie faced that way in that state, so each pair is tried, and EXPECT lets
        // one run report all the gaps.
        for (const char* prefix : {"walk_", "walk_nohead_", "attack_", "hurt_", "dead_", "dead_nohead_", "dead_burnt_",
                                   "walk_burnt_"})
            for (const auto& direction : DirectionNames)
                EXPECT_TRUE(zombie->FindAnimation(prefix + direction)) << folder << prefix << direction;
        EXPECT_TRUE(zombie->FindAnimation("rise_from_ground_start"));
        EXPECT_TRUE(zombie->FindAnimation("rise_from_ground_end"));
        auto gibs = LoadINIImage(objects + folder + "Gibs.ini");
        ASSERT_TRUE(gibs);
        for (const char* part : {"head", "meat", "limbs"}) EXPECT_TRUE(gibs->FindAnimation(part)) << part;
    }
    EXPECT_TRUE(LoadINIImage(objects + "Enemies\\Zombie\\Blood.ini"));
    auto splat = LoadINIImage(objects + "Enemies\\Zombie\\Splat.ini");
    ASSERT_TRUE(splat);
    EXPECT_TRUE(splat->FindAnimation("main"));
    auto coin = LoadINIImage(objects + "Pickups\\Coin.ini");
    ASSERT_TRUE(coin);
    for (const char* metal : {"gold", "silver", "bronze"}) EXPECT_TRUE(coin->FindAnimation(metal)) << metal;
    auto boards = LoadINIImage(objects + "Barricades\\Zombie\\Barricade_1.ini");
    ASSERT_TRUE(boards);
    // A barricade picks its frame by its health, so with a single frame damage could not be seen.
    EXPECT_GT(boards->FrameCount, 1) << "damage stages";
    auto puff = LoadINIImage(objects + "Barricades\\Human\\Puff.ini");
    ASSERT_TRUE(puff);
    EXPECT_TRUE(puff->FindAnimation("begin"));
    EXPECT_TRUE(LoadINIImage(objects + "Zombie Zone\\Default.ini"));
    EXPECT_TRUE(LoadINIImage(objects + "Zombie Zone\\NoFodderZombieZone.ini"));
}

}  // namespace
