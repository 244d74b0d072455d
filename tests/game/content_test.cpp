// The shipped start map and objective game mode, played on a host in one process: the map's
// objects and properties, the dynamic gates, the map script's synchronised greeting, and the
// objectives that advance as an avatar reaches each marker.
#include "game/dynamic_paths.h"
#include "game/game_mode.h"
#include "game/interactive_entity.h"
#include "game_test_support.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_session_services.h"
#include "net/session_wiring.h"
#include "script/script_thread.h"
#include "world/objects/marker.h"
#include "world/objects/player_start.h"

#include <filesystem>

namespace {

class ShippedContentTest : public GameTest {
protected:
    void SetUp() override
    {
        content_ = std::make_unique<TShippedContentFolder>();
        RegisterScriptNatives();
        GameTest::SetUp();
        NativeGameState().InGame = InGameState;
        WireSessionServices();
    }
    void TearDown() override
    {
        NativeSessionServices() = TNativeSessionServices();
        NativeGameState().InGame = nullptr;
        GameTest::TearDown();
        while (!TVirtualMachine::Processes().empty())
            TVirtualMachine::DestroyProcess(TVirtualMachine::Processes()[0].get());
        content_.reset();
    }

    template <class T>
    static std::vector<Ref<T>> All()
    {
        std::vector<Ref<T>> found;
        EntityList.ForEach([&](const Ref<TEntity>& e) {
            if (auto typed = std::dynamic_pointer_cast<T>(e)) found.push_back(typed);
        });
        return found;
    }
    static void StandAt(TEntity& avatar, const std::string& markerName)
    {
        auto marker = TEntity::EntityByName(markerName);
        ASSERT_TRUE(marker) << markerName;
        avatar.X = marker->X;
        avatar.Y = marker->Y;
    }

    std::unique_ptr<TShippedContentFolder> content_;
};

TEST_F(ShippedContentTest, TheStartMapHoldsWhatAGameBeginsWith)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    EXPECT_EQ(state_->_mapUID, "start.map");
    EXPECT_EQ(state_->_map->NextMapPath, "pak::Bin\\Maps\\test.map");
    EXPECT_EQ(state_->_score, state_->_map->StartScore);
    std::vector<int32_t> starts;
    for (const auto& start : All<TPlayerStart>()) {
        // A start that is no map start is a teleport's target.
        if (start->_mapStart == 1) starts.push_back(start->_playerID);
        else EXPECT_FALSE(start->Name.empty());
    }
    std::sort(starts.begin(), starts.end());
    EXPECT_EQ(starts, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(TEntity::EntityByName("goal"));
    EXPECT_TRUE(TEntity::EntityByName("exit"));
    // The west gate lists the east one: the east gate always goes, the west one now and then.
    ASSERT_FALSE(DynamicPathList.empty());
    EXPECT_EQ(DynamicPathList.back(), "east");
    EXPECT_FALSE(TEntity::EntityByName("east_gate"));
    EXPECT_TRUE(TEntity::EntityByName("yard_sign"));

    ASSERT_TRUE(state_->_mapScriptThread);
    EXPECT_EQ(state_->_mapScriptThread->GetVariableString("Greeting"), "Welcome to the yard");
    ASSERT_TRUE(state_->_gameMode && state_->_gameMode->_scriptThread) << TCompiler::GetError();
    EXPECT_EQ(state_->_gameMode->Description, "Reach the goal, then get to the exit.");
}

TEST_F(ShippedContentTest, ObjectivesAdvanceAsAnAvatarReachesEachMarker)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\start.map");
    auto& mode = *state_->_gameMode->_scriptThread;
    ASSERT_EQ(ObjectiveList.Count(), 2u);
    ASSERT_TRUE(state_->_currentObjective);
    EXPECT_EQ(state_->_currentObjective->Description, "Reach the goal");
    EXPECT_EQ(mode.GetVariableInteger("Stage"), 1);

    auto avatar = GiveAvatar(Participant(0));
    avatar->CollisionBoxX = avatar->CollisionBoxY = 0;
    avatar->CollisionBoxWidth = avatar->CollisionBoxHeight = 16;
    now_ += 2500;
    state_->Update();
    EXPECT_EQ(mode.GetVariableInteger("Stage"), 1) << "still far from the goal";
    EXPECT_DOUBLE_EQ(mode.GetVariableFloat("StageTime"), 2.5);

    StandAt(*avatar, "goal");
    state_->Update();
    EXPECT_EQ(mode.GetVariableInteger("Stage"), 2);
    EXPECT_EQ(mode.GetVariableString("StageText"), "Get to the exit");
    EXPECT_EQ(state_->_currentObjective->Description, "Get to the exit");

    StandAt(*avatar, "exit");
    state_->Update();
    EXPECT_EQ(mode.GetVariableInteger("Stage"), 3);
}

}  // namespace
