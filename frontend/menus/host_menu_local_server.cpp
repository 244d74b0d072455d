// The background server of a hosted game: this program started in server mode with the game's
// settings as its switches, waited for until it reports that it is hosting, then joined over
// the local host.
#include "engine/app_args.h"
#include "engine/core/game_engine.h"
#include "engine/core/startup_phases.h"
#include "engine/log.h"
#include "engine/port_setting.h"
#include "engine/text_format.h"
#include "frontend/menus/host_menu_screen.h"
#include "frontend/menus/join_menu_screen.h"
#include "frontend/menus/menu_session_services.h"
#include "frontend/menus/message_box_dialog.h"
#include "net/irc_bot.h"
#include "net/ping_checker.h"
#include "net/pumping_wait.h"
#include "net/start_map_file.h"
#include "platform/reflection.h"
#include "platform/text.h"

std::shared_ptr<TProcess> LocalServerProcess;

namespace {

// The server's own line that says it listens ("Hosting server on port ...").
constexpr const char* HOSTING_LINE = "hosting server";
// Output is read in pieces of this size, and a line is never kept longer than this.
constexpr std::size_t SERVER_OUTPUT_CHUNK = 16 * 1024;

// Watches the child's output for the hosting line without ever blocking on it.
class TServerStartWatch {
public:
    explicit TServerStartWatch(TProcess& process) : process_(process) {}

    // True once the child reported or ended.
    bool Finished()
    {
        if (Take(process_.ReadAvailableOutput(SERVER_OUTPUT_CHUNK))) return true;
        if (process_.Running()) return false;
        // What it wrote before it ended, the last line without a line feed too.
        Take(process_.ReadAvailableOutput(SERVER_OUTPUT_CHUNK));
        Take("\n");
        return true;
    }
    bool Reported() const { return reported_; }

private:
    bool Take(const std::string& output)
    {
        pending_ += output;
        for (std::size_t end; !reported_ && (end = pending_.find('\n')) != std::string::npos;) {
            reported_ = ToLower(pending_.substr(0, end)).find(HOSTING_LINE) != std::string::npos;
            pending_.erase(0, end + 1);
        }
        if (pending_.size() > SERVER_OUTPUT_CHUNK) pending_.erase(0, pending_.size() - SERVER_OUTPUT_CHUNK);
        return reported_;
    }

    TProcess& process_;
    std::string pending_;
    bool reported_ = false;
};

// Why a server that ended before it hosted says it did, from what it wrote to its standard
// error, where a server's messages go ("[FATAL]Unable to open listening port." for a port in
// use): its last fatal or error message, its lines read as one, else its last line; "" when
// it wrote nothing.
std::string ReasonServerGave(const std::string& errors)
{
    std::size_t messageStart = std::string::npos;
    for (const std::string level : {"[FATAL]", "[ERROR]"}) {
        const std::size_t at = errors.rfind(level);
        if (at != std::string::npos && (messageStart == std::string::npos || at + level.size() > messageStart))
            messageStart = at + level.size();
    }
    const bool tagged = messageStart != std::string::npos;
    std::string reason;
    for (const std::string& line : SplitString(tagged ? errors.substr(messageStart) : errors, '\n', true)) {
        const std::string words = Trim(line);
        // The report a sanitizer prints as a test build ends ("==") is no part of it.
        if (words.starts_with("==")) break;
        if (words.empty()) continue;
        reason = tagged && !reason.empty() ? reason + " " + words : words;
    }
    // A message box holds it.
    constexpr std::size_t LONGEST_REASON = 300;
    if (reason.size() > LONGEST_REASON) reason = reason.substr(0, LONGEST_REASON) + "...";
    return reason;
}

void FailServerStart(const std::string& text, int border)
{
    TMessageBoxMenuDialog::Create(text, "", {"Ok"}, border);
    CallService(MenuSessionServices().FinishRenderLoading);
}

}  // namespace

void CloseServerProcess()
{
    if (LocalServerProcess && LocalServerProcess->Running()) LocalServerProcess->TerminateGroup();
    LocalServerProcess = nullptr;
}

THostedGame LocalGame(const std::string& map)
{
    THostedGame game;
    game.Map = map;
    game.DoNotAdvertise = 1;
    game.Local = true;
    return game;
}

