// How a newcomer fares on the shipped start map: in how many of 10 runs a bot that plays at a
// person's pace, from a fresh profile, reaches the goal (the map's first objective) within three
// lives, how many go on to leave through the exit (the second, which ends the map) within three
// lives, and how many do that in their first life; then how often it came back (after the map
// restarted for a dead team, or at the checkpoint chamber) and how often it was hurt within 5 s
// (game time) of coming back. Then as many runs in which the bot, once the checkpoint chamber
// is set, stops fighting and walks in among the zombies until they kill it, once, and plays on
// as before if it comes back: how often it then came back at the checkpoint, and the hits it
// took within 5 s of that. Last, how many of its deaths in all runs came within 5 s of coming
// back.
//
// The bot sees what a player sees and reacts as a person does: the zombies on its screen as
// they were half a second before, so it turns to one only half a second after it came into
// view, and it aims only by facing, as players do (the avatar faces the way it walks, so it
// turns by walking towards the zombie, then holds the fire button while it faces it). It deals
// with a zombie that comes at it or stands at arm's length, backs off one too close to shoot,
// and walks past idle ones. Otherwise it first picks up what lies on the floor in view when it
// comes in, the nearest first, as a newcomer looks around, then walks the map's path to the
// current objective, stepping aside when something the path does not know holds it up. It
// never strafes, buys or uses anything.
//
// Every run is a dedicated host on the start map and one client of the game's own, each a
// process of this program, inside a network namespace of their own that holds only loopback
// (`unshare -rn`). The host counts the client's lives and ends the run when both objectives
// are done, at the third death, or after ten minutes of game time. Fixed seeds per run; game
// time runs TIME_SCALE times as fast as the machine's clock, the same clock in both processes.
//
//   start_map_newcomer_bench                         the runs, inside a namespace of their own
//   start_map_newcomer_bench host <run> <epoch> <stand>   one run's host, which starts its client;
//                                                         stand 1: the bot stands past the checkpoint
//   start_map_newcomer_bench client <port> <run> <epoch> <stand>
#include "bench_game_machine.h"
#include "engine/geometry.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"
#include "engine/input/key_input.h"
#include "game/pickup.h"
#include "game/player.h"
#include "game/zombies/zombie.h"
#include "net/udp_socket.h"
#include "platform/random.h"
#include "world/directions.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/map_functions.h"
#include "support/shipped_key_bindings.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <optional>
#include <sstream>

