// The engine's start-up: profile folder and configuration, log, online services, graphics,
// audio, game data, localization, console, key bindings, definitions, profile, first state;
// a server mounts the game data and checks its map before the online services.
#include "engine/app_args.h"
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/localization.h"
#include "engine/core/startup_phases.h"
#include "engine/core/session_flags.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/image.h"
#include "engine/local_time.h"
#include "engine/log.h"
#include "engine/pak_file.h"
#include "engine/pak_file_api.h"
#include "engine/port_setting.h"
#include "engine/sound/sound.h"
#include "engine/states/intro_state.h"
#include "engine/states/main_menu_state.h"
#include "engine/text_format.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"

#include <stdexcept>

namespace {

// Tries again without a pause until the file is gone or 2000 ms have passed, which gives a program
// that still holds it time to end. A missing file, or a folder of that name, returns at once.
void DeleteWithin2Seconds(const std::string& path)
{
    const int64_t start = MilliSecs();
    while (FileType(path) == FILETYPE_FILE && MilliSecs() - start < 2000) DeleteFile(path);
    if (FileType(path) == FILETYPE_FILE) Log("Failed to delete file: " + path, 1);
}

// Renames, or copies and deletes the original across file systems; false, with everything left
// as it was, when the original stays (a program folder the user may not write).
bool MoveFile(const std::string& from, const std::string& to)
{
    if (RenameFile(from, to)) return true;
    if (CopyFile(from, to) && DeleteFile(from)) return true;
    // Removes a partial copy, or a full one whose original could not be deleted, so that two
    // profiles never remain. It deletes whatever is at the target, so callers must make sure
    // beforehand that nothing is there, as SeedProfile does.
    DeleteFile(to);
    Log("Could not move '" + from + "' to '" + to + "'; it stays where it is.", 1);
    return false;
}

// Returns bare names, to which callers add the folder again. Only the file's extension is lowered,
// so the one passed in must be lower case and without a dot.
std::vector<std::string> FilesWithExtension(const std::string& folder, const std::string& extension)
{
    std::vector<std::string> files;
    for (const auto& name : TPakFile::GetFiles(folder))
        if (ToLower(ExtractExt(name)) == extension) files.push_back(name);
    return files;
}

}  // namespace

void TGameEngine::CopyDefaultConfig(const std::string& configPath, const std::string& name)
{
    // An existing file is left alone, which keeps the player's settings. The second test looks at
    // the target instead of the copy's result, so it catches a missing default as well as a failed
    // write.
    if (FileType(configPath) == FILETYPE_NONE) CopyFile("cfg/" + name + ".ini", configPath);
    if (FileType(configPath) == FILETYPE_NONE)
        Log("Failed to copy default configuration file to profile directory: " + configPath, 0);
}

void TGameEngine::SeedProfile(const std::string& profilePath)
{
    if (FileType(profilePath) != FILETYPE_NONE) return;
    // Earlier versions kept the player's profile in the program folder. The first user to start
    // takes it over, so on a shared program folder the next one starts afresh instead of as them.
    if (profilePath != DEFAULT_PROFILE_FILE && FileType(DEFAULT_PROFILE_FILE) == FILETYPE_FILE &&
        MoveFile(DEFAULT_PROFILE_FILE, profilePath))
        return;
    // With no default profile either, nothing is created here, and LoadProfile later saves a new
    // one for a player.
    if (FileType("cfg/main.dvp") == FILETYPE_FILE) CopyFile("cfg/main.dvp", profilePath);
}

// Runs after LoadConfig, which supplies Log_Enabled. Colons are replaced because Windows does not
// allow them in file names: 14:05:09 becomes 14_05_09.
void TGameEngine::OpenLogFile()
{
    if (_configFile->Log_Enabled != 1) return;
    CreateDir("logs");
    // Named by the start's second; two programs started in the same one keep a file each.
    InitializeNewLog("logs/" + ExecutableName() + " " + ReplaceAll(FormatLocalTime("%d %b %Y"), " ", "_") + " " +
                         ReplaceAll(FormatLocalTime("%H:%M:%S"), ":", "_"),
                     ".Log");
}

void TGameEngine::RemoveUpdaterLeftovers()
{
    // A file that cannot be removed holds up the start for about two seconds, so both together
    // cost at most about four.
    DeleteWithin2Seconds("Updater");
    DeleteWithin2Seconds("updater.pak");
}

