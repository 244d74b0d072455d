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
//   WAVE n state left          the wave game mode's wave, its state and the zombies it has left
//   XP n                       the experience its player earned in this game
//   CHEST name unlocked        a chest's opened state
//   SURVIVOR uid / SURVIVOR_GONE uid, FOLLOWS uid following
//   TURRET uid controller ready|fired   a turret, its owner and whether it has shot yet
//   BUFF class                 its avatar's buff ("none" without one)
//   INVENTORY mine others      the shared inventory's items its avatar holds and others hold
//   PANEL state                the state of the in-game panel on its screen ("none" without one)
//   CARRIED uid spawned        a key, keycard or bag pickup and whether it lies on the floor
//   COINS n                    its profile's coins
//   MESSAGE_BOX title: text    a message box the menus show
//   MENU                       it left the game for the main menu (the session closed under it)
// and obeys the lines written to it:
//   GOTO name [dx dy]          its avatar onto the named entity's centre, or that far beside it
//   GOTOXY x y                 its avatar's centre to (x, y)
//   PRESS action / RELEASE action
//   HURT amount                its own client judges a hit on its avatar (other blows, a zombie's,
//                              never end it here: its health is made full again after each update;
//                              the server still ends it once they have used up the health it keeps)
//   GUARD on|off               its client shoots the zombies that come near its avatar (TZombieGuard)
//   LEAVE                      it leaves the game and ends
//   BOT on|off                 the built-in movement bot and aimbot drive its avatar (which from
//                              then on takes the zombies' blows, down to 40 health), or stop
//   WALK name                  the movement bot walks its avatar to the named entity along the
//                              map's path; "ARRIVED name" when it got there, "NO_PATH name" if none
//   SHOW                       "SHOWN" and the line ShownGameLine gives of its machine, then
//                              "SHOWN_END"
//   ZOMBIES                    "ZOMBIES_AT" and each live zombie it shows as "uid x y" (its centre)
//   TAKE class                 its avatar onto the first pickup of the class that lies on the floor
//   WORLD                      "WORLD uid line" for each networked entity (NetworkedWorld), then
//                              "WORLD_END"
//   LATE                       "LATE records events": how many records and events that came
//                              before their entity's creation its session handed over
// It plays for DROVASK_WITNESS_SECONDS (120 when not set) at most, and says "TIME_UP" when that
// ended its play. With DROVASK_WITNESS_PROFILE set, its profile autosaves to that file, as the
// program's does; with DROVASK_WITNESS_LOG set, it logs to that file and so among its reports;
// with DROVASK_WITNESS_MAP set, it plays that map file when the host names it.
#include "engine/log.h"
#include "engine/states/main_menu_state.h"
#include "game/buffs.h"
#include "game/carried_pickups.h"
#include "game/in_game_ui.h"
#include "game/objects/chest.h"
#include "game/objects/coin.h"
#include "game/objects/door.h"
#include "game/objects/survivor.h"
#include "game/objects/switch.h"
#include "game/objects/trigger.h"
#include "frontend/profile/profile_classes.h"
#include "game/profile_services.h"
#include "world/map_functions.h"
#include "world/objects/object_services.h"
#include "game/objects/turret.h"
#include "game_process_test.h"
#include "networked_world_lines.h"
#include "net/world_snapshot.h"
#include "own_body_left_out.h"
#include "support/driver_lines.h"

#include <map>
#include <sstream>

