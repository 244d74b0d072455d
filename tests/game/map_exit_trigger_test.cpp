// Map exit and change triggers: every player near, the prompts, the forced delays, and the
// host's travel to a map inside the maps folder only.
#include "engine/log_capture.h"
#include "game/objects/map_exit_trigger.h"
#include "game_test_support.h"
#include "script/natives/native_session_services.h"

namespace {

// Places avatars and trigger points at exact distances and then drives the triggers directly
// through Update, Interact, Save and Load. Both helpers strip the image and zero the collision
// box, so an object's X is also its centre and the distances in the tests are exact pixel counts.
class MapExitTriggerTest : public GameTest {
protected:
    // A participant's avatar whose centre is dx pixels right of the point's centre (0, 0).
    Ref<TPlayer> AvatarAt(int32_t id, float dx)
    {
        auto player = GiveAvatar(Participant(id));
        player->Image.reset();
        player->CollisionBoxX = player->CollisionBoxY = 0;
        player->CollisionBoxWidth = player->CollisionBoxHeight = 0;
        player->X = dx;
        return player;
    }
    template <class T>
    Ref<T> PointAtOrigin()
    {
        auto point = NewEntity<T>();
        point->Image.reset();
        point->CollisionBoxX = point->CollisionBoxY = 0;
        point->CollisionBoxWidth = point->CollisionBoxHeight = 0;
        return point;
    }
};

TEST_F(MapExitTriggerTest, EveryPlayerMustBeWithinTwiceTheRadius)
{
    struct TExitReachCase {
        const char* Why;
        std::vector<float> Distances;
        bool Exit, Change;
    };
    // The limits are inclusive and differ by type: 64 passes and 65 fails for the exit trigger, 96
    // passes and 97 fails for the change trigger. An empty player list counts as not near, and -20
    // shows that the side doesn't matter.
    const std::vector<TExitReachCase> cases = {
        {"no players", {}, false, false},
        {"one player at 64", {64}, true, true},
        {"one player at 65", {65}, false, true},
        {"one player at 96", {96}, false, true},
        {"one player at 97", {97}, false, false},
        {"one near, one far", {10, 500}, false, false},
        {"both near", {10, -20}, true, true},
    };
    for (const auto& c : cases) {
        // Players from the previous case must go first: the one left at 500 by "one near, one far"
        // would otherwise make "both near" fail.
        PlayerList.Clear();
        CurrentNetwork().ClientList.Clear();
        for (std::size_t i = 0; i < c.Distances.size(); ++i) AvatarAt(static_cast<int32_t>(i), c.Distances[i]);
        auto exit = PointAtOrigin<TMapExitTrigger>();
        auto change = PointAtOrigin<TMapChangeTrigger>();
        EXPECT_EQ(exit->AreAllPlayersWithinRadius(), c.Exit) << c.Why;
        EXPECT_EQ(change->AreAllPlayersWithinRadius(), c.Change) << c.Why;
        // The prompt is checked only after Update, which picks it from the players' distances.
        exit->Update();
        change->Update();
        EXPECT_EQ(exit->InteractDescription, c.Exit ? "Exit Map" : "Waiting For Other Players") << c.Why;
        EXPECT_EQ(change->InteractDescription, c.Change ? "Travel" : "Waiting For Other Players") << c.Why;
        EXPECT_EQ(exit->CanInteract(nullptr), c.Exit ? 1 : 0) << c.Why;
        exit->Dispose();
        change->Dispose();
    }
}

TEST_F(MapExitTriggerTest, AChangeTriggerHasNoDelayOrIntervalAndKeepsItsPrompt)
{
    auto change = PointAtOrigin<TMapChangeTrigger>();
    change->InteractDescription = "Back To The Yard";
    // Delay and interval start non-zero so that the zeros expected after Update can't be mere
    // defaults.
    change->InteractDelay = 5000;
    change->InteractInterval = 3000;
    change->InteractPrice = 40;
    change->_mapFile = "start";
    TBankStream stream(std::make_shared<TBank>());
    change->Save(stream);
    // Load reads from the stream's current position, so go back to the start of what Save wrote.
    stream.Seek(0);
    auto loaded = PointAtOrigin<TMapChangeTrigger>();
    loaded->Load(stream);
    EXPECT_EQ(loaded->_mapFile, "start");
    EXPECT_EQ(loaded->_mapName, "... Loading Map ...");
    EXPECT_EQ(loaded->OriginalInteractDescription, "Back To The Yard");
    // With no player near, Update would show "Waiting For Other Players" instead of the loaded
    // prompt.
    AvatarAt(0, 5);
    loaded->Update();
    EXPECT_EQ(loaded->InteractDelay, 0);
    EXPECT_EQ(loaded->InteractInterval, 0);
    EXPECT_EQ(loaded->InteractPrice, 40) << "the price is the map's";
    EXPECT_EQ(loaded->InteractDescription, "Back To The Yard");
}

TEST_F(MapExitTriggerTest, TheHostTravelsOnlyToAMapInsideTheMapsFolder)
{
    BeHost();
    std::vector<std::string> loaded;
    const auto previousLoad = NetworkGameServices().LoadMap;
    // The recorder stands in for the real load and holds a reference to the local vector, so the
    // previous handler must be put back before the test returns.
    NetworkGameServices().LoadMap = [&](const std::string& path) { loaded.push_back(path); };
    auto player = AvatarAt(0, 0);
    auto change = PointAtOrigin<TMapChangeTrigger>();
    for (const std::string bad : {"", "../../etc/passwd", "/tmp/evil", "http://far.away/map", "C:\\maps\\x"}) {
        // A fresh capture for each name keeps one name's log lines from satisfying or failing the
        // next name's checks.
        TLogCapture log;
        change->_mapFile = bad;
        change->Interact(player);
        RunQueuedGameChanges();
        EXPECT_TRUE(log.HasLineWith("names a map outside the maps folder")) << bad;
        EXPECT_FALSE(log.HasLineWith("Changing map to")) << bad;
    }
    // A bare name gains the folder and extension, so "start" becomes "pak::Bin\Maps\start.map",
    // while a full path inside the folder is passed on unchanged.
    for (const std::string good : {"start", "pak::Bin\\Maps\\courtyard.map"}) {
        TLogCapture log;
        change->_mapFile = good;
        change->Interact(player);
        RunQueuedGameChanges();
        EXPECT_TRUE(log.HasLineWith("Changing map to " + good)) << good;
    }
    // Comparing the whole list also proves that none of the bad names reached the loader, since an
    // extra entry would break the match.
    EXPECT_EQ(loaded, (std::vector<std::string>{"pak::Bin\\Maps\\start.map", "pak::Bin\\Maps\\courtyard.map"}));
    NetworkGameServices().LoadMap = previousLoad;
}

}  // namespace
