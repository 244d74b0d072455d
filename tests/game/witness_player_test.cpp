// The witness player process of the cross-process game tests (TWitnessPlayer starts it): it
// joins the game at 127.0.0.1 on the port it is given and reports, one line each, what its own
// machine shows as it changes:
//   READY                      its first avatar is there
//   AVATAR x y                 a new avatar of its own (a spawn or respawn), its centre
//   DEAD                       its avatar died
//   LOADED name                a map it loaded
//   ZOMBIE uid / ZOMBIE_GONE uid, COIN uid / COIN_GONE uid
//   SCORE n                    the shared score it shows
//   DOOR name locked, TRIGGER name count, SWITCH name active
//   MESSAGE state              its message box's state
//   CHECKPOINT uid             the spawn chamber the game state names as checkpoint (-1: none)
// and obeys the lines written to it:
//   GOTO name [dx dy]          its avatar onto the named entity's centre, or that far beside it
//   GOTOXY x y                 its avatar's centre to (x, y)
//   PRESS action / RELEASE action
//   HURT amount                its own client judges a hit on its avatar (other blows, a zombie's,
//                              never end it: its health is made full again after each update)
//   LEAVE                      it leaves the game and ends
#include "game/objects/coin.h"
#include "game/objects/door.h"
#include "game/objects/switch.h"
#include "game/objects/trigger.h"
#include "game_process_test.h"

#include <poll.h>
#include <unistd.h>

#include <map>
#include <sstream>

namespace {

class WitnessPlayerInNamespace : public GameMachineTest {
protected:
    void SetUp() override
    {
        if (!Wanted()) GTEST_SKIP() << "runs only as a witness player of a cross-process test";
        SetUpMachine();
        NetworkConfig().STUN_Hostname = "";
        NetworkConfig().Profile_Username = std::getenv(WITNESS_NAME_VARIABLE);
        PrepareShooting();
    }
    void TearDown() override
    {
        if (Wanted()) TearDownMachine();
    }
    static bool Wanted()
    {
        return InsideTestNamespace(GAME_NAMESPACE_VARIABLE) && std::getenv(WITNESS_PORT_VARIABLE) &&
               std::getenv(WITNESS_NAME_VARIABLE);
    }
};

void Report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The whole lines written to us so far, without waiting.
std::vector<std::string> ReadCommands(std::string& pending)
{
    pollfd input{STDIN_FILENO, POLLIN, 0};
    char buffer[512];
    while (poll(&input, 1, 0) == 1 && (input.revents & POLLIN)) {
        const ssize_t got = read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) break;
        pending.append(buffer, static_cast<std::size_t>(got));
    }
    std::vector<std::string> lines;
    for (std::size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
        lines.push_back(pending.substr(0, end));
    return lines;
}

// Reports each keyed value when it first shows or changes.
class TChangeReporter {
public:
    void Note(const std::string& key, const std::string& value)
    {
        auto [known, fresh] = values_.try_emplace(key, value);
        if (!fresh && known->second == value) return;
        known->second = value;
        Report(key + " " + value);
    }
    // Entities of one kind by unique id: "KIND uid" when one appears, "KIND_GONE uid" when it goes.
    void NoteSet(const std::string& kind, const std::set<int32_t>& present)
    {
        auto& known = sets_[kind];
        for (const int32_t uid : present)
            if (known.insert(uid).second) Report(kind + " " + std::to_string(uid));
        for (auto uid = known.begin(); uid != known.end();) {
            if (present.count(*uid)) {
                ++uid;
                continue;
            }
            Report(kind + "_GONE " + std::to_string(*uid));
            uid = known.erase(uid);
        }
    }

private:
    std::map<std::string, std::string> values_;
    std::map<std::string, std::set<int32_t>> sets_;
};

void ReportWhatIsShown(TChangeReporter& reporter)
{
    std::set<int32_t> zombies, coins;
    const auto& isZombie = WorldServices().IsZombie;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (entity->Disposed) return;
        if (isZombie && isZombie(*entity)) zombies.insert(entity->UniqueID);
        if (dynamic_cast<TCoin*>(entity.get())) coins.insert(entity->UniqueID);
        if (const auto* door = dynamic_cast<TDoor*>(entity.get()))
            reporter.Note("DOOR " + door->Name, std::to_string(door->_locked));
        if (const auto* trigger = dynamic_cast<TTrigger*>(entity.get()))
            reporter.Note("TRIGGER " + trigger->Name, std::to_string(trigger->_triggerCount));
        if (const auto* lever = dynamic_cast<TSwitch*>(entity.get()))
            reporter.Note("SWITCH " + lever->Name, std::to_string(lever->_active));
    });
    reporter.NoteSet("ZOMBIE", zombies);
    reporter.NoteSet("COIN", coins);
    if (const TGameState* state = CurrentGameState()) {
        reporter.Note("SCORE", std::to_string(state->_score + state->_scoreToAdd));
        reporter.Note("MESSAGE", std::to_string(state->_messageBoxState));
        const auto chamber = state->_checkpointSpawnChamber.lock();
        reporter.Note("CHECKPOINT", std::to_string(chamber ? chamber->UniqueID : -1));
    }
}

