// The process's entry: prepares what the program takes for granted (its folder as the
// working directory, the argument array, no SIGPIPE), then hands over to the program's
// entry with every subsystem's hooks.
#include "app/program_classes.h"
#include "engine/app_args.h"
#include "engine/console/console.h"
#include "engine/console/console_commands.h"
#include "engine/console/console_statistics.h"
#include "engine/core/engine_console_wiring.h"
#include "engine/crash/crash_reporter.h"
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/window_events.h"
#include "engine/input/key_codes.h"
#include "engine/pak_stream_factory.h"
#include "engine/program_entry.h"
#include "game/game_classes.h"
#include "game/gameplay_wiring.h"
#include "game/game_state.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/menu_events.h"
#include "frontend/menus/menu_media.h"
#include "frontend/menus/menu_services.h"
#include "frontend/menus/profile_screen_links.h"
#include "frontend/menus/title_screen_updater.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_game_wiring.h"
#include "frontend/profile/rank_statistic.h"
#include "frontend/toolkit/gui_control.h"
#include "net/enet_socket.h"
#include "net/game_info.h"
#include "net/geoip.h"
#include "net/inet_interfaces.h"
#include "net/irc_bot.h"
#include "net/master_client_services.h"
#include "net/nat_result.h"
#include "net/network.h"
#include "net/network_entity_snapshot.h"
#include "net/participant_profile.h"
#include "net/session_wiring.h"
#include "net/startup_nat_test.h"
#include "net/packet.h"
#include "net/ping_checker.h"
#include "net/updater_signature.h"
#include "net/upnp.h"
#include "net/pumping_wait.h"
#include "platform/filesystem.h"
#include "script/natives/native_game_state.h"
#include "script/natives/native_session_services.h"
#include "script/natives/script_natives.h"
#include "script/virtual_machine.h"
#include "script/vm_frame_timing.h"
#include "tools/build_tools/bin_structure.h"
#include "tools/build_tools/build_modes.h"
#include "tools/editor/data_archive_unpack.h"
#include "tools/editor/editor_ini_file.h"
#include "tools/editor/map_editor.h"
#include "tools/server_window/server_window.h"
#include "world/camera.h"
#include "world/items/item.h"
#include "world/items/item_services.h"
#include "world/items/item_lists.h"
#include "world/objects/object_services.h"
#include "world/weapons/weapon_lists.h"
#include "world/world_services.h"

#include <csignal>

void RegisterEmbeddedFiles();
void RegisterEmbeddedUpdater();
std::string BuiltInUpdatePublicKey();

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
    network.StartNatTest = BeginStartupNatTest;

    auto& client = MasterClientServices();
    client.GameName = [] { return GameEngine ? GameEngine->_configFile->Game_Name : std::string(); };
    client.Username = [] { return GameEngine ? GameEngine->_configFile->Profile_Username : std::string(); };
    client.PumpEvents = PumpSocketsAndWindow;
    client.EngineNatResult = [] { return ToNatEndpoints(*StartupNatResult()); };
}

// The game session serves the main loop, the console, the natives and the master client.
void WireGameSession() { WireSessionServices(); }

template <class F>
void WithEngineProfile(F&& use)
{
    if (const auto& profile = EngineProfile()) use(*profile);
}

