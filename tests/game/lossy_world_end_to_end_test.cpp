// Every player's world ends as the host's on a bad network, across a map change. Inside a
// network namespace of the test's own, nftables drops a tenth of the game's datagrams both
// ways and the host adds 150 ms of latency with 50 ms of jitter to what it hears. This process
// hosts the start map (turrets, doors, chests, zombies) as a dedicated server does, with no
// player of its own; two witness players join with their bots playing. While they play, the
// host flips doors' locks, turns its turrets and lets their ammunition run down, and has the
// players open chests; halfway the map starts again (the same unique ids, every object anew).
// Then the players stop, and each must show the same networked objects (no ghost, none
// missing) with the host's snapshot fields; the figures say how many records and events
// waited for their entity's creation on each player.
#include "game/objects/chest.h"
#include "game/objects/door.h"
#include "game/objects/turret.h"
#include "engine/log_capture.h"
#include "game_process_test.h"
#include "networked_world_lines.h"
#include "net/enet_socket.h"
#include "support/lossy_network.h"

#include <chrono>
#include <cstdio>
#include <sstream>

namespace {

// The inner run's figures are printed here too, where a passing run shows them.
const std::string FIGURES = "Figures: ";

TEST(GameNamespace, OnALossyNetworkEveryPlayersWorldEndsAsTheHostsAcrossAMapChange)
{
    if (!NetworkNamespacesAvailable()) GTEST_SKIP() << "no network namespaces here";
    std::string output;
    EXPECT_EQ(RerunInTestNamespace(GAME_NAMESPACE_VARIABLE, "LossyWorldInNamespace.*", output), 0) << output;
    EXPECT_NE(output.find("[  PASSED  ] 1 test"), std::string::npos) << output;
    std::istringstream lines(output);
    for (std::string line; std::getline(lines, line);)
        if (line.rfind(FIGURES, 0) == 0) std::printf("%s\n", line.c_str());
}

constexpr int LOSS_PERCENT = 10;
constexpr int FAKE_PING_MS = 150;
constexpr int FAKE_JITTER_MS = 50;
constexpr int PLAY_MS = 10000;
constexpr int CHANGE_INTERVAL_MS = 250;
// Interpolation on a player moves a position toward the host's and may stop short of it.
constexpr float POSITION_TOLERANCE = 4.0f;
const std::vector<std::string> PLAYERS{"Ann", "Bob"};

class LossyWorldInNamespace : public GameInNamespace {
protected:
    // A pass of the host at the game's pace: the network every pass, the world when due.
    void HostStep()
    {
        for (auto& player : players_) player->Collect();
        PumpNetwork();
        if (UpdateDue())
            if (TGameState* state = CurrentGameState()) state->Update();
        RestAfterPass();
    }
    bool HostUntil(const std::function<bool()>& condition, int timeoutMs)
    {
        return PumpUntil(condition, [this] { HostStep(); }, timeoutMs);
    }
    bool EveryPlayerHasLine(const std::string& line, std::size_t times)
    {
        return std::all_of(players_.begin(), players_.end(), [&](const auto& player) { return player->Count(line) >= times; });
    }
    // Whether every player says the line that often in time. The wait ends early once one never
    // will: its program has ended, or, once all have joined, the host has let it go.
    bool EveryPlayerSays(const std::string& line, std::size_t times, bool allJoined)
    {
        const auto playerGone = [&] {
            return std::any_of(players_.begin(), players_.end(), [](const auto& player) { return !player->Process->Running(); }) ||
                   (allJoined && CurrentNetwork().ClientList.Count() < players_.size());
        };
        HostUntil([&] { return EveryPlayerHasLine(line, times) || playerGone(); }, PROGRAM_START_DEADLINE_MS);
        return EveryPlayerHasLine(line, times);
    }
    // The host plays on, changing one of its objects now and then as play would.
    void PlayFor(int ms)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        auto nextChange = std::chrono::steady_clock::now();
        while (std::chrono::steady_clock::now() < end) {
            HostStep();
            if (std::chrono::steady_clock::now() < nextChange) continue;
            ChangeSomething();
            nextChange += std::chrono::milliseconds(CHANGE_INTERVAL_MS);
        }
    }
    void ChangeSomething()
    {
        const std::size_t turn = ++changes_;
        if (turn % 3 == 0) {
            const auto doors = LiveEntitiesOf<TDoor>();
            if (!doors.empty()) doors[turn / 3 % doors.size()]->OnTriggered(nullptr);
        } else if (turn % 3 == 1) {
            for (const auto& turret : LiveEntitiesOf<TTurret>()) {
                turret->_direction = (turret->_direction + 1) % 8;
                turret->_ammo = std::max(0, turret->_ammo - 7);
            }
        } else {
            // A player opens the next chest still closed.
            const auto participant = CurrentNetwork().ClientList.First();
            const auto avatar = participant ? std::dynamic_pointer_cast<TPlayer>(participant->_player) : nullptr;
            for (const auto& chest : LiveEntitiesOf<TChest>())
                if (avatar && chest->_unlocked == 0) {
                    chest->InvokeInteract(avatar);
                    break;
                }
        }
    }
    // The player's networked world by unique id, as it answers.
    std::map<int32_t, std::string> WorldOf(TWitnessPlayer& player)
    {
        const std::size_t before = player.Count("WORLD_END");
        player.Command("WORLD");
        HostUntil([&] { return player.Count("WORLD_END") > before; }, 10000);
        std::map<int32_t, std::string> world;
        // Its lines after the previous answer: the last answer is the one after the last end but one.
        std::size_t ends = 0;
        for (const auto& line : player.Lines) {
            if (line == "WORLD_END") {
                if (++ends > before) break;
                world.clear();
                continue;
            }
            if (line.rfind("WORLD ", 0) != 0) continue;
            const auto space = line.find(' ', 6);
            world[std::stoi(line.substr(6, space - 6))] = line.substr(space + 1);
        }
        return world;
    }
    // What a player shows otherwise than the host, or nothing. The host's world is taken before
    // and after the player answers: an object whose line changed meanwhile, and a zombie, is
    // compared only for being there.
    std::string Disagreement(const std::string& name, const std::map<int32_t, std::string>& before,
                             const std::map<int32_t, std::string>& shown, const std::map<int32_t, std::string>& after)
    {
        std::string disagreement;
        for (const auto& [uid, line] : after)
            if (!shown.count(uid)) disagreement += name + " lacks " + std::to_string(uid) + " " + line + "\n";
        for (const auto& [uid, line] : shown) {
            const auto host = after.find(uid);
            if (host == after.end()) {
                disagreement += name + " shows a ghost " + std::to_string(uid) + " " + line + "\n";
                continue;
            }
            const auto earlier = before.find(uid);
            if (earlier == before.end() || earlier->second != host->second) continue;
            // A client turns its copies of the zombies that chase the players itself.
            if (host->second.find("Zombie ") != std::string::npos) continue;
            const std::string difference = NetworkedDifference(host->second, line, POSITION_TOLERANCE);
            if (!difference.empty()) disagreement += name + " on " + std::to_string(uid) + " " + host->second + ": " + difference + "\n";
        }
        return disagreement;
    }