namespace {

constexpr int RUNS = 10;
constexpr int LIVES = 3;
constexpr int SEED = 6911;
constexpr int TIME_SCALE = 3;
constexpr int64_t RUN_LIMIT_MS = 10 * 60 * 1000;
constexpr int JOIN_TIMEOUT_MS = 60000;
// A death this soon after coming back (game time) is one the respawn led into.
constexpr int64_t RESPAWN_GRACE_MS = 5000;
const char* const NAMESPACE_VARIABLE = "DROVASK_NEWCOMER_BENCH_NAMESPACE";

// --- the clock both processes of a run share --------------------------------------------------

int64_t SteadyMillis()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// Game time: TIME_SCALE times the steady clock's milliseconds since the run's epoch (a steady
// clock reading, which every process of the machine shares), starting at one second.
void UseRunClock(int64_t epoch)
{
    SetClockSource([epoch] { return 1000 + (SteadyMillis() - epoch) * TIME_SCALE; });
}

// The objective being played: 1 the goal, 2 the exit, 3 both done (the host's, synchronised).
int32_t ObjectiveStage()
{
    TGameState* state = CurrentGameState();
    TScriptThread* mode = state && state->_gameMode ? state->_gameMode->_scriptThread.get() : nullptr;
    return mode ? mode->GetVariableInteger("Stage") : 0;
}

// --- the newcomer ------------------------------------------------------------------------------

constexpr int64_t REACTION_MS = 500;
// Half the game's view (320 x 240) each way: what is on the player's screen.
constexpr float VIEW_HALF_WIDTH = 160, VIEW_HALF_HEIGHT = 120;
// A zombie this near that comes closer, or any at arm's length, is one to deal with before
// walking on; coming closer is by this much over half a second.
constexpr float ENGAGE_DISTANCE = 120, CLOSE_DISTANCE = 48, APPROACH_DISTANCE = 8;
constexpr float POINT_BLANK_DISTANCE = 16;
constexpr int64_t PATH_REFRESH_MS = 1000;
// Walking that gains less than this in that time is held up by something.
constexpr float STUCK_DISTANCE = 4;
constexpr int64_t STUCK_MS = 750, SIDESTEP_MS = 500;

struct TPoint {
    float X = 0, Y = 0;
};

TPoint CentreOf(const TEntity& entity)
{
    TPoint point;
    entity.Centre(point.X, point.Y);
    return point;
}

// The middle of the entity's collision box: an avatar's feet, which walk the path.
TPoint FeetOf(const TEntity& entity)
{
    return {entity.X + static_cast<float>(entity.CollisionBoxX) + static_cast<float>(entity.CollisionBoxWidth) / 2,
            entity.Y + static_cast<float>(entity.CollisionBoxY) + static_cast<float>(entity.CollisionBoxHeight) / 2};
}

void Hold(const char* action, bool down)
{
    if (down) PressKey(action);
    else ReleaseKey(action);
}

// The movement keys that walk towards the direction (one of the eight), the others let go.
void HoldMovementTowards(int32_t direction)
{
    const float angle = static_cast<float>(DirectionAngles[static_cast<std::size_t>(direction)]) * 3.14159265f / 180.0f;
    const float dx = std::sin(angle), dy = -std::cos(angle);
    Hold("right", dx > 0.3f);
    Hold("left", dx < -0.3f);
    Hold("down", dy > 0.3f);
    Hold("up", dy < -0.3f);
}

void HoldMovementTo(TPoint from, TPoint to)
{
    Hold("right", to.X - from.X > 2);
    Hold("left", from.X - to.X > 2);
    Hold("down", to.Y - from.Y > 2);
    Hold("up", from.Y - to.Y > 2);
}

void ReleaseMovement()
{
    for (const char* action : {"left", "right", "up", "down"}) ReleaseKey(action);
}

void LetGoOfEverything()
{
    ReleaseMovement();
    ReleaseKey("fire");
}

// The host's checkpoint as the game-state block brought it.
bool CheckpointSet()
{
    const TGameState* state = CurrentGameState();
    return state && state->_checkpointSpawnChamber.lock() != nullptr;
}

class TNewcomer {
public:
    // standPastCheckpoint: once the checkpoint is set, the bot stops fighting and walks in among
    // the zombies until one kills it; in its next life it plays as before.
    explicit TNewcomer(bool standPastCheckpoint) : standPastCheckpoint_(standPastCheckpoint) {}

    // One update's keys for the avatar.
    void Play(TPlayer& avatar)
    {
        const int64_t now = MilliSecs();
        if (avatar.UniqueID != avatarId_) {
            avatarId_ = avatar.UniqueID;
            seen_.clear();
            path_.reset();
            curiosities_ = FloorPickupsInView(avatar);
        }
        if (standPastCheckpoint_ && !stood_ && !standing_ && CheckpointSet()) standing_ = true, path_.reset();
        if (standing_) return StandAmongZombies(avatar, now);
        Look(avatar, now);
        if (const auto zombie = RememberedThreat(avatar, now)) {
            const TPoint me = CentreOf(avatar);
            const int32_t towards = AngleToDir8(AngleBetweenPoints(me.X, me.Y, zombie->X, zombie->Y));
            if (std::hypot(zombie->X - me.X, zombie->Y - me.Y) < POINT_BLANK_DISTANCE) {
                // Too close to shoot (a shot leaves the muzzle beyond it): back away first.
                HoldMovementTowards((towards + 4) % 8);
                Hold("fire", false);
            } else if (avatar._direction != towards) {
                HoldMovementTowards(towards);
                Hold("fire", false);
            } else {
                ReleaseMovement();
                Hold("fire", true);
            }
            path_.reset();
            progressTime_ = now;
            return;
        }
        Hold("fire", false);
        if (const auto pickup = NextCuriosity(avatar)) return WalkTo(avatar, CentreOf(*pickup), now);
        WalkToGoal(avatar, now);
    }

