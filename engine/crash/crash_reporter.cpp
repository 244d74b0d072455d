#include "engine/crash/crash_reporter.h"

#include "engine/app_args.h"
#include "engine/crash/crash_dump_format.h"
#include "engine/crash/debug_symbols.h"
#include "engine/crash/debugger_frames.h"

#include <algorithm>
#include <array>
#include <csignal>
#include <cstdlib>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <ucontext.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace {

constexpr std::array<int, 5> FAULT_SIGNALS = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr int MAX_FRAMES = 64;
constexpr size_t PATH_CAPACITY = 4096;

// Everything the handler reads, prepared at installation; never freed, since a fault may
// come at any time until the process is gone.
struct TCrashState {
    std::vector<uintptr_t> Starts;  // sorted
    std::vector<uintptr_t> Ends;
    std::vector<const char*> Names;
    std::vector<std::string> NameStore;
    std::string Folder;
    std::string ReportProgram;
    std::string ProgramFile;
    int64_t UtcOffset = 0;
};

TCrashState* crashState = nullptr;
volatile sig_atomic_t traceWritten = 0;
void* frames[MAX_FRAMES];
char dumpPath[PATH_CAPACITY];
char shownPath[256];
char lineBuffer[8192];
char* reportArguments[4];
std::vector<char> alternateStack;

const char* Describe(int signal)
{
    switch (signal) {
    case SIGSEGV: return "SIGSEGV (invalid memory access)";
    case SIGBUS: return "SIGBUS (bus error)";
    case SIGFPE: return "SIGFPE (arithmetic error)";
    case SIGILL: return "SIGILL (illegal instruction)";
    case SIGABRT: return "SIGABRT (aborted)";
    default: return "unknown signal";
    }
}

uintptr_t ProgramCounter(const void* context, const siginfo_t* info)
{
    const auto* user = static_cast<const ucontext_t*>(context);
#if defined(__x86_64__)
    if (user) return static_cast<uintptr_t>(user->uc_mcontext.gregs[REG_RIP]);
#elif defined(__aarch64__)
    if (user) return static_cast<uintptr_t>(user->uc_mcontext.pc);
#endif
    return reinterpret_cast<uintptr_t>(info ? info->si_addr : nullptr);
}

const char* FunctionNameAt(uintptr_t address)
{
    const auto& starts = crashState->Starts;
    const auto after = std::upper_bound(starts.begin(), starts.end(), address);
    if (after == starts.begin()) return UNKNOWN_SYMBOL_NAME;
    const size_t index = static_cast<size_t>(after - starts.begin()) - 1;
    return address < crashState->Ends[index] ? crashState->Names[index] : UNKNOWN_SYMBOL_NAME;
}

void WriteStackTrace(int fd, uintptr_t faultAddress)
{
    const int count = backtrace(frames, MAX_FRAMES);
    // The first frames are the handler's own; the walk starts at the faulting instruction.
    int first = 0;
    for (int i = 0; i < count; ++i)
        if (reinterpret_cast<uintptr_t>(frames[i]) == faultAddress) {
            first = i;
            break;
        }
    TSafeText line(lineBuffer, sizeof(lineBuffer));
    for (int i = first; i < count; ++i) {
        const auto address = reinterpret_cast<uintptr_t>(frames[i]);
        // A return address points after its call, possibly past the caller's last byte.
        const uintptr_t inside = i == first ? address : address - 1;
        line.Clear();
        line.Append('\t').AppendHex(address, 2 * sizeof(uintptr_t)).Append(" : ").Append(FunctionNameAt(inside));
        line.Append('\n');
        WriteText(fd, line);
    }
}

int64_t LocalSecondsNow()
{
    timespec now {};
    clock_gettime(CLOCK_REALTIME, &now);
    return static_cast<int64_t>(now.tv_sec) + crashState->UtcOffset;
}

