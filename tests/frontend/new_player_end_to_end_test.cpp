// A new player's first game with the real program, on an X display of the test's own and inside
// a network namespace of the test's own that holds only loopback: a local master and a fresh
// program folder and home. By hand (keys through xdotool): the name asked for at the first
// start, "Game Start", "Host Game" (no NAT warning: no STUN server answers here), "Host" on the
// map the host screen offers, walking east over the first floor pickups, F12 once a zombie is at the player, the way
// to the exit and the interact key there, and in the next map Escape, "Exit To Menu" and "Quit".
// By bot: aiming and firing, by the developer aimbot that F12 turns on (the master lists this
// machine as a developer's). Checked from the game's and its server's logs and from the profile
// file the game leaves: the first map, the kills, the achievement, the next map, and the name,
// experience, coins, statistics and achievement kept after a clean end. Also two users (two
// homes) of one program folder: each is asked for a name and keeps a profile of their own.
#include "net/inet_interfaces.h"
#include "net/master/master_database.h"
#include "platform/filesystem.h"
#include "platform/text.h"
#include "support/file_bytes.h"
#include "support/windowed_game.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <optional>

namespace {

constexpr const char* NEW_PLAYER_NAMESPACE_VARIABLE = "DROVASK_NEW_PLAYER_NAMESPACE";
// Generous: a game and its server with sanitizers and software OpenGL on a loaded machine.
constexpr int GAME_START_TIMEOUT = 180000;
constexpr int HOSTING_TIMEOUT = 180000;
constexpr int IN_GAME_TIMEOUT = 120000;
// A death or two, and the restarts of the map they bring, fit in.
constexpr int FIRST_KILL_TIMEOUT = 300000;
constexpr int THREE_KILLS_TIMEOUT = 30000;
constexpr int SERVER_LINE_TIMEOUT = 30000;
constexpr int MENU_TIMEOUT = 60000;
constexpr int EXIT_TIMEOUT = 60000;
constexpr int EXIT_WALK_TIMEOUT = 780000;
constexpr int MAP_CHANGE_TIMEOUT = 15000;
// How long a press of F12 has to show in the game's log before it counts as lost.
constexpr auto AIMBOT_ANSWER = std::chrono::seconds(10);
// How long a try waits for the aimbot before it sets out without it.
constexpr int AIMBOT_ON_TIMEOUT = 60000;
// Kills at the player's feet bring coins; a death or two may come first.
constexpr int COINS_TIMEOUT = 300000;
constexpr const char* FIRST_MAP_LOADING = "Loading map 'pak::Bin\\Maps\\start.map'";
constexpr const char* SPAWNED = "Player(id:0) changed picked up weapon";
constexpr const char* NEXT_MAP_LOADING = "Loading map 'pak::Bin\\Maps\\wave.map'";
constexpr const char* COINS_TAKEN = "Profile coins changed by";
// What a game says when its server has gone: the connection closed, or nothing heard for long.
constexpr const char* SERVER_LOST = "Server disconnected.";
constexpr const char* SERVER_SILENT = "Returning to menu due to recieving no packets recently";

// The way from the floor pickups to the exit, by hand: every leg walks into a wall or a corner,
// so it ends in the same place wherever the fight left the player. East along the pickups to the
// crates; down to the road and along it past the goal to the key chest by the house; round the
// chest, under the spawn chamber and up the east wall; down the east wall into the corner by the
// house where the exit stands; there the interact key held.
struct TLeg {
    std::vector<std::string> Keys;
    int Ms;
};
const TLeg WAY_TO_THE_EXIT[] = {{{"d"}, 4000}, {{"s", "d"}, 15000}, {{"w", "d"}, 10000}, {{"s"}, 8000}, {{"e"}, 2500}};

// What the profile file keeps, read as its format lays it out: achievements by script path
// (completed flag), the reflected fields that hold numbers or texts, and the statistics.
struct TSavedProfile {
    std::map<std::string, int> Achievements;
    std::map<std::string, int64_t> Numbers;
    std::map<std::string, std::string> Texts;
    std::map<std::string, float> Statistics;
};

class TProfileFileReader {
public:
    explicit TProfileFileReader(std::string bytes) : bytes_(std::move(bytes)) {}

