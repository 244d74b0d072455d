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
#include "bot_game.h"

namespace {

TEST(GameNamespace, BotsPlayTheWaveMapToItsEnd)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "WaveBotsInNamespace.BotsPlayTheWaveMapToItsEnd", 1);
}
TEST(GameNamespace, ABotLeavesAndAPlayerJoinsInTheMiddleOfAWave)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "WaveBotsInNamespace.ABotLeavesAndAPlayerJoins*", 1);
}
TEST(GameNamespace, PeersSendingForgeriesOrGarbageAreDroppedWhileBotsPlayOn)
{
    ExpectInnerTestsPass(GAME_NAMESPACE_VARIABLE, "WaveBotsInNamespace.PeersSendingForgeriesOrGarbage*", 1);
}

const std::string ZOMBIE_FORGER = DROVASK_TEST_DATA_DIR "/game_peer/zombie_forger.py";
constexpr int WAVE_COUNT = 5;
// Five waves for two players with their breaks take about five minutes; slow machines longer.
constexpr int WAVES_TIMEOUT_MS = 15 * 60 * 1000;

class WaveBotsInNamespace : public TBotGame {};

TEST_F(WaveBotsInNamespace, BotsPlayTheWaveMapToItsEnd)
{
    ASSERT_NO_FATAL_FAILURE(StartWithBots({"Ann", "Bob"}));
    TWitnessPlayer& ann = *bots_[0];
    TWitnessPlayer& bob = *bots_[1];
    bool playing = true;
    PumpUntil([&] {
        bool finished = true;
        for (auto& bot : bots_) {
            const TWaveLine wave = ShownWave(*bot);
            finished = finished && wave.Wave == WAVE_COUNT && wave.State == WAVE_FINISHED;
            playing = playing && bot->Process->Running();
        }
        return finished || !playing;
    }, Idle(), WAVES_TIMEOUT_MS);
    ASSERT_TRUE(playing) << "a bot ended early\nAnn:\n" << ann.Output() << "\nBob:\n" << bob.Output();
    ASSERT_EQ(ShownWave(ann).State, WAVE_FINISHED) << "Ann: " << ann.Last("WAVE") << ", Bob: " << bob.Last("WAVE") << ", "
                                              << KilledOnHost(*server_).size() << " killed on the host\n"
                                              << PlayersHurtOnHost(*server_);
    ASSERT_EQ(ShownWave(bob).State, WAVE_FINISHED) << PlayersHurtOnHost(*server_);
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

TEST_F(WaveBotsInNamespace, ABotLeavesAndAPlayerJoinsInTheMiddleOfAWave)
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
    ASSERT_TRUE(PumpUntil([&] { return ShownWave(ann).Wave == 1 && ShownWave(ann).State != WAVE_FIGHTING; }, Idle(), 120000))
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

TEST_F(WaveBotsInNamespace, PeersSendingForgeriesOrGarbageAreDroppedWhileBotsPlayOn)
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
        TPythonPeer peer(ZOMBIE_FORGER, {std::to_string(GAME_PORT), "forge", group, pistolID, flamerID, PEER_GIVE_UP_SECONDS});
        ASSERT_TRUE(peer.RunUntilDone(Idle()));
        EXPECT_FALSE(peer.LinesStartingWith(std::string(group) == "judged" ? "SENT" : "GARBAGE").empty()) << group;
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
