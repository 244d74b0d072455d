// Zombies and coins across processes, in a network namespace of the test's own: a dedicated
// `drovask -server 1` on the shipped start map, this process as one player and a witness player
// in another process. Zombies rise and show on both players; ours kills one with the developer
// aimbot, its coins show on both machines and, picked up, raise the score the host keeps and
// both players show. Python ENet peers (not the game's code) forge the zombie events a client
// judges, with another's or nobody's weapon or values out of range, and the host's own events:
// the host refuses each, relays none and disconnects a peer that keeps at it, while our player
// plays on.
#include "game/objects/coin.h"
#include "game/zombies/fodder_zombie.h"
#include "game/zombies/zombie.h"
#include "game_process_test.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

namespace {

const std::string ZOMBIE_FORGER_PEER = DROVASK_TEST_DATA_DIR "/game_peer/zombie_forger.py";

TEST(GameNamespace, ZombiesAndCoinsAreSharedAndForgedZombieEventsAreRefused)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "GameInNamespace.ZombiesAndCoinsAcross*", 1);
}

bool IsFodder(const Ref<TEntity>& entity) { return dynamic_cast<TFodderZombie*>(entity.get()) != nullptr; }

// Plain zombies (not the pooled fodder ones) that live here.
std::vector<Ref<TZombie>> PlainZombies()
{
    auto zombies = LiveEntitiesOf<TZombie>();
    std::erase_if(zombies, IsFodder);
    return zombies;
}

// Our avatar hunts plain zombies with the developer aimbot: it stands beside the closest one
// with its muzzle on the zombie's row, 72 px off (out of the coins' reach), for the aimbot to
// shoot along, until one dies here; then it steps well away from its coins.
class TZombieHunter {
public:
    explicit TZombieHunter(Ref<TPlayer> avatar) : avatar_(std::move(avatar)) {}
    // The zombie that died here, once one has.
    Ref<TZombie> Hunt()
    {
        // Killed here (a zombie the host takes away out of sight is only disposed).
        for (const auto& zombie : hunted_)
            if (zombie->_dead == 1) {
                avatar_->_aimbotEnabled = 0;
                float zx = 0, zy = 0;
                CollisionCentre(*zombie, zx, zy);
                PlaceAvatarCentre(*avatar_, zx < 256 ? zx + 180 : zx - 180, zy < 192 ? zy + 100 : zy - 100);
                return zombie;
            }
        hunted_ = PlainZombies();
        avatar_->_aimbotEnabled = 1;
        if (hunted_.empty() || !avatar_->_activeWeapon) return nullptr;
        std::sort(hunted_.begin(), hunted_.end(), [&](const auto& a, const auto& b) {
            return std::hypot(a->X - avatar_->X, a->Y - avatar_->Y) < std::hypot(b->X - avatar_->X, b->Y - avatar_->Y);
        });
        // The closest one we can stand beside: a zombie behind the spawn chamber cannot be shot
        // from within it.
        for (const auto& zombie : hunted_) {
            float zx = 0, zy = 0;
            CollisionCentre(*zombie, zx, zy);
            // East of it shooting west in the west half of the yard, west of it shooting east in
            // the east half: never off the map.
            const bool fromEast = zx < 256;
            const std::size_t direction = fromEast ? 7 : 6;
            const float muzzleX = avatar_->X + avatar_->_activeWeapon->Settings_Muzzle_Offset_X[direction];
            const float muzzleY = avatar_->Y + avatar_->_activeWeapon->Settings_Muzzle_Offset_Y[direction];
            const float off = fromEast ? muzzleX - zx : zx - muzzleX;
            if (std::abs(muzzleY - zy) < 2 && off > 60 && off < 78) return nullptr;
            const float x = avatar_->X + (fromEast ? zx + 72 : zx - 72) - muzzleX, y = avatar_->Y + zy - muzzleY;
            if (avatar_->CanMoveTo(x, y) == 0) continue;
            avatar_->X = avatar_->_lastFrameX = x;
            avatar_->Y = avatar_->_lastFrameY = y;
            avatar_->LayerIndex = zombie->LayerIndex;
            return nullptr;
        }
        return nullptr;
    }

private:
    Ref<TPlayer> avatar_;
    std::vector<Ref<TZombie>> hunted_;
};

