// What players meet besides the game itself, played across processes in a network namespace
// of the test's own: a dedicated `drovask -server 1` and bot players (witness players), as in
// the wave map's end-to-end tests.
// - A bad network: nftables in the namespace drops 5% of the game's datagrams and the host
//   adds 150 ms of latency with 50 ms of jitter to what it hears. Two bots fight a wave: none
//   is dropped, every zombie the host kills rises and falls on every player, and once things
//   settle every player shows every avatar where its owner has it and every zombie where the
//   others show it (all of them draw the host's snapshots).
// - A player killed with SIGKILL while carrying a bag (the start map, where bags lie): the host
//   frees its slot within its silence time-out, its avatar goes and the bag goes back to the
//   floor on the other's machine, who plays on, and the player joins again.
// - The server killed with SIGKILL mid-wave: each player is told the connection was lost, is
//   back on the main menu within seconds, and its profile file holds its coins.
// - The master server stopped and started again: the game goes on, the server and this
//   process connect again by themselves, and the master lists the server again.
// - A flood: one peer sends 10,000 join requests a second that the host refuses (another
//   protocol version), another opens and drops connections in a loop; the bots play on and the
//   host writes at most a share of lines and one summary a second about the flooding address.
// Each plays with as few bots as what it checks needs (processes cost the suite's time);
// bench/reliability_bench plays four for its figures.
#include "bot_game.h"

#include "frontend/profile/profile_classes.h"
#include "net/enet_socket.h"
#include "net/network_client.h"
#include "net/peer_log_limit.h"
#include "support/lossy_network.h"

#include <chrono>
#include <cmath>
#include <csignal>

namespace {

TEST(GameNamespace, ABadNetworkLosesNoPlayerAndEveryPictureAgreesOnceItSettles)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "ReliabilityInNamespace.ABadNetwork*", 1);
}
TEST(GameNamespace, AKilledPlayerIsDroppedItsBagReturnsAndItJoinsAgain)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "ReliabilityInNamespace.AKilledPlayer*", 1);
}
TEST(GameNamespace, AKilledServerSendsEveryPlayerToTheMenuWithItsProfileKept)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "ReliabilityInNamespace.AKilledServer*", 1);
}
TEST(GameNamespace, AMasterRestartEndsNoGameAndTheServerIsListedAgain)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "ReliabilityInNamespace.AMasterRestart*", 1);
}
TEST(GameNamespace, AFloodLeavesThePlayersPlayingAndTheLogBounded)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "ReliabilityInNamespace.AFlood*", 1);
}

const std::string FLOODER = DROVASK_TEST_DATA_DIR "/game_peer/flooder.py";
// Where the flooder's packets come from (its FLOOD_ADDRESS): the master and the players use others.
const std::string FLOOD_ADDRESS = "127.0.0.66";
constexpr int FLOOD_SECONDS = 8;
// Once things settle, an avatar shows where its owner has it, and a zombie where every other
// player shows it (they move while the players answer one after another), in pixels.
constexpr double AVATAR_AGREEMENT = 4;
constexpr double ZOMBIE_AGREEMENT = 24;
// What a player waits at most before its game tells it the server has gone: ENet gives up on
// a silent host after its peer time-out; a machine loaded by other tests takes longer.
constexpr int LOST_SERVER_NOTICE_MS = TENetSocket::PEER_TIMEOUT_MS + 15000;

// "x y" positions by key from the words of a line: key x y key x y ...
std::map<std::string, std::pair<double, double>> Positions(const std::string& words)
{
    std::map<std::string, std::pair<double, double>> found;
    std::istringstream in(words);
    for (std::string key; in >> key;) {
        double x = 0, y = 0;
        if (in >> x >> y) found[key] = {x, y};
    }
    return found;
}

// The avatars of a shown line: owner id and centre.
std::map<std::string, std::pair<double, double>> ShownAvatars(const std::string& shown)
{
    std::map<std::string, std::pair<double, double>> found;
    std::istringstream in(shown.substr(std::min(shown.size(), shown.find(" player "))));
    for (std::string word, id, health, at, where; in >> word >> id >> health >> health >> at >> where;) {
        const auto comma = where.find(',');
        if (word == "player" && comma != std::string::npos)
            found[id] = {std::stod(where.substr(0, comma)), std::stod(where.substr(comma + 1))};
    }
    return found;
}

