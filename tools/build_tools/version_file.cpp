/*
 * Reads the version number from the version source file and writes that file anew. The reader has
 * to find its number in the text the writer makes, so the two must change together.
 */
#include "tools/build_tools/version_file.h"

#include "engine/text_format.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "tools/build_tools/build_output.h"

#include <sstream>

int32_t ReadVersionNumber(const std::string& path)
{
    std::string text;
    if (!LoadText(path, text)) throw TBuildFailure("Unable to read the version file \"" + path + "\".");
    int32_t version = 0;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        const std::vector<std::string> parts = SplitString(line, '=', true);
        // From "constexpr int VERSION = 323;" the part " 323;" is converted; the GAME_HASH line
        // does not mention "version" and leaves the number alone.
        if (parts.size() >= 2 && ToLower(line).find("version") != std::string::npos) version = TextToInt(parts[1]);
    }
    return version;
}

void WriteVersionFile(const std::string& path, int32_t version, const std::string& gameHash)
{
    const std::string text = "constexpr int VERSION = " + std::to_string(version) + ";\n" +
                             "constexpr const char* GAME_HASH = \"" + gameHash + "\";\n";
    const std::string written = path + ".new";
    // The rename is tried only after a successful save, so a failed save never touches path.
    if (!SaveBytes(written, text.data(), text.size()) || !RenameFile(written, path)) {
        DeleteFile(written);
        throw TBuildFailure("Unable to write the version file \"" + path + "\".");
    }
}