// What the host made of the events a forger sent.
struct TForgeryVerdicts {
    std::set<std::string> Refused;   // variants the host refused at least once
    std::vector<std::string> Taken;  // the "SENT" lines of events it judged but did not refuse
    bool Finished = false;           // the forger came to its end
};

// Steps a forger through its events one at a time. The host handles an event before the ping
// sent after it, and logs a refusal before it answers that ping: so once the forger says the
// host answered, the host's lines since the last event already hold this event's refusal,
// unless the host dropped the event without a word, its object gone (which the forger knew
// before the answer: the host tells at once of a disposal, and of a zombie's kill or a coin's
// pickup, after which every machine lets its copy go quietly), or took it. A refused event
// lets the forger go on to the next variant, and one whose object had gone is sent again, to
// another object: the game goes on meanwhile. The refusal that makes the host disconnect the
// forger comes with no answer, and the event then under way is looked at all the same. An
// event taken ends the steps (the forger is told to leave): the host did what a forger asked,
// which may end the map for a peer that cannot follow a map change.
TForgeryVerdicts StepThroughForgeries(TPythonPeer& forger, TProcessLines& host, const std::function<void()>& play)
{
    TForgeryVerdicts verdicts;
    host.Collect();
    std::size_t hostFrom = host.Lines.size(), at = 0;
    std::string underWay;  // the last "SENT" line, until looked at
    for (;;) {
        const auto found = forger.RunUntilLineFrom(at, {"SENT", "ANSWERED", "DONE"}, play);
        if (!found) return verdicts;
        at = *found + 1;
        const std::vector<std::string> words = TPythonPeer::Words(forger.Lines[*found]);
        if (words[0] == "SENT") {
            underWay = forger.Lines[*found];
            continue;
        }
        const bool done = words[0] == "DONE";
        bool again = false;
        if (!underWay.empty()) {
            const std::vector<std::string> sent = TPythonPeer::Words(underWay);
            const std::string event = "world event " + sent[1] + " for entity " + sent[2] + " from client ";
            host.Collect();
            const bool refused = std::any_of(host.Lines.begin() + static_cast<std::ptrdiff_t>(hostFrom), host.Lines.end(),
                                             [&](const std::string& line) {
                                                 return line.find(event) != std::string::npos &&
                                                        line.find(" refused, ") != std::string::npos;
                                             });
            const bool gone = !done && words[1] == "gone";
            if (refused) verdicts.Refused.insert(sent[5]);
            if (!refused && !gone) verdicts.Taken.push_back(underWay);
            again = !refused && gone;
            hostFrom = host.Lines.size();
            underWay.clear();
        }
        if (done) {
            verdicts.Finished = true;
            return verdicts;
        }
        if (!verdicts.Taken.empty()) forger.Tell("LEAVE");
        else forger.Tell(again ? "AGAIN" : "NEXT");
    }
}