// The local player's profile: the rank table, the profile file, the usergroup check and the
// automatic items at start-up; the coins and experience of score notices; its rank for scripts.
void WireProfile()
{
    auto& profile = EngineServices().Profile;
    profile.LoadRanks = TRankStatistic::LoadStats;
    profile.NewProfile = [](const std::string& autosavePath, bool) {
        EngineProfile() = std::make_shared<TProfile>();
        EngineProfile()->AutoSaveLocation = autosavePath;
    };
    profile.Save = [](const std::string& path) { WithEngineProfile([&](TProfile& p) { p.Save(path); }); };
    profile.Load = [](const std::string& path) { WithEngineProfile([&](TProfile& p) { p.Load(path); }); };
    profile.AutoSave = [] { WithEngineProfile([](TProfile& p) { p.AutoSave(); }); };
    profile.ValidateForUsergroup = [](const std::vector<std::string>& groups) {
        WithEngineProfile([&](TProfile& p) { p.ValidateForUsergroup(groups); });
    };
    profile.BuyAutomaticItems = [] { TItem::AutoBuyItems(GameEngine ? GameEngine->Usergroups : std::vector<std::string>()); };

    auto& objects = ObjectServices();
    objects.AddXP = [](int32_t amount) {
        if (TGameState* state = CurrentGameState()) state->AddXP(amount);
    };
    objects.SpendCoins = [](int32_t amount) { WithEngineProfile([&](TProfile& p) { p.SpendCoins(amount); }); };
    NativeSessionServices().ProfileRank = [] { return EngineProfile() ? EngineProfile()->Rank : 0; };
    ParticipantProfileServices().New = [] { return std::make_shared<TProfile>(); };
    ParticipantProfileServices().Local = []() -> std::shared_ptr<TParticipantProfile> { return EngineProfile(); };
}

// The online services: server pings, port mappings, the chat client, the country database.
void WireOnlineServices()
{
    auto& services = EngineServices();
    // Each main-loop pass (and each step of a blocking wait) services the sockets: every ENet
    // socket, the ping tests, then the start-up's NAT test, whose result the master learns
    // as soon as it is known.
    services.Network.PumpSockets = [] {
        ENet_UpdateSockets();
        TPingChecker::UpdateAll();
        if (PollStartupNatTest()) TGameInfo::RegisterClient();
    };
    services.Network.MapPorts = MapStartupPorts;
    MasterClientServices().PingServer = PingServer;
    MasterClientServices().ExternalIP = GetIP;

    services.Chat.Connect = [](const std::string& host, int32_t port, const std::string& user,
                               const std::string& channel) {
        GameIRC = std::make_shared<TIRCBot>();
        if (GameIRC->Connect(host, port) == 1 && GameIRC->Login(user) == 1) GameIRC->Join(channel);
        return GameIRC->IsConnected();
    };
    services.Chat.Update = [] {
        if (GameIRC) GameIRC->Update();
    };
    services.Chat.Disconnect = [] {
        if (GameIRC) GameIRC->Disconnect();
    };
    services.Gameplay.LoadCountryDatabase = [](const std::string& path) { LoadCountryDatabase(path); };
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
    NativeGameState().InGame = InGameState;
    gameplay.UpdateCamera = UpdateCamera;
    gameplay.RenderCameraOverlay = RenderCamera;
}

// The in-game state and its entities serve the natives, the world, the engine and the
// snapshots; it and the profiles serve each other (perks, statistics, experience, rank-ups).
void WireGameplay()
{
    WireGameplayServices();
    WireProfileIntoGame();
}

// The menu system serves the main-menu state, with the self-update on the title screen, and its
// font draws the shop rows; the game hub's and the in-game menu's buttons open the profile
// screens; the second widget toolkit follows every client world update.
void WireMenus()
{
    WireMenuServices();
    WireTitleScreenUpdater();
    WireProfileScreens();
    ItemServices().MenuFont = [] { return MenuMedia().Font; };
    EngineServices().Gameplay.UpdateWidgets = [] { TGUIManager::Update(); };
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
        RegisterProgramClasses();
        AllocateMenuEvents();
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
    hooks.CloseNetworkSockets = [] {
        TGameInfo::Disconnect();
        ENet_CloseSockets();
    };
    hooks.CloseServerProcess = CloseServerProcess;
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
        WireProfile();
        WireMasterServer();
        WireGameSession();
        WireOnlineServices();
        WireWorld();
        WireGameplay();
        WireMenus();
        WireServerWindowServices();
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
    RegisterEmbeddedUpdater();
    UpdatePublicKey() = BuiltInUpdatePublicKey();
    return ProgramMain(MakeProgramHooks());
}