namespace {

void Report(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

// The damage this client has judged on its own avatars so far (the profile's statistic of it).
float& DamageJudgedHere()
{
    static float judged = 0;
    return judged;
}

class WitnessPlayerInNamespace : public GameMachineTest {
protected:
    void SetUp() override
    {
        if (!Wanted()) GTEST_SKIP() << "runs only as a witness player of a cross-process test";
        if (const char* log = std::getenv(WITNESS_LOG_VARIABLE)) InitializeLog(log);
        SetUpMachine();
        // Experience as the program earns it: from the score notices that reach the HUD.
        ObjectServices().AddXP = [](int32_t amount) {
            if (TGameState* state = CurrentGameState()) state->AddXP(amount);
        };
        GameProfileServices().AddXP = [](int32_t amount) { EarnedExperience() += amount; };
        GameProfileServices().IncreaseStat = [](const std::string& name, float amount) {
            if (name == "player::damage_amount") DamageJudgedHere() += amount;
        };
        NetworkConfig().STUN_Hostname = "";
        NetworkConfig().Profile_Username = std::getenv(WITNESS_NAME_VARIABLE);
        if (const char* map = std::getenv(WITNESS_MAP_VARIABLE)) NetworkConfig().Game_StartMap = map;
        // The profile as the program keeps it: coins from score notices, autosaved to its file,
        // and the menus' message boxes as lines.
        RegisterProfileClasses();
        const auto profile = std::dynamic_pointer_cast<TProfile>(ParticipantProfileServices().Local());
        if (const char* file = std::getenv(WITNESS_PROFILE_VARIABLE)) profile->AutoSaveLocation = file;
        ObjectServices().SpendCoins = [profile](int32_t amount) { profile->SpendCoins(amount); };
        EngineServices().Profile.AutoSave = [profile] { profile->AutoSave(); };
        EngineServices().Menus.MessageBox = [](const std::string& text, const std::string& title) {
            Report("MESSAGE_BOX " + title + ": " + text);
        };
        // Without friendly fire, as the servers of the tests it joins: other players' and the
        // turrets' stray shots pass it by.
        LoadShippedWeapons();
    }
    void TearDown() override
    {
        if (!Wanted()) return;
        ObjectServices().AddXP = nullptr;
        ObjectServices().SpendCoins = nullptr;
        EngineServices().Profile.AutoSave = nullptr;
        EngineServices().Menus.MessageBox = nullptr;
        GameProfileServices() = TGameProfileServices();
        TearDownMachine();
        if (LogIsOpen()) DeinitializeLog();
    }
    static int32_t& EarnedExperience()
    {
        static int32_t earned = 0;
        return earned;
    }
    static bool Wanted()
    {
        return InsideTestNamespace(GAME_NAMESPACE_VARIABLE) && std::getenv(WITNESS_PORT_VARIABLE) &&
               std::getenv(WITNESS_NAME_VARIABLE);
    }
};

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

// What its own avatar holds: its buff and its share of the inventory.
void ReportOwnAvatar(TChangeReporter& reporter, const Ref<TPlayer>& avatar, const TGameState& state)
{
    reporter.Note("BUFF", avatar->_buff ? TypeIdOf(*avatar->_buff)->Name() : "none");
    int mine = 0, others = 0;
    for (const auto& item : state._inventory) {
        const auto* pickup = dynamic_cast<const TPickup*>(item.get());
        (pickup && pickup->Holder() == avatar ? mine : others) += 1;
    }
    reporter.Note("INVENTORY", std::to_string(mine) + " " + std::to_string(others));
}

void ReportWhatIsShown(TChangeReporter& reporter, const Ref<TPlayer>& avatar)
{
    std::set<int32_t> zombies, coins, survivors;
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
        if (const auto* chest = dynamic_cast<TChest*>(entity.get()))
            reporter.Note("CHEST " + chest->Name, std::to_string(chest->_unlocked));
        if (const auto* survivor = dynamic_cast<TSurvivor*>(entity.get())) {
            survivors.insert(survivor->UniqueID);
            reporter.Note("FOLLOWS " + std::to_string(survivor->UniqueID), std::to_string(survivor->_followingPlayer));
        }
        if (dynamic_cast<TKeyPickup*>(entity.get()) || dynamic_cast<TKeycardPickup*>(entity.get()) ||
            dynamic_cast<TBagPickup*>(entity.get()))
            reporter.Note("CARRIED " + std::to_string(entity->UniqueID),
                          std::to_string(static_cast<const TPickup&>(*entity)._isSpawned));
        if (const auto* turret = dynamic_cast<TTurret*>(entity.get()))
            reporter.Note("TURRET " + std::to_string(turret->UniqueID),
                          std::to_string(turret->_controller) + (turret->_ammo < turret->_startAmmo ? " fired" : " ready"));
    });
    reporter.NoteSet("ZOMBIE", zombies);
    reporter.NoteSet("COIN", coins);
    reporter.NoteSet("SURVIVOR", survivors);
    const auto& panel = OpenInGameUI;
    reporter.Note("PANEL", panel ? std::to_string(panel->State) : "none");
    if (const auto profile = std::dynamic_pointer_cast<TProfile>(ParticipantProfileServices().Local()))
        reporter.Note("COINS", std::to_string(profile->Coins()));
    if (const TGameState* state = CurrentGameState()) {
        reporter.Note("SCORE", std::to_string(state->_score + state->_scoreToAdd));
        reporter.Note("MESSAGE", std::to_string(state->_messageBoxState));
        const auto chamber = state->_checkpointSpawnChamber.lock();
        reporter.Note("CHECKPOINT", std::to_string(chamber ? chamber->UniqueID : -1));
        if (state->_gameMode && state->_gameMode->_scriptThread) {
            TScriptThread& mode = *state->_gameMode->_scriptThread;
            if (mode.GetVariable("Wave"))
                reporter.Note("WAVE", std::to_string(mode.GetVariableInteger("Wave")) + " " +
                                          std::to_string(mode.GetVariableInteger("WaveState")) + " " +
                                          std::to_string(mode.GetVariableInteger("ZombiesLeft")));
        }
        if (avatar) ReportOwnAvatar(reporter, avatar, *state);
    }
}

