#pragma once
// The master program's settings: its own file of "key=value" lines (blank lines, "[...]"
// section lines and lines starting with ";" or "#" are skipped), then the command-line
// switches "-port N" and "-database PATH" over it.
#include "platform/object.h"

#include <string>
#include <vector>

struct TMasterServerConfig : TObject {
    std::string Address = "127.0.0.1";  // the address it listens on; "0.0.0.0" for every one
    int Port = 57898;
    std::string Database = "master.db";
    std::string Mods_Internal;  // folder uploaded mods are written to; "" turns uploads off
    std::string Mods_External;  // public address prefix of that folder
};

inline constexpr const char* MASTER_SETTINGS_FILE = "drovask-master.ini";

// Reads the settings file into config; a missing file leaves it as it is. Unknown keys
// and bad port numbers are logged and skipped.
bool LoadMasterSettings(const std::string& path, TMasterServerConfig& config);
// Applies the switches of args (element 0 is the program); returns false with a message in
// error on an unknown switch or one without its value.
bool ApplyMasterSwitches(const std::vector<std::string>& args, TMasterServerConfig& config, std::string& error);
