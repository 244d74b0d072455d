#pragma once
// This test program as one machine of a game across processes, inside a network namespace of
// the test's own that holds only loopback: the classes, the game's data, the session's and the
// gameplay's services and an in-game state of its own; with stund, the master and a dedicated
// `drovask -server 1` when it joins one.
#include "engine/core/engine_services.h"
#include "engine/log_capture.h"
#include "engine/core/game_engine.h"
#include "engine/core/loop_scheduler.h"
#include "engine/game_ini_file.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "engine/ini_classes.h"
#include "engine/pak_classes.h"
#include "engine/pak_file_api.h"
#include "engine/pak_stream_factory.h"
#include "frontend/profile/profile.h"
#include "game/game_classes.h"
#include "game/dynamic_paths.h"
#include "game/game_mode.h"
#include "game/game_state.h"
#include "game/gameplay_wiring.h"
#include "game/network_entity.h"
#include "game/objective.h"
#include "game/player.h"
#include "game/restore_pickups.h"
#include "game/weapon_pickups.h"
#include "game/zombies/zombie.h"
#include "net/game_info.h"
#include "net/master_client_services.h"
#include "net/master_messages.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/network_entity_snapshot.h"
#include "net/participant_profile.h"
#include "net/pumping_wait.h"
#include "platform/clock.h"
#include "net/session_wiring.h"
#include "platform/reflection.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_session_services.h"
#include "script/natives/script_natives.h"
#include "script/script_thread.h"
#include "script/virtual_machine.h"
#include "support/game_machine.h"
#include "support/game_server_process.h"
#include "support/master_process.h"
#include "support/namespace_rerun.h"
#include "support/python_peer.h"
#include "support/deadlines.h"
#include "support/stun_server.h"
#include "support/temp_dir.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "world/objects/world_object_classes.h"
#include "world/world_classes.h"
#include "world/weapons/weapon.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"
#include "world/world_services.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>


inline constexpr const char* GAME_NAMESPACE_VARIABLE = "DROVASK_GAME_NAMESPACE";
// Set for the player process that a host in a test starts: the host's port.
inline constexpr const char* HOST_PORT_VARIABLE = "DROVASK_GAME_HOST_PORT";
inline constexpr int GAME_PORT = 12345;
inline constexpr int STUN_PORT = 3478;
// A dedicated server's start includes the port-mapping discovery and the NAT tests.
inline constexpr int SERVER_START_TIMEOUT = PROGRAM_START_DEADLINE_MS;
inline const std::string OBSERVER_PEER = DROVASK_TEST_DATA_DIR "/game_peer/observer.py";
// The key codes tests bind to "fire" and "interact".
inline constexpr int FIRE_KEY_CODE = 70;
inline constexpr int INTERACT_KEY_CODE = 69;

// This process as one machine of a game: the classes, the game's data, the session's and the
// gameplay's services, and an in-game state of its own.
class GameMachineTest : public testing::Test {
protected:
    void SetUpMachine()
    {
        gameData_ = SetUpGameMachine(GameDataArchive());
        auto& master = MasterClientServices();
        master.GameName = [] { return std::string("Drovask"); };
        master.Username = [] { return std::string("Player"); };
        master.PumpEvents = PumpSocketsAndWindow;
        NetworkConfig().Profile_Username = "Player";
        std::make_shared<TGameState>()->Activate();
    }
    void TearDownMachine()
    {
        CurrentNetwork().Close();
        if (GameEngine && GameEngine->_state) GameEngine->_state->Deactivate();
        GameEngine.reset();
        ParticipantProfileServices() = TParticipantProfileServices{};
        NativeGameState().InGame = nullptr;
    }