// The health the host will keep for the avatar once it has taken every blow this client judged
// on it. The host lowers the health as the damage events reach it and sends the result back in
// its snapshots, so on a loaded machine the newest health this client has trails its own blows
// by a round trip or more: the judged damage that the host's records have not yet shown as a
// fall of health or armour is taken off. A heal that lands in the same snapshot as a blow hides
// part of the fall, which only makes the reckoning lower than the host's.
class THostHealthReckoning {
public:
    float Health(const Ref<TPlayer>& avatar)
    {
        TNetwork& session = CurrentNetwork();
        const auto& kept = session.Snapshots;  // oldest first; the oldest go first
        auto next = kept.begin();
        if (avatar != avatar_) {
            // From the newest record on: the blows judged before it are in it or not counted.
            avatar_ = avatar;
            judgedBefore_ = DamageJudgedHere();
            shownFall_ = 0;
            known_ = false;
            if (!kept.empty()) next = kept.end() - 1;
        } else if (const auto seen = lastSeen_.lock()) {
            if (const auto at = std::find(kept.begin(), kept.end(), seen); at != kept.end()) next = at + 1;
        }
        for (; next != kept.end(); ++next) {
            const auto record = std::dynamic_pointer_cast<TPlayerSnapshot>(session.GetEntitySnapshot(avatar, *next));
            if (!record) continue;
            if (known_)
                shownFall_ += std::max(0.0f, health_ - record->_health) + std::max(0.0f, armour_ - record->_armour);
            health_ = record->_health;
            armour_ = record->_armour;
            known_ = true;
        }
        if (!kept.empty()) lastSeen_ = kept.back();
        const float unshown = std::max(0.0f, DamageJudgedHere() - judgedBefore_ - shownFall_);
        return (known_ ? health_ : avatar->_health) - unshown;
    }

private:
    Ref<TPlayer> avatar_;
    std::weak_ptr<TWorldSnapshot> lastSeen_;
    float judgedBefore_ = 0, shownFall_ = 0, health_ = 0, armour_ = 0;
    bool known_ = false;
};

// A search on these small maps takes milliseconds; only a process starved of the CPU comes near
// this limit, which is on the wall clock.
constexpr float WALK_SEARCH_LIMIT_MS = 30000.0f;

// Why a walk found no path: where the avatar and its goal stand, the tiles there as the search
// reads them, and how long the search took.
std::string WhyNoPath(const TPlayer& avatar, float fromX, float fromY, float toX, float toY, int64_t searchMs)
{
    std::ostringstream why;
    const auto tileWords = [&](const char* name, float x, float y) {
        why << name << " " << static_cast<int>(x) << "," << static_cast<int>(y);
        const auto tile = CurrentMap->FindTileByPosition(static_cast<int>(x), static_cast<int>(y), avatar.LayerIndex);
        if (tile) why << " (tile inside area " << int(tile->InsideArea) << ", blocked " << int(tile->Blocked) << ")";
        else why << " (no tile)";
        why << " ";
    };
    tileWords("from", fromX, fromY);
    tileWords("to", toX, toY);
    why << "search " << searchMs << " ms";
    return why.str();
}