    // Where each player stands, for a failure: what it last said about maps and its connection
    // (its reports among its log lines), what the host logged about it and how the host has it
    // now. Reads the host's log once and closes it.
    std::string PlayersStory(TLogCapture& hostLog)
    {
        static const std::vector<std::string> PLAYER_WORDS{
            "READY", "LOADED", "AVATAR", "DEAD", "MENU", "TIME_UP", "MESSAGE_BOX", "onnect", "erver", "Returning to menu"};
        static const std::vector<std::string> MAP_WORDS{"Changing map", "Loading map", "Finished loading map",
                                                        "Map successfully changed", "Begining new game", "Finishing game"};
        std::vector<std::string> playerWords = PLAYER_WORDS;
        playerWords.insert(playerWords.end(), MAP_WORDS.begin(), MAP_WORDS.end());
        const auto holdsAny = [](const std::string& line, const std::vector<std::string>& words) {
            return std::any_of(words.begin(), words.end(), [&](const std::string& word) { return line.find(word) != std::string::npos; });
        };
        const auto hostLines = hostLog.Lines();
        std::ostringstream story;
        const int64_t now = MilliSecs();
        for (std::size_t i = 0; i < players_.size(); ++i) {
            TWitnessPlayer& player = *players_[i];
            const std::string& name = PLAYERS[i];
            const bool running = player.Process->Running();
            story << "---- " << name << (running ? " still runs" : " has ended, status " + std::to_string(player.Process->Wait()))
                  << "; its last lines about maps and its connection:\n" << player.LastLinesWith(playerWords, 30);
            std::vector<std::string> about{"(" + name + ")"};
            // Lines about its connection name its address, also once the host has let it go.
            const std::string connected = "(" + name + ") connected from ";
            for (const auto& line : hostLines)
                if (const auto at = line.find(connected); at != std::string::npos) {
                    std::string address = line.substr(at + connected.size());
                    if (!address.empty() && address.back() == '.') address.pop_back();
                    about.push_back(address);
                }
            const auto participants = CurrentNetwork().ClientList.ToVector();
            const auto participant = std::find_if(participants.begin(), participants.end(),
                                                  [&](const auto& each) { return each->_username == name; });
            if (participant == participants.end()) {
                story << "The host has no participant " << name << ".\n";
            } else {
                const TNetworkClient& client = **participant;
                about.push_back("Player " + std::to_string(client._id) + " spawned");
                story << "The host has it as participant " << client.Describe() << ": leaving a map " << client._leavingMap
                      << ", spawn requested " << client._spawnRequested << ", avatar "
                      << (client._player ? std::to_string(client._player->UniqueID) : "none") << ", "
                      << (client._socket ? "heard from " + std::to_string(now - client._socket->LastHeardTime()) + " ms ago"
                                         : std::string("without a connection"))
                      << ".\n";
            }
            story << "The host's lines about it:\n";
            for (const auto& line : hostLines)
                if (holdsAny(line, about)) story << line << "\n";
        }
        story << "---- The host's map lines:\n";
        for (const auto& line : hostLines)
            if (holdsAny(line, MAP_WORDS)) story << line << "\n";
        return story.str();
    }

