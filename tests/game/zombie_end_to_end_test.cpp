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
#include <map>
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
    std::vector<std::vector<std::string>> forged;
    for (const char* group : {"judged", "hostonly"}) {
        TPythonPeer forger(ZOMBIE_FORGER_PEER, {std::to_string(GAME_PORT), "forge", group, pistolID, flamerID, PEER_GIVE_UP_SECONDS});
        ASSERT_TRUE(forger.RunUntilDone(play));
        EXPECT_FALSE(forger.LinesStartingWith("CLOSED").empty())
            << group << ": the host disconnected the forger\n" << forger.Output() << story();
        const auto lines = forger.LinesStartingWith("FORGED");
        EXPECT_GE(lines.size(), std::string(group) == "judged" ? 15u : 3u) << group;
        forged.insert(forged.end(), lines.begin(), lines.end());
    }
    // The host drops an event for an object already gone without a word, and an object may go
    // between a round's sending and its handling: each kind of forgery (event and class) is
    // refused at least once.
    std::map<std::string, std::vector<std::string>> refusalsOfKind;
    for (const auto& words : forged)
        refusalsOfKind[words[1] + " on " + words[4]].push_back("world event " + words[1] + " for entity " + words[2] + " from client");
    for (const auto& kindAndRefusals : refusalsOfKind) {
        const std::vector<std::string>& refusals = kindAndRefusals.second;
        const auto refused = [&] {
            return std::any_of(refusals.begin(), refusals.end(), [&](const std::string& line) { return server->HasLine(line); });
        };
        EXPECT_TRUE(playUntil(refused, REACTION_DEADLINE_MS)) << "refused: event " << kindAndRefusals.first;
    }
    // The host has refused them all: a relay would have gone out by now.
    watcher.TellToLeave();
    ASSERT_TRUE(watcher.RunUntilDone(play));
    std::set<std::string> relayed;
    for (const auto& words : watcher.LinesStartingWith("EVENT")) relayed.insert(words[1] + " " + words[2] + " " + words[3]);
    for (const auto& words : forged)
        EXPECT_EQ(relayed.count(words[1] + " " + words[2] + " " + words[3]), 0u) << "relayed: " << words[1] << " " << words[2];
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