// The built-in bots at the avatar's controls: the movement bot roams the map, or walks the path
// it is given, and the aimbot aims and fires.
class TWitnessBot {
public:
    // Takes BOT and WALK; false for any other command.
    bool Obey(const std::string& verb, const std::string& argument, const Ref<TPlayer>& avatar)
    {
        if (verb == "BOT") {
            playing_ = argument == "on";
            Mortal = Mortal || playing_;
            // As the dedicated server rules (friendly fire off), its shots pass through players.
            WorldServices().FriendlyFire = 0;
            NetworkConfig().Game_FriendlyFire = 0;
            GameEngine->OriginalFriendlyFire = 0;
            if (!playing_ && avatar) Halt(*avatar);
            return true;
        }
        if (verb != "WALK") return false;
        walkingTo_.clear();
        const auto target = TEntity::EntityByName(argument);
        if (!avatar || !target || !CurrentMap) {
            Report("NO_PATH " + argument);
            return true;
        }
        float fromX = 0, fromY = 0, toX = 0, toY = 0;
        CollisionCentre(*avatar, fromX, fromY);
        CollisionCentre(*target, toX, toY);
        const int64_t searchStart = MilliSecs();
        {
            const TOwnBodyLeftOut ownBody(*avatar);
            avatar->_moveBotPath =
                CurrentMap->CalculatePath(fromX, fromY, toX, toY, avatar->LayerIndex, {0}, 0, WALK_SEARCH_LIMIT_MS);
        }
        avatar->_moveBotPathIndex = 0;
        avatar->_moveBotPathDist = 0;
        if (avatar->_moveBotPath) walkingTo_ = argument;
        else Report("NO_PATH " + argument + " " + WhyNoPath(*avatar, fromX, fromY, toX, toY, MilliSecs() - searchStart));
        return true;
    }
    // Before each update of the machine.
    void Drive(const Ref<TPlayer>& avatar)
    {
        if (!avatar || avatar->_dead == 1 || avatar->Disposed == 1) return;
        if (!walkingTo_.empty() && !avatar->_moveBotPath) {
            Report("ARRIVED " + walkingTo_);
            walkingTo_.clear();
            Halt(*avatar);
        }
        if (playing_) avatar->_aimbotEnabled = 1;
        if (playing_ || !walkingTo_.empty()) {
            const TOwnBodyLeftOut ownBody(*avatar);
            avatar->UpdateMovementBot();
        }
        if (Mortal && reckoning_.Health(avatar) - CrowdSlashes(*avatar) < SPARED_BELOW_HEALTH) PutOffZombieSlashes();
    }
    // Its avatar takes the blows it gets (down to SPARED_BELOW_HEALTH) since the bots first played.
    bool Mortal = false;

private:
    // Two plain bots do not outlast the last waves' crowds, and a team that dies starts the map
    // again: where the crowd's next slashes could bring the health the host will keep
    // (THostHealthReckoning) below this, its own machine, which judges the blows on it, lets no
    // zombie here slash it (each one's next slash is put off), so the host's stays above it.
    static constexpr float SPARED_BELOW_HEALTH = 40.0f;
    // The most the zombies around could take in the coming update: a crowd that reaches the
    // avatar together slashes in one update, and a late update lets them close in further.
    static float CrowdSlashes(const TPlayer& avatar)
    {
        float damage = 0;
        EntityList.ForEach([&](const Ref<TEntity>& entity) {
            const auto* zombie = dynamic_cast<const TZombie*>(entity.get());
            if (zombie && zombie->_dead == 0 && TEntity::DistanceBetweenEntities(*zombie, avatar) <= 2 * TZombie::SWIPE_RADIUS)
                damage += zombie->SLASH_DAMAGE;
        });
        return damage * avatar._buffDamageModifier;
    }
    static void Halt(TPlayer& avatar)
    {
        avatar._aimbotEnabled = avatar._aimbotFiring = 0;
        avatar._moveBotLeft = avatar._moveBotRight = avatar._moveBotUp = avatar._moveBotDown = 0;
        avatar._moveBotPath.reset();
    }
    bool playing_ = false;
    std::string walkingTo_;
    THostHealthReckoning reckoning_;
};

