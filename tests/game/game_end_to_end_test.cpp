// Games across processes, inside a network namespace of the test's own that holds only
// loopback. A dedicated `drovask -server 1` on the shipped start map (with stund and
// drovask-master): this test process joins it as a player with its own in-game state, and a
// Python ENet peer (not the game's code) joins beside it; both must be told the same game, and
// the peer's forged host events change nothing; when its only player dies, the player's screen
// counts the host's restart down, as does a player's who joined after the spawn timeslot when
// the others die. A host in this test process, joined by a player in another
// process (this program again): a dead team restarts the map, and finished maps lead to the next
// map and to the end of the game. A dedicated server with "-closeonnoclients 1"
// ends after its last player has left. A turret and a trip mine the host places show on a
// player in another process, and the mine that player trips explodes on both; a Python peer's
// damage and destruction of the start map's props in another player's name are refused. The
// outer tests start this program again inside the namespace, where the inner tests run.
#include "game/hud_layout.h"
#include "game/objects/destroyable.h"
#include "game/objects/placeable_projectile.h"
#include "game/objects/turret.h"
#include "game_process_test.h"

#include <tuple>

namespace {

const std::string HEALER_PEER = DROVASK_TEST_DATA_DIR "/game_peer/healer.py";
const std::string INTRUDER_PEER = DROVASK_TEST_DATA_DIR "/game_peer/intruder.py";
// Set for the player process of the turret and mine test: the host's port.
constexpr const char* MACHINES_PORT_VARIABLE = "DROVASK_MACHINES_HOST_PORT";
// Set for the target player process of the shooting test: the server's port.
constexpr const char* TARGET_PORT_VARIABLE = "DROVASK_PLAYER_TARGET_PORT";

TEST(GameNamespace, ADedicatedServersPlayersAreToldTheSameGame)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.PlayersAreToldTheSameGame*", 1);
}
TEST(GameNamespace, MapsEndAndRestartForEveryPlayer)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.MapsEndAndRestart*", 1);
}
TEST(GameNamespace, PlayersShootHurtAndKillEachOtherAcrossProcesses)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.PlayersShootHurtAndKill*", 1);
}
TEST(GameNamespace, APeersOwnTriggerFiringsAndUsesAreRefusedAndReachNobody)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.APeersOwnTriggerFirings*", 1);
}
TEST(GameNamespace, APeersVendInAnotherParticipantsNameIsRefused)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.APeersVendInAnother*", 1);
}
TEST(GameNamespace, AChangeTriggerMovesHostAndPlayerToTheCourtyard)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.AChangeTriggerMoves*", 1);
}
TEST(GameNamespace, AServerForPlayersOnlyEndsWhenTheLastOneLeaves)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.AServerForPlayersOnly*", 1);
}
TEST(GameNamespace, APlayerWalksOntoPickupsThatComeBackOutOfSight)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.APlayerWalksOntoPickups*", 1);
}
TEST(GameNamespace, APlacedTurretAndMineShowOnBothMachinesAndThePlayersTripExplodesOnBoth)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.APlacedTurretAndMine*", 1);
}
TEST(GameNamespace, AMapFileOutsideTheGameIsPlayedUnderItsName)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.AMapFileOutsideTheGame*", 1);
}
TEST(GameNamespace, APeersDamageAndDestructionOfPropsInAnothersNameAreRefused)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.APeersDamageAndDestruction*", 1);
}
TEST(GameNamespace, APlayerOfADeadTeamSeesTheRestartCountedDown)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.APlayerOfADeadTeamSeesTheRestart*", 1);
}
TEST(GameNamespace, APlayerWhoJoinedLateSeesTheRestartCountedDown)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.APlayerWhoJoinedLateSeesTheRestart*", 1);
}

// The player process a host in a test starts: it joins the host and reports each map it
// loads ("LOADED name") until the host ends the session.
class GameClientInNamespace : public GameMachineTest {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(GAME_NAMESPACE_VARIABLE) || !std::getenv(HOST_PORT_VARIABLE))
            GTEST_SKIP() << "runs only as the player process of a host in a test";
        SetUpMachine();
        NetworkConfig().STUN_Hostname = "";
    }
    void TearDown() override
    {
        if (InsideTestNamespace(GAME_NAMESPACE_VARIABLE) && std::getenv(HOST_PORT_VARIABLE)) TearDownMachine();
    }
};

