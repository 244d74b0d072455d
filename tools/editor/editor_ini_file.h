#pragma once
// The map editor's settings: one field per key, each with its command-line switch except the
// tileset of new maps, which only the file sets. The graphics driver and the game's master
// server address are carried in the file; the mod builder reaches the master server at
// Master:Hostname and Master:Port.
#include "engine/ini_file.h"

#include <cstdint>
#include <string>

class TEditorINIFile : public TINIFile {
public:
    std::string Game_Name = "Drovask";
    std::string Graphics_Driver = "opengl";
    std::string Audio_Driver = "audio";
    int32_t Audio_Enabled = 1;
    int32_t Log_Enabled = 0;
    std::string Log_File = ".log";
    std::string Tileset_URL;
    std::string Game_MasterServer = "http://localhost/master/master.php";
    std::string Master_Hostname = "localhost";
    int32_t Master_Port = 57898;
};

// Registers the editor's reflected classes (TEditorINIFile); safe to call again.
void RegisterEditorClasses();
