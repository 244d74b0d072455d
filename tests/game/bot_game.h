#pragma once
// Games of bots across processes, in a network namespace of the test's own: a dedicated
// `drovask -server 1` (on the shipped wave map unless told otherwise), listed by the local
// master, and witness players whose avatars the built-in movement bot and aimbot drive; this
// process can join the game too. What the tests read of them: the host's output lines and the
// players' reports.
#include "game_process_test.h"

#include <sstream>

inline constexpr int WAVE_FIGHTING = 2, WAVE_FINISHED = 3;
// How long a bot plays at most; a test ends them before.
inline constexpr int BOT_SECONDS = 20 * 60;

// The numbers of a "WAVE n state left" line.
struct TWaveLine {
    int Wave = -1, State = -1, Left = -1;
};
inline TWaveLine ShownWave(TWitnessPlayer& player)
{
    TWaveLine line;
    std::istringstream(player.Last("WAVE")) >> line.Wave >> line.State >> line.Left;
    return line;
}

// Unique ids of the player's lines "KIND uid".
inline std::set<std::string> IdsOf(TWitnessPlayer& player, const std::string& kind)
{
    player.Collect();
    std::set<std::string> ids;
    for (const auto& line : player.Lines)
        if (line.rfind(kind + " ", 0) == 0) ids.insert(line.substr(kind.size() + 1));
    return ids;
}

// The unique ids of the zombies the host reports killed.
inline std::vector<std::string> KilledOnHost(TGameServerProcess& server)
{
    server.Collect();
    std::vector<std::string> killed;
    for (const auto& line : server.Lines)
        if (const auto at = line.find("Killed zombie(id:"); at != std::string::npos)
            killed.push_back(line.substr(at + 17, line.find(')', at) - at - 17));
    return killed;
}

// The host's lines on the players' deaths (with the obituaries it broadcast) and the last of
// those on their damage: what took a player that died.
inline std::string PlayersHurtOnHost(TGameServerProcess& server, std::size_t lastDamage = 30)
{
    server.Collect();
    std::vector<std::string> damage;
    std::string deaths;
    for (const auto& line : server.Lines) {
        if (line.find("Damaged player (id:") != std::string::npos) damage.push_back(line);
        if (line.find("Killed player(id:") != std::string::npos || line.find("(Broadcast):") != std::string::npos)
            deaths += line + "\n";
    }
    std::string text = "the host's player deaths:\n" + deaths + "its last player damage:\n";
    for (std::size_t i = damage.size() > lastDamage ? damage.size() - lastDamage : 0; i < damage.size(); ++i)
        text += damage[i] + "\n";
    return text;
}

// The score and the game mode's values of a shown line, without the players.
inline std::string GamePart(const std::string& shown) { return shown.substr(0, shown.find(" player ")); }

class TBotGame : public GameInNamespace {
protected:
    // A dedicated server with the switches (the wave map), listed by the master, and bots of
    // those names on it, playing unless told otherwise.
    void StartWithBots(const std::vector<std::string>& names, const std::vector<std::string>& switches = {"-map", "wave"},
                       bool playing = true)
    {
        server_ = StartServer(switches);
        ASSERT_TRUE(server_->WaitForLine("Hosting server on port 12345...", SERVER_START_TIMEOUT));
        listed_ = ListedServer();
        ASSERT_TRUE(listed_) << "the master lists the server";
        for (const auto& name : names) bots_.push_back(std::make_unique<TWitnessPlayer>(GAME_PORT, name, BOT_SECONDS));
        const auto mapSwitch = std::find(switches.begin(), switches.end(), "-map");
        const std::string map = mapSwitch != switches.end() && mapSwitch + 1 != switches.end() ? *(mapSwitch + 1) : "";
        for (auto& bot : bots_) {
            ASSERT_TRUE(bot->WaitForLine("READY", PROGRAM_START_DEADLINE_MS, Idle())) << bot->Output() << "\nthe server:\n" << ServerOutput();
            EXPECT_TRUE(bot->HasLine("LOADED " + map));
            if (playing) bot->Command("BOT on");
        }
    }
    std::string ServerOutput()
    {
        server_->Collect();
        std::string all;
        for (const auto& line : server_->Lines) all += line + "\n";
        return all;
    }
    // Until the wave is fought and the host has that many kills.
    bool UntilFightingWithKills(std::size_t kills, int timeoutMs = 120000)
    {
        return PumpUntil([&] { return ShownWave(*bots_[0]).State == WAVE_FIGHTING && KilledOnHost(*server_).size() >= kills; },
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
            if (!joined_) return RestAfterPass();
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