double Distance(const std::pair<double, double>& a, const std::pair<double, double>& b)
{
    return std::hypot(a.first - b.first, a.second - b.second);
}

int CountLinesWith(TProcessLines& process, const std::string& words)
{
    process.Collect();
    return static_cast<int>(std::count_if(process.Lines.begin(), process.Lines.end(),
                                          [&](const std::string& line) { return line.find(words) != std::string::npos; }));
}

class ReliabilityInNamespace : public TBotGame {
protected:
    // Asks each bot for its line answering the command and waits for every answer.
    std::vector<std::string> Ask(const std::string& command, const std::string& answer)
    {
        std::vector<std::size_t> before;
        for (auto& bot : bots_) {
            bot->Collect();
            before.push_back(static_cast<std::size_t>(
                std::count_if(bot->Lines.begin(), bot->Lines.end(),
                              [&](const std::string& line) { return line.rfind(answer, 0) == 0; })));
            bot->Command(command);
        }
        std::vector<std::string> answers;
        for (std::size_t i = 0; i < bots_.size(); ++i) {
            std::string line;
            PumpUntil([&] {
                bots_[i]->Collect();
                std::size_t seen = 0;
                for (const auto& each : bots_[i]->Lines)
                    if (each.rfind(answer, 0) == 0 && ++seen > before[i]) line = each.substr(answer.size());
                return seen > before[i];
            }, Idle(), 5000);
            answers.push_back(line);
        }
        return answers;
    }
    // Plays on for ms, or until a bot ends.
    void PlayFor(int ms)
    {
        PumpUntil([&] {
            return std::any_of(bots_.begin(), bots_.end(), [](const auto& bot) { return !bot->Process->Running(); });
        }, Idle(), ms);
    }
    bool EveryBotRunning()
    {
        return std::all_of(bots_.begin(), bots_.end(), [](const auto& bot) { return bot->Process->Running(); });
    }
    TWitnessPlayer& Bot(const std::string& name)
    {
        for (std::size_t i = 0; i < names_.size(); ++i)
            if (names_[i] == name) return *bots_[i];
        throw std::runtime_error("no bot " + name);
    }
    void StartBots(const std::vector<std::string>& names, const std::vector<std::string>& switches, bool playing = true)
    {
        names_ = names;
        StartWithBots(names, switches, playing);
    }

    std::vector<std::string> names_;
};

TEST_F(ReliabilityInNamespace, ABadNetworkLosesNoPlayerAndEveryPictureAgreesOnceItSettles)
{
    ASSERT_TRUE(LoseDatagrams(GAME_PORT, 5)) << "nftables in the test's namespace";
    ASSERT_NO_FATAL_FAILURE(StartBots({"Ann", "Bob"}, {"-map", "wave", "-fakeping", "150", "-fakehitter", "50"}));
    ASSERT_TRUE(UntilFightingWithKills(2)) << bots_[0]->Output();
    PlayFor(8000);
    EXPECT_TRUE(EveryBotRunning());
    EXPECT_FALSE(server_->HasLine(" disconnected.")) << "nobody was dropped";
    EXPECT_GT(DroppedDatagrams(), 10) << "the network lost datagrams";

    // Every zombie the host killed rose on every player and went there too.
    const auto killed = KilledOnHost(*server_);
    for (std::size_t i = 0; i < bots_.size(); ++i) {
        std::string missing;
        PumpUntil([&] {
            const auto risen = IdsOf(*bots_[i], "ZOMBIE"), gone = IdsOf(*bots_[i], "ZOMBIE_GONE");
            missing.clear();
            for (const auto& uid : killed)
                if (!risen.count(uid) || !gone.count(uid)) missing += uid + (risen.count(uid) ? " not gone; " : " never risen; ");
            return missing.empty();
        }, Idle(), REACTION_DEADLINE_MS);
        EXPECT_EQ(missing, "") << "killed on the host, not risen and gone on " << names_[i];
    }

    // The bots stop; once things settle, every player shows every avatar where its owner has it,
    // and every zombie where the others show it.
    for (auto& bot : bots_) bot->Command("BOT off");
    std::string disagreement;
    const bool settled = PumpUntil([&] {
        disagreement.clear();
        const auto shown = Ask("SHOW", "SHOWN ");
        std::vector<std::map<std::string, std::pair<double, double>>> avatars;
        for (const auto& line : shown) avatars.push_back(ShownAvatars(line));
        for (std::size_t viewer = 0; viewer < avatars.size(); ++viewer)
            for (std::size_t owner = 0; owner < avatars.size(); ++owner) {
                // The owner's own avatar is the one of its id that it shows where the others do.
                for (const auto& [id, where] : avatars[owner]) {
                    const auto seen = avatars[viewer].find(id);
                    if (seen == avatars[viewer].end() || Distance(seen->second, where) > AVATAR_AGREEMENT)
                        disagreement += names_[viewer] + " and " + names_[owner] + " on avatar " + id + "; ";
                }
            }
        const auto zombies = Ask("ZOMBIES", "ZOMBIES_AT");
        const auto first = Positions(zombies[0]);
        for (std::size_t other = 1; other < zombies.size(); ++other) {
            const auto theirs = Positions(zombies[other]);
            if (theirs.size() != first.size()) disagreement += names_[other] + " shows other zombies; ";
            for (const auto& [uid, where] : first) {
                const auto seen = theirs.find(uid);
                if (seen == theirs.end() || Distance(seen->second, where) > ZOMBIE_AGREEMENT)
                    disagreement += names_[other] + " on zombie " + uid + "; ";
            }
        }
        return disagreement.empty();
    }, Idle(), 20000);
    EXPECT_TRUE(settled) << disagreement;
    EXPECT_FALSE(server_->HasLine(" disconnected."));
    for (auto& bot : bots_) EXPECT_EQ(bot->Leave(Idle()), 0) << bot->Output();
}

