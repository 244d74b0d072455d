// The map a session runs: the host announces it with its hash and the archive that holds it;
// a client loads it only when it has the same file, else it goes back to the menu with error 3
// or 4.
#include "engine/core/engine_services.h"
#include "engine/digest.h"
#include "engine/log_capture.h"
#include "net/network_game_interface.h"
#include "net/peer_text.h"
#include "platform/clock.h"
#include "platform/stream.h"
#include "support/net_session.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>

namespace {

const std::string START_MAP = "pak::Bin\\Maps\\start.map";

class MapChange : public testing::Test {
protected:
    void SetUp() override
    {
        auto& menus = EngineServices().Menus;
        menus.MessageBox = [this](const std::string& text, const std::string& title) {
            shown_.push_back(title + ": " + text);
        };
        menus.DownloadModPrompt = [this](const std::string& name, const std::string& location,
                                         const std::string& version) {
            shown_.push_back("download " + name + " from " + location + " version " + version);
        };
    }
    void TearDown() override
    {
        EngineServices().Menus = TMenuServices{};
        NetworkGameServices() = TNetworkGameServices{};
        NetworkConfig().Game_StartMap = "start";
    }

    // A map file outside the game's folders, as a map author saves one: path and bytes.
    std::string MapFileElsewhere(const std::string& name, const std::string& bytes)
    {
        const std::filesystem::path path = temp_.Path() / "my maps" / name;
        std::filesystem::create_directories(path.parent_path());
        std::ofstream(path, std::ios::binary) << bytes;
        return path.string();
    }
    static std::string ShippedStartMapBytes()
    {
        auto stream = ReadStream(START_MAP);
        if (!stream) return "";
        const auto bytes = stream->ReadAll();
        return std::string(bytes.begin(), bytes.end());
    }
    // The host runs the start map, begun at start by its clock.
    static void HostRunsTheStartMap(TSessionHarness& harness, int64_t start)
    {
        harness.Host.Act([&] {
            TNetwork& network = CurrentNetwork();
            network.CurrentMap = network.LoadedMap = "start";
            network.MapStartTime = start;
        });
    }
    // Reads (or changes) a machine's session through read(TNetwork&).
    static auto SessionOf(TMachine& machine)
    {
        return [&machine](auto read) { return machine.Act([&] { return read(CurrentNetwork()); }); };
    }
    // A pong carrying the host's clock, answering a ping sent now.
    static void Pong(TNetwork& session, int32_t hostTime)
    {
        session.PingSendTimes.push_back(MilliSecs());
        auto packet = TPacket::Create(PACKET_PONG);
        packet->Stream->WriteInt(hostTime);
        packet->Stream->Seek(0);
        session.RecievePong(*packet);
    }

    TTempDir temp_;
    TLogCapture log_{"maps.log"};
    TSessionHarness harness_;
    std::vector<std::string> shown_;
};

TEST_F(MapChange, AJoiningClientGetsTheStartMapAfterTheHashCheck)
{
    ASSERT_TRUE(harness_.Listen());
    int result = -1;
    auto& client = harness_.Join("Walker", "", result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(harness_.StepUntil([&] { return client.Act([] { return CurrentNetwork().LoadedMap; }) == "start"; }));
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().LoadedMap; }), "start");
    EXPECT_TRUE(client.Act([] { return CurrentNetwork().Socket != nullptr; }));
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(log_.HasLineWith("Map successfully changed."));
}

// A host started on a map file outside the game's folders plays it under the file's name; a
// client started on the same file (the host's own game, as the editor's play-test starts
// them) loads that file.
TEST_F(MapChange, AStartMapFileElsewhereIsPlayedUnderItsName)
{
    const std::string backYard = MapFileElsewhere("Back Yard.map", ShippedStartMapBytes());
    NetworkConfig().Game_StartMap = backYard;
    ASSERT_TRUE(harness_.Listen());
    int result = -1;
    auto& client = harness_.Join("Author", "", result);
    ASSERT_EQ(result, 0);
    ASSERT_TRUE(harness_.StepUntil([&] { return client.Act([] { return CurrentNetwork().LoadedMap; }) == "Back Yard"; }));
    EXPECT_EQ(harness_.Host.Act([] { return CurrentNetwork().LoadedMap; }), "Back Yard");
    EXPECT_TRUE(shown_.empty());
    EXPECT_TRUE(log_.HasLineWith("Changing map to Back Yard..."));
}

struct TClientMapCase {
    const char* Name;
    std::string Map;
    bool RightHash;
    std::string Location;
    std::string Shown;  // what the menu shows; empty when the map loads
    std::string StartMap = "start";  // the "-map" this game was started with
};

