// The wave map played by bots across processes, in a network namespace of the test's own: a
// dedicated `drovask -server 1` on the shipped wave map, listed by the local master, and player
// processes (witness players) whose avatars the built-in movement bot and aimbot drive.
// - Two bots play every wave to its end: zombies rise and fall on both players, coins scatter
//   and are picked up, score and experience grow. A player joining through the master then
//   (this process) is told the game the host keeps, and both bots show the same; they walk out
//   through the opened exit, and the objective map loads on the host and both players.
// - One bot leaves in the middle of a wave and this process joins: it is given the wave, the
//   score, the zombies and the remaining player, and the game goes on into the next wave.
// - Peers that are not the game's code join in the middle of a wave and send forged zombie
//   events or bytes that are no packet: the host drops each, and the bots play on.
// The first is the one long test: five waves take a few minutes.
#include "game_process_test.h"

#include <sstream>

namespace {

TEST(GameNamespace, BotsPlayTheWaveMapToItsEnd)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "WaveBots.BotsPlayTheWaveMapToItsEnd", 1);
}
TEST(GameNamespace, ABotLeavesAndAPlayerJoinsInTheMiddleOfAWave)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "WaveBots.ABotLeavesAndAPlayerJoins*", 1);
}
TEST(GameNamespace, PeersSendingForgeriesOrGarbageAreDroppedWhileBotsPlayOn)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "WaveBots.PeersSendingForgeriesOrGarbage*", 1);
}

const std::string ZOMBIE_FORGER = DROVASK_TEST_DATA_DIR "/game_peer/zombie_forger.py";
constexpr int WAVE_COUNT = 5;
constexpr int FIGHTING = 2, FINISHED = 3;
// Five waves for two players with their breaks take about five minutes; slow machines longer.
constexpr int WAVES_TIMEOUT_MS = 15 * 60 * 1000;
constexpr int WITNESS_SECONDS = 20 * 60;

// The numbers of a "WAVE n state left" line.
struct TWaveLine {
    int Wave = -1, State = -1, Left = -1;
};
TWaveLine ShownWave(TWitnessPlayer& player)
{
    TWaveLine line;
    std::istringstream(player.Last("WAVE")) >> line.Wave >> line.State >> line.Left;
    return line;
}

// Unique ids of the player's lines "KIND uid".
std::set<std::string> IdsOf(TWitnessPlayer& player, const std::string& kind)
{
    player.Collect();
    std::set<std::string> ids;
    for (const auto& line : player.Lines)
        if (line.rfind(kind + " ", 0) == 0) ids.insert(line.substr(kind.size() + 1));
    return ids;
}

// The unique ids of the zombies the host reports killed.
std::vector<std::string> KilledOnHost(TGameServerProcess& server)
{
    server.Collect();
    std::vector<std::string> killed;
    for (const auto& line : server.Lines)
        if (const auto at = line.find("Killed zombie(id:"); at != std::string::npos)
            killed.push_back(line.substr(at + 17, line.find(')', at) - at - 17));
    return killed;
}

// The score and the game mode's values of a shown line, without the players.
std::string GamePart(const std::string& shown) { return shown.substr(0, shown.find(" player ")); }