    // While the player has no living avatar. A restarted map may give the next one the id the
    // last one had, so the next life is told apart here.
    void OutOfPlay()
    {
        LetGoOfEverything();
        if (standing_) standing_ = false, stood_ = true;
        avatarId_ = -1;
    }

private:
    // Walks up to the nearest zombie on the map, without firing, and stays beside it.
    void StandAmongZombies(TPlayer& avatar, int64_t now)
    {
        Hold("fire", false);
        const TPoint me = CentreOf(avatar);
        std::optional<TPoint> nearest;
        float best = 1.0e9f;
        ZombieList.ForEach([&](const Ref<TZombie>& zombie) {
            if (zombie->_dead != 0 || zombie->Visible == 0 || zombie->Disposed) return;
            const TPoint at = CentreOf(*zombie);
            if (const float d = std::hypot(at.X - me.X, at.Y - me.Y); d < best) best = d, nearest = at;
        });
        if (!nearest || best <= POINT_BLANK_DISTANCE) return ReleaseMovement();
        WalkTo(avatar, *nearest, now);
    }

    struct TSeenZombie {
        int32_t Id;
        TPoint At;
    };
    struct TSight {
        int64_t Time;
        std::vector<TSeenZombie> Zombies;
    };

    // What is on the screen now, kept for a while.
    void Look(const TPlayer& avatar, int64_t now)
    {
        const TPoint me = CentreOf(avatar);
        TSight sight{now, {}};
        ZombieList.ForEach([&](const Ref<TZombie>& zombie) {
            if (zombie->_dead != 0 || zombie->Visible == 0 || zombie->Disposed) return;
            const TPoint at = CentreOf(*zombie);
            if (std::fabs(at.X - me.X) <= VIEW_HALF_WIDTH && std::fabs(at.Y - me.Y) <= VIEW_HALF_HEIGHT)
                sight.Zombies.push_back({zombie->UniqueID, at});
        });
        seen_.push_back(std::move(sight));
        while (seen_.size() > 1 && seen_[1].Time <= now - 2 * REACTION_MS) seen_.pop_front();
    }

    // The last sight at least that old, or null.
    const TSight* SightBefore(int64_t time) const
    {
        const TSight* found = nullptr;
        for (const TSight& sight : seen_)
            if (sight.Time <= time) found = &sight;
        return found;
    }

    // The nearest zombie to deal with as the bot saw it half a second ago: one within reach that
    // was coming closer, or one already at arm's length. One that stands idle further off is
    // walked past, as a person does.
    std::optional<TPoint> RememberedThreat(const TPlayer& avatar, int64_t now) const
    {
        const TSight* seen = SightBefore(now - REACTION_MS);
        const TSight* before = SightBefore(now - 2 * REACTION_MS);
        if (!seen) return std::nullopt;
        const TPoint me = CentreOf(avatar);
        const auto distance = [&](TPoint at) { return std::hypot(at.X - me.X, at.Y - me.Y); };
        std::optional<TPoint> nearest;
        float best = ENGAGE_DISTANCE;
        for (const TSeenZombie& zombie : seen->Zombies) {
            const float d = distance(zombie.At);
            if (d > best) continue;
            bool coming = d <= CLOSE_DISTANCE;
            if (before)
                for (const TSeenZombie& earlier : before->Zombies)
                    if (earlier.Id == zombie.Id && distance(earlier.At) - d >= APPROACH_DISTANCE) coming = true;
            if (coming) best = d, nearest = zombie.At;
        }
        return nearest;
    }