TEST_F(GameInNamespace, PlayersAreToldTheSameGame)
{
    auto server = StartServer();
    ASSERT_TRUE(server->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
    const auto listed = ListedServer();
    ASSERT_TRUE(listed) << "the master lists the server; the server's last lines:\n" << server->LastLines(60);
    ASSERT_EQ(CurrentNetwork().ConnectToServer(listed), 0);
    TNetwork& session = CurrentNetwork();
    TGameState& state = *CurrentGameState();
    // A wait that takes in a map load, as JoinNewServer's.
    ASSERT_TRUE(StepUntil([&] {
        return session.LoadedMap == "start" && session.SyncStateReceived == 1 && session.LocalPlayer &&
               ObjectiveList.Count() == 2;
    }, PROGRAM_START_DEADLINE_MS)) << "the start map, the game state and our avatar";
    ASSERT_TRUE(state._gameMode && state._gameMode->_scriptThread && state._mapScriptThread);
    EXPECT_EQ(state._gameMode->URL, "pak::Bin\\Config\\Game Modes\\Objective.mc");
    EXPECT_EQ(state._mapScriptThread->GetVariableString("Greeting"), "Welcome to the yard");

    TPythonPeer peer(OBSERVER_PEER, {std::to_string(GAME_PORT), "4", "4", "forge"});
    ASSERT_TRUE(peer.RunUntilDone(Step));

    // The start map's zombies come and go while the two machines look, each at its own moment:
    // the map's objects are the game both are told.
    const auto mapObjects = [](const std::set<std::string>& objects) {
        std::set<std::string> kept;
        for (const auto& object : objects)
            if (object.find("Zombie ") == std::string::npos) kept.insert(object);
        return kept;
    };
    std::set<std::string> peerObjects, gone;
    for (const auto& words : peer.LinesStartingWith("GONE")) gone.insert(words[1]);
    for (const auto& words : peer.LinesStartingWith("OBJECT"))
        if (!gone.count(words[2])) peerObjects.insert(words[1] + " " + words[2]);
    peerObjects = mapObjects(peerObjects);
    StepUntil([&] { return mapObjects(NetworkedEntities()) == peerObjects; }, REACTION_DEADLINE_MS);
    EXPECT_EQ(peerObjects, mapObjects(NetworkedEntities())) << "the same networked entities";
    const auto paths = peer.LinesStartingWith("PATHS");
    ASSERT_EQ(paths.size(), 1u);
    EXPECT_EQ(std::vector<std::string>(paths[0].begin() + 1, paths[0].end()), DynamicPathList);
    EXPECT_EQ(DynamicPathList.back(), "east");

    const auto modes = peer.LinesStartingWith("MODE");
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes[0], (std::vector<std::string>{"MODE", "2", "pak::Bin\\Config\\Game_Modes\\Objective.mc"}))
        << "a joiner is given the mode by its URL";
    std::vector<std::string> peerValues, ourValues;
    const auto values = peer.LinesStartingWith("VAR");
    ASSERT_GE(values.size(), 6u);
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& words = values[i];
        peerValues.push_back(words[1] + (words.size() > 2 && words[1] != "float" ? " " + words[2] : ""));
    }
    for (const char* name : {"Stage", "StageText", "StageTime", "StageCount"})
        ourValues.push_back(PeerValue(*state._gameMode->_scriptThread->GetVariable(name)));
    for (const char* name : {"Greeting", "HostStartTime"})
        ourValues.push_back(PeerValue(*state._mapScriptThread->GetVariable(name)));
    EXPECT_EQ(peerValues, ourValues) << "the same synchronised values";

    std::vector<std::string> peerObjectives, ourObjectives;
    for (const auto& words : peer.LinesStartingWith("OBJECTIVE")) peerObjectives.push_back(words[2]);
    for (const auto& objective : ObjectiveList.ToVector()) {
        std::string text = objective->Description;
        std::replace(text.begin(), text.end(), ' ', '_');
        ourObjectives.push_back(text);
    }
    std::string peerSaw;
    for (const auto& line : peer.Lines) peerSaw += line + "\n";
    EXPECT_EQ(peerObjectives, ourObjectives) << peerSaw;
    EXPECT_EQ(peerObjectives.size(), 2u);
    EXPECT_EQ(peer.LinesStartingWith("CURRENT").at(0).at(1), "0");
    EXPECT_EQ(state._currentObjective, ObjectiveList.First());

    // The peer's forged disposal and use reached nobody.
    const auto forged = peer.LinesStartingWith("FORGED");
    ASSERT_EQ(forged.size(), 1u);
    const std::string uid = forged[0][1];
    EXPECT_TRUE(server->WaitForLine("world event 254 for entity " + uid, REACTION_DEADLINE_MS, Step));
    EXPECT_TRUE(server->WaitForLine("world event 0 for entity " + uid, REACTION_DEADLINE_MS, Step));
    EXPECT_FALSE(server->HasLine("interacted with object " + uid));
    const int32_t score = state._score + state._scoreToAdd;
    for (int i = 0; i < 100; ++i) Step();
    EXPECT_TRUE(TEntity::EntityByUID(std::stoi(uid))) << "still here";
    EXPECT_EQ(state._score + state._scoreToAdd, score);
}

// A map author's map saved outside the program folder, played as the editor's play-test and
// "-map" with the file's path start it: the server gets the path, this process's game names
// the same file (the "-map" it was started with), and both play it under the file's name,
// which is also all the master lists of it.
TEST_F(GameInNamespace, AMapFileOutsideTheGameIsPlayedUnderItsName)
{
    const auto shipped = gameData_->GetFileBank("Bin\\Maps\\start.map");
    ASSERT_TRUE(shipped);
    const std::filesystem::path mapFile = temp_.Path() / "my maps" / "Back Yard.map";
    std::filesystem::create_directories(mapFile.parent_path());
    std::ofstream(mapFile, std::ios::binary)
        .write(reinterpret_cast<const char*>(shipped->Buf()), static_cast<std::streamsize>(shipped->Size()));
    NetworkConfig().Game_StartMap = mapFile.string();

    std::unique_ptr<TGameServerProcess> server;
    const auto player = JoinNewServer(server, {"-map", mapFile.string()}, "Back Yard");
    ASSERT_TRUE(player) << "our avatar on the map";
    EXPECT_TRUE(server->HasLine("Changing map to Back Yard..."));
    EXPECT_TRUE(server->HasLine("Loading map '" + mapFile.string() + "'."));
    EXPECT_EQ(CurrentGameState()->_mapURL, mapFile.string()) << "our game plays the same file";
    const auto listed = ListedServer();
    ASSERT_TRUE(listed);
    EXPECT_EQ(listed->MapName, "Back Yard") << "the folder stays on the server's machine";
    CurrentNetwork().Close();
}

// What a dead team's banner showed until the map loaded again: each new figure of "Restarting in
// N seconds", in order, and its last lines.
struct TRestartCount {
    bool Restarted = false;
    std::vector<int> Figures;
    std::vector<std::string> Banner;

    std::string Shown() const
    {
        std::string shown;
        for (const int figure : Figures) shown += " " + std::to_string(figure);
        for (const auto& line : Banner) shown += "\n" + line;
        return shown;
    }
};

// Steps this machine (with stepUntil, the fixture's) until the map loads again, noting the banner;
// each step also runs eachStep.
TRestartCount WatchTheBannerUntilTheMapLoadsAgain(TGameState& state,
                                                  bool (*stepUntil)(const std::function<bool()>&, int),
                                                  const std::function<void()>& eachStep = {})
{
    const std::string counting = "[o]Restarting in ";
    const int32_t loads = state._mapLoadCOunter;
    TRestartCount count;
    count.Restarted = stepUntil([&] {
        if (state._mapLoadCOunter > loads) return true;
        if (eachStep) eachStep();
        count.Banner = state.StateBanner().Lines;
        if (count.Banner.size() == 2 && count.Banner[1].rfind(counting, 0) == 0) {
            const int seconds = std::stoi(count.Banner[1].substr(counting.size()));
            if (count.Figures.empty() || count.Figures.back() != seconds) count.Figures.push_back(seconds);
        }
        return false;
    }, PROGRAM_START_DEADLINE_MS);
    return count;
}