TEST_F(GameInNamespace, ZombiesAndCoinsAcrossPlayersAndForgers)
{
    PrepareShooting();
    std::unique_ptr<TGameServerProcess> server;
    const auto avatar = JoinNewServer(server, {}, "start");
    ASSERT_TRUE(avatar) << "our avatar on the start map";
    // The zombies' blows do not end our player while the test runs (our client judges them).
    const auto play = [&] {
        Step();
        if (avatar->_dead == 0) avatar->_health = avatar->_maxHealth;
    };
    const auto playUntil = [&](const std::function<bool()>& condition, int timeoutMs = 15000) {
        return PumpUntil(condition, play, timeoutMs);
    };
    TWitnessPlayer bee(GAME_PORT, "Bee");
    ASSERT_TRUE(bee.WaitForLine("READY", PROGRAM_START_DEADLINE_MS, play)) << bee.Output();
    // Read afresh each time: a game that lost its host has gone back to the menu.
    const auto ourScore = [] {
        const TGameState* state = CurrentGameState();
        return state ? state->_score + state->_scoreToAdd : -1;
    };
    // What a failure shows besides: whether we are still in the game and what the host said last.
    const auto story = [&] {
        return std::string(CurrentNetwork().Socket ? "we are connected" : "we lost the host") + "; the host " +
               (server->Process->Running() ? "runs" : "has ended") + ", its last lines:\n" + server->LastLines(40);
    };

    Ref<TZombie> risen;
    ASSERT_TRUE(playUntil([&] {
        const auto zombies = LiveEntitiesOf<TZombie>();
        for (const auto& zombie : zombies)
            if (bee.HasLine("ZOMBIE " + std::to_string(zombie->UniqueID))) risen = zombie;
        return risen != nullptr;
    }, REACTION_DEADLINE_MS)) << "a zombie rose and shows on both players\n" << bee.Output();

    // Ours hunts until it kills a plain zombie; the host takes the kill, and it is gone on both
    // players too.
    const int32_t scoreBefore = ourScore();
    TZombieHunter hunter(avatar);
    Ref<TZombie> killed;
    const bool hunted = playUntil([&] { return (killed = hunter.Hunt()) != nullptr; }, REACTION_DEADLINE_MS);
    float ourX = 0, ourY = 0;
    CollisionCentre(*avatar, ourX, ourY);
    ASSERT_TRUE(hunted) << "our health " << avatar->_health << " at " << ourX << "," << ourY << ", "
                        << PlainZombies().size() << " plain zombies here";
    const std::string killedUid = std::to_string(killed->UniqueID);
    std::vector<Ref<TCoin>> coins;
    ASSERT_TRUE(playUntil([&] { return !(coins = LiveEntitiesOf<TCoin>()).empty(); }, REACTION_DEADLINE_MS)) << "its coins scattered";
    // Our player walks onto each (some may have flown to it already) as soon as the witness
    // shows it, before it fades (its fade runs on real time): what else the kill did is
    // checked afterwards.
    for (const auto& coin : coins) {
        EXPECT_TRUE(bee.WaitForLine("COIN " + std::to_string(coin->UniqueID), REACTION_DEADLINE_MS, play))
            << "on both machines; " << story();
        float x = 0, y = 0;
        CollisionCentre(*coin, x, y);
        PlaceAvatarCentre(*avatar, x, y);
        playUntil([&] { return coin->Disposed == 1; }, REACTION_DEADLINE_MS);
    }
    ASSERT_TRUE(playUntil([&] { return ourScore() > scoreBefore; }, REACTION_DEADLINE_MS))
        << "coins were picked up";
    ASSERT_TRUE(server->WaitForLine("Killed zombie(id:" + killedUid + ")", REACTION_DEADLINE_MS, play));
    EXPECT_TRUE(playUntil([&] { return killed->Disposed == 1; }, REACTION_DEADLINE_MS)) << "gone here";
    EXPECT_TRUE(bee.WaitForLine("ZOMBIE_GONE " + killedUid, REACTION_DEADLINE_MS, play)) << "and on the witness";

    const auto pistol = TWeapon::GetByName("Pistol");
    const auto flamer = TWeapon::GetByName("Flamethrower");
    ASSERT_TRUE(pistol && flamer);
    const std::string pistolID = std::to_string(pistol->UniqueID), flamerID = std::to_string(flamer->UniqueID);
    TPythonPeer watcher(ZOMBIE_FORGER_PEER, {std::to_string(GAME_PORT), "watch", PEER_GIVE_UP_SECONDS});
    ASSERT_TRUE(watcher.RunUntilLine("READY", play)) << "the watcher is in the game";
    std::vector<std::vector<std::string>> sent;
    for (const char* group : {"judged", "hostonly"}) {
        SCOPED_TRACE(group);
        TPythonPeer forger(ZOMBIE_FORGER_PEER, {std::to_string(GAME_PORT), "step", group, pistolID, flamerID, PEER_GIVE_UP_SECONDS});
        const TForgeryVerdicts verdicts = StepThroughForgeries(forger, *server, play);
        EXPECT_TRUE(verdicts.Finished) << "the forger came to its end\n" << forger.Output() << story();
        for (const auto& event : verdicts.Taken) ADD_FAILURE() << "not refused: " << event << "\n" << story();
        EXPECT_TRUE(!verdicts.Taken.empty() || !forger.LinesStartingWith("CLOSED").empty())
            << "the host disconnected the forger\n" << forger.Output() << story();
        // Every variant was refused in the end, as the forger sends one again until the host
        // judges it; only a variant whose kind of object is gone when it is due is passed over
        // (a coin, fodder).
        EXPECT_GE(verdicts.Refused.size(), std::string(group) == "judged" ? 15u : 3u) << forger.Output();
        const auto lines = forger.LinesStartingWith("SENT");
        sent.insert(sent.end(), lines.begin(), lines.end());
    }
    // The watcher leaves once the host has answered what it sent after the forgeries: every
    // event the host relayed has reached it.
    watcher.TellToLeave();
    ASSERT_TRUE(watcher.RunUntilDone(play));
    std::set<std::string> relayed;
    for (const auto& words : watcher.LinesStartingWith("EVENT")) relayed.insert(words[1] + " " + words[2] + " " + words[3]);
    for (const auto& words : sent)
        EXPECT_EQ(relayed.count(words[1] + " " + words[2] + " " + words[3]), 0u) << "relayed: " << words[5] << " for entity " << words[2];
    server->Collect();
    EXPECT_EQ(std::count_if(server->Lines.begin(), server->Lines.end(),
                            [](const std::string& line) { return line.find("it keeps sending invalid packets") != std::string::npos; }),
              2);
    EXPECT_FALSE(server->HasLine("by 77 taking health")) << "no forged hit was applied";

    // Our player plays on through the forgeries, and the host, we and the witness show the same
    // score. The game goes on meanwhile (on a loaded machine the witness may die, which costs
    // points, or the team, which restarts the map), and ours follows the host's a moment behind:
    // the host's score as a late joiner is told it is one ours shows from then on.
    ASSERT_TRUE(CurrentNetwork().Socket) << story();
    std::set<int32_t> oursSinceTheJoin;
    const auto playNotingOurs = [&] {
        play();
        oursSinceTheJoin.insert(ourScore());
    };
    TPythonPeer late(OBSERVER_PEER, {std::to_string(GAME_PORT), "3", "1"});
    ASSERT_TRUE(late.RunUntilDone(playNotingOurs));
    ASSERT_FALSE(late.LinesStartingWith("SCORE").empty());
    const int32_t hostScore = std::stoi(late.LinesStartingWith("SCORE")[0][1]);
    EXPECT_TRUE(PumpUntil([&] { return oursSinceTheJoin.count(hostScore) > 0; }, playNotingOurs, REACTION_DEADLINE_MS))
        << "the late joiner was told " << hostScore << ", ours is " << ourScore();
    EXPECT_TRUE(playUntil([&] { return bee.Last("SCORE") == std::to_string(ourScore()); }, REACTION_DEADLINE_MS))
        << "the witness shows " << bee.Last("SCORE") << ", ours is " << ourScore();

    EXPECT_EQ(bee.Leave(play), 0) << bee.Output();
    CurrentNetwork().Close();
}

}  // namespace