    // What lies on the floor in view when a life begins: a newcomer takes a look at it, the
    // nearest first, before following the objective.
    static std::vector<Ref<TPickup>> FloorPickupsInView(const TPlayer& avatar)
    {
        const TPoint me = CentreOf(avatar);
        std::vector<Ref<TPickup>> found;
        EntityList.ForEach([&](const Ref<TEntity>& entity) {
            auto pickup = std::dynamic_pointer_cast<TPickup>(entity);
            if (!pickup || pickup->_mounted != 0 || pickup->Visible == 0) return;
            const TPoint at = CentreOf(*pickup);
            if (std::fabs(at.X - me.X) <= VIEW_HALF_WIDTH && std::fabs(at.Y - me.Y) <= VIEW_HALF_HEIGHT)
                found.push_back(pickup);
        });
        return found;
    }
    // The nearest pickup of those still to look at that is still there; null when done.
    Ref<TPickup> NextCuriosity(const TPlayer& avatar)
    {
        const TPoint me = CentreOf(avatar);
        std::erase_if(curiosities_, [&](const Ref<TPickup>& pickup) {
            const TPoint at = CentreOf(*pickup);
            return pickup->Visible == 0 || pickup->Disposed || std::hypot(at.X - me.X, at.Y - me.Y) < 8;
        });
        Ref<TPickup> nearest;
        float best = 1.0e9f;
        for (const auto& pickup : curiosities_) {
            const TPoint at = CentreOf(*pickup);
            if (const float d = std::hypot(at.X - me.X, at.Y - me.Y); d < best) best = d, nearest = pickup;
        }
        if (nearest != curiosity_) curiosity_ = nearest, path_.reset();
        return nearest;
    }

    void WalkToGoal(TPlayer& avatar, int64_t now)
    {
        const auto goal = TEntity::EntityByName(ObjectiveStage() <= 1 ? "goal" : "exit");
        if (!goal) return LetGoOfEverything();
        if (goal != heading_) heading_ = goal, path_.reset();
        WalkTo(avatar, CentreOf(*goal), now);
    }

    void WalkTo(TPlayer& avatar, TPoint target, int64_t now)
    {
        TMap* map = CurrentMap.get();
        if (!map || !map->Tileset) return LetGoOfEverything();
        const float tile = static_cast<float>(map->Tileset->Width);
        const TPoint feet = FeetOf(avatar);
        if (!path_ || now >= pathTime_ + PATH_REFRESH_MS) {
            path_ = map->CalculatePath(feet.X, feet.Y, target.X, target.Y, avatar.LayerIndex, {0}, 0, 1000.0f);
            pathTime_ = now;
            step_ = 0;
        }
        // Walking into something the path does not know (a chest, a machine), a person steps
        // aside for a moment, to one side and then the other.
        if (now < sidestepEnd_) return HoldMovementTowards(sidestepDirection_);
        if (std::hypot(feet.X - progressMark_.X, feet.Y - progressMark_.Y) >= STUCK_DISTANCE) {
            progressMark_ = feet;
            progressTime_ = now;
        } else if (now - progressTime_ >= STUCK_MS) {
            sidestepDirection_ = (avatar._direction + (++sidesteps_ % 2 == 0 ? 2 : 6)) % 8;
            sidestepEnd_ = now + SIDESTEP_MS;
            progressTime_ = now;
            path_.reset();
            return HoldMovementTowards(sidestepDirection_);
        }
        if (!path_ || path_->empty()) return HoldMovementTo(feet, target);
        while (step_ + 1 < path_->size()) {
            const auto& node = (*path_)[step_];
            const TPoint at{node->X * tile + tile / 2, node->Y * tile + tile / 2};
            if (std::hypot(at.X - feet.X, at.Y - feet.Y) > tile / 2) break;
            ++step_;
        }
        const auto& node = (*path_)[step_];
        HoldMovementTo(feet, {node->X * tile + tile / 2, node->Y * tile + tile / 2});
    }