TEST_F(ReliabilityInNamespace, AKilledPlayerIsDroppedItsBagReturnsAndItJoinsAgain)
{
    // The start map: a bag lies there for Cid to carry, and zombies roam (the players' clients
    // shoot those that come near).
    ASSERT_NO_FATAL_FAILURE(StartBots({"Ann", "Cid"}, {"-map", "start"}, false));
    for (auto& bot : bots_) bot->Command("GUARD on");
    TWitnessPlayer& ann = Bot("Ann");
    TWitnessPlayer& cid = Bot("Cid");
    cid.Command("TAKE TBagPickup");
    // The bag Cid carries is off the floor on Ann's machine too.
    std::string bag;
    ASSERT_TRUE(PumpUntil([&] {
        // A copy: Last reads new lines into ann.Lines, which would move the lines walked here.
        const std::vector<std::string> lines = ann.Lines;
        for (const auto& line : lines)
            if (line.rfind("CARRIED ", 0) == 0 && ann.Last(line.substr(0, line.rfind(' '))) == "0")
                bag = line.substr(8, line.rfind(' ') - 8);
        return cid.Last("INVENTORY") == "1 0" && ann.Last("INVENTORY") == "0 1" && !bag.empty();
    }, Idle(), 20000)) << cid.Output();

    kill(cid.Process->Pid(), SIGKILL);
    cid.Process->Wait();
    ASSERT_TRUE(server_->WaitForLine("(Cid) disconnected.", TNetworkClient::TIMEOUT_DURATION + 5000, Idle()))
        << "the host frees the silent player's slot within its time-out";
    EXPECT_TRUE(PumpUntil([&] { return ann.Last("INVENTORY") == "0 0" && ann.Last("CARRIED " + bag) == "1"; }, Idle(), 10000))
        << "the bag is back on the floor";
    const std::string shown = Ask("SHOW", "SHOWN ")[0];
    EXPECT_EQ(ShownAvatars(shown).size(), 1u) << "Cid's avatar is gone: " << shown;
    EXPECT_TRUE(ann.Process->Running());
    EXPECT_EQ(CountLinesWith(*server_, " disconnected."), 1) << "only Cid was dropped\n" << ServerOutput();

    // Cid joins again and is given the game (its avatar comes with the map's next spawns: the
    // map's spawn time slot has passed).
    bots_.push_back(std::make_unique<TWitnessPlayer>(GAME_PORT, "Cid", BOT_SECONDS));
    names_.push_back("Cid again");
    TWitnessPlayer& again = Bot("Cid again");
    EXPECT_TRUE(again.WaitForLine("LOADED start", PROGRAM_START_DEADLINE_MS, Idle())) << again.Output() << ServerOutput();
    EXPECT_TRUE(PumpUntil([&] { return CountLinesWith(*server_, "Cid joined the game.") == 2; }, Idle(), 10000));
    EXPECT_TRUE(PumpUntil([&] { return again.Last("CARRIED " + bag) == "1"; }, Idle(), 10000)) << "and sees the bag on the floor";
    EXPECT_EQ(CountLinesWith(*server_, " disconnected."), 1);
    for (const std::string name : {"Ann", "Cid again"}) EXPECT_EQ(Bot(name).Leave(Idle()), 0);
}

