// The map a session runs: the host announces it with its hash and the archive that holds it;
// a client loads it only when it has the same file, else it goes back to the menu with error 3
// or 4.
#include "engine/core/engine_services.h"
#include "engine/digest.h"
#include "engine/log_capture.h"
#include "net/network_game_interface.h"
#include "net/peer_text.h"
#include "support/net_session.h"
#include "support/temp_dir.h"

#include <gtest/gtest.h>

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

struct TClientMapCase {
    const char* Name;
    std::string Map;
    bool RightHash;
    std::string Location;
    std::string Shown;  // what the menu shows; empty when the map loads
};

TEST_F(MapChange, AClientLoadsOnlyTheSameFileInsideTheGamesFolders)
{
    const std::string hash = FileMD5(START_MAP, TNetwork::MAP_HASH_BLOCK_SIZE);
    ASSERT_EQ(hash.size(), 32u);
    const std::vector<TClientMapCase> cases = {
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