    const bool standPastCheckpoint_;
    bool standing_ = false, stood_ = false;
    int32_t avatarId_ = -1;
    std::vector<Ref<TPickup>> curiosities_;
    Ref<TPickup> curiosity_;
    Ref<TEntity> heading_;
    std::deque<TSight> seen_;
    std::optional<TTilePath> path_;
    int64_t pathTime_ = 0;
    std::size_t step_ = 0;
    TPoint progressMark_;
    int64_t progressTime_ = 0, sidestepEnd_ = 0;
    int32_t sidestepDirection_ = 0, sidesteps_ = 0;
};

// --- the client ----------------------------------------------------------------------------------

int RunClient(int port, int run, int64_t epoch, bool stand)
{
    UseRunClock(epoch);
    SeedRnd(SEED + 1000 + run);
    const auto gameData = SetUpMachine();
    UseKeyBindingsOf(DROVASK_GAME_DIR "/cfg/drovask.ini");
    if (!JoinAsBot(port, 0)) return 1;
    TNetwork& session = CurrentNetwork();
    TNewcomer newcomer(stand);
    std::string pending;
    TMachineLoop loop(false);
    loop.BeforeUpdate = [&] {
        auto avatar = std::dynamic_pointer_cast<TPlayer>(session.LocalPlayer);
        if (avatar && avatar->_dead == 0 && avatar->Disposed == 0) newcomer.Play(*avatar);
        else newcomer.OutOfPlay();
    };
    loop.AfterPass = [&] {
        for (const auto& command : PendingCommands(pending))
            if (command == "STOP") loop.Close = true;
        if (!session.Socket) loop.Close = true;
    };
    loop.Run();
    TearDownMachine();
    return 0;
}

// --- the host --------------------------------------------------------------------------------------

// Hosts the start map for one client and prints "RUN run outcome lives seconds goal-life
// goal-seconds respawns checkpoint-respawns early-hurts early-deaths checkpoint-deaths
// checkpoint-hits score-left return-seconds": outcome "exit" (both objectives done, in life
// number lives), "dead" (the third death) or "time"; seconds since the first spawn; the goal's
// life and time, 0 when never; the lives after the first, those of them that began at the
// checkpoint chamber, those hurt within RESPAWN_GRACE_MS of their start, and the deaths that
// soon; the deaths while the checkpoint was set that left a life to come back in, the hits
// taken within RESPAWN_GRACE_MS of coming back at the checkpoint, and for the first of those
// deaths the shared score it left and the seconds until the player came back at the checkpoint
// (-1 when it did not).
int RunHost(int run, int64_t epoch, bool stand)
{
    UseRunClock(epoch);
    SeedRnd(SEED + run);
    const auto gameData = SetUpMachine();
    TGameINIFile& config = NetworkConfig();
    config.Game_IsServer = 1;
    config.Game_StartMap = "start";
    if (const auto probe = TUdpSocket::Bind()) {
        config.Game_Port = probe->LocalPort();
        probe->Close();
    }
    if (CurrentNetwork().Listen() != 1) {
        std::fprintf(stderr, "the host cannot listen on port %d\n", config.Game_Port);
        return 1;
    }
    std::vector<TBotClient> clients;
    auto process = TProcess::Create({SelfPath(), "client", std::to_string(config.Game_Port), std::to_string(run),
                                     std::to_string(epoch), stand ? "1" : "0"});
    if (!process) return 1;
    clients.push_back({0, process, ""});

    TMachineLoop loop(true);
    Ref<TEntity> avatar;
    int lives = 0, deaths = 0, goalLife = 0, checkpointLives = 0, earlyHurts = 0, earlyDeaths = 0;
    int checkpointDeaths = 0, checkpointHits = 0, scoreLeft = -1;
    bool hurt = false, lifeAtCheckpoint = false;
    int64_t firstSpawn = 0, goalTime = 0, lifeStart = 0, checkpointDeathTime = 0;
    double returnSeconds = -1;
    float toughness = 0;  // health and armour: a fall is a hit
    std::string outcome;
    const int64_t started = MilliSecs();
    const auto died = [&] {
        ++deaths;
        if (lives > 1 && MilliSecs() - lifeStart <= RESPAWN_GRACE_MS) ++earlyDeaths;
        if (deaths < LIVES && CurrentGameState()->_checkpointSpawnChamber.lock()) {
            if (checkpointDeaths++ == 0) scoreLeft = CurrentGameState()->_score, checkpointDeathTime = MilliSecs();
        }
    };
    loop.AfterPass = [&] {
        clients[0].Output += clients[0].Process->ReadAvailableOutput();
        const auto participant = CurrentNetwork().ClientList.First();
        const Ref<TEntity> now = participant ? participant->_player : nullptr;
        const auto* player = dynamic_cast<const TPlayer*>(now.get());
        if (now != avatar) {
            if (avatar) died();
            avatar = now;
            if (now) {
                ++lives;
                lifeStart = MilliSecs();
                hurt = false;
                toughness = player ? player->_health + player->_armour : 0;
                if (firstSpawn == 0) firstSpawn = MilliSecs();
                // A restart clears the checkpoint: a later life with one set began at its chamber.
                lifeAtCheckpoint = lives > 1 && CurrentGameState()->_checkpointSpawnChamber.lock();
                if (lifeAtCheckpoint) {
                    ++checkpointLives;
                    if (returnSeconds < 0)
                        returnSeconds = static_cast<double>(MilliSecs() - checkpointDeathTime) / 1000.0;
                }
            }
        } else if (player && player->_dead != 0) {
            died();
            avatar = nullptr;
        } else if (player) {
            const bool soon = lives > 1 && MilliSecs() - lifeStart <= RESPAWN_GRACE_MS;
            if (!hurt && player->_health < player->_maxHealth) {
                hurt = true;
                if (soon) ++earlyHurts;
            }
            const float left = player->_health + player->_armour;
            if (left < toughness && soon && lifeAtCheckpoint) ++checkpointHits;
            toughness = left;
        }
        if (lives > 0 && goalLife == 0 && ObjectiveStage() >= 2) goalLife = lives, goalTime = MilliSecs();
        if (lives > 0 && ObjectiveStage() >= 3) outcome = "exit";
        else if (deaths >= LIVES) outcome = "dead";
        else if (MilliSecs() - started > RUN_LIMIT_MS || (lives == 0 && MilliSecs() - started > JOIN_TIMEOUT_MS))
            outcome = "time";
        if (!outcome.empty()) loop.Close = true;
    };
    loop.Run();
    const auto since = [&](int64_t time) { return firstSpawn ? static_cast<double>(time - firstSpawn) / 1000.0 : 0.0; };
    std::printf("RUN %d %s %d %.1f %d %.1f %d %d %d %d %d %d %d %.1f\n", run, outcome.c_str(),
                outcome == "dead" ? deaths : lives, since(MilliSecs()), goalLife, goalLife ? since(goalTime) : 0.0,
                lives - 1, checkpointLives, earlyHurts, earlyDeaths, checkpointDeaths, checkpointHits, scoreLeft,
                returnSeconds);
    std::fflush(stdout);
    StopBotClients(clients);
    TearDownMachine();
    return 0;
}

// --- the runs --------------------------------------------------------------------------------------

// One run's figures, as its host printed them.
struct TRunResult {
    std::string Outcome;
    int Lives = 0, GoalLife = 0, Respawns = 0, CheckpointRespawns = 0, EarlyHurts = 0, EarlyDeaths = 0;
    int CheckpointDeaths = 0, CheckpointHits = 0, ScoreLeft = -1;
    double Seconds = 0, GoalSeconds = 0, ReturnSeconds = -1;
};

std::optional<TRunResult> PlayRun(int run, bool stand)
{
    auto host = TProcess::Create(
        {SelfPath(), "host", std::to_string(run), std::to_string(SteadyMillis()), stand ? "1" : "0"});
    if (!host) return std::nullopt;
    std::string line;
    for (std::string read; host->ReadOutputLine(read);)
        if (read.rfind("RUN ", 0) == 0) line = read;
    host->Wait();
    if (line.empty()) return std::nullopt;
    std::istringstream words(line);
    std::string key;
    int number = 0;
    TRunResult r;
    words >> key >> number >> r.Outcome >> r.Lives >> r.Seconds >> r.GoalLife >> r.GoalSeconds >> r.Respawns >>
        r.CheckpointRespawns >> r.EarlyHurts >> r.EarlyDeaths >> r.CheckpointDeaths >> r.CheckpointHits >>
        r.ScoreLeft >> r.ReturnSeconds;
    return r;
}

std::string RunSummary(const TRunResult& r)
{
    char text[160];
    if (r.GoalLife > 0)
        std::snprintf(text, sizeof text, "reached the goal in life %d at %.1f s", r.GoalLife, r.GoalSeconds);
    else
        std::snprintf(text, sizeof text, "did not reach the goal");
    std::string summary = text;
    const char* end = r.Outcome == "exit"   ? "left through the exit in life"
                      : r.Outcome == "dead" ? "died, deaths"
                                            : "ran out of time in life";
    std::snprintf(text, sizeof text, "; %s %d at %.1f s", end, r.Lives, r.Seconds);
    return summary + text;
}

int RunAll()
{
    std::printf("start map, a newcomer's bot (reacts after %lld ms, aims by facing), fresh profile, %d runs, "
                "%d lives each, game time %dx the clock\n",
                static_cast<long long>(REACTION_MS), RUNS, LIVES, TIME_SCALE);
    int reachedGoal = 0, reachedExit = 0, firstLife = 0;
    int respawns = 0, checkpointRespawns = 0, earlyHurts = 0, earlyDeaths = 0;
    for (int run = 0; run < RUNS; ++run) {
        const auto r = PlayRun(run, false);
        if (!r) {
            std::printf("run %2d: the host reported nothing\n", run + 1);
            continue;
        }
        reachedGoal += r->GoalLife > 0 ? 1 : 0;
        if (r->Outcome == "exit") ++reachedExit, firstLife += r->Lives == 1 ? 1 : 0;
        respawns += r->Respawns;
        checkpointRespawns += r->CheckpointRespawns;
        earlyHurts += r->EarlyHurts;
        earlyDeaths += r->EarlyDeaths;
        std::printf("run %2d: %s\n", run + 1, RunSummary(*r).c_str());
        std::fflush(stdout);
    }
    std::printf("reached the exit in the first life: %d of %d runs\n", firstLife, RUNS);
    std::printf("reached the exit within %d lives: %d of %d runs\n", LIVES, reachedExit, RUNS);
    std::printf("reached the goal within %d lives: %d of %d runs\n", LIVES, reachedGoal, RUNS);
    const long long grace = RESPAWN_GRACE_MS / 1000;
    std::printf("respawns: %d (at the checkpoint chamber: %d), hurt within %lld s: %d\n", respawns, checkpointRespawns,
                grace, earlyHurts);

    std::printf("then %d runs in which the bot, once past the checkpoint, stands among the zombies until it dies\n",
                RUNS);
    int checkpointDeaths = 0, cameBack = 0, checkpointHits = 0;
    for (int run = 0; run < RUNS; ++run) {
        const auto r = PlayRun(run, true);
        if (!r) {
            std::printf("run %2d: the host reported nothing\n", run + 1);
            continue;
        }
        checkpointDeaths += r->CheckpointDeaths;
        cameBack += r->CheckpointRespawns;
        checkpointHits += r->CheckpointHits;
        earlyDeaths += r->EarlyDeaths;
        std::string death = "never died past the checkpoint";
        if (r->CheckpointDeaths > 0) {
            death = "died past the checkpoint, " + std::to_string(r->ScoreLeft) + " points left; ";
            char back[64] = "did not come back there";
            if (r->ReturnSeconds >= 0)
                std::snprintf(back, sizeof back, "came back at the checkpoint %.1f s later", r->ReturnSeconds);
            death += back;
        }
        std::printf("run %2d: %s; %s\n", run + 1, RunSummary(*r).c_str(), death.c_str());
        std::fflush(stdout);
    }
    std::printf("came back at the checkpoint: %d of %d deaths past it\n", cameBack, checkpointDeaths);
    std::printf("hits within %lld s of coming back at the checkpoint: %d\n", grace, checkpointHits);
    std::printf("deaths within %lld s of a respawn: %d\n", grace, earlyDeaths);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    const std::vector<std::string> args(argv + 1, argv + argc);
    if (args.empty()) return RunSelfInNamespace(NAMESPACE_VARIABLE);
    if (!std::getenv(NAMESPACE_VARIABLE)) {
        std::fprintf(stderr, "run without arguments: the machines play inside a network namespace\n");
        return 1;
    }
    if (args[0] == "all") return RunAll();
    if (args[0] == "host" && args.size() == 4)
        return RunHost(std::stoi(args[1]), std::stoll(args[2]), args[3] == "1");
    if (args[0] == "client" && args.size() == 5)
        return RunClient(std::stoi(args[1]), std::stoi(args[2]), std::stoll(args[3]), args[4] == "1");
    std::fprintf(stderr, "usage: start_map_newcomer_bench\n");
    return 1;
}