void Obey(const std::string& command, const Ref<TPlayer>& avatar, TZombieGuard& guard, bool& leaving,
          TWitnessBot& bot)
{
    std::istringstream words(command);
    std::string verb, name;
    words >> verb;
    if (verb == "GOTO" || verb == "PRESS" || verb == "RELEASE" || verb == "BOT" || verb == "WALK" || verb == "TAKE")
        words >> name;
    if (bot.Obey(verb, name, avatar)) return;
    if (verb == "SHOW") {
        Report("SHOWN " + ShownGameLine());
        Report("SHOWN_END");
    }
    if (verb == "ZOMBIES") Report("ZOMBIES_AT" + ShownZombies());
    if (verb == "WORLD") {
        for (const auto& [uid, line] : NetworkedWorld()) Report("WORLD " + std::to_string(uid) + " " + line);
        Report("WORLD_END");
    }
    if (verb == "LATE") {
        const TAwaitingCreation& late = CurrentNetwork().AwaitingCreation;
        Report("LATE " + std::to_string(late.RecordsDelivered) + " " + std::to_string(late.EventsDelivered));
    }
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
    if (verb == "TAKE") {
        for (const auto& pickup : LiveEntitiesOf<TPickup>())
            if (pickup->_isSpawned == 1 && TypeIdOf(*pickup)->Name() == name) {
                PlaceAvatarCentre(*avatar, pickup->X + static_cast<float>(pickup->CollisionBoxX + pickup->CollisionBoxWidth / 2),
                                  pickup->Y + static_cast<float>(pickup->CollisionBoxY + pickup->CollisionBoxHeight / 2));
                avatar->LayerIndex = pickup->LayerIndex;
                break;
            }
    }
    if (verb == "HURT") avatar->InvokeDamage(x, nullptr, nullptr, -1, -1);
    if (verb == "GUARD") guard.Enabled = command.find(" on") != std::string::npos;
}

TEST_F(WitnessPlayerInNamespace, ReportsWhatItsMachineShows)
{
    auto host = std::make_shared<TGameInfo>();
    host->Name = "Host";
    host->IP = "127.0.0.1";
    host->Port = std::atoi(std::getenv(WITNESS_PORT_VARIABLE));
    ASSERT_EQ(CurrentNetwork().ConnectToServer(host), 0);
    TChangeReporter reporter;
    TZombieGuard guard;
    Ref<TPlayer> avatar;
    std::string pending;
    bool closed = false;
    int32_t mapsLoaded = 0;
    bool leaving = false, dead = false;
    TWitnessBot bot;
    const char* seconds = std::getenv(WITNESS_SECONDS_VARIABLE);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds ? std::atoi(seconds) : 120);
    const auto timeUp = [&] { return std::chrono::steady_clock::now() >= deadline; };
    while (CurrentNetwork().Socket && !leaving && !timeUp()) {
        if (!UpdateDue()) {
            PumpNetwork();
            RestAfterPass();
            continue;
        }
        // The blows the last update judged count once the session has applied their events.
        PumpNetwork();
        bot.Drive(avatar);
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
        // Zombies' blows (this client judges them) do not end it here; only HURT beyond its health does,
        // until its bots play.
        if (avatar && !dead) {
            if (!bot.Mortal) avatar->_health = avatar->_maxHealth;
            guard.Update(*avatar);
        }
        ReportWhatIsShown(reporter, avatar);
        reporter.Note("XP", std::to_string(EarnedExperience()));
        for (const auto& command : ReadDriverLines(pending, closed)) Obey(command, avatar, guard, leaving, bot);
    }
    // A session that closed under it (the host gone) left it on the main menu.
    if (!leaving && GameEngine && dynamic_cast<TMainMenuState*>(GameEngine->_state.get())) Report("MENU");
    if (!leaving && timeUp()) Report("TIME_UP");
    CurrentNetwork().Close();
}

}  // namespace
