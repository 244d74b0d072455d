/*
 * Runs the video conversion mode on a small Bin/Videos folder and checks the printed lines, the
 * status and the files left behind. The fixture builds its Flash input in memory with zlib and
 * puts echo in place of a video encoder, so the output can be compared line by line. The tests
 * change one thing about that setup, run the mode through RunCapturing and then read Status.
 */
#include "build_tools_test_support.h"

#include "tools/build_tools/build_modes.h"

#include <zlib.h>

namespace {

using Lines = std::vector<std::string>;

// Lowest byte first: 54 becomes the bytes 36 00 00 00 in hex.
std::string LittleEndian32(uint32_t value)
{
    std::string bytes;
    for (int i = 0; i < 4; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    return bytes;
}

std::string CompressedFlash(uint8_t version, const std::string& body)
{
    // compressBound gives the worst-case size; compress then overwrites size with the bytes really
    // used, so the resize cuts off the unused tail.
    uLongf size = compressBound(body.size());
    std::string packed(size, '\0');
    compress(reinterpret_cast<Bytef*>(packed.data()), &size, reinterpret_cast<const Bytef*>(body.data()), body.size());
    packed.resize(size);
    // The length field counts the uncompressed file including its 8 header bytes, so the 46-byte
    // Body is stored as 54.
    return "CWS" + std::string(1, static_cast<char>(version)) + LittleEndian32(8 + body.size()) + packed;
}

class ConvertVideosTest : public BuildToolsTest {
protected:
    void SetUp() override
    {
        BuildToolsTest::SetUp();
        Write("Bin/Videos/intro.swf", CompressedFlash(10, Body));
        // Neither this file nor the one under .svn may show up in the output, which the exact line
        // list in the first test checks.
        Write("Bin/Videos/notes.txt", "not a video");
        Write("Bin/Videos/.svn/hidden.swf", "never looked at");
        BuildCommands().VideoEncoder = {"echo", "encoding", "{source}"};
    }

    const std::string Body = "frames of a short film, frames of a short film";
};

TEST_F(ConvertVideosTest, UncompressesFlashFilesAndHandsThemToTheEncoder)
{
    const Lines expected{"",
                         "---- Converting Videos ----",
                         "VERSION:10",
                         "LENGTH:" + std::to_string(Body.size()),
                         "",
                         "- Compiling Video -",
                         "Source:  Bin/Videos/intro.swf",
                         "Target:  Bin/Videos/intro.ogv",
                         "Command: echo encoding Bin/Videos/intro.swf",
                         "encoding Bin/Videos/intro.swf"};
    EXPECT_EQ(RunCapturing(RunConvertVideos), expected);
    EXPECT_EQ(Status, 0);
    EXPECT_EQ(Read("Bin/Videos/intro.uncompressed.swf"),
              "FWS" + std::string(1, '\x0A') + LittleEndian32(8 + Body.size()) + Body);

    // A second run converts the sources again, not the copies the first one wrote.
    EXPECT_EQ(RunCapturing(RunConvertVideos), expected);
    EXPECT_EQ(Status, 0);
}

TEST_F(ConvertVideosTest, AnUncompressedFlashFileIsReportedAndFailsTheMode)
{
    // The signature says the data is not compressed; 12 is the 8 header bytes plus the 4 of
    // "body".
    Write("Bin/Videos/more/outro.swf", "FWS\x0A" + LittleEndian32(12) + "body");
    const Lines lines = RunCapturing(RunConvertVideos);
    EXPECT_EQ(Status, 1);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "outro.swf has an invalid header!."), lines.end());
    // The file with the bad header still reaches the encoder, and an empty uncompressed copy is
    // left beside it.
    EXPECT_NE(std::find(lines.begin(), lines.end(), "encoding Bin/Videos/more/outro.swf"), lines.end());
    EXPECT_EQ(lines.back(), "1 video(s) could not be converted.");
    EXPECT_TRUE(Exists("Bin/Videos/more/outro.uncompressed.swf"));
    EXPECT_EQ(Read("Bin/Videos/more/outro.uncompressed.swf"), "");
}

TEST_F(ConvertVideosTest, EncoderFailuresFailTheMode)
{
    BuildCommands().VideoEncoder = {"sh", "-c", "exit 4"};
    Lines lines = RunCapturing(RunConvertVideos);
    EXPECT_EQ(Status, 1);
    // The status message is next to last because one more line follows it; when the encoder can't
    // be started, that message itself ends the output.
    EXPECT_EQ(lines[lines.size() - 2], "The video encoder ended with status 4.");

    BuildCommands().VideoEncoder = {"no-such-encoder", "{source}"};
    lines = RunCapturing(RunConvertVideos);
    EXPECT_EQ(Status, 1);
    EXPECT_EQ(lines.back(), "Unable to start \"no-such-encoder\".");
}

TEST_F(ConvertVideosTest, AMissingVideoFolderFailsTheMode)
{
    std::filesystem::remove_all("Bin/Videos");
    EXPECT_EQ(RunCapturing(RunConvertVideos).back(), "Missing folder \"Bin/Videos/\".");
    EXPECT_EQ(Status, 1);
}

}  // namespace