std::vector<std::string> THostMenuScreen::ServerArguments(const THostedGame& game, int32_t port)
{
    std::vector<std::string> arguments = {ProgramFile(),
                                          "-server", "1",
                                          "-map", game.Map,
                                          "-port", std::to_string(port),
                                          "-servername", game.ServerName,
                                          "-closeonnoclients", std::to_string(game.CloseOnNoClients),
                                          "-donotadvertise", std::to_string(game.DoNotAdvertise),
                                          "-friendlyfire", std::to_string(game.FriendlyFire)};
    // Nobody else joins: no router port to map, no NAT to learn (an empty STUN host tests nothing).
    if (game.Local) arguments.insert(arguments.end(), {"-upnp", "0", "-stunhost", ""});
    return arguments;
}

int THostMenuScreen::StartLocalServer(const THostedGame& game)
{
    if (!GameEngine) return 0;
    auto& config = *GameEngine->_configFile;
    // A map that would not load is refused at once, before a server is started for it, and a
    // start map refused so ("-map") is not saved for later starts.
    if (const std::string problem = StartMapProblem(game.Map); !problem.empty()) {
        if (config.Game_StartMap == game.Map) config.KeepFileValue(*TypeIdOf(config)->FindField("Game_StartMap"));
        Log(problem, 1);
        FailServerStart(problem, 0);
        return 0;
    }
    // The port setting holds none when the program refused it at start (a game started on a
    // map with a bad "-port"); the player was told then, in one message for every port.
    if (!IsPort(config.Game_Port)) {
        Log("Hosting nothing: Game:Port was refused when the game started.", 2);
        return 0;
    }
    BeginStartupPhase("local server");
    const std::string port = std::to_string(config.Game_Port);
    CallService(MenuSessionServices().RenderLoading, "Starting " + GetIP() + ":" + port + "...");
    Log("Saving server configuration ...", 3);
    GameEngine->SaveConfig();

    // The game's settings, the server switch among them, go on the server's own command line
    // (the password in its environment), so the player's saved configuration keeps its own.
    Log("Starting server executable: \"" + ProgramFile() + "\" ...", 3);
    std::vector<std::string> environment;
    if (!game.Password.empty()) environment.push_back(std::string(SERVER_PASSWORD_VARIABLE) + "=" + game.Password);
    LocalServerProcess = TProcess::CreateGroupLeader(ServerArguments(game, config.Game_Port), environment);
    if (!LocalServerProcess) {
        Log("Unable to start the server executable \"" + ProgramFile() + "\".", 1);
        FailServerStart("Could not start the server.", 0);
        return 0;
    }
    // Only the end of the program, or the next "Host", ends it.
    LocalServerProcess->Release();

    TServerStartWatch watch(*LocalServerProcess);
    const TWaitResult waited = WaitWithPumping([&] { return watch.Finished(); }, SERVER_START_TIMEOUT);
    LocalServerProcess->ClosePipes();
    if (waited == TWaitResult::TimedOut) {
        Log("Aborting, failed to create server!", 3);
        FailServerStart("Timeout occured while trying to create local server.", 1);
        return 0;
    }
    if (!watch.Reported()) {
        const std::string reason = ReasonServerGave(LocalServerProcess->RecentErrors());
        Log("The server process ended before it was hosting" + (reason.empty() ? "." : ": " + reason), 1);
        FailServerStart("Could not start the server: " + (reason.empty() ? "it ended before it was ready to host." : reason),
                        0);
        return 0;
    }
    Log("Server is now running...", 3);

    if (game.DoNotAdvertise == 0 && GameIRC)
        GameIRC->SendInternal("{username} is hosting on [c=0,200,0]" + GetIP() + ":" + port + "[/c].");
    Log("Connecting to localhosted server...", 3);
    CallService(MenuSessionServices().RenderLoading, std::string("Connecting to server ..."));
    auto server = std::make_shared<TGameInfo>();
    server->IP = "localhost";
    server->Port = config.Game_Port;
    server->Password = game.Password;
    auto join = std::make_shared<TJoinMenuScreen>();
    join->ManualJoinServer = server;
    join->Activate(0);
    return 0;
}
