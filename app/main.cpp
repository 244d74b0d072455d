// The process's entry: prepares what the program takes for granted (its folder as the
// working directory, the argument array, no SIGPIPE), then hands over to the program's
// entry with every subsystem's hooks.
#include "engine/app_args.h"
#include "engine/console/console.h"
#include "engine/console/console_commands.h"
#include "engine/core/engine_console_wiring.h"
#include "engine/crash/crash_reporter.h"
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/window_events.h"
#include "engine/graphics/graphics_classes.h"
#include "engine/ini_classes.h"
#include "engine/input/key_codes.h"
#include "engine/pak_classes.h"
#include "engine/pak_stream_factory.h"
#include "engine/program_entry.h"
#include "net/game_info.h"
#include "net/inet_interfaces.h"
#include "net/master_client_services.h"
#include "net/master_messages.h"
#include "net/pumping_wait.h"
#include "platform/filesystem.h"
#include "platform/reflection.h"
#include "script/natives/native_game_state.h"
#include "script/natives/script_natives.h"
#include "script/virtual_machine.h"
#include "script/vm_frame_timing.h"
#include "tools/build_tools/bin_structure.h"
#include "tools/build_tools/build_modes.h"
#include "tools/editor/data_archive_unpack.h"
#include "tools/editor/editor_ini_file.h"
#include "tools/editor/map_editor.h"
#include "world/area_classes.h"
#include "world/camera.h"
#include "world/items/item.h"
#include "world/items/item_lists.h"
#include "world/objects/object_services.h"
#include "world/objects/world_object_classes.h"
#include "world/shader_fx/shader_fx_classes.h"
#include "world/weapons/weapon_classes.h"
#include "world/weapons/weapon_lists.h"
#include "world/world_classes.h"
#include "world/world_services.h"

#include <csignal>

void RegisterEmbeddedFiles();

namespace {

// The master-server client serves the engine's start-up, main loop and shutdown.
void WireMasterServer()
{
    auto& network = EngineServices().Network;
    network.ConnectMaster = [](const std::string& host, int32_t port) { return TGameInfo::Connect(host, port) == 1; };
    network.PollMaster = [] { TGameInfo::Poll(); };
    network.RegisterClient = [] { TGameInfo::RegisterClient(); };
    network.UploadCrash = [](const std::string& report) { return TGameInfo::UploadCrash(report); };
    network.QueryUpdate = [] { return TGameInfo::GetUpdateInfo(); };
    network.Usergroups = [] { return TGameInfo::GetPlayerUsergroup(GetHardwareFingerprint()); };
    network.UnregisterServer = [] { TGameInfo::UnregisterServer(); };

    auto& client = MasterClientServices();
    client.GameName = [] { return GameEngine ? GameEngine->_configFile->Game_Name : std::string(); };
    client.Username = [] { return GameEngine ? GameEngine->_configFile->Profile_Username : std::string(); };
    client.PumpEvents = PumpSocketsAndWindow;
}

// Weapon, modifier and item definitions load one file at a time during start-up; the
// camera follows and draws its overlays in every client frame.
void WireWorld()
{
    auto& gameplay = EngineServices().Gameplay;
    gameplay.LoadWeaponFile = [](const std::string& url) {
        if (auto weapon = LoadWeaponDefinition(url)) WeaponList.AddLast(weapon);
    };
    gameplay.LoadWeaponModifierFile = [](const std::string& url, const std::string&) {
        if (auto modifier = LoadWeaponDefinition(url)) WeaponModifierList.AddLast(modifier);
    };
    gameplay.LoadItemFile = [](const std::string& url) {
        if (auto item = LoadItemDefinition(url)) ItemList.AddLast(item);
    };
    gameplay.BuildItemSpawnTable = [] { TItem::GenerateSpawnWeightTable(); };
    gameplay.RunScripts = [](int budgetMs) { TVirtualMachine::Execute(budgetMs); };
    NativeGameState().InGame = [] {
        const auto& isGameState = EngineServices().Gameplay.IsGameState;
        return GameEngine && isGameState && isGameState(GameEngine->_state.get());
    };
    gameplay.UpdateCamera = UpdateCamera;
    gameplay.RenderCameraOverlay = RenderCamera;
}

// The map editor: the world draws its editor aids while it runs and asks it for the object
// selected in object mode.
void RunEditor()
{
    WorldServices().MapEditorRunning = 1;
    ObjectServices().EditorSelectedObject = EditorSelectedObject;
    RunMapEditor();
}

TProgramHooks MakeProgramHooks()
{
    TProgramHooks hooks;
    hooks.RegisterClasses = [] {
        RegisterPlatformClasses();
        RegisterIniClasses();
        RegisterPakClasses();
        RegisterGraphicsClasses();
        RegisterWorldClasses();
        RegisterWeaponClasses();
        RegisterAreaClasses();
        RegisterWorldObjectClasses();
        RegisterShaderEffectClasses();
        RegisterMasterClasses();
        RegisterEditorClasses();
    };
    hooks.InitializeTables = [] {
        SetScriptFrameTiming(TConsole::BeginFrameTiming, TConsole::FinishFrameTiming);
        InitializeKeyTables();
        InstallPakStreamFactory();
    };
    hooks.RegisterGlobalTables = [] {
        RegisterScriptNatives();
        RegisterConsoleCommands();
    };
    hooks.CloseNetworkSockets = [] { TGameInfo::Disconnect(); };
    hooks.DisposeGameEngine = [] {
        DisposeGameEngine();
        if (MapEditor) MapEditor->Cleanup();
    };
    hooks.BuildSymbolTable = StartCrashReporter;
    hooks.GenerateFingerprint = GenerateFingerprint;
    InstallBuildToolHooks(hooks);
    hooks.ValidateBinStructure = ValidateBinStructure;
    hooks.UnpackArchive = UnpackDataArchive;
    hooks.RunEditor = RunEditor;
    hooks.RunGame = [] {
        WireMasterServer();
        WireWorld();
        UseEngineConsoleAndInput();
        RunGameEngine();
    };
    return hooks;
}

}  // namespace

int main(int argc, char** argv)
{
    std::signal(SIGPIPE, SIG_IGN);
    ProgramFile() = ExecutablePath();
    ProgramFolder() = ExtractDir(ProgramFile());
    ChangeDir(ProgramFolder());
    AppArgs().assign(argv, argv + argc);
    AppArgs()[0] = ProgramFile();
    RegisterEmbeddedFiles();
    return ProgramMain(MakeProgramHooks());
}