void TGameEngine::QueryUpdate()
{
    // The update check is optional: a setting other than 1, no service or an exception leaves
    // start-up to go on without an answer.
    if (_configFile->Game_AutoUpdate != 1 || !EngineServices().Network.QueryUpdate) return;
    try {
        const std::string answer = EngineServices().Network.QueryUpdate();
        // An answer of "12,place" gives version 12 and location "place".
        const auto parts = SplitString(answer, ',', true);
        // An answer without a location leaves both values as they were.
        if (parts.size() < 2) return;
        AvailableUpdateVersion = TextToInt(parts[0]);
        AvailableUpdateLocation = parts[1];
    } catch (const std::exception&) {
    }
}

// Mounts the base data first and then each mod. A server calls this before going online, a
// player's game after graphics and audio; in both cases it must come before the first "pak::" path
// is read. One try block covers everything, so a mod that throws also keeps the ones after it from
// being mounted.
void TGameEngine::LoadGameData()
{
    BeginStartupPhase("game data");
    try {
        UpdateLoadingScreen("Loading game data ...", 1.0f);
        if (FileType("data/game.dat") != FILETYPE_FILE) Log("Unable to load - game.dat dosen't exist!", 0);
        LoadPakFile("data/game.dat", "", 0);
        const std::string modFolder = ProgramFolder() + "/data/Mod/";
        for (const auto& name : ReadDir(modFolder)) {
            if (name == "." || name == "..") continue;
            // Takes plain files only, with the extension in upper or lower case; a folder ending
            // in .dvmod is skipped.
            if (FileType(modFolder + name) != FILETYPE_FILE || ToLower(ExtractExt(name)) != "dvmod") continue;
            UpdateLoadingScreen("Loading " + StripExt(name) + " data ...", 1.0f);
            Log("Loading mod file from " + modFolder + name);
            LoadPakFile(modFolder + name, "", 1);
        }
    } catch (const std::exception& e) {
        Log(std::string("Unable to load pak file, exception occured!\n\n") + e.what(), 0);
    }
}

void TGameEngine::RefuseUnloadableStartMap()
{
    const auto& problemOf = EngineServices().Gameplay.StartMapProblem;
    if (!problemOf) return;
    // An empty answer lets the server go on; anything else is logged at level 0, which ends it.
    if (const std::string problem = problemOf(_configFile->Game_StartMap); !problem.empty()) Log(problem, 0);
}

// The engine only lists the files and hands each path to the gameplay layer, which does the
// reading. The paths lie inside the mounted data, so LoadGameData must have run.
void TGameEngine::LoadDefinitions()
{
    auto& gameplay = EngineServices().Gameplay;
    UpdateLoadingScreen("Weapons ...", 1.0f);
    Log("Loading weapon configuration...");
    for (const auto& name : FilesWithExtension("pak::Bin\\Config\\Weapons\\", "ini")) {
        UpdateLoadingScreen(StripExt(name) + " ...", 1.0f);
        Log(name + " ...");
        CallService(gameplay.LoadWeaponFile, "pak::Bin\\Config\\Weapons\\" + name);
    }
    UpdateLoadingScreen("Weapon Modifiers ...", 1.0f);
    Log("Loading weapon-modifier configuration...");
    for (const auto& name : FilesWithExtension("pak::Bin\\Config\\Weapon Modifiers\\", "ini")) {
        UpdateLoadingScreen(StripExt(name) + " ...", 1.0f);
        Log(name + " ...");
        CallService(gameplay.LoadWeaponModifierFile, "pak::Bin\\Config\\Weapon Modifiers\\" + name, StripAll(name));
    }
    UpdateLoadingScreen("Loading items ...", 1.0f);
    Log("Loading item configuration...");
    for (const auto& name : FilesWithExtension("pak::Bin\\Config\\Items\\", "ini")) {
        UpdateLoadingScreen(name + " ...", 1.0f);
        Log("Loading '" + name + "'...");
        CallService(gameplay.LoadItemFile, "pak::Bin\\Config\\Items\\" + name);
    }
    // Comes after the loop so that every item file has been handed over before the table is built.
    CallService(gameplay.BuildItemSpawnTable);
    UpdateLoadingScreen("Loading GeoIP database ...", 1.0f);
    CallService(gameplay.LoadCountryDatabase, std::string("pak::Bin\\config\\GeoIP\\GeoIP.dat"));
}

void TGameEngine::LoadProfile(const std::string& profilePath)
{
    auto& profile = EngineServices().Profile;
    UpdateLoadingScreen("Loading profile ...", 1.0f);
    try {
        CallService(profile.NewProfile, profilePath, IsServer());
        // Cleanup autosaves only when this is set, so a start that ends earlier, or a NewProfile
        // that throws, writes no profile.
        profileCreated_ = true;
        // A server neither reads nor writes the file here. For a player a missing file is written
        // at once from the new profile, and an existing one is loaded into it.
        if (!IsServer()) {
            if (!FileExists(profilePath))
                CallService(profile.Save, profilePath);
            else
                CallService(profile.Load, profilePath);
        }
    } catch (const std::exception& e) {
        Log(std::string("Unable to user profile, exception occured!\n\n") + e.what(), 0);
    }
}

