#pragma once
// The master program's settings file, "drovask-master.ini" beside it, in the [Master]
// section; the switches "-port N", "-database PATH", "-mods FOLDER" and "-modsurl ADDRESS" on
// the command line override it.
#include "engine/ini_file.h"

#include <cstdint>
#include <string>

class TMasterServerConfig : public TINIFile {
public:
    std::string Address = "127.0.0.1";  // the address it listens on; "0.0.0.0" for every one
    int32_t Port = 57898;
    std::string Database = "master.db";
    std::string Mods_Internal;  // folder uploaded mods are written to; "" turns uploads off
    std::string Mods_External;  // public address prefix of that folder
};

inline constexpr const char* MASTER_SETTINGS_FILE = "drovask-master.ini";

// Registers TMasterServerConfig (after the INI classes); safe to call more than once.
void RegisterMasterServerClasses();

// Loads the settings file and then the command line (AppArgs) into config; a missing file
// is first written with the defaults, so the admin has one to edit. Returns false with a
// message in error when the file cannot be read or written, or the port is not one from 1 to
// 65535 or 0 (any free port, which the "listening" line names).
bool LoadMasterSettings(const std::string& path, TMasterServerConfig& config, std::string& error);
