/*
 * Binds the master's settings to their INI keys and command-line switches through reflection, and
 * fills a settings object from disk, creating the file when there is none and checking the port
 * last.
 */
#include "net/master/master_settings.h"

#include "engine/ini_classes.h"
#include "engine/log.h"
#include "engine/port_setting.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"

void RegisterMasterServerClasses()
{
    RegisterIniClasses();
    // The INI classes are registered first because TINIFile is the base named below; a repeated
    // call ends here.
    if (TypeIdOf<TMasterServerConfig>()) return;
    RegisterType<TMasterServerConfig, TINIFile>("TMasterServerConfig")
        .Field("Address", &TMasterServerConfig::Address, {{"name", "Master:Address"}})
        .Field("Port", &TMasterServerConfig::Port, {{"name", "Master:Port"}, {"cmdline", "-port"}})
        .Field("Database", &TMasterServerConfig::Database, {{"name", "Master:Database"}, {"cmdline", "-database"}})
        .Field("Mods_Internal", &TMasterServerConfig::Mods_Internal, {{"name", "Master:Mods_Internal"}, {"cmdline", "-mods"}})
        .Field("Mods_External", &TMasterServerConfig::Mods_External, {{"name", "Master:Mods_External"}, {"cmdline", "-modsurl"}});
}

bool LoadMasterSettings(const std::string& path, TMasterServerConfig& config, std::string& error)
{
    if (FileType(path) == FILETYPE_NONE) {
        // Writes what config holds on entry; Load brings in the switches only afterwards, so they
        // do not end up in the new file.
        if (config.Save(path) != 1) {
            error = "Unable to write the settings file '" + path + "'.";
            return false;
        }
        Log("Wrote default settings to '" + path + "'.", 3);
    }
    try {
        config.Load(path);
    } catch (const std::exception&) {
        error = "Unable to read the settings file '" + path + "'.";
        return false;
    }
    // Port 0 asks for any free port; the master names the one it got as it starts listening.
    if (PortSettingNumber(config, "Port") == 0) return true;
    error = PortSettingRefusal(config, "Port");
    // An empty refusal text means the port is accepted.
    return error.empty();
}