class WaveBots : public GameInNamespace {
protected:
    // A dedicated server on the wave map, listed by the master, and bots of those names on it.
    void StartWithBots(const std::vector<std::string>& names)
    {
        server_ = StartServer({"-map", "wave"});
        ASSERT_TRUE(server_->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
        listed_ = ListedServer();
        ASSERT_TRUE(listed_) << "the master lists the server";
        for (const auto& name : names) bots_.push_back(std::make_unique<TWitnessPlayer>(GAME_PORT, name, WITNESS_SECONDS));
        for (auto& bot : bots_) {
            ASSERT_TRUE(bot->WaitForLine("READY", PROGRAM_START_DEADLINE_MS, Idle())) << bot->Output();
            EXPECT_TRUE(bot->HasLine("LOADED wave"));
            bot->Command("BOT on");
        }
    }
    // Until the wave is fought and the host has that many kills.
    bool UntilFightingWithKills(std::size_t kills, int timeoutMs = 120000)
    {
        return PumpUntil([&] { return ShownWave(*bots_[0]).State == FIGHTING && KilledOnHost(*server_).size() >= kills; },
                         Idle(), timeoutMs);
    }
    // While we wait: the server's and the bots' lines are taken as they come (a program whose
    // output is not read stops at its next line), and this process's machine runs when it has
    // joined. Its avatar only watches: no zombie slashes it (its death would cost the team's
    // score and, with the bots spared, change nothing else).
    std::function<void()> Idle()
    {
        return [this] {
            if (server_) server_->Collect();
            for (auto& bot : bots_) bot->Collect();
            if (!joined_) return;
            PutOffZombieSlashes();
            Step();
        };
    }
    // Asks every bot still playing for its shown line and waits until each has answered anew
    // (a bot that has left gives an empty line).
    std::vector<std::string> AskShown()
    {
        std::vector<std::size_t> before;
        for (auto& bot : bots_) {
            before.push_back(bot->Count("SHOWN_END"));
            if (bot->Process->Running()) bot->Command("SHOW");
        }
        std::vector<std::string> shown;
        for (std::size_t i = 0; i < bots_.size(); ++i) {
            const bool answered = bots_[i]->Process->Running() &&
                                  PumpUntil([&] { return bots_[i]->Count("SHOWN_END") > before[i]; }, Idle(), 5000);
            shown.push_back(answered ? bots_[i]->Last("SHOWN") : "");
        }
        return shown;
    }
    // This process joins through the master's listing and is given the game.
    bool Join()
    {
        if (CurrentNetwork().ConnectToServer(listed_) != 0) return false;
        joined_ = true;
        TNetwork& session = CurrentNetwork();
        return PumpUntil([&] { return session.LoadedMap == "wave" && session.SyncStateReceived == 1; }, Idle(), 30000);
    }

    std::unique_ptr<TGameServerProcess> server_;
    std::shared_ptr<TGameInfo> listed_;
    std::vector<std::unique_ptr<TWitnessPlayer>> bots_;
    bool joined_ = false;
};

TEST_F(WaveBots, BotsPlayTheWaveMapToItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(StartWithBots({"Ann", "Bob"}));
    TWitnessPlayer& ann = *bots_[0];
    TWitnessPlayer& bob = *bots_[1];
    bool playing = true;
    PumpUntil([&] {
        bool finished = true;
        for (auto& bot : bots_) {
            const TWaveLine wave = ShownWave(*bot);
            finished = finished && wave.Wave == WAVE_COUNT && wave.State == FINISHED;
            playing = playing && bot->Process->Running();
        }
        return finished || !playing;
    }, Idle(), WAVES_TIMEOUT_MS);
    ASSERT_TRUE(playing) << "a bot ended early\nAnn:\n" << ann.Output() << "\nBob:\n" << bob.Output();
    ASSERT_EQ(ShownWave(ann).State, FINISHED) << "Ann: " << ann.Last("WAVE") << ", Bob: " << bob.Last("WAVE") << ", "
                                              << KilledOnHost(*server_).size() << " killed on the host";
    ASSERT_EQ(ShownWave(bob).State, FINISHED);
    for (auto& bot : bots_) bot->Command("BOT off");

    // Every wave's zombies for two players were killed, and each rose and fell on both players.
    const auto killed = KilledOnHost(*server_);
    EXPECT_GE(killed.size(), 9u + 15 + 21 + 27 + 33);
    for (auto& bot : bots_) {
        const auto risen = IdsOf(*bot, "ZOMBIE"), gone = IdsOf(*bot, "ZOMBIE_GONE");
        std::size_t missing = 0;
        for (const auto& uid : killed) missing += risen.count(uid) && gone.count(uid) ? 0 : 1;
        EXPECT_EQ(missing, 0u) << "killed zombies that did not rise and fall on a player";
        EXPECT_GT(IdsOf(*bot, "COIN_GONE").size(), 10u) << "coins scattered and went";
        EXPECT_GT(std::stoi(bot->Last("SCORE")), 500) << "coins picked up raised the map's start score";
        EXPECT_GT(std::stoi(bot->Last("XP")), 0) << "kills earned experience";
    }

    // A player joining now is told the game the host keeps, and the bots show the same.
    ASSERT_TRUE(Join());
    std::vector<std::string> shown;
    const bool agree = PumpUntil([&] {
        shown = AskShown();
        shown.push_back(ShownGameLine());
        return shown[0] == shown[2] && shown[1] == shown[2];
    }, Idle(), 20000);
    EXPECT_TRUE(agree) << "Ann:    " << shown[0] << "\nBob:    " << shown[1] << "\njoined: " << shown[2];
    EXPECT_NE(shown[2].find("objective Leave_through_the_exit current 0"), std::string::npos) << shown[2];
    EXPECT_NE(shown[2].find("player 0 health"), std::string::npos) << shown[2];
    EXPECT_NE(shown[2].find("player 1 health"), std::string::npos) << shown[2];
    CurrentNetwork().Close();
    joined_ = false;

    // The bots walk out through the opened door; the exit takes everybody to the objective map,
    // whose file each player checked against the host's.
    for (auto& bot : bots_) bot->Command("WALK exit");
    for (auto& bot : bots_) ASSERT_TRUE(bot->WaitForLine("ARRIVED exit", 60000)) << bot->Output();
    for (auto& bot : bots_) bot->Command("PRESS interact");
    ASSERT_TRUE(server_->WaitForLine("Changing map to objective...", 30000));
    for (auto& bot : bots_) EXPECT_TRUE(bot->WaitForLine("LOADED objective", 30000)) << bot->Output();
    EXPECT_TRUE(server_->WaitForLine("Map successfully changed.", REACTION_DEADLINE_MS));
    for (auto& bot : bots_) EXPECT_EQ(bot->Leave(Idle()), 0) << bot->Output();
}

TEST_F(WaveBots, ABotLeavesAndAPlayerJoinsInTheMiddleOfAWave)
{
    ASSERT_NO_FATAL_FAILURE(StartWithBots({"Ann", "Bob"}));
    TWitnessPlayer& ann = *bots_[0];
    ASSERT_TRUE(UntilFightingWithKills(2)) << ann.Output();
    EXPECT_EQ(bots_[1]->Leave(Idle()), 0) << bots_[1]->Output();
    ASSERT_TRUE(server_->WaitForLine(" disconnected.", 30000));

    // This process joins in the middle of the wave and is given all of it.
    const std::size_t killedBefore = KilledOnHost(*server_).size();
    ASSERT_TRUE(Join());
    TGameState& state = *CurrentGameState();
    ASSERT_TRUE(state._gameMode && state._gameMode->_scriptThread);
    TScriptThread& mode = *state._gameMode->_scriptThread;
    EXPECT_EQ(mode.GetVariableInteger("Wave"), 1);
    EXPECT_EQ(mode.GetVariableInteger("WaveSize"), 9) << "the wave's size for the two who began it";
    bool annHere = false;
    for (const auto& player : PlayerList.ToVector())
        annHere = annHere || (player->Owner() && player->Owner()->_username == "Ann");
    EXPECT_TRUE(annHere) << "Ann's avatar";
    for (const auto& entity : NetworkedEntities()) {
        std::string kind, uid;
        std::istringstream(entity) >> kind >> uid;
        if (kind == "TZombie") {
            EXPECT_TRUE(ann.HasLine("ZOMBIE " + uid)) << entity << " is one Ann was given too";
        }
        if (kind == "TCoin") {
            EXPECT_TRUE(ann.HasLine("COIN " + uid)) << entity << " is one Ann was given too";
        }
    }

    // The game goes on: the wave is fought to its end, and in the break that follows (when no
    // zombie falls and no coin is picked up) Ann and we show the same game.
    ASSERT_TRUE(PumpUntil([&] { return ShownWave(ann).Wave == 1 && ShownWave(ann).State != FIGHTING; }, Idle(), 120000))
        << ann.Last("WAVE");
    EXPECT_GT(KilledOnHost(*server_).size(), killedBefore);
    std::string ours, anns;
    EXPECT_TRUE(PumpUntil([&] {
        anns = GamePart(AskShown()[0]);
        ours = GamePart(ShownGameLine());
        return anns == ours;
    }, Idle(), 10000)) << "Ann: " << anns << "\nours: " << ours;
    EXPECT_NE(ours.find("Wave 1 WaveState 1 WaveSize 9 ZombiesLeft 0"), std::string::npos) << ours;
    EXPECT_TRUE(PumpUntil([&] { return mode.GetVariableInteger("Wave") == 2; }, Idle(), 30000)) << "and the next wave begins";
    CurrentNetwork().Close();
    joined_ = false;
    EXPECT_EQ(ann.Leave(Idle()), 0) << ann.Output();
}

TEST_F(WaveBots, PeersSendingForgeriesOrGarbageAreDroppedWhileBotsPlayOn)
{
    PrepareShooting();
    ASSERT_NO_FATAL_FAILURE(StartWithBots({"Ann", "Bob"}));
    TWitnessPlayer& ann = *bots_[0];
    ASSERT_TRUE(UntilFightingWithKills(1)) << ann.Output();
    const auto pistol = TWeapon::GetByName("Pistol");
    const auto flamer = TWeapon::GetByName("Flamethrower");
    ASSERT_TRUE(pistol && flamer);
    const std::string pistolID = std::to_string(pistol->UniqueID), flamerID = std::to_string(flamer->UniqueID);
    for (const char* group : {"judged", "garbage"}) {
        TPythonPeer peer(ZOMBIE_FORGER, {std::to_string(GAME_PORT), "forge", group, pistolID, flamerID, "10"});
        ASSERT_TRUE(peer.RunUntilDone(Idle()));
        EXPECT_FALSE(peer.LinesStartingWith(std::string(group) == "judged" ? "FORGED" : "GARBAGE").empty()) << group;
        EXPECT_FALSE(peer.LinesStartingWith("CLOSED").empty()) << group << ": the host dropped it";
    }
    server_->Collect();
    EXPECT_EQ(std::count_if(server_->Lines.begin(), server_->Lines.end(),
                            [](const std::string& line) { return line.find("it keeps sending invalid packets") != std::string::npos; }),
              2);
    EXPECT_FALSE(server_->HasLine("by 77 taking health")) << "no forged hit was applied";

    // The bots play on: more zombies fall and the wave ends for both.
    const std::size_t killedBefore = KilledOnHost(*server_).size();
    for (auto& bot : bots_)
        EXPECT_TRUE(PumpUntil([&] { return ShownWave(*bot).Wave >= 2; }, Idle(), 120000)) << bot->Last("WAVE");
    EXPECT_GT(KilledOnHost(*server_).size(), killedBefore);
    for (auto& bot : bots_) EXPECT_EQ(bot->Leave(Idle()), 0) << bot->Output();
}

}  // namespace
