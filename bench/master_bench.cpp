// Starts drovask-master on 127.0.0.1 with a fresh database and measures, with 200
// concurrent loopback clients, how many connections it handles (connect, register, one
// server list, close) and how many server-list replies it sends per second.
#include "net/master_connection.h"
#include "platform/clock.h"
#include "platform/reflection.h"

#include <chrono>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

// POSIX leaves the declaration of this variable to the program. It is passed on so that the server
// inherits this process's environment.
extern char** environ;

namespace {

constexpr int CLIENTS = 200;
constexpr int ADVERTISED = 50;
constexpr int PORT = 57931;

// Pending holds the transaction ID of the list request under way; 0 means the client is waiting
// for nothing.
struct TBenchClient {
    std::shared_ptr<TMasterConnection> Connection;
    int32_t Pending = 0;
};

// Starts the server with its standard output discarded, which keeps it out of the printed results;
// its error output stays visible. Main treats a returned value of 0 or less as a failed start.
pid_t StartMaster(const std::string& database)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const std::string port = std::to_string(PORT);
    std::vector<std::string> args = {DROVASK_MASTER_EXE, "-port", port, "-database", database};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must stay unchanged and alive until
    // posix_spawn returns. The null added afterwards ends the list.
    for (auto& arg : args) argv.push_back(arg.data());
    argv.push_back(nullptr);
    pid_t pid = -1;
    posix_spawn(&pid, DROVASK_MASTER_EXE, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// Tries up to 500 times with 10 ms between attempts, so a server that is still starting gets about
// 5 seconds. Returns null after that; a connection made at once costs no sleep.
std::shared_ptr<TMasterConnection> Open()
{
    for (int i = 0; i < 500; ++i) {
        if (auto socket = TTcpSocket::Connect("127.0.0.1", PORT)) return TMasterConnection::Create(socket);
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return nullptr;
}

// The index makes the user name and fingerprint distinct among clients connected at the same time.
void Register(TMasterConnection& connection, int index)
{
    TClientRegistrationMessage registration;
    registration.GameName = "Drovask";
    registration.GameVersion = 323;
    registration.Platform = "LINUX";
    registration.Username = "bench" + std::to_string(index);
    registration.Fingerprint = "bench-fingerprint-" + std::to_string(index);
    connection.SendMessage(registration);
}

// Both ID fields take the new request's ID and the old reply is dropped before sending, so PollAll
// cannot count an earlier answer for this request.
void AskForList(TBenchClient& client)
{
    TServerListMessage request;
    client.Pending = request.TransactionID;
    client.Connection->WaitingForReplyID = request.TransactionID;
    client.Connection->ReplyMessage.reset();
    client.Connection->SendMessage(request);
}

// Polls every client once; returns the replies that came in.
int PollAll(std::vector<TBenchClient>& clients)
{
    int replies = 0;
    for (auto& client : clients) {
        if (!client.Connection || client.Pending == 0) continue;
        // The body is empty because Poll does the work; the loop goes on until it reports nothing
        // more, and a list reply then shows up in ReplyMessage.
        while (client.Connection->Poll(1)) {
        }
        // Only a reply with the awaited ID counts. Clearing Pending makes the client idle, so the
        // same reply is not counted twice.
        if (client.Connection->ReplyMessage && client.Connection->ReplyMessage->TransactionID == client.Pending) {
            client.Pending = 0;
            ++replies;
        }
    }
    return replies;
}

double Seconds(int64_t from)
{
    return static_cast<double>(MilliSecs() - from) / 1000.0;
}

// Runs 10 rounds of 200 clients, 2000 connections in all. Within a round the clients are opened
// one after another and kept open until each has its list, so the server holds all 200 at once.
// Closing them is part of the measured time.
void MeasureConnections()
{
    constexpr int ROUNDS = 10;
    int handled = 0;
    const int64_t start = MilliSecs();
    for (int round = 0; round < ROUNDS; ++round) {
        std::vector<TBenchClient> clients(CLIENTS);
        for (int i = 0; i < CLIENTS; ++i) {
            clients[i].Connection = Open();
            Register(*clients[i].Connection, i);
            AskForList(clients[i]);
        }
        // Nobody asks again within a round, so each client adds one reply and the count ends at
        // exactly 200.
        int done = 0;
        while (done < CLIENTS) done += PollAll(clients);
        for (auto& client : clients) client.Connection->Dispose();
        handled += done;
    }
    const double seconds = Seconds(start);
    std::printf("connections handled: %d in %.2f s = %.0f per second\n", handled, seconds, handled / seconds);
}

void MeasureServerLists()
{
    std::vector<TBenchClient> clients(CLIENTS);
    for (int i = 0; i < CLIENTS; ++i) {
        clients[i].Connection = Open();
        // Numbers 1000 to 1199 keep these names and fingerprints apart from the 0 to 199 used by
        // the connection measurement.
        Register(*clients[i].Connection, 1000 + i);
        // The first 50 clients also advertise a server, on ports 27000 to 27049. They stay
        // connected during the measurement and ask for lists like the rest.
        if (i < ADVERTISED) {
            TServerRegistrationMessage server;
            server.Name = "Bench server " + std::to_string(i);
            server.Map = "Harbour";
            server.Port = 27000 + i;
            server.TotalPlayers = 8;
            clients[i].Connection->SendMessage(server);
        }
    }
    // The first requests go out before the clock starts, so the timed loop begins with one request
    // under way per client.
    for (auto& client : clients) AskForList(client);
    int replies = 0;
    const int64_t start = MilliSecs();
    // A client asks again only once its reply has arrived, so at most 200 requests are open at a
    // time and the rate shows how fast the server and this single polling thread turn them round.
    while (MilliSecs() - start < 5000) {
        replies += PollAll(clients);
        for (auto& client : clients) {
            if (client.Pending == 0) AskForList(client);
        }
    }
    // Uses the time really taken, since the last pass can run past the 5000 ms limit.
    const double seconds = Seconds(start);
    std::printf("server-list replies (%d servers listed, %d clients): %d in %.2f s = %.0f per second\n", ADVERTISED,
                CLIENTS, replies, seconds, replies / seconds);
    for (auto& client : clients) client.Connection->Dispose();
}

}  // namespace

int main()
{
    RegisterPlatformClasses();
    RegisterMasterClasses();
    // The process ID in the name gives concurrent runs separate folders and databases.
    const auto folder = std::filesystem::temp_directory_path() / ("drovask-master-bench-" + std::to_string(getpid()));
    std::filesystem::create_directories(folder);
    const pid_t master = StartMaster((folder / "master.db").string());
    if (master <= 0) {
        std::fprintf(stderr, "cannot start %s\n", DROVASK_MASTER_EXE);
        return 1;
    }
    // Waits for the server to accept a connection, so its start-up time stays out of the first
    // measurement. The connection itself is not used further.
    if (!Open()) {
        std::fprintf(stderr, "drovask-master does not answer on 127.0.0.1:%d\n", PORT);
        kill(master, SIGTERM);
        return 1;
    }
    MeasureConnections();
    MeasureServerLists();
    kill(master, SIGTERM);
    // Waits until the server has ended before its folder is removed, so that it is no longer using
    // the database there.
    waitpid(master, nullptr, 0);
    std::filesystem::remove_all(folder);
    return 0;
}