    std::vector<std::unique_ptr<TWitnessPlayer>> players_;
    std::size_t changes_ = 0;
};

TEST_F(LossyWorldInNamespace, EveryPlayerShowsTheHostsObjectsAndFields)
{
    TLogCapture hostLog("host.log");
    ASSERT_TRUE(LoseDatagrams(GAME_PORT, LOSS_PERCENT)) << "nftables in the test's namespace";
    TGameINIFile& config = NetworkConfig();
    config.Game_FakePing = FAKE_PING_MS;
    config.Game_FakeJitter = FAKE_JITTER_MS;
    ASSERT_TRUE(HostTheStartMap());
    TNetwork& session = CurrentNetwork();
    for (const auto& name : PLAYERS)
        players_.push_back(std::make_unique<TWitnessPlayer>(GAME_PORT, name, 600, "", (temp_.Path() / (name + ".log")).string()));
    ASSERT_TRUE(EveryPlayerSays("READY", 1, false)) << PlayersStory(hostLog);
    for (auto& player : players_) player->Command("BOT on");

    PlayFor(PLAY_MS);
    ASSERT_EQ(session.ClientList.Count(), PLAYERS.size()) << "nobody was dropped\n" << PlayersStory(hostLog);
    CurrentGameState()->RestartMap();
    ASSERT_TRUE(EveryPlayerSays("LOADED start", 2, true)) << PlayersStory(hostLog);
    PlayFor(PLAY_MS);

    // The players stop playing, and must show the host's world as it goes on.
    for (auto& player : players_) player->Command("BOT off");
    std::string disagreement;
    const bool agreed = HostUntil([&] {
        disagreement.clear();
        const auto before = NetworkedWorld();
        std::vector<std::map<int32_t, std::string>> shown;
        for (auto& player : players_) shown.push_back(WorldOf(*player));
        const auto after = NetworkedWorld();
        for (std::size_t i = 0; i < players_.size(); ++i) disagreement += Disagreement(PLAYERS[i], before, shown[i], after);
        return disagreement.empty();
    }, 30000);
    std::string avatars;
    for (const auto& participant : session.ClientList.ToVector())
        avatars += participant->_username + " has " + (participant->_player ? std::to_string(participant->_player->UniqueID) : "none") + "; ";
    for (const auto& player : LiveEntitiesOf<TPlayer>())
        avatars += "avatar " + std::to_string(player->UniqueID) + " of " + std::to_string(player->_clientID) + " dead " + std::to_string(player->_dead) + "; ";
    EXPECT_TRUE(agreed) << disagreement << "the host's avatars: " << avatars;
    EXPECT_EQ(session.ClientList.Count(), PLAYERS.size()) << "nobody was dropped\n" << PlayersStory(hostLog);
    const long dropped = DroppedDatagrams();
    EXPECT_GT(dropped, 10) << "the network lost datagrams";

    std::printf("%snftables dropped %ld datagrams; the host changed its objects %zu times.\n", FIGURES.c_str(), dropped,
                changes_);
    for (std::size_t i = 0; i < players_.size(); ++i) {
        players_[i]->Command("LATE");
        HostUntil([&] { return !players_[i]->Last("LATE").empty(); }, 5000);
        std::printf("%s%s applied late, once their entity was made: %s (records, events).\n", FIGURES.c_str(),
                    PLAYERS[i].c_str(), players_[i]->Last("LATE").c_str());
    }
    for (auto& player : players_) EXPECT_EQ(player->Leave([this] { HostStep(); }), 0) << player->LastLines(60);
}

}  // namespace