    static std::string GameDataArchive()
    {
        return (std::filesystem::path(DROVASK_GAME_EXE).parent_path() / "data" / "game.dat").string();
    }
    // Our machine's main loop: sockets, the session, then the in-game tick, and a player's
    // camera with its overlay drawn on the null device (a queued fade starts there, and it
    // times a teleport).
    static void Step()
    {
        PumpNetwork();
        if (TGameState* state = CurrentGameState()) state->Update();
        if (!CurrentNetwork().IsServer()) {
            UpdateCamera();
            RenderCamera();
        }
        RestAfterPass();
    }
    // A pass of this machine ends with the millisecond's rest the game's main loop takes: the
    // other processes answer no sooner for faster polling, which only cost this one CPU time.
    static void RestAfterPass() { std::this_thread::sleep_for(std::chrono::milliseconds(1)); }
    static void PumpNetwork()
    {
        ENet_UpdateSockets();
        CurrentNetwork().Update();
    }
    // Whether the world's next update is due at the game's update rate (System:Ups), as the
    // program's main loop times them: lateness is dropped, not caught up. A machine that
    // updates only then, and pumps the network between, runs as a program; one that updated
    // every pass ran its world several times faster than any game, and a player process of a
    // test spent most of its CPU on those extra updates.
    static bool UpdateDue()
    {
        static int64_t next = 0;
        const int64_t now = MilliSecs();
        if (now < next) return false;
        const int64_t interval = 1000 / TLoopScheduler::ClampRate(NetworkConfig().System_UPS);
        const int64_t late = now - next;
        next = now + interval - (late > interval ? 0 : late);
        return true;
    }
    static bool StepUntil(const std::function<bool()>& condition, int timeoutMs = REACTION_DEADLINE_MS)
    {
        return PumpUntil(condition, Step, timeoutMs);
    }

    // Class and unique id of every networked entity here.
    static std::set<std::string> NetworkedEntities()
    {
        std::set<std::string> found;
        EntityList.ForEach([&](const Ref<TEntity>& entity) {
            if (AsGameNetworkEntity(entity.get())) found.insert(TypeIdOf(*entity)->Name() + " " + std::to_string(entity->UniqueID));
        });
        return found;
    }
    // A synchronised value as the peer prints it.
    static std::string PeerValue(const TRuntimeValue& value)
    {
        switch (value.DataType) {
        case TDataType::Int: return "int " + std::to_string(value.IntegerValue);
        case TDataType::Float: return "float";
        case TDataType::String: {
            std::string text = value.ToString();
            std::replace(text.begin(), text.end(), ' ', '_');
            return "text " + text;
        }
        default: return "null";
        }
    }

    std::shared_ptr<TPakFile> gameData_;
};

// Inside: stund, the master, and this process as a player or a host.
class GameInNamespace : public GameMachineTest {
protected:
    void SetUp() override
    {
        if (!InsideTestNamespace(GAME_NAMESPACE_VARIABLE)) GTEST_SKIP() << "runs only inside the namespace its outer test makes";
        SetUpMachine();
        ASSERT_TRUE(stun_.Start(STUN_PORT, STUN_PORT + 1)) << "stund";
        ASSERT_TRUE(master_.Started());
        TGameINIFile& config = NetworkConfig();
        config.STUN_Hostname = "127.0.0.1";
        config.STUN_Port = STUN_PORT;
        ASSERT_EQ(TGameInfo::Connect("127.0.0.1", master_.Port), 1);
        TGameInfo::RegisterClient();
    }
    void TearDown() override
    {
        if (!InsideTestNamespace(GAME_NAMESPACE_VARIABLE)) return;
        TearDownMachine();
        TGameInfo::Disconnect();
    }