TEST_F(ReliabilityInNamespace, AKilledServerSendsEveryPlayerToTheMenuWithItsProfileKept)
{
    RegisterProfileClasses();
    const std::vector<std::string> names{"Ann", "Bob"};
    server_ = StartServer({"-map", "wave"});
    ASSERT_TRUE(server_->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
    for (const auto& name : names) {
        names_.push_back(name);
        bots_.push_back(std::make_unique<TWitnessPlayer>(GAME_PORT, name, BOT_SECONDS, (temp_.Path() / (name + ".dvp")).string()));
    }
    for (auto& bot : bots_) {
        ASSERT_TRUE(bot->WaitForLine("READY", PROGRAM_START_DEADLINE_MS, Idle())) << bot->Output();
        bot->Command("BOT on");
    }
    // Mid-wave, once Ann has picked up coins.
    ASSERT_TRUE(PumpUntil([&] {
        return ShownWave(*bots_[0]).State == WAVE_FIGHTING && KilledOnHost(*server_).size() >= 2 &&
               std::stoi("0" + bots_[0]->Last("COINS")) > 0;
    }, Idle(), 120000)) << bots_[0]->Output();

    kill(server_->Process->Pid(), SIGKILL);
    server_->Process->Wait();
    const auto killed = std::chrono::steady_clock::now();
    for (auto& bot : bots_) {
        EXPECT_TRUE(bot->WaitForLine("MENU", LOST_SERVER_NOTICE_MS, Idle())) << bot->Output();
        EXPECT_TRUE(bot->HasLine("MESSAGE_BOX Error: Lost connection to server."));
    }
    const auto noticed = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - killed);
    std::printf("Both players were on the menu %lld ms after the server was killed.\n",
                static_cast<long long>(noticed.count()));
    EXPECT_GT(std::stoi(bots_[0]->Last("COINS")), 0);
    for (std::size_t i = 0; i < bots_.size(); ++i) {
        TWitnessPlayer& bot = *bots_[i];
        const auto ended = bot.WaitForExit(5000);
        ASSERT_TRUE(ended.has_value()) << names[i] << " hangs";
        EXPECT_EQ(*ended, 0) << bot.Output();
        // What it had when it left is in its file, which reads as a profile.
        const std::string file = (temp_.Path() / (names[i] + ".dvp")).string();
        TProfile kept;
        kept.Load(file);
        EXPECT_FALSE(std::filesystem::exists(file + ".damaged"));
        EXPECT_EQ(kept.Coins(), std::stoi(bot.Last("COINS"))) << names[i];
    }
}

TEST_F(ReliabilityInNamespace, AMasterRestartEndsNoGameAndTheServerIsListedAgain)
{
    ASSERT_NO_FATAL_FAILURE(StartBots({"Ann"}, {"-map", "wave"}));
    TWitnessPlayer& ann = *bots_[0];
    const auto idle = Idle();
    const auto step = [&] {
        idle();
        TGameInfo::Poll();
    };
    ASSERT_TRUE(UntilFightingWithKills(1)) << ann.Output();
    const int port = master_.Port;
    master_.Process->Terminate();

    ASSERT_TRUE(server_->WaitForLine("[ERROR]Connection to master server went away.", 30000, step));
    EXPECT_TRUE(PumpUntil([] { return !TGameInfo::MasterReachable(); }, step, 5000)) << "this process notices too";
    const std::size_t killedBefore = KilledOnHost(*server_).size();
    PlayFor(3000);

    // The master comes back on its port with its database.
    TMasterProcess again((temp_.Path() / "master.db").string(), DROVASK_MASTER_EXE, port);
    ASSERT_TRUE(again.Started());
    EXPECT_TRUE(server_->WaitForLine("Reconnected to master server.", 30000, step));
    EXPECT_TRUE(PumpUntil(TGameInfo::MasterReachable, step, 30000));
    EXPECT_TRUE(ListedGameNamed("Objective Yard", 20000)) << "the server is listed again";

    // The game never stopped.
    EXPECT_TRUE(ann.Process->Running());
    EXPECT_FALSE(server_->HasLine(" disconnected."));
    EXPECT_TRUE(server_->Process->Running());
    EXPECT_FALSE(server_->HasLine("[FATAL]"));
    EXPECT_TRUE(PumpUntil([&] { return KilledOnHost(*server_).size() > killedBefore; }, step, 60000)) << "zombies still fall";
    EXPECT_EQ(ann.Leave(step), 0) << ann.Output();
}

