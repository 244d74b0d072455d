// Key bindings to and from the configuration, loading and saving the configuration, and the
// upload of crash dumps left by earlier runs.
#include "engine/app_args.h"
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/input/key_codes.h"
#include "engine/log.h"
#include "engine/program_globals.h"
#include "engine/sound/sound_settings.h"
#include "engine/text_format.h"
#include "platform/dialogs.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <cstdlib>
#include <stdexcept>

namespace {

bool GivenOnCommandLine(const std::string& switchName)
{
    const auto& args = AppArgs();
    for (std::size_t i = 1; i < args.size(); ++i)
        if (EqualsIgnoreCase(args[i], switchName)) return true;
    return false;
}

// Game:AutoConnect as the file holds it, without the command line's override.
std::string FileAutoConnect(const std::string& path)
{
    std::vector<std::string> saved = AppArgs();
    AppArgs().resize(std::min<std::size_t>(saved.size(), 1));
    TGameINIFile file;
    try {
        file.Load(path);
    } catch (...) {
        AppArgs() = saved;
        throw;
    }
    AppArgs() = saved;
    return file.Game_AutoConnect;
}

}  // namespace

void TGameEngine::SaveKeys()
{
    const auto& keys = EngineServices().Keys;
    if (!keys.ActionOf || !keys.KeyName) return;
    auto& entries = _configFile->Keys_Key;
    entries.clear();
    for (int code = 0; code < KEY_CODE_COUNT; ++code) {
        const std::string action = keys.ActionOf(code);
        if (!action.empty()) entries.push_back(keys.KeyName(code) + "|" + action);
    }
}

void TGameEngine::LoadKeys()
{
    const auto& keys = EngineServices().Keys;
    if (!keys.KeyFromName || !keys.KeyFromAction || !keys.Bind || !keys.Unbind) return;
    for (const auto& entry : _configFile->Keys_Key) {
        const auto parts = SplitString(entry, '|', true);
        // A hand-edited entry without both a key and an action binds nothing.
        if (parts.size() < 2) continue;
        const std::string key = Trim(parts[0]);
        const std::string action = Trim(parts[1]);
        keys.Unbind(keys.KeyFromAction(action));
        keys.Bind(keys.KeyFromName(key), action);
    }
}

std::string TGameEngine::LoadConfig(const std::string& path)
{
    _configFile->Load(path);
    _configURL = path;
    // A hosted game's password comes to its server this way, not on a command line that every
    // user of the machine can read; the server's own children do not inherit it.
    if (const char* password = std::getenv(SERVER_PASSWORD_VARIABLE); password && _configFile->Game_IsServer != 0) {
        _configFile->Game_Password = password;
        unsetenv(SERVER_PASSWORD_VARIABLE);
    }
    fileAutoConnect_ = GivenOnCommandLine("-autoconnect") ? FileAutoConnect(path) : _configFile->Game_AutoConnect;
    _configFile->Game_AutoUpdate = StandaloneBuild;
    auto& sound = SoundSettings();
    sound.BGMVolume = _configFile->Audio_BGMVolume;
    sound.SFXVolume = _configFile->Audio_SFXVolume;
    sound.IsServer = _configFile->Game_IsServer;
    sound.GameEngineExists = true;
    return "";
}

void TGameEngine::SaveConfig()
{
    // The file belongs to the player's game. A server shares the profile folder with it (a
    // hosted game's server is started by that game): it runs on the file and its own switches
    // and writes nothing back, so one game's settings never carry into the player's next start.
    if (IsServer() || _configFile->Keys_Key.empty()) return;
    // A connection asked for on the command line is for this run only.
    const std::string autoConnect = _configFile->Game_AutoConnect;
    _configFile->Game_AutoConnect = fileAutoConnect_;
    const bool saved = _configFile->Save(_configURL) == 1;
    _configFile->Game_AutoConnect = autoConnect;
    // Told once: the game saves on every change of settings and again on the way out.
    if (saved || configSaveFailureTold_) return;
    configSaveFailureTold_ = true;
    const std::string message =
        "Unable to save configuration, could not access folder: " + NormalizePath(ExtractDir(_configURL));
    Log(message, 1);
    Notify(message, true);
}

int TGameEngine::UploadCrashes()
{
    const std::string folder = ProgramFolder() + "/crashes";
    try {
        if (FileType(folder) != FILETYPE_DIR) return 0;
        for (const auto& name : ReadDir(folder)) {
            if (name == "." || name == "..") continue;
            const std::string path = folder + "/" + name;
            std::string report;
            if (!LoadText(path, report)) throw std::runtime_error("Unable to read " + path);
            const auto& upload = EngineServices().Network.UploadCrash;
            if (upload && upload(report) == 1) DeleteFile(path);
        }
    } catch (const std::exception& e) {
        Log(std::string("Unable to upload crashes, exception occured!\n\n") + e.what(), 1);
    }
    return 0;
}