    // Empty on anything that is not a whole current-format profile.
    std::optional<TSavedProfile> Read()
    {
        TSavedProfile profile;
        if (Text(9) != "DVPRO_NEW" || Byte() != 2) return std::nullopt;
        for (int32_t i = 0, n = Int(); i < n && ok_; ++i) {
            const std::string script = Text(Int());
            Float();
            profile.Achievements[script] = Byte();
        }
        for (int32_t i = 0, n = Int(); i < n && ok_; ++i) {
            const std::string name = Text(Int());
            const std::string type = Text(Int());
            if (type == "Byte") profile.Numbers[name] = static_cast<int8_t>(Byte());
            else if (type == "Short") profile.Numbers[name] = Short();
            else if (type == "Int") profile.Numbers[name] = Int();
            else if (type == "Long") profile.Numbers[name] = Number<int64_t>();
            else if (type == "Float") Float();
            else if (type == "Double") Number<double>();
            else if (type == "String") profile.Texts[name] = Text(Short());
        }
        for (int slots = Byte(); slots > 0 && ok_; --slots) Text(2 + 12);
        for (int16_t items = Short(); items > 0 && ok_; --items) Text(2 + 1);
        for (int16_t i = 0, n = Short(); i < n && ok_; ++i) {
            const std::string name = Text(Byte());
            profile.Statistics[name] = Float();
        }
        if (!ok_) return std::nullopt;
        return profile;
    }

private:
    template <class T>
    T Number()
    {
        T value{};
        if (at_ + sizeof(T) > bytes_.size()) ok_ = false;
        else std::memcpy(&value, bytes_.data() + at_, sizeof(T));
        at_ += sizeof(T);
        return value;
    }
    uint8_t Byte() { return Number<uint8_t>(); }
    int16_t Short() { return Number<int16_t>(); }
    int32_t Int() { return Number<int32_t>(); }
    float Float() { return Number<float>(); }
    std::string Text(std::size_t length)
    {
        if (at_ + length > bytes_.size()) {
            ok_ = false;
            return "";
        }
        std::string text = bytes_.substr(at_, length);
        at_ += length;
        return text;
    }

