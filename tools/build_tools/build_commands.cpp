/*
 * Supplies the command lines of the outside programs, with environment variables taking precedence
 * over built-in defaults. Callers fetch them from BuildCommands and fill in placeholders with
 * ExpandCommand before running them.
 */
#include "tools/build_tools/build_commands.h"

#include "platform/text.h"

#include <cstdlib>
#include <sstream>

namespace {

std::vector<std::string> FromEnvironment(const char* name, std::vector<std::string> fallback)
{
    const char* value = std::getenv(name);
    // Only an unset variable gives the fallback; one that is set but blank gives an empty command.
    if (!value) return fallback;
    std::vector<std::string> words;
    std::istringstream parts(value);
    // Quotes have no meaning here: a "b c" is split into three words.
    for (std::string word; parts >> word;) words.push_back(word);
    return words;
}

}  // namespace

TBuildCommands DefaultBuildCommands()
{
    TBuildCommands commands;
    commands.VideoEncoder = FromEnvironment("DROVASK_VIDEO_ENCODER", {"ffmpeg2theora", "{source}"});
    commands.SymbolGenerator = FromEnvironment("DROVASK_SYMBOL_GENERATOR", {});
    commands.ExecutableBuilder = FromEnvironment(
        "DROVASK_EXECUTABLE_BUILDER", {DROVASK_CMAKE_COMMAND, "--build", DROVASK_BUILD_DIR, "--target", "{target}"});
    const char* signingKey = std::getenv("DROVASK_UPDATE_SIGNING_KEY");
    commands.UpdateSigningKey = signingKey ? signingKey : DROVASK_UPDATE_SIGNING_KEY_FILE;
    return commands;
}

TBuildCommands& BuildCommands()
{
    // The environment is read on the first call; later changes to it have no effect on this
    // object.
    static TBuildCommands commands = DefaultBuildCommands();
    return commands;
}

std::vector<std::string> ExpandCommand(const std::vector<std::string>& command, const std::string& placeholder,
                                       const std::string& value)
{
    std::vector<std::string> expanded;
    // Replacement happens inside each word, so a value with blanks stays one argument.
    for (const std::string& word : command) expanded.push_back(ReplaceAll(word, placeholder, value));
    return expanded;
}