    // program: the game in a program folder of the test's own, else the built one.
    std::unique_ptr<TGameServerProcess> StartServer(const std::vector<std::string>& extraSwitches = {},
                                                    const std::string& program = DROVASK_GAME_EXE)
    {
        const std::string home = (temp_.Path() / "home").string();
        std::filesystem::create_directories(home);
        std::vector<std::string> switches{"-log", "1", "-msthost", "127.0.0.1", "-mstport", std::to_string(master_.Port),
                                          "-port", std::to_string(GAME_PORT), "-stunhost", "127.0.0.1", "-stunport",
                                          std::to_string(STUN_PORT), "-servername", "Objective Yard"};
        switches.insert(switches.end(), extraSwitches.begin(), extraSwitches.end());
        return std::make_unique<TGameServerProcess>(home, switches, program);
    }
    // Starts a dedicated server with the switches and joins it as this process's player once the
    // master lists it; our avatar on the named map, or null.
    Ref<TPlayer> JoinNewServer(std::unique_ptr<TGameServerProcess>& server, const std::vector<std::string>& switches,
                               const std::string& map, const std::string& program = DROVASK_GAME_EXE)
    {
        server = StartServer(switches, program);
        if (!server->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT)) return nullptr;
        const auto listed = ListedServer();
        EXPECT_TRUE(listed) << "the master lists the server; the server's last lines:\n" << server->LastLines(60);
        if (!listed || CurrentNetwork().ConnectToServer(listed) != 0) return nullptr;
        TNetwork& session = CurrentNetwork();
        if (!StepUntil([&] { return session.LoadedMap == map && session.LocalPlayer; }, PROGRAM_START_DEADLINE_MS)) {
            ADD_FAILURE() << "joined, on map '" << session.LoadedMap << "' " << (session.LocalPlayer ? "with" : "without")
                          << " an avatar; the server's last lines:\n" << server->LastLines(60);
            return nullptr;
        }
        return std::static_pointer_cast<TPlayer>(session.LocalPlayer);
    }
    // This process hosts the start map on the game port; the map loads when the first player
    // joins.
    static bool HostTheStartMap()
    {
        TGameINIFile& config = NetworkConfig();
        config.Game_Port = GAME_PORT;
        config.Game_StartMap = "start";
        return CurrentNetwork().Listen() == 1;
    }
    // The server as the master lists it, once it is there.
    std::shared_ptr<TGameInfo> ListedServer() { return ListedGameNamed("Objective Yard"); }
    TTempDir temp_;
    StunServer stun_;
    TMasterProcess master_{(temp_.Path() / "master.db").string()};
};

// The shipped map (its name in the game's data, as "start") saved as the file once edit has
// changed it; the file's path. What the load placed is gone again afterwards.
inline std::string ShippedMapSavedAs(const std::string& shipped, const std::filesystem::path& file,
                                     const std::function<void(TMap&)>& edit)
{
    auto map = CreateMap();
    EXPECT_EQ(map->Load("pak::Bin\\Maps\\" + shipped + ".map"), 1) << shipped;
    edit(*map);
    std::filesystem::create_directories(file.parent_path());
    EXPECT_EQ(map->Save(file.string()), 1) << file;
    map->Dispose();
    while (!EntityList.IsEmpty())
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
    return file.string();
}

// Players hold the shipped weapons.
inline void LoadShippedWeapons()
{
    RegisterWeaponClass();
    RegisterWeaponClasses();
    LoadWeaponDefinitions();
}
// Players hold the shipped weapons and hurt each other (the host's setting, which every player
// of the test takes too).
inline void PrepareShooting()
{
    LoadShippedWeapons();
    NetworkConfig().Game_FriendlyFire = 1;
    GameEngine->OriginalFriendlyFire = 1;
    WorldServices().FriendlyFire = 1;
}

// Set for a witness player process: the port of the game it joins, and its name.
inline constexpr const char* WITNESS_PORT_VARIABLE = "DROVASK_WITNESS_PORT";
inline constexpr const char* WITNESS_NAME_VARIABLE = "DROVASK_WITNESS_NAME";
// And how many seconds it plays at most.
inline constexpr const char* WITNESS_SECONDS_VARIABLE = "DROVASK_WITNESS_SECONDS";
// And the file its profile autosaves to (none when not set).
inline constexpr const char* WITNESS_PROFILE_VARIABLE = "DROVASK_WITNESS_PROFILE";
// And the file its log goes to, whose lines then come on its output too, among its reports
// (no log when not set).
inline constexpr const char* WITNESS_LOG_VARIABLE = "DROVASK_WITNESS_LOG";
// And a map file outside the game that it plays when the host names it, as a game started with
// "-map" and the file does (none when not set).
inline constexpr const char* WITNESS_MAP_VARIABLE = "DROVASK_WITNESS_MAP";