void WriteDump(int signal, uintptr_t faultAddress)
{
    char nameBuffer[64];
    TSafeText name(nameBuffer, sizeof(nameBuffer));
    AppendDumpFileName(name, LocalSecondsNow());

    mkdir(crashState->Folder.c_str(), 0755);
    TSafeText path(dumpPath, sizeof(dumpPath));
    path.Append(crashState->Folder.c_str()).Append('/').Append(name.Text());
    TSafeText shown(shownPath, sizeof(shownPath));
    shown.Append("crashes\\").Append(name.Text());

    const int fd = open(dumpPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) return;
    TSafeText header(lineBuffer, sizeof(lineBuffer));
    AppendDumpHeader(header, shownPath, Describe(signal), faultAddress);
    WriteText(fd, header);
    // A fault while the stack is being walked must not walk it again.
    if (!traceWritten) {
        traceWritten = 1;
        WriteStackTrace(fd, faultAddress);
        WriteDebuggerFrames(fd);
    } else {
        WriteText(fd, "Unavailable");
    }
    WriteText(fd, "\n");
    WriteText(fd, DUMP_SEPARATOR);
    close(fd);
}

void StartReportProgram()
{
    if (crashState->ReportProgram.empty()) return;
    const pid_t child = _Fork();
    if (child == 0) {
        // Only the standard streams go along: not the game's sockets or log, nor a file a
        // library opened without close-on-exec, which the report program would keep open.
        closefrom(STDERR_FILENO + 1);
        execve(reportArguments[0], reportArguments, environ);
        _exit(127);
    }
}

void OnFault(int signal, siginfo_t* info, void* context)
{
    // The handler was reset to the default on entry, so a fault in here ends the process.
    WriteDump(signal, ProgramCounter(context, info));
    StartReportProgram();
    // Let the signal end the process as it would have without us, so whoever started the
    // game sees the crash in its exit status.
    std::signal(signal, SIG_DFL);
    sigset_t unblock;
    sigemptyset(&unblock);
    sigaddset(&unblock, signal);
    sigprocmask(SIG_UNBLOCK, &unblock, nullptr);
    raise(signal);
}

void InstallAlternateStack()
{
    // A stack overflow leaves no room on the stack itself for the handler.
    if (!alternateStack.empty()) return;
    alternateStack.resize(static_cast<size_t>(SIGSTKSZ) + 65536);
    stack_t stack {};
    stack.ss_sp = alternateStack.data();
    stack.ss_size = alternateStack.size();
    sigaltstack(&stack, nullptr);
}

int64_t LocalUtcOffset()
{
    const time_t now = time(nullptr);
    tm local {};
    localtime_r(&now, &local);
    return local.tm_gmtoff;
}

}  // namespace

void InstallCrashReporter(const TCrashReporterSettings& settings)
{
    auto* state = new TCrashState;
    for (const auto& [address, symbol] : SymbolMap()) {
        state->Starts.push_back(address);
        state->NameStore.push_back(symbol.Name);
    }
    for (size_t i = 0; i < state->Starts.size(); ++i) {
        const TDebugSymbol& symbol = SymbolMap().at(state->Starts[i]);
        const uintptr_t next = i + 1 < state->Starts.size() ? state->Starts[i + 1] : UINTPTR_MAX;
        // An entry of unknown size names only its own address, as ResolveSymbol does.
        state->Ends.push_back(std::min(next, symbol.Address + std::max<uintptr_t>(symbol.Size, 1)));
        state->Names.push_back(state->NameStore[i].c_str());
    }
    state->Folder = settings.CrashFolder;
    state->ReportProgram = settings.ReportProgram;
    state->ProgramFile = settings.ProgramFile;
    PrepareDebuggerFrames(settings.Debugger);
    state->UtcOffset = LocalUtcOffset();
    reportArguments[0] = state->ReportProgram.data();
    reportArguments[1] = dumpPath;
    reportArguments[2] = state->ProgramFile.data();
    reportArguments[3] = nullptr;
    // The replaced state stays allocated: a handler on another thread may still read it.
    crashState = state;

    // backtrace loads its unwinder on first use, which allocates: do it now, not in the handler.
    backtrace(frames, 1);
    InstallAlternateStack();

    struct sigaction action {};
    action.sa_sigaction = OnFault;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : FAULT_SIGNALS) sigaction(signal, &action, nullptr);
}

void StartCrashReporter()
{
    RegisterExecutableSymbols();
    TCrashReporterSettings settings;
    settings.CrashFolder = ProgramFolder() + "/crashes";
    settings.ProgramFile = ProgramFile();
    const char* display = std::getenv("DISPLAY");
    const std::string reporter = ProgramFolder() + "/" + CRASH_REPORT_PROGRAM;
    if (display && display[0] && access(reporter.c_str(), X_OK) == 0) settings.ReportProgram = reporter;
    settings.Debugger = FindDebugger();
    InstallCrashReporter(settings);
}
