/*
 * Runs the program's start-up: RunProgram sets the marker-file flags, registers exit hooks,
 * completes the argument list and runs the one mode that SelectMode reads from it. The arguments
 * must be trimmed and extended before the server check and the mode choice, as both read the
 * shared AppArgs list. The caller's hooks do the actual work; an empty set-up hook is skipped,
 * while an empty mode hook is reported as not available.
 */
#include "engine/program_entry.h"

#include "engine/app_args.h"
#include "engine/exit_hooks.h"
#include "engine/log.h"
#include "engine/program_globals.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/random.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <iostream>
#include <sstream>
#include <stdexcept>

namespace {

constexpr const char* MAKER_ADDRESS = "https://drovask.example.org";
constexpr const char* MISSING_BIN_NOTICE = "Unable to initialize game editor, the 'Bin/' directory is missing.";
constexpr const char* GAME_DATA_ARCHIVE = "data/game.dat";

void Call(const std::function<void()>& hook)
{
    if (hook) hook();
}

void ModeNotAvailable(const std::string& mode)
{
    const std::string text = "The " + mode + " is not available in this build.";
    std::cerr << text << std::endl;
    Log(text, 2);
}

void RunMode(const std::function<void()>& hook, const std::string& mode)
{
    if (hook)
        hook();
    else
        ModeNotAvailable(mode);
}

void RunEditorMode(const TProgramHooks& hooks)
{
    ApplicationTitle() = "Drovask Editor";
    // The data archive lives where the build and the installer put it: "data" in lower case.
    if (FileType("Bin") != FILETYPE_DIR) {
        // Without the archive there is nothing to unpack, so the editor gives up before asking.
        if (FileType(GAME_DATA_ARCHIVE) != FILETYPE_FILE) {
            Notify(MISSING_BIN_NOTICE, true);
            return;
        }
        const bool unpack = Confirm(
            "Unable to initialize game editor, the 'Bin/' directory is missing.\n\nHowever a pak file 'game.dat' was "
            "found, would you like to try and unpack it?");
        if (!unpack) {
            Notify(MISSING_BIN_NOTICE, true);
            return;
        }
        if (hooks.UnpackArchive) hooks.UnpackArchive(GAME_DATA_ARCHIVE);
        // Looking for the directory again, instead of using the hook's result, also covers an
        // empty UnpackArchive hook, after which it is still missing.
        if (FileType("Bin") != FILETYPE_DIR) {
            Notify(MISSING_BIN_NOTICE, true);
            return;
        }
        Notify("Pak file was successfully unpacked and a new 'Bin/' directory was created. game editor can now start.");
    }
    Call(hooks.ValidateBinStructure);
    RunMode(hooks.RunEditor, "map editor");
}

void RunGameMode(const TProgramHooks& hooks)
{
    Call(hooks.ValidateBinStructure);
    ApplicationTitle() = "Drovask";
    SeedRnd(static_cast<int32_t>(MilliSecs()));
    // The lock file marks a running game. If the process dies inside the hook, or an exception
    // leaves it, the DeleteFile below is not reached and the file stays behind.
    SaveBytes(CRASH_LOCK_FILE, CRASH_LOCK_TEXT, std::char_traits<char>::length(CRASH_LOCK_TEXT));
    RunMode(hooks.RunGame, "game engine");
    DeleteFile(CRASH_LOCK_FILE);
}

}  // namespace

void TrimArguments()
{
    for (auto& arg : AppArgs()) arg = Trim(arg);
}

void AppendArgumentsFile()
{
    const char* path = "cfg/args.cfg";
    if (FileType(path) != FILETYPE_FILE) return;
    std::istringstream parts(LoadText(path));
    // Appending keeps the command line's arguments in front, so a mode switch in the file counts
    // only when the program was started without arguments of its own.
    for (std::string part; parts >> part;) AppArgs().push_back(part);
    // Deleting the file makes its arguments count for one start only.
    DeleteFile(path);
}