// Another player in a process of its own (this program again, as WitnessPlayerInNamespace): it
// joins 127.0.0.1:port under the name, reports what its machine shows as lines and obeys the
// commands written to it (both listed in witness_player_test.cpp).
class TWitnessPlayer : public TProcessLines {
public:
    TWitnessPlayer(int port, const std::string& name, int seconds = 120, const std::string& profileFile = "",
                   const std::string& logFile = "", const std::string& mapFile = "")
    {
        setenv(WITNESS_PORT_VARIABLE, std::to_string(port).c_str(), 1);
        setenv(WITNESS_NAME_VARIABLE, name.c_str(), 1);
        setenv(WITNESS_SECONDS_VARIABLE, std::to_string(seconds).c_str(), 1);
        if (!profileFile.empty()) setenv(WITNESS_PROFILE_VARIABLE, profileFile.c_str(), 1);
        if (!logFile.empty()) setenv(WITNESS_LOG_VARIABLE, logFile.c_str(), 1);
        if (!mapFile.empty()) setenv(WITNESS_MAP_VARIABLE, mapFile.c_str(), 1);
        Process = TProcess::Create({std::filesystem::read_symlink("/proc/self/exe").string(),
                                    "--gtest_filter=WitnessPlayerInNamespace.*", "--gtest_brief=1"});
        unsetenv(WITNESS_PORT_VARIABLE);
        unsetenv(WITNESS_NAME_VARIABLE);
        unsetenv(WITNESS_SECONDS_VARIABLE);
        unsetenv(WITNESS_PROFILE_VARIABLE);
        unsetenv(WITNESS_LOG_VARIABLE);
        unsetenv(WITNESS_MAP_VARIABLE);
    }
    ~TWitnessPlayer()
    {
        if (Process) Process->Terminate();
    }
    void Command(const std::string& line) { Process->WriteInput(line + "\n"); }
    // What follows the key in the last line that starts with it; empty when none does.
    std::string Last(const std::string& key)
    {
        Collect();
        for (auto line = Lines.rbegin(); line != Lines.rend(); ++line)
            if (line->rfind(key + " ", 0) == 0) return line->substr(key.size() + 1);
        return "";
    }
    std::size_t Count(const std::string& line)
    {
        Collect();
        return static_cast<std::size_t>(std::count(Lines.begin(), Lines.end(), line));
    }
    std::string Output()
    {
        Collect();
        std::string all;
        for (const auto& line : Lines) all += line + "\n";
        return all;
    }
    // It leaves the game and ends; its exit status, or -1 when it does not end in time.
    int Leave(const std::function<void()>& step)
    {
        Command("LEAVE");
        for (int i = 0; i < 5000 && Process->Running(); ++i) {
            step();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return Process->Running() ? -1 : Process->Wait();
    }
};

// Puts an avatar's collision box centre at (x, y), where it stands still.
inline void PlaceAvatarCentre(TEntity& avatar, float x, float y)
{
    avatar.X = x - static_cast<float>(avatar.CollisionBoxX + avatar.CollisionBoxWidth / 2);
    avatar.Y = y - static_cast<float>(avatar.CollisionBoxY + avatar.CollisionBoxHeight / 2);
    if (auto* player = dynamic_cast<TPlayer*>(&avatar)) {
        player->_lastFrameX = player->X;
        player->_lastFrameY = player->Y;
    }
}
inline void CollisionCentre(const TEntity& entity, float& x, float& y)
{
    x = entity.X + static_cast<float>(entity.CollisionBoxX + entity.CollisionBoxWidth / 2);
    y = entity.Y + static_cast<float>(entity.CollisionBoxY + entity.CollisionBoxHeight / 2);
}
// Onto the collision box centre of the entity of that name; false when there is none.
inline bool PlaceAvatarOn(TEntity& avatar, const std::string& name)
{
    const auto target = TEntity::EntityByName(name);
    if (!target) return false;
    float x = 0, y = 0;
    CollisionCentre(*target, x, y);
    PlaceAvatarCentre(avatar, x, y);
    avatar.LayerIndex = target->LayerIndex;
    return true;
}

// What this machine shows of the game as one line, to compare machines: the shared score, the
// game mode's synchronised values, the objectives with the current one, and each live avatar
// (owner id, health, collision box centre) in owner order.
inline std::string ShownGameLine()
{
    std::string line;
    const TGameState* state = CurrentGameState();
    if (!state) return line;
    line = "score " + std::to_string(state->_score + state->_scoreToAdd);
    if (state->_gameMode && state->_gameMode->_scriptThread)
        for (const char* name : {"Wave", "WaveState", "WaveSize", "ZombiesLeft"})
            if (auto* value = state->_gameMode->_scriptThread->GetVariable(name))
                line += std::string(" ") + name + " " + value->ToString();
    int32_t index = 0, current = -1;
    for (const auto& objective : ObjectiveList.ToVector()) {
        if (objective == state->_currentObjective) current = index;
        std::string text = objective->Description;
        std::replace(text.begin(), text.end(), ' ', '_');
        line += " objective " + text;
        ++index;
    }
    line += " current " + std::to_string(current);
    std::vector<std::pair<int32_t, std::string>> avatars;
    for (const auto& player : PlayerList.ToVector()) {
        if (player->Disposed || player->_dead) continue;
        float x = 0, y = 0;
        CollisionCentre(*player, x, y);
        avatars.emplace_back(player->_clientID, " player " + std::to_string(player->_clientID) + " health " +
                                                    std::to_string(static_cast<int>(std::lround(player->_health))) +
                                                    " at " + std::to_string(static_cast<int>(std::lround(x))) + "," +
                                                    std::to_string(static_cast<int>(std::lround(y))));
    }
    std::sort(avatars.begin(), avatars.end());
    for (const auto& avatar : avatars) line += avatar.second;
    return line;
}

// The live zombies this machine shows, each as " uid x y" (its collision box centre), in unique
// id order.
inline std::string ShownZombies()
{
    std::map<int32_t, std::string> zombies;
    for (const auto& zombie : ZombieList.ToVector()) {
        if (zombie->Disposed || zombie->_dead) continue;
        float x = 0, y = 0;
        CollisionCentre(*zombie, x, y);
        zombies[zombie->UniqueID] = " " + std::to_string(zombie->UniqueID) + " " + std::to_string(std::lround(x)) + " " +
                                    std::to_string(std::lround(y));
    }
    std::string line;
    for (const auto& [uid, words] : zombies) line += words;
    return line;
}

// No zombie here slashes for the next second (each one's next slash is put off): an avatar this
// machine judges the blows on takes none meanwhile.
inline void PutOffZombieSlashes()
{
    const int64_t later = MilliSecs() + 1000;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (auto* zombie = dynamic_cast<TZombie*>(entity.get())) zombie->_slashTimer = later;
    });
}

