/*
 * Walks a folder tree for Flash videos, writes an uncompressed copy of each and runs the outside
 * encoder on the original. A video counts as failed when either step fails, and the walk then goes
 * on to the next one. UncompressSWF and ConvertVideo report a failure by printing the reason
 * through Fail and returning false.
 */
#include "tools/build_tools/video_conversion.h"

#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "tools/build_tools/build_commands.h"
#include "tools/build_tools/build_output.h"
#include "tools/build_tools/checked_files.h"
#include "tools/build_tools/command_runner.h"

#include <zlib.h>

#include <cstdint>
#include <vector>

namespace {

// Header bytes before the body: signature, version, total length.
constexpr int64_t SWF_HEADER_SIZE = 8;
constexpr const char* UNCOMPRESSED_SUFFIX = ".uncompressed.swf";

// A Flash video this tool converts; its own uncompressed copies are left alone.
bool IsSourceVideo(const std::string& name)
{
    // The uncompressed copies end in ".swf" too, so the extension alone would pick them up on the
    // next run.
    return ExtractExt(name) == "swf" && !EndsWith(name, UNCOMPRESSED_SUFFIX);
}

bool Fail(const std::string& text)
{
    PrintLine(text);
    return false;
}

bool ConvertVideo(const std::string& folder, const std::string& name)
{
    const std::string source = folder + name;
    const std::string uncompressed = folder + StripExt(name) + UNCOMPRESSED_SUFFIX;
    const std::string target = folder + StripExt(name) + ".ogv";
    // Results of an earlier run go first, so that a failed step cannot leave an old file that
    // looks new.
    RemoveFile(target);
    RemoveFile(uncompressed);
    // A failed uncompression does not stop the encoder, which works from the source; the result
    // stays false even if the encoder succeeds.
    bool converted = UncompressSWF(source, uncompressed);

    const auto command = ExpandCommand(BuildCommands().VideoEncoder, "{source}", source);
    PrintLine("");
    PrintLine("- Compiling Video -");
    PrintLine("Source:  " + source);
    PrintLine("Target:  " + target);
    PrintLine("Command: " + CommandLineText(command));
    const int status = RunEchoingOutput(command);
    if (status != 0) converted = Fail("The video encoder ended with status " + std::to_string(status) + ".");
    return converted;
}

}  // namespace

bool UncompressSWF(const std::string& source, const std::string& target)
{
    auto in = TFileStream::Open(source, "rb");
    if (!in) return Fail("Unable to read \"" + source + "\".");
    auto out = TFileStream::Open(target, "wb");
    if (!out) return Fail("Unable to write \"" + target + "\".");
    try {
        // The size is tested first, so the signature of a file shorter than the header is not
        // read.
        if (in->Size() < SWF_HEADER_SIZE || in->ReadString(3) != "CWS")
            return Fail(StripDir(source) + " has an invalid header!.");
        const uint8_t version = in->ReadByte();
        const uint32_t length = static_cast<uint32_t>(in->ReadInt());
        std::vector<uint8_t> body(static_cast<std::size_t>(in->Size() - SWF_HEADER_SIZE));
        in->ReadBytes(body.data(), static_cast<int64_t>(body.size()));

        // The stored length includes the 8 header bytes, so the buffer has room to spare: a length
        // of 1000 stands for a body of 992. uncompress sets size to the bytes it really wrote, and
        // 992 + 8 goes into the new header.
        std::vector<uint8_t> inflated(length);
        uLongf size = length;
        if (uncompress(inflated.data(), &size, body.data(), static_cast<uLong>(body.size())) != Z_OK)
            return Fail("Unable to uncompress the body of \"" + source + "\".");
        PrintLine("VERSION:" + std::to_string(version));
        PrintLine("LENGTH:" + std::to_string(size));

        out->WriteString("FWS");
        out->WriteByte(version);
        out->WriteInt(static_cast<int32_t>(size + SWF_HEADER_SIZE));
        out->WriteBytes(inflated.data(), static_cast<int64_t>(size));
        // Flushing and closing inside the try keeps a write error that shows up this late within
        // reach of the catch below.
        out->Flush();
        out->Close();
    } catch (const TStreamReadException&) {
        return Fail("Unable to read \"" + source + "\".");
    } catch (const TStreamWriteException&) {
        return Fail("Unable to write \"" + target + "\".");
    }
    return true;
}

int CompileVideos(const std::string& folder)
{
    RequireFolder(folder);
    int failed = 0;
    for (const std::string& name : ReadDir(folder)) {
        const std::string path = folder + name;
        if (FileType(path) == FILETYPE_FILE && IsSourceVideo(name))
            failed += ConvertVideo(folder, name) ? 0 : 1;
        else if (FileType(path) == FILETYPE_DIR && name != ".svn")
            failed += CompileVideos(path + "/");
    }
    return failed;
}