// Returns the state without activating it; Initialize does that after the fade. For a player all
// menu and game media are loaded here, while the loading screen is still up.
Ref<TState> TGameEngine::CreateFirstState()
{
    if (IsServer()) {
        if (EngineServices().Gameplay.NewGameState) return EngineServices().Gameplay.NewGameState();
        // Until the in-game state exists a server idles in the base state.
        return std::make_shared<TState>();
    }
    CallService(EngineServices().Menus.LoadMedia);
    TMainMenuState::LoadMedia();
    CallService(EngineServices().Gameplay.LoadGameStateMedia);

    auto intro = std::make_shared<TPreviewEntryState>();
    // An empty name means that the game was not started on a map.
    intro->_autoMap = AutoMap();
    return intro;
}

std::string TGameEngine::AutoMap()
{
    std::string autoMap;
    const auto& args = AppArgs();
    // Starts at 1 to skip the program name and stops one short of the end, so a trailing "-map"
    // without a value is ignored. Writing i + 1 < size() also avoids the unsigned wrap that size()
    // - 1 would have on an empty list. With "-map a -map b" the later value wins and the result is
    // "b".
    for (std::size_t i = 1; i + 1 < args.size(); ++i)
        if (ToLower(args[i]) == "-map") autoMap = args[i + 1];
    return autoMap;
}

void TGameEngine::FadeOutLoadingScreen()
{
    const int64_t start = MilliSecs();
    // The alpha follows the clock and not a frame count, so slow drawing does not lengthen the
    // fade: 0 ms gives 1.0, 1500 ms gives 0.5 and 3000 ms gives 0. On a server nothing would be
    // drawn and the loop would just spin for three seconds, so only a player's game calls this.
    for (int64_t elapsed = 0; elapsed <= 3000 && !TerminateRequested(); elapsed = MilliSecs() - start)
        UpdateLoadingScreen("Starting game ...", 1.0f - static_cast<float>(elapsed) / 3000.0f);
}