void Obey(const std::string& command, const Ref<TPlayer>& avatar, bool& leaving)
{
    std::istringstream words(command);
    std::string verb, name;
    words >> verb;
    if (verb == "GOTO" || verb == "PRESS" || verb == "RELEASE") words >> name;
    float x = 0, y = 0;
    const bool numbers = static_cast<bool>(words >> x >> y);
    if (verb == "LEAVE") leaving = true;
    if (verb == "PRESS" || verb == "RELEASE") {
        const int code = name == "fire" ? FIRE_KEY_CODE : INTERACT_KEY_CODE;
        KeyBindings[code] = name;
        if (verb == "PRESS") PressKeyCode(code);
        else ReleaseKeyCode(code);
    }
    if (!avatar) return;
    if (verb == "GOTO" && PlaceAvatarOn(*avatar, name) && numbers) {
        float cx = 0, cy = 0;
        CollisionCentre(*avatar, cx, cy);
        PlaceAvatarCentre(*avatar, cx + x, cy + y);
    }
    if (verb == "GOTOXY" && numbers) PlaceAvatarCentre(*avatar, x, y);
    if (verb == "HURT") avatar->InvokeDamage(x, nullptr, nullptr, -1, -1);
}

TEST_F(WitnessPlayerInNamespace, ReportsWhatItsMachineShows)
{
    auto host = std::make_shared<TGameInfo>();
    host->Name = "Host";
    host->IP = "127.0.0.1";
    host->Port = std::atoi(std::getenv(WITNESS_PORT_VARIABLE));
    ASSERT_EQ(CurrentNetwork().ConnectToServer(host), 0);
    TChangeReporter reporter;
    Ref<TPlayer> avatar;
    std::string pending;
    int32_t mapsLoaded = 0;
    bool leaving = false, dead = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    while (CurrentNetwork().Socket && !leaving && std::chrono::steady_clock::now() < deadline) {
        Step();
        TNetwork& session = CurrentNetwork();
        if (const TGameState* state = CurrentGameState(); state && state->_mapLoadCOunter != mapsLoaded) {
            mapsLoaded = state->_mapLoadCOunter;
            Report("LOADED " + session.LoadedMap);
        }
        if (session.LocalPlayer && session.LocalPlayer != avatar) {
            if (!avatar) Report("READY");
            avatar = std::static_pointer_cast<TPlayer>(session.LocalPlayer);
            float x = 0, y = 0;
            CollisionCentre(*avatar, x, y);
            Report("AVATAR " + std::to_string(static_cast<int>(x)) + " " + std::to_string(static_cast<int>(y)));
            dead = false;
        }
        if (avatar && !dead && (avatar->_dead == 1 || avatar->Disposed == 1)) {
            dead = true;
            Report("DEAD");
        }
        // Zombies' blows (this client judges them) do not end it; only HURT beyond its health does.
        if (avatar && !dead) avatar->_health = avatar->_maxHealth;
        ReportWhatIsShown(reporter);
        for (const auto& command : ReadCommands(pending)) Obey(command, avatar, leaving);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    CurrentNetwork().Close();
}

}  // namespace
