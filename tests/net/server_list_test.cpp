/*
 * Checks how a server list sent as text, one server to a line with its fields parted by '|',
 * becomes game records, and how records from the list before are carried over. Each test hands
 * ParseServerList the text, the earlier records and this machine's external address, then reads
 * the records it returns. The fixture replaces the global PingServer hook with one that notes the
 * game in pinged, so a test sees which records were handed over for a ping without any network.
 */
#include "net/game_info.h"
#include "net/master_client_services.h"

#include <gtest/gtest.h>

namespace {

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        MasterClientServices().PingServer = [this](const std::shared_ptr<TGameInfo>& game) { pinged.push_back(game); };
    }
    // The hook holds a pointer to this fixture, so it must be gone before the fixture is.
    void TearDown() override { MasterClientServices().PingServer = nullptr; }

    std::vector<std::shared_ptr<TGameInfo>> pinged;
};

TEST_F(ServerListTest, LinesOfSevenFieldsBecomeRecords)
{
    struct Case {
        const char* name;
        std::string list;
        std::size_t expected;
    };
    const Case cases[] = {
        {"empty", "", 0},
        {"blank lines only", "\n \n", 0},
        {"one server", "10.0.0.1|Alpha|8|3|City|27015|1\n", 1},
        {"six fields", "10.0.0.1|Alpha|8|3|City|27015\n", 0},
        {"eight fields", "10.0.0.1|Alpha|8|3|City|27015|1|x\n", 0},
        {"empty fields kept", "10.0.0.1||8|3||27015|0\n", 1},
        {"no final line feed", "10.0.0.1|A|8|3|M|1|0\n10.0.0.2|B|8|3|M|2|0", 2},
        {"carriage returns trimmed", "10.0.0.1|A|8|3|M|1|0\r\n", 1},
    };
    for (const Case& c : cases) EXPECT_EQ(ParseServerList(c.list, {}, "").size(), c.expected) << c.name;
}

TEST_F(ServerListTest, FieldsComeInTheirOrder)
{
    const auto games = ParseServerList("10.0.0.1| Alpha |8|3|City|27015|1\n", {}, "");
    ASSERT_EQ(games.size(), 1u);
    const auto& game = *games[0];
    EXPECT_EQ(game.IP, "10.0.0.1");
    EXPECT_EQ(game.Name, "Alpha");
    EXPECT_EQ(game.MaxPlayerCount, 8);
    EXPECT_EQ(game.PlayerCount, 3);
    EXPECT_EQ(game.MapName, "City");
    EXPECT_EQ(game.Port, 27015);
    EXPECT_EQ(game.PasswordProtected, 1);
    // The line has no field for the ping; a record just listed starts at -2, the value a reused
    // one is set back to as well.
    EXPECT_EQ(game.Ping, -2);
}

TEST_F(ServerListTest, OwnExternalAddressIsListedAsLocalHost)
{
    const auto games = ParseServerList("203.0.113.7|Mine|8|1|M|27015|0\n", {}, "203.0.113.7");
    ASSERT_EQ(games.size(), 1u);
    EXPECT_EQ(games[0]->IP, "127.0.0.1");
}

TEST_F(ServerListTest, OwnServerIsKnownAgainAndPinged)
{
    const std::string list = "203.0.113.7|Mine|8|1|M|27015|0\n";
    const auto first = ParseServerList(list, {}, "203.0.113.7");
    first[0]->Ping = 3;
    const auto second = ParseServerList(list, first, "203.0.113.7");
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(second[0], first[0]) << "the record listed before is kept";
    EXPECT_EQ(second[0]->IP, "127.0.0.1");
    ASSERT_EQ(pinged.size(), 1u) << "a server on this machine gets its ping like any other";
    EXPECT_EQ(pinged[0], first[0]);
}

TEST_F(ServerListTest, KnownServerIsReusedResetAndPingedNewOneIsNot)
{
    auto known = std::make_shared<TGameInfo>();
    known->IP = "10.0.0.1";
    known->Ping = 45;
    // The new list no longer names this one, so it must not turn up among the two results.
    auto gone = std::make_shared<TGameInfo>();
    gone->IP = "10.0.0.9";
    const auto games = ParseServerList("10.0.0.1|A|8|3|M|1|0\n10.0.0.2|B|8|3|M|1|0\n", {known, gone}, "");
    ASSERT_EQ(games.size(), 2u);
    EXPECT_EQ(games[0], known);
    EXPECT_EQ(known->Ping, -2);
    EXPECT_EQ(games[1]->Ping, -2);
    ASSERT_EQ(pinged.size(), 1u);
    EXPECT_EQ(pinged[0], known);
}

}  // namespace
