#pragma once
// The game's whole configuration: one field per setting, bound to its "Section:Key" in the
// configuration file and (all but the key bindings) to a command-line switch. The fields are
// declared in the order the file is written.
#include "engine/ini_file.h"

#include <cstdint>
#include <string>
#include <vector>

// The profile file's default name, relative to the program folder.
inline constexpr const char* DEFAULT_PROFILE_FILE = "main.dvp";

class TGameINIFile : public TINIFile {
public:
    std::string Game_Name = "Drovask";
    int32_t System_UPS = 60;
    int32_t System_FPS = 60;
    std::string Graphics_Driver = "opengl";
    int32_t Graphics_VSync = 0;
    int32_t Graphics_Width = 800;
    int32_t Graphics_Height = 600;
    int32_t Graphics_Depth = 24;
    int32_t Graphics_Hertz = 60;
    std::string Graphics_Aspect = "4:3";
    int32_t Graphics_GameWidth = 320;
    int32_t Graphics_GameHeight = 240;
    float Graphics_Quality = 1.0f;
    int32_t Graphics_Smooth = 0;
    int32_t Graphics_Shaders = 1;
    int32_t Graphics_IgnoreCheck = 0;
    std::string Audio_Driver = "audio";  // a driver's name, or anything else for the sound device
    float Audio_BGMVolume = 1.0f;
    float Audio_SFXVolume = 1.0f;
    int32_t Audio_Enabled = 1;
    int32_t Log_Enabled = 0;
    std::string Log_File = ".log";
    int32_t Console_Enabled = 1;
    std::string Console_Config = "config.cfg";
    int32_t Game_Port = 12345;
    std::string Game_Language = "English";
    int32_t Game_IsServer = 0;
    std::string Game_StartMap = "start";
    std::string Game_MasterServer = "http://localhost/master/master.php";
    std::string Game_ServerName = "DV Server";
    std::string Game_Password;
    int32_t Game_CloseOnNoClients = 0;
    int32_t Game_DoNotAdvertise = 0;
    int32_t Game_FriendlyFire = 0;
    int32_t Game_AutoUpdate = 1;
    std::string Game_ProfileFile = DEFAULT_PROFILE_FILE;
    int32_t Game_SkipIntro = 0;
    std::string Game_AutoConnect;
    int32_t Game_DrawDebug = 0;
    int32_t Game_TickRate = 50;
    int32_t Game_SimTimeOffset = -150;
    int32_t Game_MaxSnaps = 50;
    int32_t Game_RecvBuffer = 57600;
    int32_t Game_SendBuffer = 14400;
    int32_t Game_FakePing = -1;
    int32_t Game_FakeJitter = -1;
    // The outside host that a hosting game's keep-alive datagram goes to; empty sends none.
    std::string Game_ListenPacketHost;
    // 0: a server asks no router (UPnP) to forward its port, and starts without waiting for one.
    int32_t Game_UPnP = 1;
    std::string IRC_Host = "localhost";  // the game ships no outside service addresses
    int32_t IRC_Port = 6667;
    std::string IRC_Channel = "#Drovask";
    int32_t IRC_Pipe = 0;
    std::string STUN_Hostname = "localhost";
    int32_t STUN_Port = 3478;
    std::string Master_Hostname = "localhost";
    int32_t Master_Port = 57898;
    int32_t Game_RunCount = 0;
    std::string Profile_Username = "n00b";
    std::vector<std::string> Keys_Key;
};

// Registers TGameINIFile's fields; part of RegisterIniClasses, which calls it once.
void RegisterGameINIFileClass();