bool ServerModeRequested()
{
    const auto& args = AppArgs();
    // The search skips index 0, the program itself, and needs a value after the switch, so a
    // trailing "-server" does not count. Taking the value moves i past it: "-server 1 -server 0"
    // gives false.
    bool server = false;
    // Read as the configuration reads its switches: the last "-server" with a value wins.
    for (std::size_t i = 1; i + 1 < args.size(); ++i)
        if (EqualsIgnoreCase(args[i], "-server")) server = TextToInt(args[++i]) != 0;
    return server;
}

TProgramMode SelectMode()
{
    const auto& args = AppArgs();
    if (args.size() < 2) return TProgramMode::Game;
    // Only the first argument can pick a mode: "-port 5 -editor" runs the game.
    const std::string first = ToLower(args[1]);
    if (first == "-convertvideos") return TProgramMode::ConvertVideos;
    // The mode reads args[2] later, so without that argument the switch is passed over and the
    // game runs.
    if (first == "-measurefont" && args.size() >= 3) return TProgramMode::MeasureFont;
    if (first == "-updateversion") return TProgramMode::UpdateVersion;
    if (first == "-compile") return TProgramMode::Compile;
    if (first == "-editor") return TProgramMode::Editor;
    return TProgramMode::Game;
}

std::string InternalErrorText(const std::string& what)
{
    return std::string("Internal error occured, please contact a member of staff at ") + MAKER_ADDRESS + ".\n\n" + what;
}

void RunUnderTopLevelHandler(const std::function<void()>& body)
{
    try {
        body();
    } catch (const std::exception& e) {
        Log(InternalErrorText(e.what()), 0);
    } catch (...) {
        // A thrown object that is not a std::exception has no what() to report, so a fixed text
        // stands in.
        Log(InternalErrorText("Unknown exception."), 0);
    }
}

int ProgramMain(const TProgramHooks& hooks)
{
    static bool started = false;
    if (started) return 0;
    // Set before the run, so a hook that calls ProgramMain again gets 0 at once instead of
    // starting a second run.
    started = true;
    RunProgram(hooks);
    return 0;
}

void RunProgram(const TProgramHooks& hooks)
{
    Call(hooks.RegisterClasses);

    DeveloperMode = FileType("cfg/developer.cfg") != FILETYPE_NONE ? 1 : 0;
    StandaloneBuild = FileType("cfg/standalone.cfg") != FILETYPE_NONE ? 1 : 0;
    Call(hooks.InitializeTables);
    Call(hooks.RegisterGlobalTables);

    InstallExitHook(hooks.CloseNetworkSockets);
    InstallExitHook(hooks.DisposeGameEngine);
    InstallExitHook(hooks.CloseServerProcess);
    Call(hooks.BuildSymbolTable);

    SeedRnd(static_cast<int32_t>(MilliSecs()));
    Call(hooks.GenerateFingerprint);

    TrimArguments();
    AppendArgumentsFile();
    // A server runs unattended, often started in the background by a hosting game: a modal
    // dialog there would wait for an answer nobody can see, so its dialogs only print.
    if (ServerModeRequested()) SetDialogsHeadless(true);
    CrashMarkerFound = FileType(CRASH_LOCK_FILE);
    if (!ProgramFolder().empty()) ChangeDir(ProgramFolder());

    // Only the mode runs under the handler; an exception from the set-up steps above leaves
    // RunProgram.
    RunUnderTopLevelHandler([&] {
        switch (SelectMode()) {
        case TProgramMode::ConvertVideos: RunMode(hooks.ConvertVideos, "video conversion tool"); break;
        case TProgramMode::MeasureFont:
            if (hooks.MeasureFont)
                hooks.MeasureFont(AppArgs()[2]);
            else
                ModeNotAvailable("font measuring tool");
            break;
        case TProgramMode::UpdateVersion: RunMode(hooks.UpdateVersion, "data and version builder"); break;
        case TProgramMode::Compile: RunMode(hooks.CompileRelease, "release builder"); break;
        case TProgramMode::Editor: RunEditorMode(hooks); break;
        case TProgramMode::Game: RunGameMode(hooks); break;
        }
    });
}