// Returns 1 once the first state is active. After a 0, from graphics or localization, Run skips
// the main loop but still calls Cleanup, so the flags set along the way must tell what was really
// started.
int TGameEngine::Initialize()
{
    auto& services = EngineServices();
    auto& config = *_configFile;

    const std::string profile = GetProfileDir();
    // A program named "game.updater" shares the configuration of "game".
    const std::string name = ReplaceAll(ExecutableName(), ".updater", "");
    const std::string configPath = profile + "/cfg/" + name + ".ini";
    CopyDefaultConfig(configPath, name);
    LoadConfig(configPath);
    Log("Loaded config file from '" + configPath + "'");
    // Keeps the value as loaded from the file, apart from the setting itself.
    OriginalFriendlyFire = config.Game_FriendlyFire;
    ServerFlag = config.Game_IsServer ? 1 : 0;

    // The slash is added here, so "%PROFILE_DIR_PATH%my.dvp" ends up as "my.dvp" directly in the
    // profile folder. A setting without the placeholder is used unchanged.
    profilePath_ = ReplaceAll(config.Game_ProfileFile, "%PROFILE_DIR_PATH%", profile + "/");
    SeedProfile(profilePath_);

    OpenLogFile();
    ApplicationTitle() = config.Game_Name;
    RefuseBadPorts();
    // A server checks its map first: one that would not load ends it before it asks the
    // master, a router (a search of several seconds) or a STUN server anything. The check
    // needs the game data and the mods, which a client mounts later, behind its loading screen.
    if (IsServer()) {
        LoadGameData();
        RefuseUnloadableStartMap();
    }

    BeginStartupPhase("master server");
    if (IsPort(config.Master_Port) && services.Network.ConnectMaster &&
        !services.Network.ConnectMaster(config.Master_Hostname, config.Master_Port))
        Log("Unable to create connection to master server.", 0);

    // Only a server asks for a mapping, and a router that refuses does not stop it: the exception
    // is dropped.
    if (IsServer() && config.Game_UPnP != 0) {
        BeginStartupPhase("port mapping");
        try {
            CallService(services.Network.MapPorts, config.Game_Port);
        } catch (const std::exception&) {
        }
    }

    // Nothing waits for the NAT test: a game that nobody else joins never needs its result.
    try {
        CallService(services.Network.StartNatTest, config.STUN_Hostname, config.STUN_Port);
    } catch (const std::exception& e) {
        Log(std::string("Unable to check NAT type, exception occured!\n\n") + e.what(), 0);
    }
    BeginStartupPhase("registration and updates");
    CallService(services.Network.RegisterClient);
    // Follows the master connection, since a report cannot be sent without that link.
    UploadCrashes();
    RemoveUpdaterLeftovers();
    QueryUpdate();

    BeginStartupPhase("graphics");
    if (SetupGraphics() == 0) return 0;

    // Loaded right after the graphics are up, so that the loading screens below can show the
    // splat.
    LoadingTitleImage = LoadImage("incbin::IncBin\\Menu\\title.png", -1);
    LoadingSplatImage = LoadAnimImage("incbin::IncBin\\Menu\\splat.png", 16, 16, 1, 1, -1);

    if (IsServer()) {
        CallService(services.ServerWindow.Create);
        // Records whether there is a window to dispose of, which Cleanup checks. With
        // Game_CloseOnNoClients at 1 the window is created but not shown.
        serverWindow_ = static_cast<bool>(services.ServerWindow.Create);
        if (config.Game_CloseOnNoClients != 1) CallService(services.ServerWindow.Show);
    }

    BeginStartupPhase("audio");
    UpdateLoadingScreen("Audio driver...", 1.0f);
    if (!IsServer() && config.Audio_Enabled == 1 && CreateAudio(config.Audio_Driver) == 0)
        Log("Unable to initialize audio driver. Audio driver is not supported on this computer.", 0);

    // A server has already mounted its data above. For a player this is the latest point, because
    // the achievements, fonts and definitions below are read from it.
    if (!IsServer()) LoadGameData();

    UpdateLoadingScreen("Localize for '" + config.Game_Language + "' ...", 1.0f);
    if (TLocalization::Load(config.Game_Language) == 0) return 0;

    if (!IsServer()) {
        CurrentGraphics().SetMaskColor(255, 0, 255);
        CurrentGraphics().SetBlend(ALPHABLEND);
    }

    BeginStartupPhase("console and key bindings");
    UpdateLoadingScreen("Console ...", 1.0f);
    CallService(services.Console.Initialize);
    UpdateLoadingScreen("Binding keys ...", 1.0f);
    LoadKeys();
    UpdateLoadingScreen("Input Device ...", 1.0f);

    BeginStartupPhase("definitions");
    UpdateLoadingScreen("Rank Stats ...", 1.0f);
    CallService(services.Profile.LoadRanks, std::string("pak::Bin\\Config\\Ranks.ini"));
    UpdateLoadingScreen("Achievements ...", 1.0f);
    if (!IsServer()) {
        Log("Loading achievements...");
        for (const auto& file : FilesWithExtension("pak::Bin\\Config\\Achievements\\", "mc")) {
            Log(file + " ...");
            CallService(services.Profile.CreateAchievement, "pak::Bin\\Config\\Achievements\\" + file);
        }
    }

    UpdateLoadingScreen("Fonts ...", 1.0f);
    _defaultFont = LoadFont("pak::bin\\fonts\\general.ini");
    _hudFont = LoadFont("pak::bin\\fonts\\hud.ini");

    // Ranks, achievements, weapons and items are all handed over before the profile is created and
    // automatic items are bought.
    LoadDefinitions();
    BeginStartupPhase("profile");
    LoadProfile(profilePath_);

    // Registers a second time, now that the profile exists, and before the user groups are fetched
    // and the profile is checked against them.
    CallService(services.Network.RegisterClient);
    if (services.Network.Usergroups) Usergroups = services.Network.Usergroups();
    CallService(services.Profile.ValidateForUsergroup, Usergroups);
    CallService(services.Profile.BuyAutomaticItems);

    BeginStartupPhase("chat");
    UpdateLoadingScreen("Connecting to IRC ...", 1.0f);
    if (!IsServer() && IsPort(config.IRC_Port) && services.Chat.Connect) {
        try {
            // Chat is optional: a false result or an exception leaves the flag false, and Cleanup
            // then skips the disconnect.
            chatConnected_ = services.Chat.Connect(config.IRC_Host, config.IRC_Port, config.Profile_Username,
                                                   config.IRC_Channel);
        } catch (const std::exception&) {
            chatConnected_ = false;
        }
    }

    BeginStartupPhase("first state");
    UpdateLoadingScreen("Loading state resources ...", 1.0f);
    // Created before the fade, so that loading its media does not leave a pause between the fade
    // and the first picture.
    Ref<TState> first = CreateFirstState();
    // A game started on a map goes straight to it: no fade, no intro.
    if (!IsServer() && AutoMap().empty()) {
        BeginStartupPhase("loading screen fade");
        FadeOutLoadingScreen();
    }
    // Makes the state current through the global GameEngine, which RunGameEngine sets before it
    // calls Run.
    first->Activate();
    return 1;
}