// The "x y" of the entity's collision box centre, as GOTOXY takes it.
inline std::string CentreWords(const TEntity& entity)
{
    float x = 0, y = 0;
    CollisionCentre(entity, x, y);
    return std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y));
}
template <class T>
Ref<T> Named(const std::string& name)
{
    return std::dynamic_pointer_cast<T>(TEntity::EntityByName(name));
}
// The entities of the class that live here.
template <class T>
std::vector<Ref<T>> LiveEntitiesOf()
{
    std::vector<Ref<T>> found;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (auto typed = std::dynamic_pointer_cast<T>(entity); typed && typed->Disposed == 0) found.push_back(typed);
    });
    return found;
}

// A player's own client judging a killing shot of its pistol at each zombie that comes within
// reach of its avatar. It keeps a test's player alive through a long stay among zombies (the
// server ends a player once their blows have used up its health) without the test having to
// aim: the zombies die before they strike, and before a server turret shoots at them past the
// avatar (its shots hurt players).
class TZombieGuard {
public:
    void Update(const TPlayer& avatar)
    {
        const auto& local = CurrentNetwork().LocalClient;
        if (!Enabled || !local || avatar._dead == 1) return;
        if (!weapon_) {
            const auto pistol = TWeapon::GetByName("Pistol");
            if (!pistol) return;
            weapon_ = pistol->Copy();
            weapon_->Owner = local;
        }
        float x = 0, y = 0;
        CollisionCentre(avatar, x, y);
        for (const auto& zombie : LiveEntitiesOf<TZombie>()) {
            float zx = 0, zy = 0;
            CollisionCentre(*zombie, zx, zy);
            // Whatever health it has: a client may not have been told it yet.
            if (zombie->_dead == 0 && std::hypot(zx - x, zy - y) <= Reach)
                zombie->InvokeDamage(std::max(zombie->_health, zombie->_maxHealth) + 1, 0, weapon_, 0, -1.0f, -1.0f);
        }
    }
    bool Enabled = false;
    // From the avatar's collision centre to a zombie's, in pixels.
    float Reach = 160;

private:
    std::shared_ptr<TWeapon> weapon_;
};