// The banner counted the host's restart down, to the end.
void ExpectTheRestartCountedDown(const TRestartCount& count)
{
    const std::string shown = count.Shown();
    ASSERT_FALSE(count.Figures.empty()) << "no countdown; the banner at the end:" << shown;
    EXPECT_EQ(count.Banner.at(0), "[o]Your Team Is Dead[/o]");
    EXPECT_TRUE(std::is_sorted(count.Figures.rbegin(), count.Figures.rend())) << "the count only falls:" << shown;
    EXPECT_GT(count.Figures.front(), count.Figures.back()) << "the count falls:" << shown;
    EXPECT_LE(count.Figures.back(), 1) << "the host restarted the map as the count ran out, not seconds before:"
                                       << shown;
}

// A dedicated server on the start map with a short spawn timeslot; this process is its only
// player and dies at once. As the team is dead, its screen counts the host's restart down,
// "Restarting in 9 seconds" to 0, and the host starts the map again as the count runs out.
TEST_F(GameInNamespace, APlayerOfADeadTeamSeesTheRestartCountedDown)
{
    // A timeslot cut short: the restart comes that soon after the map's start.
    const std::string mapFile =
        ShippedMapSavedAs("start", temp_.Path() / "maps" / "Quick Yard.map", [](TMap& map) { map.SpawnTime = 8000; });
    NetworkConfig().Game_StartMap = mapFile;
    std::unique_ptr<TGameServerProcess> server;
    const auto avatar = JoinNewServer(server, {"-map", mapFile}, "Quick Yard");
    ASSERT_TRUE(avatar) << "our avatar on the map";
    TGameState& state = *CurrentGameState();
    avatar->InvokeKill(nullptr, nullptr);

    const TRestartCount count = WatchTheBannerUntilTheMapLoadsAgain(state, StepUntil);
    ASSERT_TRUE(count.Restarted) << "the host restarts the map; shown:" << count.Shown()
                                 << "\nthe server's last lines:\n" << server->LastLines(60);
    ExpectTheRestartCountedDown(count);
    CurrentNetwork().Close();
}