    std::string bytes_;
    std::size_t at_ = 0;
    bool ok_ = true;
};

int Occurrences(const std::string& text, const std::string& words)
{
    int count = 0;
    for (auto at = text.find(words); at != std::string::npos; at = text.find(words, at + 1)) ++count;
    return count;
}

// Where the game keeps a player's configuration and profile: the XDG data folder of the home.
std::filesystem::path ProfileFolder(const std::filesystem::path& home) { return home / ".local/share/Drovask"; }

TEST(NewPlayerNamespace, HostsFromTheMenusPlaysAndQuitsWithEverythingSaved)
{
    ExpectWindowedGameTestPasses(NEW_PLAYER_NAMESPACE_VARIABLE, "NewPlayerInNamespace.*");
}

class NewPlayerInNamespace : public TWindowedGamesInNamespace {
protected:
    NewPlayerInNamespace() : TWindowedGamesInNamespace(NEW_PLAYER_NAMESPACE_VARIABLE) {}
    void SetUp() override
    {
        TWindowedGamesInNamespace::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        // The developer's tools need the developer's group, which the master keeps by machine:
        // the game inside this namespace has the fingerprint this process finds here.
        ASSERT_TRUE(TMasterDatabase(MasterDatabase()).AddUsergroup(GetHardwareFingerprint(), "Drovask", "DEVELOPER"));
    }
};

TEST_F(NewPlayerInNamespace, HostsFromTheMenusPlaysAndQuitsWithEverythingSaved)
{
    TWindowedGame game(temp_.Path() / "kit", LocalGameSwitches(master_->Port));
    ASSERT_NO_FATAL_FAILURE(NameThePlayerAndStart(game, "Kit", GAME_START_TIMEOUT));
    ASSERT_NO_FATAL_FAILURE(HostFromTheGameHub(game));
    ASSERT_TRUE(game.WaitForLine("Server is now running...", HOSTING_TIMEOUT));
    ASSERT_TRUE(game.WaitForLine("Starting map...", IN_GAME_TIMEOUT)) << "the game entered";
    EXPECT_NE(game.ServerLog().find(FIRST_MAP_LOADING), std::string::npos)
        << "the first map of the game is the one offered";
    ASSERT_TRUE(game.WaitForServerLine("(Kit) connected from", IN_GAME_TIMEOUT)) << "named as asked";
    ASSERT_TRUE(game.WaitForServerLine(SPAWNED, IN_GAME_TIMEOUT)) << "spawned";

    game.Hold({"d"}, 4000);  // east over the floor pickups (a drink, armour, the shotgun) to the crates
    EXPECT_TRUE(game.WaitForServerLine("Player(id:0) picked up pickup", SERVER_LINE_TIMEOUT)) << "walked onto a pickup";

    // The aimbot goes on once the first zombie claws the player: the zombies die at the
    // player's feet, where their coins fly to the player. Every avatar comes with the aimbot off,
    // and F12 reaches only an avatar the game updates: one that dies comes back at the first
    // start when the team-dead restart replays the map, and a press while the game makes it (a
    // slow frame on a loaded machine) reaches nothing. So F12 goes again until the game says the
    // aimbot is on.
    std::size_t linesSeen = 0;
    int avatarsShown = 0, presses = 0;
    bool aimbotOn = false;
    // A game that lost its server is back at the menus: nothing after that can come.
    bool serverLost = false;
    auto lastPress = std::chrono::steady_clock::time_point{};
    const auto avatars = [&] {
        game.Collect();
        for (; linesSeen < game.Lines.size(); ++linesSeen) {
            const std::string& line = game.Lines[linesSeen];
            if (line.find("Created object TPlayer with UID") != std::string::npos) {
                ++avatarsShown;
                aimbotOn = false;
            }
            if (line.find("Aimbot on for player(id:0)") != std::string::npos) aimbotOn = true;
            if (line.find("Aimbot off for player(id:0)") != std::string::npos) aimbotOn = false;
            if (line.find(SERVER_LOST) != std::string::npos || line.find(SERVER_SILENT) != std::string::npos)
                serverLost = true;
        }
        return avatarsShown;
    };
    const auto aimTheAvatar = [&] {
        if (avatars() == 0 || aimbotOn || std::chrono::steady_clock::now() - lastPress < AIMBOT_ANSWER) return;
        game.Press({"F12"});
        lastPress = std::chrono::steady_clock::now();
        ++presses;
    };
    // Waits for the condition while the player fights on.
    const auto fightUntil = [&](const std::function<bool()>& condition, int timeoutMs) {
        WaitUntil(
            [&] {
                if (condition()) return true;
                aimTheAvatar();
                return serverLost;
            },
            timeoutMs);
        return condition();
    };
    const auto lostServer = [&] { return serverLost ? "; the game lost its server" : ""; };
    const auto deaths = [&] { return Occurrences(game.ServerLog(), "Killed player(id:0)"); };
    ASSERT_TRUE(game.WaitForServerLine("Damaged player (id:0)", FIRST_KILL_TIMEOUT)) << "a zombie came";
    const bool unlocked = fightUntil([&] { return game.HasLine("Unlocked achievement: First Blood"); }, FIRST_KILL_TIMEOUT);
    ASSERT_TRUE(unlocked) << deaths() << " deaths, " << avatarsShown << " avatars, " << presses << " presses of F12, the aimbot "
                          << (aimbotOn ? "on" : "off") << "; the host took "
                          << Occurrences(game.ServerLog(), "Damaged Zombie(id:") << " hits on zombies and "
                          << Occurrences(game.ServerLog(), "Killed zombie(id:") << " kills" << lostServer();
    EXPECT_TRUE(game.WaitForServerLine("Killed zombie(id:", SERVER_LINE_TIMEOUT)) << "the host took the kill";
    EXPECT_TRUE(game.WaitForServerLine("Kit unlocked", SERVER_LINE_TIMEOUT)) << "announced to the game";
    const auto kills = [&] { return Occurrences(game.ServerLog(), "Killed zombie(id:"); };
    fightUntil([&] { return kills() >= 3; }, THREE_KILLS_TIMEOUT);
    // Coins that flew to the player reach the profile when their notices land on the score (or
    // when their map goes); those still on the floor when the player dies go with the map.
    const bool coinsTaken = fightUntil([&] { return game.HasLine(COINS_TAKEN); }, COINS_TIMEOUT);
    EXPECT_TRUE(coinsTaken) << std::count_if(game.Lines.begin(), game.Lines.end(),
                                             [](const std::string& line) {
                                                 return line.find("Created object TCoin") != std::string::npos;
                                             })
                            << " coins came to the game, " << deaths() << " deaths" << lostServer();

    // On to the exit, the aimbot on; after a death the same way again from where the player comes
    // back: the first start, or the chamber beside the exit once its checkpoint was crossed.
    // A loaded machine runs the game slower than the clock (a frame's step is capped), so a leg
    // may end short of its wall: each try holds the keys longer, which costs a leg nothing once
    // it is at its wall.
    const auto exitEnd = std::chrono::steady_clock::now() + std::chrono::milliseconds(EXIT_WALK_TIMEOUT);
    int tries = 0;
    const int deathsBeforeTheWalk = deaths();
    while (!game.HasLine(NEXT_MAP_LOADING) && !serverLost && std::chrono::steady_clock::now() < exitEnd) {
        ++tries;
        // Each try sets out with the aimbot on: after a death, the press that met the new
        // avatar as the game made it reached nothing, and a walk without it ends in the next.
        fightUntil([&] { return avatars() > 0 && aimbotOn; }, AIMBOT_ON_TIMEOUT);
        const int died = deaths(), shown = avatars();
        // Held in pieces of the leg's own length, so a death ends the try at once.
        for (const TLeg& leg : WAY_TO_THE_EXIT)
            for (int piece = 0; piece < tries && deaths() == died; ++piece) game.Hold(leg.Keys, leg.Ms);
        if (game.WaitForLine(NEXT_MAP_LOADING, MAP_CHANGE_TIMEOUT) || deaths() == died) continue;
        WaitUntil([&] { return avatars() > shown || serverLost; }, IN_GAME_TIMEOUT);
    }
    ASSERT_TRUE(game.HasLine(NEXT_MAP_LOADING)) << "left the first map through its exit: " << tries << " tries, "
                                                << deaths() - deathsBeforeTheWalk << " deaths on the way, the aimbot "
                                                << (aimbotOn ? "on" : "off") << lostServer();
    const std::string serverLog = game.ServerLog();
    const auto nextMap = serverLog.find(NEXT_MAP_LOADING);
    ASSERT_NE(nextMap, std::string::npos) << "the host moved on to the next map";
    const auto spawnedThere = [&] {
        game.Collect();
        return game.ServerLog().find(SPAWNED, nextMap) != std::string::npos;
    };
    EXPECT_TRUE(WaitUntil(spawnedThere, IN_GAME_TIMEOUT)) << "the player plays on in the next map";
    // The game takes keys in the next map once it shows the avatar there.
    const auto shownInNextMap = [&] {
        game.Collect();
        const auto loaded = std::find_if(game.Lines.rbegin(), game.Lines.rend(), [](const std::string& line) {
            return line.find(NEXT_MAP_LOADING) != std::string::npos;
        });
        return std::any_of(game.Lines.rbegin(), loaded, [](const std::string& line) {
            return line.find("Created object TPlayer with UID") != std::string::npos;
        });
    };
    ASSERT_TRUE(WaitUntil(shownInNextMap, IN_GAME_TIMEOUT)) << "the game shows the player in the next map";

    game.Press({"Escape"});
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("TSubMenuScreen takes keys", "Up"));  // round to "Exit To Menu"
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("focus on TButtonMenuElement 'Exit To Menu'", "space"));
    ASSERT_TRUE(game.WaitForLine("Found sound in cache 'pak::Bin\\Audio\\BGM\\bommirific.it'", MENU_TIMEOUT))
        << "back on the title screen";
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("TStartMenuScreen takes keys", "Up"));  // round to "Quit"
    ASSERT_NO_FATAL_FAILURE(game.PressWhenMenu("focus on TButtonMenuElement 'Quit'", "space"));
    const auto status = game.WaitForExit(EXIT_TIMEOUT);
    ASSERT_TRUE(status.has_value()) << "the game ended";
    EXPECT_EQ(*status, 0) << "a clean end";

    EXPECT_FALSE(std::filesystem::exists(game.Folder() / "main.dvp")) << "nothing in the program folder";
    const auto profile = TProfileFileReader(ReadWholeFile(ProfileFolder(game.Folder() / "home") / "main.dvp")).Read();
    ASSERT_TRUE(profile.has_value()) << "a whole profile file";
    EXPECT_EQ(profile->Texts.at("Username"), "Kit");
    EXPECT_GT(profile->Numbers.at("XP"), 0);
    EXPECT_GT(profile->Numbers.at("PickedUpCoins") - profile->Numbers.at("SpentCoins"), 0) << "coins kept";
    EXPECT_EQ(profile->Achievements.at("pak::Bin\\Config\\Achievements\\first_blood.mc"), 1);
    const auto statistic = [&](const std::string& name) {
        const auto found = profile->Statistics.find(name);
        return found == profile->Statistics.end() ? 0.0f : found->second;
    };
    EXPECT_GE(statistic("zombie::kill_count"), 1.0f);
    EXPECT_GT(statistic("player::pixels_moved"), 0.0f);
}

}  // namespace