TEST_F(MapChange, AClientLoadsOnlyTheSameFileInsideTheGamesFolders)
{
    const std::string hash = FileMD5(START_MAP, TNetwork::MAP_HASH_BLOCK_SIZE);
    ASSERT_EQ(hash.size(), 32u);
    // A copy of the start map that a map author keeps elsewhere, and an edited map named like
    // the shipped one.
    const std::string backYard = MapFileElsewhere("Back Yard.map", ShippedStartMapBytes());
    const std::string editedStart = MapFileElsewhere("start.map", "an edited start map");
    const std::vector<TClientMapCase> cases = {
        {"the map file this game was started on", "Back Yard", true, "", "", backYard},
        {"a map file elsewhere that this game was not started on", "Back Yard", true, "",
         "Error: Unable to find map 'Back Yard', disconnected."},
        {"the shipped map of the name of the file this game was started on", "start", true, "", "", editedStart},
        {"the same file", "start", true, "", ""},
        {"a \"pak::\" name used as it is", START_MAP, true, "", ""},
        {"an empty hash though the file is there", "start", false, "",
         "Error: File miss-match between client and server inside mod 'Yard Pack - 7'."},
        {"another file of that name", "start", false, "http://mods.example/yard.pak",
         "download Yard Pack from http://mods.example/yard.pak version 7"},
        {"a map nobody has", "nowhere", true, "", "Error: Unable to find map 'nowhere', disconnected."},
        {"a way out of the folder", "..\\..\\..\\etc\\passwd", true, "",
         "Error: Unable to find map '..\\..\\..\\etc\\passwd', disconnected."},
        {"an absolute archive path", "pak::/etc/hostname", true, "",
         "Error: Unable to find map 'pak::/etc/hostname', disconnected."},
    };
    for (const auto& mapCase : cases) {
        SCOPED_TRACE(mapCase.Name);
        shown_.clear();
        TMachine client{"client"};
        const std::string sentHash = mapCase.RightHash ? hash : (mapCase.Location.empty() ? "" : std::string(32, '0'));
        client.Act([&] {
            NetworkConfig().Game_StartMap = mapCase.StartMap;
            CurrentNetwork().ChangeMap(mapCase.Map, sentHash, mapCase.Location, "7", "Yard Pack", nullptr);
        });
        if (mapCase.Shown.empty()) {
            EXPECT_TRUE(shown_.empty());
            EXPECT_EQ(client.Act([] { return CurrentNetwork().LoadedMap; }), mapCase.Map);
        } else {
            EXPECT_EQ(shown_, std::vector<std::string>{mapCase.Shown});
            EXPECT_EQ(client.Act([] { return CurrentNetwork().LoadedMap; }), "");
        }
    }
}

// The map's spawn timeslot counts from its start. The host's map starts once the host has
// loaded it; a client's when the host's word comes, since its own load (with the loading
// screen's fades) takes longer than a server's, and counting from its end would run the
// timeslot out on the client seconds after the host.
TEST_F(MapChange, TheHostsMapStartsAsItIsLoadedAClientsAsTheHostAnnouncesIt)
{
    constexpr int64_t LOAD_MS = 3000;
    int64_t now = 500000;
    SetClockSource([&] { return now; });
    NetworkGameServices().LoadMap = [&](const std::string&) { now += LOAD_MS; };
    const std::string hash = FileMD5(START_MAP, TNetwork::MAP_HASH_BLOCK_SIZE);
    for (const bool host : {true, false}) {
        SCOPED_TRACE(host ? "host" : "client");
        TMachine machine{"machine"};
        const int64_t announced = now;
        const int64_t started = machine.Act([&] {
            CurrentNetwork().SetIsServer(host ? 1 : 0);
            CurrentNetwork().ChangeMap("start", host ? "" : hash, "", "", "", nullptr);
            return CurrentNetwork().MapStartTime;
        });
        EXPECT_EQ(started, host ? announced + LOAD_MS : announced);
    }
    SetClockSource(nullptr);
}

