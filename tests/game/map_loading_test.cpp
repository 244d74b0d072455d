// Loading and unloading maps, restarting them, and the dynamic paths with packet 22.
#include "engine/log_capture.h"
#include "game/dynamic_paths.h"
#include "game/interactive_entity.h"
#include "game/profile_slot_flags.h"
#include "game_test_support.h"
#include "net/aux_socket_stream.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "net/pumping_wait.h"
#include "platform/random.h"
#include "support/net_machines.h"
#include "world/objects/marker.h"

#include <algorithm>
#include <set>

namespace {

// Checks what loading, restarting and unloading a map do to the game's state, and how groups of
// entities are drawn and removed. A test that needs a map on disk writes one with SaveYard, sets
// the machine's role, calls into state_ and then compares the globals this changed, such as
// EntityList, DynamicPathList, CurrentNetwork() and the log. The role has to be set before the
// load, because a client drops entities that a host keeps. Group draws take their chance from
// SeedRnd, so a test seeds it before each draw it wants to repeat.
class MapLoadingTest : public GameFolderTest {
protected:
    // A map with one marker and one networked gate, each in a dynamic group when given.
    void SaveYard(const std::string& path, const std::function<void(TMap&)>& properties = {})
    {
        // The marker is a plain entity and the gate a networked one, so after a load the names
        // that remain tell which kind was dropped.
        auto marker = NewEntity<TMarker>();
        marker->Name = "goal";
        auto gate = NewEntity<TInteractiveEntity>();
        gate->Name = "gate";
        SaveMapFile(path, properties);
    }
    // Sorted, so a comparison doesn't depend on the order of EntityList; entities without a name
    // are left out.
    static std::vector<std::string> Names()
    {
        std::vector<std::string> names;
        EntityList.ForEach([&](const Ref<TEntity>& e) {
            if (!e->Name.empty()) names.push_back(e->Name);
        });
        std::sort(names.begin(), names.end());
        return names;
    }
};

TEST_F(MapLoadingTest, LoadingLogsItsStepsInOrder)
{
    SaveYard("maps/yard.map");
    for (const bool host : {true, false}) {
        CurrentNetwork().SetIsServer(host ? 1 : 0);
        TLogCapture log;
        state_->LoadMap("maps/yard.map");
        std::vector<std::string> expected = {"Unloading map...",
                                             "Loading map 'maps/yard.map'.",
                                             "Loading internal map ...",
                                             "Calculating dynamic paths ...",
                                             "Loading map settings ...",
                                             "Loading background and audio ...",
                                             "Loading game mode script ...",
                                             "[ERROR]Unable to compile game mode script 'Wave', file dosen't exist.",
                                             "Checking for map script ...",
                                             "Invoking OnMapStart event ...",
                                             "Invoking PostLoad on all entities ...",
                                             "Finished loading map."};
        // The last two steps are PostLoad and "Finished loading map.", so end() - 2 puts the
        // client's extra step right after OnMapStart, as the 11th of 13 lines. PostLoad then runs
        // on a list that no longer holds the networked entities.
        if (!host) expected.insert(expected.end() - 2, "Clearing entity list of networked entities. ..");
        std::vector<std::string> steps;
        // Other log lines may come in between, as they are filtered out. Kept lines stay in log
        // order with their repeats, so a step that ran twice or too early fails the comparison.
        for (const auto& line : log.Lines())
            if (std::find(expected.begin(), expected.end(), line) != expected.end()) steps.push_back(line);
        EXPECT_EQ(steps, expected) << (host ? "host" : "client");
    }
}

TEST_F(MapLoadingTest, ClientsDropTheMapsNetworkedEntitiesTheHostKeepsThem)
{
    SaveYard("maps/yard.map");
    BeHost();
    state_->LoadMap("maps/yard.map");
    EXPECT_EQ(Names(), (std::vector<std::string>{"gate", "goal"}));
    // The same file is loaded again with just the role changed, so the missing gate is due to the
    // role and not to the map.
    CurrentNetwork().SetIsServer(0);
    state_->LoadMap("maps/yard.map");
    EXPECT_EQ(Names(), std::vector<std::string>{"goal"}) << "the host makes them with packet 13";
}

TEST_F(MapLoadingTest, InternalMapsAreKnownByTheirFileName)
{
    // The UID is the file name in lower case without its folder, however the prefix and path are
    // spelled, while the URL keeps the spelling it was given.
    for (const std::string source : {"pak::Bin\\Maps\\yard.map", "PAK::BIN\\MAPS\\yard.map", "pak::bin\\maps\\yard.map"}) {
        state_->LoadMap(source);
        EXPECT_EQ(state_->_mapUID, "yard.map") << source;
        EXPECT_EQ(state_->_mapURL, source);
    }
    // Without the "pak::" prefix the whole path is the UID.
    state_->LoadMap("maps/yard.map");
    EXPECT_EQ(state_->_mapUID, "maps/yard.map");
}

TEST_F(MapLoadingTest, EveryMapStartsAtItsStartScoreWithItsSpawnRules)
{
    // Saved under Bin/Maps because the load below asks for "pak::Bin\Maps\yard.map", which has to
    // lead to this file for the three values to arrive.
    SaveYard("Bin/Maps/yard.map", [](TMap& map) {
        map.StartScore = 750;
        map.IntroDelay = 3000;
        map.SpawnTime = 20000;
    });
    BeHost();
    auto participant = Participant(0);
    // Any value but 0 will do: it shows that the load resets a participant's own score, while the
    // team's score is set to the map's 750.
    participant->_score = 40;
    state_->LoadMap("pak::Bin\\Maps\\yard.map");
    EXPECT_EQ(state_->_score, 750);
    EXPECT_EQ(CurrentNetwork().SpawnDelay, 3000);
    EXPECT_EQ(CurrentNetwork().SpawnTimeslot, 20000);
    EXPECT_EQ(participant->_score, 0);
    EXPECT_EQ(state_->_clientStateChanged, 1);

    // RestartMap goes by the bare name in CurrentMap, not by the path of the load before it. The
    // score is moved to 100 first, so 750 can't be left over from that load.
    CurrentNetwork().CurrentMap = "yard";
    state_->_score = 100;
    state_->RestartMap();
    EXPECT_EQ(CurrentNetwork().LoadedMap, "yard");
    EXPECT_EQ(state_->_score, 750) << "a restarted map starts at its own score again";
}

TEST_F(MapLoadingTest, OnlyTheHostRestarts)
{
    // BeHost is not called here, so the restart must do nothing, and LoadedMap stays empty
    // although CurrentMap names a map.
    CurrentNetwork().CurrentMap = "yard";
    state_->RestartMap();
    EXPECT_EQ(CurrentNetwork().LoadedMap, "");
}

TEST_F(MapLoadingTest, UnloadingForgetsTheMapsStateAndEveryAvatar)
{
    BeHost();
    auto first = Participant(0);
    auto second = Participant(1);
    GiveAvatar(first);
    GiveAvatar(second);
    // Two objectives are created, one of them current, so that the ID counter and the list both
    // have something to reset.
    TObjective::Create();
    state_->_currentObjective = TObjective::Create();
    state_->_inventory.push_back(NewEntity<TInteractiveEntity>());
    state_->_checkpointSpawnChamber = NewEntity<TInteractiveEntity>();
    state_->_manualSpawning = 1;
    state_->_isPVP = 1;
    ProfileSlotFlags = {0, 0, 0};
    TPlayer::StartingWeaponName = "Shotgun";
    // An unset flag reads as empty text, so "open" here makes the clearing visible below.
    GameEngine->SetFlag("door", "open");
    // Unloading keeps the score and notes it as the score at the start of the map, so 640 has to
    // turn up there.
    state_->_score = 640;

    state_->DisposeMap();
    EXPECT_FALSE(first->_player) << "every participant's avatar, not only the local one";
    EXPECT_FALSE(second->_player);
    EXPECT_TRUE(EntityList.IsEmpty());
    EXPECT_TRUE(PlayerList.IsEmpty());
    EXPECT_TRUE(ObjectiveList.IsEmpty());
    EXPECT_EQ(NextObjectiveID, 0);
    EXPECT_FALSE(state_->_currentObjective);
    EXPECT_TRUE(state_->_inventory.empty());
    EXPECT_FALSE(state_->_checkpointSpawnChamber.lock());
    EXPECT_EQ(state_->_manualSpawning, 0);
    EXPECT_EQ(state_->_isPVP, 0);
    EXPECT_EQ(ProfileSlotFlags, (std::array<int32_t, 3>{1, 1, 0})) << "the third keeps its value";
    ProfileSlotFlags = {1, 1, 1};  // the process's flags, for the tests after this one
    EXPECT_EQ(TPlayer::StartingWeaponName, "Pistol");
    EXPECT_EQ(GameEngine->GetFlag("door"), "");
    EXPECT_EQ(state_->_scoreAtStartOfMap, 640);
    // This machine is the host, whose disposals of networked entities normally queue a world event
    // each. Unloading has to dispose of them quietly.
    EXPECT_TRUE(CurrentNetwork().WorldEvents.empty()) << "nothing is announced";
}

TEST_F(MapLoadingTest, ExceptedGroupsAreNeverRemovedAfterTheirExceptions)
{
    // "b" lists "a": drawn first, "a" follows it; drawn second, it never goes.
    auto a = NewEntity<TMarker>();
    // Group names match in any case: "A" here, "a" in the draws. The exception list is split at
    // commas and its blanks are trimmed.
    a->DynamicGroup = "A";
    auto b = NewEntity<TMarker>();
    b->DynamicGroup = "b";
    b->ExceptDynamicGroups = "x, A";
    // The second argument holds the groups drawn so far. Just the candidate's own exceptions
    // count: "b" is barred by "a", but "a" is not barred by "b", which lists it.
    EXPECT_FALSE(state_->CanWeAddGroup("b", {"a"}));
    EXPECT_TRUE(state_->CanWeAddGroup("a", {"b"}));
    std::set<std::vector<std::string>> outcomes;
    // Runs 39 seeds, from 50000000 to 1950000000; the 2000000000 that ends the loop still fits an
    // int32_t.
    for (int32_t seed = 50000000; seed < 2000000000; seed += 50000000) {
        SeedRnd(seed);
        state_->CalculateDynamicPaths();
        const auto first = DynamicPathList;
        // Seeding again with the same value must give the same list, so a draw depends on nothing
        // left over from the one before.
        SeedRnd(seed);
        state_->CalculateDynamicPaths();
        EXPECT_EQ(DynamicPathList, first) << "seed " << seed;
        outcomes.insert(first);
    }
    // Both orders have to turn up among the seeds, and {"a", "b"} never may.
    EXPECT_EQ(outcomes, (std::set<std::vector<std::string>>{{"a"}, {"b", "a"}}));

    // The list names the groups that go, not those that stay: the marker in "a" is disposed of and
    // the one in "b" is left.
    DynamicPathList = {"a"};
    state_->CullDynamicPaths();
    EXPECT_EQ(a->Disposed, 1);
    EXPECT_EQ(b->Disposed, 0);
}

TEST_F(MapLoadingTest, ThousandsOfGroupsAreDrawnWithoutRetries)
{
    // Every odd group names its predecessor as an exception. Drawing at random among all
    // groups and retrying the barred ones took minutes on such a map (and could go on for good).
    constexpr int kGroups = 3000;
    for (int i = 0; i < kGroups; ++i) {
        auto marker = NewEntity<TMarker>();
        marker->DynamicGroup = 'G' + std::to_string(i);
        if (i % 2 == 1) marker->ExceptDynamicGroups = 'g' + std::to_string(i - 1);
    }
    SeedRnd(12345);
    state_->CalculateDynamicPaths();
    std::map<std::string, std::size_t> drawnAt;
    for (std::size_t i = 0; i < DynamicPathList.size(); ++i) drawnAt[DynamicPathList[i]] = i;
    // The map keeps one entry per name, so a group drawn twice would make it smaller than the
    // list.
    ASSERT_EQ(drawnAt.size(), DynamicPathList.size()) << "no group is drawn twice";
    for (int pair = 0; pair < kGroups; pair += 2) {
        const auto first = drawnAt.find('g' + std::to_string(pair));
        const auto second = drawnAt.find('g' + std::to_string(pair + 1));
        ASSERT_NE(first, drawnAt.end()) << "a group nobody bars is always drawn";
        if (second != drawnAt.end()) {
            // When both of a pair are drawn, the odd one must have come first: G1 excepts g0, so
            // g1 can't follow g0 in the list.
            EXPECT_LT(second->second, first->second) << pair;
        }
        // The excepting group is missing only when its exception came first.
    }
}

TEST_F(MapLoadingTest, ClientsRemoveTheGroupsThePacketNames)
{
    TLoopbackSession session(1);
    // The payload is a four-byte count, then each name after a length byte: 4 + 5 + 5 = 14 bytes.
    // The size is passed because the text holds zero bytes, and "\x04" stands apart from "east"
    // because the e would be read as one more hex digit.
    for (const auto& [groups, payload] :
         {std::pair{std::vector<std::string>{}, std::string(4, '\0')},
          std::pair{std::vector<std::string>{"east", "west"}, std::string("\x02\x00\x00\x00\x04" "east\x04west", 14)}}) {
        DynamicPathList = groups;
        session.Host.Act([] { CurrentNetwork().SendDynamicPathList(nullptr); });
        std::shared_ptr<TPacket> packet;
        // Delivery over the loopback takes a while, so the client is polled until a packet comes
        // out of its queue.
        ASSERT_TRUE(PumpUntil([&] {
            return session.Client(0).Act([&] {
                CurrentNetwork().Stream->Update(0);
                packet = CurrentNetwork().Stream->PopPacket();
                return packet != nullptr;
            });
        }));
        EXPECT_EQ(packet->ID, PACKET_DYNAMIC_PATH_LIST);
        EXPECT_EQ(packet->Stream->ReadString(packet->Stream->Size()), payload) << "a map without groups sends count 0";
    }

    auto east = NewEntity<TMarker>();
    east->DynamicGroup = "East";
    auto stay = NewEntity<TMarker>();
    // On a client, setting the list also removes its groups at once, with names put in lower case;
    // an entity without a group stays.
    SetDynamicPathList({"EAST"});
    EXPECT_EQ(DynamicPathList, std::vector<std::string>{"east"});
    EXPECT_EQ(east->Disposed, 1);
    EXPECT_EQ(stay->Disposed, 0);
}

TEST_F(MapLoadingTest, AMissingMapScriptIsLoggedAndSkipped)
{
    TLogCapture log;
    // The path is stored in the map without a file behind it. The load logs the failure and leaves
    // the script thread empty.
    SaveYard("maps/yard.map", [](TMap& map) { map.ScriptPath = "maps/missing.mc"; });
    state_->LoadMap("maps/yard.map");
    EXPECT_TRUE(log.Contains("Compiling map script 'maps/missing.mc'."));
    EXPECT_TRUE(log.Contains("[ERROR]Unable to compile map script 'maps/missing.mc', file dosen't exist."));
    EXPECT_FALSE(state_->_mapScriptThread);
}

TEST_F(MapLoadingTest, ALongLoadKeepsThePeersServiced)
{
    // target() gives null unless the std::function holds a plain function pointer of this type, so
    // a lambda around the same call would fail here.
    const auto* pump = WorldServices().PumpDuringLoad.target<void (*)()>();
    ASSERT_TRUE(pump);
    EXPECT_EQ(*pump, &PumpSocketsAndWindow) << "the map loader services the sockets and the window";
    SaveYard("maps/yard.map");
    // The last receive time is put far behind the clock; the load has to bring it up to now_, or
    // the time spent loading would look like a silent peer.
    CurrentNetwork().LastReceiveTime = 0;
    now_ += 5000;
    state_->LoadMap("maps/yard.map");
    EXPECT_EQ(CurrentNetwork().LastReceiveTime, now_) << "the load does not count as silence";
}

}  // namespace
