#pragma once
// The server browser's pings: the system's ping command run once per listed server, at most
// three at a time, its output read without blocking once per main-loop pass.
#include "net/game_info.h"
#include "platform/object.h"
#include "platform/process.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPingChecker : public TObject {
public:
    static constexpr std::size_t MAX_PINGS = 3;
    static constexpr int CLOSE_DELAY = 500;  // ms after the command ends before its output is read
    // A command still running this long after it started is ended; its output is capped.
    static constexpr int RUN_LIMIT = 5000;
    static constexpr std::size_t MAX_OUTPUT = 16384;
    static constexpr const char* REPLY_WAIT_SECONDS = "2";

    std::shared_ptr<TProcess> _process;
    int64_t _closeTimer = 0;
    std::shared_ptr<TGameInfo> Info;
    std::string Data;

    static std::vector<std::shared_ptr<TPingChecker>> Running;
    static std::vector<std::shared_ptr<TPingChecker>> Queued;

    // A new checker, queued.
    static std::shared_ptr<TPingChecker> Create();
    void Ping(const std::shared_ptr<TGameInfo>& info);
    // 1 once the test has finished (its result in Info->Ping), else 0.
    int Update();
    void ParseData();
    void Begin();
    // Once per main-loop pass: at most one test finishes and one starts.
    static void UpdateAll();
    static bool Exists(const TGameInfo& info);
    void Dispose() override;

private:
    void EndProcess();
    int64_t started_ = 0;
};

// Queues a ping test for the server unless one for its address is queued or running.
void PingServer(const std::shared_ptr<TGameInfo>& info);
// The own external address of the NAT test at start, dotted; "" before it.
std::string GetIP();
// The time in ms that a ping reply line gives, or -2 when no line gives one.
int32_t ParsePingTime(const std::string& output);