// A player who joins a map under way is late for its timeslot as the host counts it: the map
// started when the host's did, which the join reply gives on the host's clock and the first pong
// puts onto ours. Counting from the join instead, a dead team's countdown waited a whole
// timeslot on the late joiner's screen while the host counted down and restarted. A later map
// starts when the host announces it.
TEST_F(MapChange, APlayerWhoJoinsAMapUnderWayTakesItsStartFromTheHost)
{
    int64_t now = 500000;
    SetClockSource([&] { return now; });
    NetworkGameServices().LoadMap = [](const std::string&) {};
    {
        TSessionHarness harness;
        ASSERT_TRUE(harness.Listen());
        const int64_t hostsStart = now;
        HostRunsTheStartMap(harness, hostsStart);
        now += 60000;
        int result = -1;
        TMachine& late = harness.Join("Late", "", result);
        ASSERT_EQ(result, JOIN_ACCEPTED);
        const auto lateSession = SessionOf(late);
        ASSERT_TRUE(harness.StepUntil([&] {
            return lateSession([](TNetwork& session) { return session.LoadedMap == "start" && !session.PingSamples.empty(); });
        })) << "the map loaded and a pong came";
        EXPECT_EQ(lateSession([](TNetwork& session) { return session.MapStartTime; }), hostsStart);

        now += 5000;
        harness.Host.Act([] { CurrentNetwork().ChangeMap("start", "", "", "", "", nullptr); });
        const int64_t announced = now;
        ASSERT_TRUE(harness.StepUntil([&] {
            return lateSession([&](TNetwork& session) { return session.MapStartTime == announced; });
        })) << "the next map starts as the host announces it";
        now += 3000;
        const size_t pongs = lateSession([](TNetwork& session) { return session.PingSamples.size(); });
        ASSERT_TRUE(harness.StepUntil([&] {
            return lateSession([&](TNetwork& session) { return session.PingSamples.size() > pongs; });
        }));
        EXPECT_EQ(lateSession([](TNetwork& session) { return session.MapStartTime; }), announced)
            << "a pong leaves a later map's start alone";
    }
    SetClockSource(nullptr);
}

// The first player of a game is no late joiner: the host names the map as it admits them and
// loads it a pass later, so the start in the join reply is the map left loaded before, as old
// as the time the server stood idle. That map is announced after the join's game state, and
// starts when announced, as on the host.
TEST_F(MapChange, TheFirstJoinerOfAGameTakesTheStartOfTheMapTheHostLoadsForIt)
{
    int64_t now = 500000;
    SetClockSource([&] { return now; });
    NetworkGameServices().LoadMap = [](const std::string&) {};
    {
        TSessionHarness harness;
        ASSERT_TRUE(harness.Listen());
        for (const char* name : {"First on a fresh server", "First after the last left"}) {
            SCOPED_TRACE(name);
            now += 60000;
            int result = -1;
            TMachine& first = harness.Join(name, "", result);
            ASSERT_EQ(result, JOIN_ACCEPTED);
            const auto firstSession = SessionOf(first);
            ASSERT_TRUE(harness.StepUntil([&] {
                return firstSession(
                    [](TNetwork& session) { return session.LoadedMap == "start" && !session.PingSamples.empty(); });
            })) << "the map loaded and a pong came";
            const int64_t hostsStart = harness.Host.Act([] { return CurrentNetwork().MapStartTime; });
            EXPECT_EQ(hostsStart, now);
            EXPECT_EQ(firstSession([](TNetwork& session) { return session.MapStartTime + session.ServerClockOffset; }),
                      hostsStart);

            first.Act([] { CurrentNetwork().Close(); });
            ASSERT_TRUE(harness.StepUntil([&] {
                return harness.Host.Act([] { return CurrentNetwork().ClientList.IsEmpty(); });
            })) << "the host saw the last player leave";
        }
    }
    SetClockSource(nullptr);
}

// Only the map under way at the join takes the host's start from the reply; one the host
// changes to before the first pong starts when announced, and that pong leaves it alone.
TEST_F(MapChange, AMapChangeBeforeTheFirstPongDropsTheJoinedMapsStart)
{
    int64_t now = 500000;
    SetClockSource([&] { return now; });
    NetworkGameServices().LoadMap = [](const std::string&) {};
    {
        TSessionHarness harness;
        ASSERT_TRUE(harness.Listen());
        HostRunsTheStartMap(harness, now);
        now += 60000;
        int result = -1;
        TMachine& late = harness.Join("Late", "", result);
        ASSERT_EQ(result, JOIN_ACCEPTED);
        const auto lateSession = SessionOf(late);
        lateSession([](TNetwork& session) { session.NextPingTime = INT64_MAX; });
        ASSERT_TRUE(harness.StepUntil([&] {
            return lateSession(
                [](TNetwork& session) { return session.LoadedMap == "start" && session.SyncStateReceived == 1; });
        })) << "the joined map loaded, with no ping sent";

        now += 5000;
        harness.Host.Act([] { CurrentNetwork().ChangeMap("start", "", "", "", "", nullptr); });
        const int64_t announced = now;
        ASSERT_TRUE(harness.StepUntil([&] {
            return lateSession([&](TNetwork& session) { return session.MapStartTime == announced; });
        })) << "the next map loaded";
        now += 3000;
        lateSession([](TNetwork& session) { session.NextPingTime = 0; });
        ASSERT_TRUE(harness.StepUntil([&] {
            return lateSession([](TNetwork& session) { return !session.PingSamples.empty(); });
        })) << "the first pong came";
        EXPECT_EQ(lateSession([](TNetwork& session) { return session.MapStartTime; }), announced);
    }
    SetClockSource(nullptr);
}