// A dedicated server on the start map with a spawn timeslot a little longer than the dead
// team's countdown: Bee (a witness player) joins and spawns, and this process joins once the
// timeslot has passed, so it waits for the next map without an avatar and hears of Bee's only
// from the game it is told, never from a spawn. Bee dies as soon as we are in: the team is dead,
// and our screen counts the host's restart down too, from the start.
TEST_F(GameInNamespace, APlayerWhoJoinedLateSeesTheRestartCountedDown)
{
    constexpr int32_t TIMESLOT_MS = 12000;
    const std::string mapFile = ShippedMapSavedAs("start", temp_.Path() / "maps" / "Quick Yard.map",
                                                  [](TMap& map) { map.SpawnTime = TIMESLOT_MS; });
    NetworkConfig().Game_StartMap = mapFile;
    auto server = StartServer({"-map", mapFile});
    ASSERT_TRUE(server->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
    TWitnessPlayer bee(GAME_PORT, "Bee", 600, "", "", mapFile);
    ASSERT_TRUE(bee.WaitForLine("READY", PROGRAM_START_DEADLINE_MS, Step)) << bee.Output();
    // Bee lives until we let it die: it shoots the zombies that come near.
    bee.Command("GUARD on");
    // The host's map started before Bee spawned on it: a timeslot after that we join too late.
    const int64_t beeSpawned = MilliSecs();
    StepUntil([&] { return MilliSecs() - beeSpawned > TIMESLOT_MS; });

    const auto listed = ListedServer();
    ASSERT_TRUE(listed) << "the master lists the server; the server's last lines:\n" << server->LastLines(60);
    ASSERT_EQ(CurrentNetwork().ConnectToServer(listed), 0);
    TNetwork& session = CurrentNetwork();
    TGameState& state = *CurrentGameState();
    const auto beeHere = [&] {
        for (const auto& participant : session.ClientList.ToVector())
            if (participant != session.LocalClient && participant->_player) return true;
        return false;
    };
    // In, with the host's clock known from a pong: the map's start is the host's.
    ASSERT_TRUE(StepUntil([&] {
        return session.LoadedMap == "Quick Yard" && session.SyncStateReceived == 1 && beeHere() &&
               !session.PingSamples.empty();
    }, PROGRAM_START_DEADLINE_MS)) << "joined, on map '" << session.LoadedMap << "'";
    ASSERT_FALSE(session.LocalPlayer) << "we came too late to spawn";
    bee.Command("HURT 1000");

    bool spawnedBeforeRestart = false;
    const TRestartCount count = WatchTheBannerUntilTheMapLoadsAgain(
        state, StepUntil, [&] { spawnedBeforeRestart = spawnedBeforeRestart || session.LocalPlayer; });
    ASSERT_TRUE(count.Restarted) << "the host restarts the map; shown:" << count.Shown() << "\nBee:\n"
                                 << bee.LastLines(30) << "the server's last lines:\n" << server->LastLines(60);
    EXPECT_FALSE(spawnedBeforeRestart) << "we joined too late to spawn before the restart";
    ExpectTheRestartCountedDown(count);
    CurrentNetwork().Close();
}

// This process hosts; a player in another process joins. The whole team dies and the map starts
// again; then each finished map leads on: the start map to the wave map, that to the objective
// map, and the objective map (which names no next map) to the end of the game.
TEST_F(GameInNamespace, MapsEndAndRestartForEveryPlayer)
{
    TLogCapture log("host.log");
    ASSERT_TRUE(HostTheStartMap());
    TNetwork& session = CurrentNetwork();
    TGameState& state = *CurrentGameState();

    setenv(HOST_PORT_VARIABLE, std::to_string(GAME_PORT).c_str(), 1);
    auto player = TProcess::Create({std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_filter=GameClientInNamespace.*", "--gtest_brief=1"});
    unsetenv(HOST_PORT_VARIABLE);
    ASSERT_TRUE(player);
    std::string playerOutput;
    std::vector<std::string> loaded;
    const auto hostStep = [&] {
        Step();
        playerOutput += player->ReadAvailableOutput();
        loaded.clear();
        for (std::size_t at = 0; (at = playerOutput.find("LOADED ", at)) != std::string::npos; at += 7)
            loaded.push_back(playerOutput.substr(at + 7, playerOutput.find('\n', at) - at - 7));
    };
    // Each wait takes in a process start or a map load.
    const auto hostUntil = [&](const std::function<bool()>& condition, int timeoutMs = PROGRAM_START_DEADLINE_MS) {
        return PumpUntil(condition, hostStep, timeoutMs);
    };
    ASSERT_TRUE(hostUntil([&] {
        const auto participant = session.ClientList.First();
        return participant && participant->_player && loaded == std::vector<std::string>{"start"};
    })) << "the player joined, loaded the start map and spawned\n" << playerOutput;

    // The whole team is dead once its spawn time is over: after the intro delay the map
    // starts again, for the player too.
    const auto participant = session.ClientList.First();
    std::static_pointer_cast<TPlayer>(participant->_player)->_dead = 1;
    participant->_player = nullptr;
    participant->_deadTimer = MilliSecs();
    session.SpawnTimeslot = 0;
    state._introDelay = 500;
    ASSERT_TRUE(hostUntil([&] { return loaded == std::vector<std::string>{"start", "start"}; })) << playerOutput;

    for (const std::string next : {"wave", "objective"}) {
        const std::size_t before = loaded.size();
        state.FinishMap();
        ASSERT_TRUE(hostUntil([&] { return loaded.size() == before + 1; })) << playerOutput;
        EXPECT_EQ(loaded.back(), next) << "the maps chain on";
        EXPECT_EQ(session.LoadedMap, next);
        EXPECT_EQ(session.IsGameRunning(), 1);
    }

    state.FinishMap();
    ASSERT_TRUE(hostUntil([&] { return session.IsGameRunning() == 0; }, REACTION_DEADLINE_MS));
    EXPECT_EQ(loaded.size(), 4u) << "the last map leads to the end, not to another map";
    const auto lines = log.Lines();
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Changing map to start..."), 2) << "the start and the restart";
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "Finishing game ..."), 1);

    session.Close();
    for (int i = 0; i < 200 && player->Running(); ++i) hostStep();
    EXPECT_EQ(player->Wait(), 0) << playerOutput;
}

// This process hosts the start map; a player in another process joins and uses the change
// trigger there: the host and the player travel to the courtyard together.
TEST_F(GameInNamespace, AChangeTriggerMovesHostAndPlayerToTheCourtyard)
{
    ASSERT_TRUE(HostTheStartMap());
    TNetwork& session = CurrentNetwork();

    setenv(HOST_PORT_VARIABLE, std::to_string(GAME_PORT).c_str(), 1);
    auto player = TProcess::Create({std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_filter=GameClientInNamespace.*", "--gtest_brief=1"});
    unsetenv(HOST_PORT_VARIABLE);
    ASSERT_TRUE(player);
    std::string playerOutput;
    std::shared_ptr<TEntity> traveller;
    const auto hostStep = [&] {
        // The player stands on the trigger with its interact key down, as its packets would say.
        if (traveller && traveller->Disposed == 0) {
            if (const auto back = TEntity::EntityByName("to_courtyard")) {
                traveller->X = back->X;
                traveller->Y = back->Y;
                traveller->LayerIndex = back->LayerIndex;
                std::static_pointer_cast<TPlayer>(traveller)->_interactDown = 1;
            }
        }
        Step();
        playerOutput += player->ReadAvailableOutput();
    };
    // Each wait takes in a process start or a map load.
    const auto hostUntil = [&](const std::function<bool()>& condition) {
        return PumpUntil(condition, hostStep, PROGRAM_START_DEADLINE_MS);
    };
    ASSERT_TRUE(hostUntil([&] {
        const auto participant = session.ClientList.First();
        return participant && participant->_player && playerOutput.find("LOADED start") != std::string::npos;
    })) << "the player joined the start map and spawned\n" << playerOutput;
    ASSERT_TRUE(TEntity::EntityByName("to_courtyard"));
    traveller = session.ClientList.First()->_player;
    ASSERT_TRUE(hostUntil([&] { return playerOutput.find("LOADED courtyard") != std::string::npos; })) << playerOutput;
    EXPECT_EQ(session.LoadedMap, "courtyard") << "the host travelled too";

    session.Close();
    for (int i = 0; i < 200 && player->Running(); ++i) hostStep();
    EXPECT_EQ(player->Wait(), 0) << playerOutput;
}

// "-closeonnoclients 1": a server nobody has joined keeps running; once its only player has left
// it ends with status 0 and the master lists it no longer. The master is told the player count
// as it changes, and only whether the server has a password.
TEST_F(GameInNamespace, AServerForPlayersOnlyEndsWhenTheLastOneLeaves)
{
    const std::string password = "hunter2";
    auto server = StartServer({"-closeonnoclients", "1", "-password", password});
    ASSERT_TRUE(server->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
    const auto listed = ListedServer();
    ASSERT_TRUE(listed) << "the master lists the server";
    EXPECT_EQ(listed->PasswordProtected, 1);
    EXPECT_EQ(listed->PlayerCount, 0);
    for (int i = 0; i < 500; ++i) {
        Step();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_TRUE(server->Process->Running()) << "nobody has played yet";

    listed->Password = password;
    ASSERT_EQ(CurrentNetwork().ConnectToServer(listed), 0);
    ASSERT_TRUE(StepUntil([&] { return CurrentNetwork().LoadedMap == "start" && CurrentNetwork().LocalPlayer; }));
    const auto playerCount = [] {
        for (const auto& game : TGameInfo::GetGames({}))
            if (game->Name == "Objective Yard") return game->PlayerCount;
        return -1;
    };
    EXPECT_TRUE(StepUntil([&] { return playerCount() == 1; })) << "re-registered when the player joined";

    CurrentNetwork().Close();
    const auto status = server->WaitForExit(REACTION_DEADLINE_MS);
    ASSERT_TRUE(status) << "the server ends by itself";
    EXPECT_EQ(*status, 0);
    EXPECT_TRUE(server->HasLine("Server closing down, no players online."));
    EXPECT_TRUE(PumpUntil([&] { return playerCount() == -1; }, [] {}, REACTION_DEADLINE_MS)) << "no longer listed";

    master_.Process->Terminate();
    std::string masterSaw = LoadText((temp_.Path() / "master.log").string());
    EXPECT_NE(masterSaw.find("Objective Yard"), std::string::npos) << "the master's log holds what it was told";
    std::ifstream database((temp_.Path() / "master.db").string(), std::ios::binary);
    masterSaw.append(std::istreambuf_iterator<char>(database), std::istreambuf_iterator<char>());
    EXPECT_EQ(masterSaw.find(password), std::string::npos) << "the master never got the password";
}

// A dedicated server on the start map: one Python peer fires the triggers, uses the doors and
// switches, and returns and rescues the survivor in its own name; the server refuses each and
// the other peer is told of none.
TEST_F(GameInNamespace, APeersOwnTriggerFiringsAndUsesAreRefusedAndReachNobody)
{
    auto server = StartServer();
    ASSERT_TRUE(server->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
    TPythonPeer watcher(INTRUDER_PEER, {std::to_string(GAME_PORT), "watch", PEER_GIVE_UP_SECONDS});
    ASSERT_TRUE(watcher.RunUntilLine("READY", Step)) << "the watcher is in the map";
    TPythonPeer forger(INTRUDER_PEER, {std::to_string(GAME_PORT), "forge", PEER_GIVE_UP_SECONDS});
    ASSERT_TRUE(forger.RunUntilDone(Step));
    const auto forged = forger.LinesStartingWith("FORGED");
    std::set<std::string> kinds;
    for (const auto& words : forged) {
        kinds.insert(words[1]);
        const std::vector<std::string> events = words[1] == "TTrigger"    ? std::vector<std::string>{"10"}
                                                : words[1] == "TSurvivor" ? std::vector<std::string>{"5", "6"}
                                                                          : std::vector<std::string>{"0"};
        for (const auto& event : events)
            EXPECT_TRUE(server->WaitForLine("world event " + event + " for entity " + words[2], REACTION_DEADLINE_MS, Step))
                << words[1] << " " << words[2] << " event " << event;
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"TDoor", "TSurvivor", "TSwitch", "TTrigger"})) << "the start map's objects\n" << forger.Output();
    // The host has refused them all: a relay would have gone out by now.
    watcher.TellToLeave();
    ASSERT_TRUE(watcher.RunUntilDone(Step));
    const std::set<std::string> forgedEvents = {"0", "5", "6", "10"};
    for (const auto& event : watcher.LinesStartingWith("EVENT"))
        EXPECT_FALSE(forgedEvents.count(event[1])) << "nothing forged was relayed: " << event[1] << " " << event[2];
    EXPECT_FALSE(server->HasLine("interacted with object")) << "nothing was used";
}

TEST_F(GameInNamespace, APeersVendInAnotherParticipantsNameIsRefused)
{
    auto server = StartServer();
    ASSERT_TRUE(server->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
    TPythonPeer buyer(INTRUDER_PEER, {std::to_string(GAME_PORT), "watch", PEER_GIVE_UP_SECONDS});
    ASSERT_TRUE(buyer.RunUntilLine("READY", Step)) << "the buyer is in the map";
    TPythonPeer forger(INTRUDER_PEER, {std::to_string(GAME_PORT), "vend", PEER_GIVE_UP_SECONDS});
    ASSERT_TRUE(forger.RunUntilDone(Step));
    std::set<std::string> kinds;
    for (const auto& words : forger.LinesStartingWith("FORGED")) {
        kinds.insert(words[1]);
        EXPECT_TRUE(server->WaitForLine("world event 10 for entity " + words[2], REACTION_DEADLINE_MS, Step)) << words[1];
    }
    EXPECT_EQ(kinds, (std::set<std::string>{"TSodaVendingMachine", "TFoodVendingMachine"})) << "the start map's\n" << forger.Output();
    buyer.TellToLeave();
    ASSERT_TRUE(buyer.RunUntilDone(Step));
    EXPECT_TRUE(buyer.LinesStartingWith("EVENT").empty()) << "nothing forged was relayed";
    EXPECT_FALSE(server->HasLine("bought soda") || server->HasLine("bought snack")) << "nobody paid for it";
}

TEST_F(GameClientInNamespace, ReportsTheMapsItIsSent)
{
    auto host = std::make_shared<TGameInfo>();
    host->Name = "Host";
    host->IP = "127.0.0.1";
    host->Port = std::atoi(std::getenv(HOST_PORT_VARIABLE));
    ASSERT_EQ(CurrentNetwork().ConnectToServer(host), 0);
    int32_t reported = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (CurrentNetwork().Socket && std::chrono::steady_clock::now() < deadline) {
        Step();
        const TGameState* state = CurrentGameState();
        if (state && state->_mapLoadCOunter != reported) {
            reported = state->_mapLoadCOunter;
            std::printf("LOADED %s\n", CurrentNetwork().LoadedMap.c_str());
            std::fflush(stdout);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// The player process of the turret and mine test: it joins the host and says "READY" once it
// has its avatar, "TURRET uid controller drawn" for a turret placed for a player (with
// "drawn" when it has its picture), "ARMED uid" once a mine's beam has ended, "TRIPPED uid"
// when it trips that mine a second later, and "EXPLODED uid" when the mine has gone.
class MachineWatcherInNamespace : public GameMachineTest {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(GAME_NAMESPACE_VARIABLE) || !std::getenv(MACHINES_PORT_VARIABLE))
            GTEST_SKIP() << "runs only as the player process of the turret and mine test";
        SetUpMachine();
        NetworkConfig().STUN_Hostname = "";
        RegisterWeaponClass();
        RegisterWeaponClasses();
        LoadWeaponDefinitions();
    }
    void TearDown() override
    {
        if (InsideTestNamespace(GAME_NAMESPACE_VARIABLE) && std::getenv(MACHINES_PORT_VARIABLE)) TearDownMachine();
    }
};

TEST_F(MachineWatcherInNamespace, ReportsThePlacedMachinesAndTripsTheMine)
{
    auto host = std::make_shared<TGameInfo>();
    host->Name = "Host";
    host->IP = "127.0.0.1";
    host->Port = std::atoi(std::getenv(MACHINES_PORT_VARIABLE));
    ASSERT_EQ(CurrentNetwork().ConnectToServer(host), 0);
    const auto report = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    bool ready = false, turretSeen = false;
    Ref<TPlaceableProjectile> mine;
    std::chrono::steady_clock::time_point armedAt;
    bool tripped = false, exploded = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (CurrentNetwork().Socket && std::chrono::steady_clock::now() < deadline) {
        Step();
        if (!ready && CurrentNetwork().LocalPlayer) {
            ready = true;
            report("READY");
        }
        EntityList.ForEach([&](const Ref<TEntity>& entity) {
            if (auto turret = std::dynamic_pointer_cast<TTurret>(entity); turret && !turretSeen &&
                turret->_controller != TTurret::SERVER_CONTROLLER) {
                turretSeen = true;
                report("TURRET " + std::to_string(turret->UniqueID) + " " + std::to_string(turret->_controller) +
                       (turret->Image && turret->_turnAnimations[0] ? " drawn" : " blank"));
            }
            if (auto placed = std::dynamic_pointer_cast<TPlaceableProjectile>(entity); placed && !mine &&
                placed->_calculatingBeam == 0 && placed->Disposed == 0) {
                mine = placed;
                armedAt = std::chrono::steady_clock::now();
                report("ARMED " + std::to_string(mine->UniqueID));
            }
        });
        // A moment for the host to look at its own mine first.
        if (mine && !tripped && std::chrono::steady_clock::now() - armedAt > std::chrono::seconds(1)) {
            tripped = true;
            mine->InvokeOnTripped();
            report("TRIPPED " + std::to_string(mine->UniqueID));
        }
        if (mine && !exploded && mine->Disposed == 1) {
            exploded = true;
            report("EXPLODED " + std::to_string(mine->UniqueID));
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}


// The target player process of the shooting test: it joins the server as "Bee" and reports
// "READY" once it has its avatar, "HEALTH n" when the host's snapshots change its health,
// "SAW_SHOT" when it shows another player's shot and "DEAD" when its avatar is killed.
class PlayerTargetInNamespace : public GameMachineTest {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(GAME_NAMESPACE_VARIABLE) || !std::getenv(TARGET_PORT_VARIABLE))
            GTEST_SKIP() << "runs only as the target player of the shooting test";
        SetUpMachine();
        NetworkConfig().STUN_Hostname = "";
        NetworkConfig().Profile_Username = "Bee";
        PrepareShooting();
    }
    void TearDown() override
    {
        if (InsideTestNamespace(GAME_NAMESPACE_VARIABLE) && std::getenv(TARGET_PORT_VARIABLE)) TearDownMachine();
    }
};

// A dedicated server on the start map; this process's player is hurt, walks onto the drink and
// its health rises, onto the shotgun and holds it, and once it has walked out of sight both
// come back after the map's short interval. Then it buys the mounted Uzi with the interact key
// from the shared score.
TEST_F(GameInNamespace, APlayerWalksOntoPickupsThatComeBackOutOfSight)
{
    PrepareShooting();
    std::unique_ptr<TGameServerProcess> server;
    const auto avatar = JoinNewServer(server, {}, "start");
    ASSERT_TRUE(avatar) << "our avatar on the start map";
    TNetwork& session = CurrentNetwork();
    Ref<TPickup> drink, shotgun;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        auto pickup = std::dynamic_pointer_cast<TPickup>(entity);
        if (!pickup || pickup->_mounted != 0) return;
        if (dynamic_cast<TDrinkPickup*>(pickup.get())) drink = pickup;
        if (dynamic_cast<TShotgunPickup*>(pickup.get())) shotgun = pickup;
    });
    ASSERT_TRUE(drink && shotgun) << "the start map's floor drink and shotgun";
    const auto walkTo = [&](float x, float y) {
        avatar->X = avatar->_lastFrameX = x - static_cast<float>(avatar->CollisionBoxX);
        avatar->Y = avatar->_lastFrameY = y - static_cast<float>(avatar->CollisionBoxY);
    };

    avatar->InvokeDamage(40, nullptr, nullptr, -1, -1);
    ASSERT_TRUE(StepUntil([&] { return avatar->_health < 100; })) << "the host hurt our avatar";
    const float hurt = avatar->_health;
    walkTo(drink->_originalX + 2, drink->_originalY + 2);
    ASSERT_TRUE(StepUntil([&] { return avatar->_health > hurt && drink->_isSpawned == 0; }))
        << "health " << avatar->_health << " after " << hurt;
    walkTo(shotgun->_originalX + 2, shotgun->_originalY + 2);
    const auto shotgunWeapon = TWeapon::GetByName("Shotgun");
    ASSERT_TRUE(shotgunWeapon);
    ASSERT_TRUE(StepUntil([&] { return avatar->GetAmmoForWeapon(*shotgunWeapon) > 0 && shotgun->_isSpawned == 0; }))
        << "we hold the shotgun";
    EXPECT_TRUE(server->WaitForLine(") picked up pickup(id:" + std::to_string(drink->UniqueID) + ") of Type TDrinkPickup.",
                                    5000, Step));

    // The far corner of the yard, where neither spot is on our screen.
    walkTo(26 * 16, 18 * 16);
    EXPECT_TRUE(StepUntil([&] { return drink->_isSpawned == 1 && shotgun->_isSpawned == 1; }, REACTION_DEADLINE_MS))
        << "both came back";
    EXPECT_TRUE(server->WaitForLine("Respawned pickup(id:" + std::to_string(shotgun->UniqueID) + ").", REACTION_DEADLINE_MS, Step));

    Ref<TPickup> uzi;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (auto pickup = std::dynamic_pointer_cast<TUziPickup>(entity); pickup && pickup->_mounted == 1) uzi = pickup;
    });
    ASSERT_TRUE(uzi) << "the start map's mounted Uzi";
    TGameState& state = *CurrentGameState();
    const int32_t score = state._score + state._scoreToAdd;
    ASSERT_GE(score, 500);
    walkTo(uzi->X + 2, uzi->Y + 2);
    KeyBindings[INTERACT_KEY_CODE] = "interact";
    PressKeyCode(INTERACT_KEY_CODE);
    const auto uziWeapon = TWeapon::GetByName("Uzi");
    ASSERT_TRUE(uziWeapon);
    const bool bought = StepUntil([&] { return avatar->GetAmmoForWeapon(*uziWeapon) > 0; });
    ReleaseKeyCode(INTERACT_KEY_CODE);
    KeyBindings[INTERACT_KEY_CODE].clear();
    ASSERT_TRUE(bought) << "we hold the Uzi";
    const std::string bought500 = "interacted with object " + std::to_string(uzi->UniqueID) + " at cost of 500";
    EXPECT_TRUE(server->WaitForLine(bought500, REACTION_DEADLINE_MS, Step));
    // A held key buys again after each interaction delay: every purchase is paid once.
    for (int i = 0; i < 300; ++i) Step();
    server->Collect();
    const auto purchases = std::count_if(server->Lines.begin(), server->Lines.end(),
                                         [&](const std::string& line) { return line.find(bought500) != std::string::npos; });
    EXPECT_EQ(std::count_if(server->Lines.begin(), server->Lines.end(),
                            [](const std::string& line) { return line.find("interacted with object") != std::string::npos &&
                                                                 line.find("at cost of 0") == std::string::npos; }),
              purchases)
        << "nothing else in reach was bought";
    EXPECT_TRUE(StepUntil([&] { return state._score + state._scoreToAdd == score - 500 * purchases; }))
        << purchases << " purchases, score " << state._score + state._scoreToAdd << " from " << score;
    session.Close();
}

// A dedicated server on the courtyard with friendly fire; this process is the shooter "Player",
// another process the target "Bee". Bee's own client judges the shooter's hits, the shooter
// sees Bee's health fall through the host, and Bee's death gives one obituary. A Python peer
// then tries to heal and arm its own avatar: the host refuses both.
TEST_F(GameInNamespace, PlayersShootHurtAndKill)
{
    PrepareShooting();
    std::unique_ptr<TGameServerProcess> server;
    const auto shooter = JoinNewServer(server, {"-map", "courtyard", "-friendlyfire", "1"}, "courtyard");
    ASSERT_TRUE(shooter) << "our avatar on the courtyard";
    TNetwork& session = CurrentNetwork();

    setenv(TARGET_PORT_VARIABLE, std::to_string(GAME_PORT).c_str(), 1);
    auto target = TProcess::Create({std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_filter=PlayerTargetInNamespace.*", "--gtest_brief=1"});
    unsetenv(TARGET_PORT_VARIABLE);
    ASSERT_TRUE(target);
    std::string targetOutput;
    const auto step = [&] {
        Step();
        targetOutput += target->ReadAvailableOutput();
    };
    Ref<TPlayer> victim;
    ASSERT_TRUE(PumpUntil([&] {
        for (const auto& player : PlayerList.ToVector())
            if (player != shooter) victim = player;
        return victim && targetOutput.find("READY") != std::string::npos;
    }, step, PROGRAM_START_DEADLINE_MS)) << targetOutput;

    // East of Bee, facing west with the muzzle at the height of Bee's middle; the position
    // reaches the host in packet 14.
    ASSERT_TRUE(shooter->_activeWeapon);
    shooter->X = victim->X + 80;
    shooter->Y = victim->Y + static_cast<float>(victim->BoundingBoxY + victim->BoundingBoxHeight / 2) -
                 shooter->_activeWeapon->Settings_Muzzle_Offset_Y[7];
    shooter->_direction = 7;
    shooter->_lastFrameX = shooter->X;
    shooter->_lastFrameY = shooter->Y;
    const auto settle = std::chrono::steady_clock::now() + std::chrono::seconds(1);
    PumpUntil([&] { return std::chrono::steady_clock::now() > settle; }, step, 2000);

    KeyBindings[FIRE_KEY_CODE] = "fire";
    float lowestSeen = victim->_health;
    const auto started = std::chrono::steady_clock::now();
    const bool killed = PumpUntil([&] {
        // One press every 300 ms: the pistol fires once per press.
        const auto phase = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - started).count() % 300;
        if (phase < 100) PressKeyCode(FIRE_KEY_CODE);
        else ReleaseKeyCode(FIRE_KEY_CODE);
        if (victim->Disposed == 0) lowestSeen = std::min(lowestSeen, victim->_health);
        return victim->Disposed == 1 && targetOutput.find("DEAD") != std::string::npos;
    }, step, 60000);
    ReleaseKeyCode(FIRE_KEY_CODE);
    KeyBindings[FIRE_KEY_CODE].clear();
    ASSERT_TRUE(killed) << targetOutput << "shooter's weapon: "
                        << (shooter->_activeWeapon ? shooter->_activeWeapon->Settings_Name : "none")
                        << ", Bee's health here " << victim->_health;
    EXPECT_LT(lowestSeen, 100) << "the shooter saw Bee's health fall";
    EXPECT_NE(targetOutput.find("SAW_SHOT"), std::string::npos) << "Bee saw the shots";
    EXPECT_NE(targetOutput.find("HEALTH"), std::string::npos) << targetOutput;
    const std::string obituary = "Player killed Bee with a [c=144,238,144]Pistol[/c].";
    ASSERT_TRUE(server->WaitForLine(obituary, REACTION_DEADLINE_MS, step));
    for (int i = 0; i < 200; ++i) step();
    server->Collect();
    EXPECT_EQ(std::count_if(server->Lines.begin(), server->Lines.end(),
                            [&](const std::string& line) { return line.find(obituary) != std::string::npos; }),
              1);
    EXPECT_EQ(std::count_if(server->Lines.begin(), server->Lines.end(),
                            [](const std::string& line) { return line.find("Killed player(id:") != std::string::npos; }),
              1);

    TPythonPeer healer(HEALER_PEER, {std::to_string(GAME_PORT), "4"});
    ASSERT_TRUE(healer.RunUntilDone(step));
    const auto forged = healer.LinesStartingWith("FORGED");
    ASSERT_EQ(forged.size(), 1u);
    const std::string uid = forged[0][1];
    EXPECT_TRUE(server->WaitForLine("world event 7 for entity " + uid, REACTION_DEADLINE_MS, step));
    EXPECT_TRUE(server->WaitForLine("world event 15 for entity " + uid, REACTION_DEADLINE_MS, step));
    EXPECT_FALSE(server->HasLine("regained")) << "no health or armour was given";

    session.Close();
    for (int i = 0; i < 2000 && target->Running(); ++i) step();
    EXPECT_EQ(target->Wait(), 0) << targetOutput;
}

TEST_F(PlayerTargetInNamespace, ReportsWhatHappensToItsAvatar)
{
    auto host = std::make_shared<TGameInfo>();
    host->Name = "Host";
    host->IP = "127.0.0.1";
    host->Port = std::atoi(std::getenv(TARGET_PORT_VARIABLE));
    ASSERT_EQ(CurrentNetwork().ConnectToServer(host), 0);
    const auto report = [](const std::string& line) {
        std::printf("%s\n", line.c_str());
        std::fflush(stdout);
    };
    Ref<TPlayer> avatar;
    int lastHealth = -1;
    bool sawShot = false, dead = false;
    auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (CurrentNetwork().Socket && std::chrono::steady_clock::now() < deadline) {
        Step();
        if (!avatar && CurrentNetwork().LocalPlayer) {
            avatar = std::static_pointer_cast<TPlayer>(CurrentNetwork().LocalPlayer);
            report("READY");
        }
        if (avatar && !dead) {
            const int health = static_cast<int>(avatar->_health);
            if (health != lastHealth) report("HEALTH " + std::to_string(lastHealth = health));
            if (avatar->_dead == 1 || avatar->Disposed == 1) {
                dead = true;
                report("DEAD");
                deadline = std::chrono::steady_clock::now() + std::chrono::seconds(1);  // then leave
            }
        }
        if (!sawShot)
            for (const auto& player : PlayerList.ToVector())
                if (player != avatar && player->_firing == 1) {
                    sawShot = true;
                    report("SAW_SHOT");
                }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

// A dedicated server on the start map, this process a player on it. A Python peer damages and
// destroys every prop with our pistol: the host refuses both events for each prop and relays
// none of them to a watching peer.
TEST_F(GameInNamespace, APeersDamageAndDestructionOfPropsInAnothersNameAreRefused)
{
    PrepareShooting();
    std::unique_ptr<TGameServerProcess> server;
    const auto avatar = JoinNewServer(server, {}, "start");
    ASSERT_TRUE(avatar) << "our avatar on the start map";
    const std::string ours = std::to_string(CurrentNetwork().LocalClient->_id);
    const std::string pistol = std::to_string(TWeapon::GetByName("Pistol")->UniqueID);
    TPythonPeer watcher(INTRUDER_PEER, {std::to_string(GAME_PORT), "watch", PEER_GIVE_UP_SECONDS});
    ASSERT_TRUE(watcher.RunUntilLine("READY", Step)) << "the watcher is in the map";
    TPythonPeer breaker(INTRUDER_PEER, {std::to_string(GAME_PORT), "break", PEER_GIVE_UP_SECONDS, ours, pistol});
    ASSERT_TRUE(breaker.RunUntilDone(Step));
    std::set<std::string> props;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (dynamic_cast<TDestroyable*>(entity.get())) props.insert(std::to_string(entity->UniqueID));
    });
    std::set<std::string> forged;
    for (const auto& words : breaker.LinesStartingWith("FORGED")) forged.insert(words[2]);
    // A prop our turrets' stray shots broke meanwhile is gone here, yet was forged.
    EXPECT_TRUE(std::includes(forged.begin(), forged.end(), props.begin(), props.end())) << "every prop of the start map";
    EXPECT_EQ(forged.size(), 4u);
    for (const auto& uid : forged) {
        EXPECT_TRUE(server->WaitForLine("world event 3 for entity " + uid, REACTION_DEADLINE_MS, Step)) << uid;
        EXPECT_TRUE(server->WaitForLine("world event 4 for entity " + uid, REACTION_DEADLINE_MS, Step)) << uid;
    }
    watcher.TellToLeave();
    ASSERT_TRUE(watcher.RunUntilDone(Step));
    // What the host itself does to a prop (its turrets' shots) has no owner; ours never came.
    for (const auto& event : watcher.LinesStartingWith("EVENT"))
        EXPECT_NE(event[3], ours) << "relayed: event " << event[1] << " for " << event[2];
    CurrentNetwork().Close();
}

// The one entity of the class that no map placed (map objects have names).
template <class T>
Ref<T> PlacedOne()
{
    Ref<T> found;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (auto typed = std::dynamic_pointer_cast<T>(entity); typed && typed->Name.empty()) found = typed;
    });
    return found;
}

// This process hosts the start map; a player in another process joins. The host puts a turret
// down for that player and a trip mine on the north wall: both show on the player, and when
// the player trips the mine, it explodes there and on the host, which never tripped it itself.
TEST_F(GameInNamespace, APlacedTurretAndMineShowOnBothMachinesAndThePlayersTripExplodesOnBoth)
{
    PrepareShooting();
    ASSERT_TRUE(HostTheStartMap());
    TNetwork& session = CurrentNetwork();

    setenv(MACHINES_PORT_VARIABLE, std::to_string(GAME_PORT).c_str(), 1);
    auto player = TProcess::Create({std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_filter=MachineWatcherInNamespace.*", "--gtest_brief=1"});
    unsetenv(MACHINES_PORT_VARIABLE);
    ASSERT_TRUE(player);
    std::string playerOutput;
    const auto hostStep = [&] {
        Step();
        playerOutput += player->ReadAvailableOutput();
    };
    const auto said = [&](const std::string& line) { return playerOutput.find(line + "\n") != std::string::npos; };
    ASSERT_TRUE(PumpUntil([&] {
        const auto participant = session.ClientList.First();
        return participant && participant->_player && said("READY");
    }, hostStep, PROGRAM_START_DEADLINE_MS)) << "the player joined and spawned\n" << playerOutput;
    const auto participant = session.ClientList.First();
    const auto avatar = participant->_player;

    const auto turretWeapon = TWeapon::GetByName("Turret");
    const auto mineWeapon = TWeapon::GetByName("Tripmine");
    ASSERT_TRUE(turretWeapon && mineWeapon);
    ASSERT_EQ(turretWeapon->PlaceObject(avatar->X + 30, avatar->Y + 30, avatar->LayerIndex, 0, avatar,
                                        participant->_id, 1.0f, nullptr), 1);
    // Against the north wall at the yard's west end, the beam running south.
    ASSERT_EQ(mineWeapon->PlaceObject(54, 22, avatar->LayerIndex, 180, avatar, participant->_id, 1.0f, nullptr), 1);
    const auto turret = PlacedOne<TTurret>();
    const auto mine = PlacedOne<TPlaceableProjectile>();
    ASSERT_TRUE(turret && mine);
    const std::string turretUID = std::to_string(turret->UniqueID), mineUID = std::to_string(mine->UniqueID);

    EXPECT_TRUE(PumpUntil([&] { return said("TURRET " + turretUID + " " + std::to_string(participant->_id) + " drawn"); },
                          hostStep, REACTION_DEADLINE_MS))
        << "the player sees our turret, its own, with its picture\n" << playerOutput;
    ASSERT_TRUE(PumpUntil([&] { return said("ARMED " + mineUID); }, hostStep, REACTION_DEADLINE_MS))
        << "the player sees the mine's beam\n" << playerOutput;
    EXPECT_EQ(std::make_tuple(mine->_tripped, mine->Disposed), std::make_tuple(0, 0)) << "nobody tripped it here";
    ASSERT_TRUE(PumpUntil([&] { return said("TRIPPED " + mineUID); }, hostStep, REACTION_DEADLINE_MS)) << playerOutput;
    EXPECT_TRUE(PumpUntil([&] { return mine->Disposed == 1; }, hostStep, REACTION_DEADLINE_MS)) << "it exploded on the host";
    EXPECT_TRUE(PumpUntil([&] { return said("EXPLODED " + mineUID); }, hostStep, REACTION_DEADLINE_MS)) << playerOutput;
    EXPECT_EQ(turret->Disposed, 0);

    session.Close();
    for (int i = 0; i < 2000 && player->Running(); ++i) hostStep();
    EXPECT_EQ(player->Wait(), 0) << playerOutput;
}

}  // namespace