TEST_F(ReliabilityInNamespace, AFloodLeavesThePlayersPlayingAndTheLogBounded)
{
    ASSERT_NO_FATAL_FAILURE(StartBots({"Ann", "Bob"}, {"-map", "wave"}));
    ASSERT_TRUE(UntilFightingWithKills(1)) << bots_[0]->Output();
    server_->Collect();
    const std::size_t linesBefore = server_->Lines.size();
    const std::size_t killedBefore = KilledOnHost(*server_).size();

    const auto floodStart = std::chrono::steady_clock::now();
    TPythonPeer datagrams(FLOODER, {std::to_string(GAME_PORT), "datagrams", "10000", std::to_string(FLOOD_SECONDS)});
    TPythonPeer connections(FLOODER, {std::to_string(GAME_PORT), "connections", std::to_string(FLOOD_SECONDS)});
    ASSERT_TRUE(datagrams.RunUntilDone(Idle()));
    ASSERT_TRUE(connections.RunUntilDone(Idle()));
    const auto sent = datagrams.LinesStartingWith("SENT");
    ASSERT_EQ(sent.size(), 1u);
    // As fast as Python goes on this machine, up to 10,000 a second.
    EXPECT_GT(std::stol(sent[0][1]), FLOOD_SECONDS * 1000L) << "the flood was sent";
    const auto loops = connections.LinesStartingWith("SENT");
    ASSERT_EQ(loops.size(), 1u);
    EXPECT_GT(std::stol(loops[0][2]), 4) << "connections came and went";
    std::printf("The flood sent %s join requests in %s connections and opened and dropped %s more in %d s.\n",
                sent[0][1].c_str(), sent[0][2].c_str(), loops[0][2].c_str(), FLOOD_SECONDS);

    // The host wrote at most its share of lines about the flooding address each second, and a
    // summary for the rest, in the seconds since the flood began (a loaded host is still
    // working through the flood's datagrams after the flooders have ended).
    PlayFor(1500);
    server_->Collect();
    const std::chrono::duration<double> flooded = std::chrono::steady_clock::now() - floodStart;
    const int hostSeconds = static_cast<int>(std::ceil(flooded.count())) + 1;
    int aboutFlooders = 0, summaries = 0;
    for (std::size_t i = linesBefore; i < server_->Lines.size(); ++i) {
        const std::string& line = server_->Lines[i];
        aboutFlooders += line.find(FLOOD_ADDRESS) != std::string::npos || line.find("New client connecting") != std::string::npos;
        summaries += line.find("more log lines about " + FLOOD_ADDRESS + " in the last second") != std::string::npos;
    }
    EXPECT_LE(aboutFlooders, hostSeconds * (PEER_LOG_LINES_PER_SECOND + 1)) << ServerOutput();
    std::printf("The host wrote %d lines about the flooding address, %d of them summaries.\n", aboutFlooders, summaries);

    // The bots play on: nobody was dropped, and zombies still fall.
    EXPECT_TRUE(EveryBotRunning());
    for (const auto& name : names_) EXPECT_EQ(CountLinesWith(*server_, "(" + name + ") disconnected."), 0) << name;
    EXPECT_TRUE(PumpUntil([&] { return KilledOnHost(*server_).size() > killedBefore + 2; }, Idle(), 60000));
    EXPECT_FALSE(server_->HasLine("The log file reached its size limit"));
    for (auto& bot : bots_) EXPECT_EQ(bot->Leave(Idle()), 0) << bot->Output();
}

}  // namespace