// The joined map's load and the first pong may come in either order (they travel on channels of
// their own): the start is the host's once both are there.
TEST_F(MapChange, AJoinedMapsStartIsTheHostsWhicheverComesFirstItsLoadOrAPong)
{
    int64_t now = 500000;
    SetClockSource([&] { return now; });
    NetworkGameServices().LoadMap = [](const std::string&) {};
    const std::string hash = FileMD5(START_MAP, TNetwork::MAP_HASH_BLOCK_SIZE);
    for (const bool pongFirst : {false, true}) {
        SCOPED_TRACE(pongFirst ? "the pong first" : "the load first");
        TMachine late{"late"};
        const int64_t started = late.Act([&] {
            TNetwork& session = CurrentNetwork();
            // As the join reply leaves it: the host's map began 60 s ago by the host's clock,
            // which runs 7 s ahead of ours.
            session.JoinedMapStartOnHost = now + 7000 - 60000;
            const auto pong = [&] { Pong(session, static_cast<int32_t>(now + 7000)); };
            const auto load = [&] { session.ChangeMap("start", hash, "", "", "", nullptr); };
            if (pongFirst) pong(), load();
            else load(), pong();
            return session.MapStartTime;
        });
        EXPECT_EQ(started, now - 60000);
    }
    SetClockSource(nullptr);
}

// The host's clock travels as an int32, which wraps after about 24.8 days of uptime: a late
// joiner still takes the host's start when the map began before the wrap and the pong came
// after it, and on a server up for a month. The map ran 1500 ms at each pong.
TEST_F(MapChange, AJoinedMapsStartHoldsAcrossTheHostsClockWrappingOnTheWire)
{
    constexpr int64_t WRAP = int64_t{1} << 31;
    struct TUptimeCase {
        const char* Name;
        int64_t MapStart;  // on the host's clock, as it runs
        int64_t Pong;
    };
    const std::vector<TUptimeCase> cases = {
        {"a day up", 86'400'000, 86'401'500},
        {"the map began before the wrap, the pong came after", WRAP - 1000, WRAP + 500},
        {"a month up", 2'592'000'000, 2'592'001'500},
    };
    int64_t now = 7'000'000'000'000;  // the client's own clock
    SetClockSource([&] { return now; });
    NetworkGameServices().LoadMap = [](const std::string&) {};
    const std::string hash = FileMD5(START_MAP, TNetwork::MAP_HASH_BLOCK_SIZE);
    for (const auto& uptime : cases) {
        SCOPED_TRACE(uptime.Name);
        TMachine late{"late"};
        const int64_t started = late.Act([&] {
            TNetwork& session = CurrentNetwork();
            // The host writes its clock into the reply and the pong as an int32.
            session.JoinedMapStartOnHost = static_cast<int32_t>(uptime.MapStart);
            session.ChangeMap("start", hash, "", "", "", nullptr);
            Pong(session, static_cast<int32_t>(uptime.Pong));
            return session.MapStartTime;
        });
        EXPECT_EQ(started, now - 1500);
    }
    SetClockSource(nullptr);
}

TEST_F(MapChange, TheHostNamesTheMapItsHashItsScoreAndTheArchiveHoldingIt)
{
    NetworkGameServices().Score = [] { return 1234; };
    TLoopbackSession session(1);
    session.Host.Act([] {
        CurrentNetwork().ChangeMap("start", "", "", "", "", TNetworkClient::FindByID(0).get());
    });
    std::vector<std::shared_ptr<TPacket>> received;
    ASSERT_TRUE(PumpUntil([&] {
        session.Client(0).Act([&] {
            CurrentNetwork().Stream->Update(0);
            while (auto packet = CurrentNetwork().Stream->PopPacket()) received.push_back(packet);
        });
        return received.size() >= 2;
    }));
    ASSERT_EQ(received[0]->ID, PACKET_MAP_CHANGED);
    EXPECT_EQ(received[1]->ID, PACKET_DYNAMIC_PATH_LIST);
    TStream& in = *received[0]->Stream;
    EXPECT_EQ(ReadWireText(in, TLengthWidth::Int), "start");
    EXPECT_EQ(in.ReadInt(), 1234);
    EXPECT_EQ(ReadWireText(in, TLengthWidth::Byte), FileMD5(START_MAP, TNetwork::MAP_HASH_BLOCK_SIZE));
    const auto& archive = *PakFileList().First();
    EXPECT_EQ(ReadWireText(in, TLengthWidth::Short), archive.DownloadLocation);
    EXPECT_EQ(ReadWireText(in, TLengthWidth::Short), archive.PakVersion);
    EXPECT_EQ(ReadWireText(in, TLengthWidth::Short), archive.Description);
    EXPECT_TRUE(in.Eof());
    EXPECT_EQ(session.Host.Act([] { return CurrentNetwork().LoadedMap; }), "") << "telling one joiner loads nothing";
}

}  // namespace
