/*
 * Measures the round trip to game servers by running the system's ping command and parsing its
 * output. PingServer queues a checker, and UpdateAll, called repeatedly, polls the running ones,
 * starts a queued one when there is room and disposes of those that are done. The result lands in
 * the Ping field of the shared TGameInfo: -1 while the test runs, -2 when it gave no time,
 * otherwise milliseconds.
 */
#include "net/ping_checker.h"

#include "engine/log.h"
#include "engine/text_format.h"
#include "net/master_client_services.h"
#include "platform/clock.h"
#include "platform/text.h"

#include <arpa/inet.h>

#include <algorithm>
#include <csignal>

std::vector<std::shared_ptr<TPingChecker>> TPingChecker::Running;
std::vector<std::shared_ptr<TPingChecker>> TPingChecker::Queued;

namespace {

// Four decimal octets and nothing else, so no name, option or shell word reaches the command.
bool IsDottedIPv4(const std::string& text)
{
    in_addr parsed{};
    return !text.empty() && text.find_first_not_of("0123456789.") == std::string::npos &&
           inet_pton(AF_INET, text.c_str(), &parsed) == 1;
}

// "name: a b=45ms c": text, one colon, three words with the time in the middle one.
int32_t ThreeWordTime(const std::string& line)
{
    // For "name: a b=45ms c" the part after the colon splits into three words, and the middle one
    // splits at "=" to give "45ms". Any other shape gives -2, so the caller can try the next form.
    const auto halves = SplitString(line, ':', false);
    if (halves.size() != 2) return -2;
    const auto words = SplitString(Trim(halves[1]), ' ', false);
    if (words.size() != 3) return -2;
    const auto pair = SplitString(words[1], '=', false);
    return pair.size() > 1 ? TextToInt(pair[1]) : -2;
}

// The "time=0.045" word of a reply line, as whole milliseconds.
int32_t TimeWord(const std::string& line)
{
    // Requires a digit right after "time=", so a word without a number is passed over and not read
    // as 0.
    for (const auto& word : SplitString(line, ' ', true))
        if (StartsWith(word, "time=") && word.size() > 5 && std::isdigit(static_cast<unsigned char>(word[5])))
            return TextToInt(word.substr(5));
    return -2;
}

}  // namespace

int32_t ParsePingTime(const std::string& output)
{
    // The first line with a time wins. A line such as "64 bytes from host: icmp_seq=1 ttl=64
    // time=0.045 ms" has four words after the colon, so ThreeWordTime gives -2 and TimeWord finds
    // it.
    for (const auto& line : SplitString(output, '\n', false)) {
        int32_t time = ThreeWordTime(line);
        if (time == -2) time = TimeWord(line);
        if (time != -2) return time;
    }
    return -2;
}

std::shared_ptr<TPingChecker> TPingChecker::Create()
{
    auto checker = std::make_shared<TPingChecker>();
    Queued.push_back(checker);
    return checker;
}

void TPingChecker::Ping(const std::shared_ptr<TGameInfo>& info) { Info = info; }

// Needs Info, so Ping must have been called before. On failure the checker is left in Running
// without a process, and UpdateAll disposes of it right away.
void TPingChecker::Begin()
{
    auto self = std::static_pointer_cast<TPingChecker>(shared_from_this());
    std::erase(Queued, self);
    Running.push_back(self);
    Info->Ping = -1;
    Log("Starting ping test to: " + Info->IP + ":" + std::to_string(Info->Port) + "...");
    if (!IsDottedIPv4(Info->IP)) {
        Log("Ping test refused: '" + Info->IP + "' is not a dotted IPv4 address.", 2);
        Info->Ping = -2;
        return;
    }
    // RUN_LIMIT is measured from here, as a second bound besides ping's own -W reply timeout.
    started_ = MilliSecs();
    _process = TProcess::Create({"ping", "-c", "1", "-n", "-W", REPLY_WAIT_SECONDS, Info->IP});
    if (!_process) {
        Log("Unable to start the ping command.", 1);
        Info->Ping = -2;
    }
}

// Returns 1 once the result is in Info and the checker can be disposed of, 0 to be asked again.
int TPingChecker::Update()
{
    if (!_process) return 0;
    // Each read asks only for the room left, so Data is not meant to pass MAX_OUTPUT; reaching it
    // ends the test with whatever has been collected.
    if (Data.size() < MAX_OUTPUT) Data += _process->ReadAvailableOutput(MAX_OUTPUT - Data.size());
    if (Data.size() >= MAX_OUTPUT) {
        Log("Ping test to " + Info->IP + " ended: more than " + std::to_string(MAX_OUTPUT) + " bytes of output.", 2);
        EndProcess();
        ParseData();
        return 1;
    }
    if (_process->Running()) {
        if (MilliSecs() - started_ <= RUN_LIMIT) return 0;
        Log("Ping test to " + Info->IP + " ended: still running after " + std::to_string(RUN_LIMIT) + " ms.", 2);
        EndProcess();
        ParseData();
        return 1;
    }
    // Zero means the exit has not been noticed yet. After it, further passes go on reading for
    // CLOSE_DELAY, so that output still in the pipe reaches Data before it is parsed.
    if (_closeTimer == 0) {
        _closeTimer = MilliSecs();
        return 0;
    }
    if (MilliSecs() - _closeTimer <= CLOSE_DELAY) return 0;
    ParseData();
    return 1;
}

void TPingChecker::ParseData() { Info->Ping = ParsePingTime(Data); }

void TPingChecker::EndProcess()
{
    if (_process && _process->Running()) {
        // SIGKILL cannot be caught or ignored, so the Wait after it is not held up by a ping that
        // refuses to stop.
        kill(_process->Pid(), SIGKILL);
        _process->Wait();
    }
}

void TPingChecker::UpdateAll()
{
    // Works on a copy, because Dispose erases from Running. At most one checker is finished and
    // one started per call.
    const auto running = Running;
    for (const auto& checker : running) {
        if (checker->Update() == 1) {
            checker->Dispose();
            break;
        }
    }
    if (Running.size() < MAX_PINGS && !Queued.empty()) {
        const auto next = Queued.front();
        next->Begin();
        if (!next->_process) next->Dispose();
    }
}

bool TPingChecker::Exists(const TGameInfo& info)
{
    // Queued checkers count as well, so repeated requests for one address do not pile up.
    const auto same = [&](const std::shared_ptr<TPingChecker>& checker) { return checker->Info && checker->Info->IP == info.IP; };
    return std::any_of(Running.begin(), Running.end(), same) || std::any_of(Queued.begin(), Queued.end(), same);
}

void TPingChecker::Dispose()
{
    // Holds a reference while both lists let go of theirs; otherwise the object could be destroyed
    // before the process is ended below.
    auto self = std::static_pointer_cast<TPingChecker>(shared_from_this());
    std::erase(Running, self);
    std::erase(Queued, self);
    EndProcess();
    if (_process) _process->Dispose();
    _process.reset();
}

void PingServer(const std::shared_ptr<TGameInfo>& info)
{
    // Ping follows Create at once, so no checker waits in the queue without its Info.
    if (!info || TPingChecker::Exists(*info)) return;
    TPingChecker::Create()->Ping(info);
}

std::string GetIP()
{
    // With no EngineNatResult service set, the address is an empty string.
    const auto& nat = MasterClientServices().EngineNatResult;
    return nat ? nat().ExternalHost : std::string();
}