namespace {

constexpr const char* TWO_USERS_NAMESPACE_VARIABLE = "DROVASK_TWO_USERS_NAMESPACE";

TEST(TwoUsersNamespace, EachUserOfOneProgramFolderNamesAndKeepsTheirOwnPlayer)
{
    ExpectWindowedGameTestPasses(TWO_USERS_NAMESPACE_VARIABLE, "TwoUsersInNamespace.*");
}

class TwoUsersInNamespace : public TWindowedGamesInNamespace {
protected:
    TwoUsersInNamespace() : TWindowedGamesInNamespace(TWO_USERS_NAMESPACE_VARIABLE) {}
};

TEST_F(TwoUsersInNamespace, EachNamesTheirPlayerAndQuits)
{
    const auto folder = temp_.Path() / "shared";
    for (const std::string name : {"Ann", "Ben"}) {
        SCOPED_TRACE(name);
        TWindowedGame game(folder, LocalGameSwitches(master_->Port), ToLower(name));
        ASSERT_TRUE(game.WaitForLine("bommirific", GAME_START_TIMEOUT)) << "the main menu";
        PauseFor(3000);
        game.Type(name);  // a second user is asked too, or the name would not be theirs
        game.Press({"Down", "space"});  // "Ok"
        PauseFor(1500);
        game.Press({"Up", "space"});  // round to "Quit"
        const auto status = game.WaitForExit(EXIT_TIMEOUT);
        ASSERT_TRUE(status.has_value()) << "the game ended";
        EXPECT_EQ(*status, 0);
    }
    EXPECT_FALSE(std::filesystem::exists(folder / "main.dvp")) << "nothing in the program folder";
    for (const std::string name : {"Ann", "Ben"}) {
        const auto profile = TProfileFileReader(ReadWholeFile(ProfileFolder(folder / ToLower(name)) / "main.dvp")).Read();
        ASSERT_TRUE(profile.has_value()) << name;
        EXPECT_EQ(profile->Texts.at("Username"), name);
    }
}

}  // namespace
