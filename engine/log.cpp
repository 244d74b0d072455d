#include "engine/log.h"

#include "engine/app_args.h"
#include "engine/exit_hooks.h"
#include "engine/local_time.h"
#include "platform/dialogs.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>

namespace {

std::shared_ptr<TStream>& LogFileStream()
{
    static std::shared_ptr<TStream> stream;
    return stream;
}

// The open file's bytes so far and its cap.
struct TLogFileSize {
    int64_t Written = 0;
    int64_t Cap = LOG_FILE_CAP;
    bool Full = false;
};
TLogFileSize& LogFileSize()
{
    static TLogFileSize size;
    return size;
}

// The line's bytes, unless the file has reached its cap; the line that would pass it is
// replaced by the notice that the file is full.
std::string BytesWithinCap(const std::string& line)
{
    TLogFileSize& size = LogFileSize();
    if (size.Full) return "";
    std::string bytes = NarrowToBytes(line) + "\r\n";
    const std::string notice = "[WARNING]The log file reached its size limit of " + std::to_string(size.Cap) +
                               " bytes; later lines go to standard output only.\r\n";
    if (size.Written + static_cast<int64_t>(bytes.size() + notice.size()) > size.Cap) {
        size.Full = true;
        bytes = notice;
    }
    size.Written += static_cast<int64_t>(bytes.size());
    return bytes;
}

const char* LevelPrefix(int level)
{
    switch (level) {
    case 0: return "[FATAL]";
    case 1: return "[ERROR]";
    case 2: return "[WARNING]";
    default: return "";
    }
}

// The command-line switches of fields marked secret (the server password): their values
// are never written to the log.
bool IsSecretSwitch(const std::string& arg)
{
    for (const TTypeId* type : TTypeId::EnumTypes())
        for (const TField& field : type->OwnFields())
            if (!field.Meta("secret").empty() && EqualsIgnoreCase(field.Meta("cmdline"), arg)) return true;
    return false;
}

}  // namespace

bool LogIsOpen()
{
    return LogFileStream() != nullptr;
}

int Log(const std::string& text, int level)
{
    const std::string line = LevelPrefix(level) + text;
    if (auto& stream = LogFileStream()) {
        // A movie's packing thread logs too: lines stay whole and the size count right.
        static std::mutex writing;
        std::lock_guard lock(writing);
        try {
            std::cout << line << std::endl;
            if (const std::string bytes = BytesWithinCap(line); !bytes.empty()) {
                stream->WriteString(bytes);
                stream->Flush();
            }
        } catch (const std::exception&) {
            // A log that cannot be written must never take the program down with it.
        }
    }
    if (level == 0) {
        Notify(line, true);
        // The hooks run while every object they clean up still exists: exit() would first
        // destroy the ones made after the hooks were installed.
        RunExitHooks();
        // A fatal end is a failure: callers and scripts must see a non-zero status.
        std::exit(1);
    }
    return 0;
}

namespace {
// Makes stream the log file (none when it is null) and writes the banner.
void StartLog(std::shared_ptr<TStream> stream, int64_t cap)
{
    LogFileSize() = TLogFileSize{0, cap, false};
    LogFileStream() = std::move(stream);
    if (!LogFileStream()) return;
    Log(ExecutableName());
    Log("Drovask, made by the Drovask developers, since 2008.");
    Log("");
    Log("Log initalized on " + FormatLocalTime("%d %b %Y") + ", " + FormatLocalTime("%H:%M:%S") + ".");
    const auto& args = AppArgs();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hidden = i > 0 && IsSecretSwitch(args[i - 1]);
        Log("AppArgs[" + std::to_string(i) + "]: " + (hidden ? "********" : args[i]));
    }
}
}  // namespace

void InitializeLog(const std::string& path, int64_t cap)
{
    StartLog(WriteStream(path), cap);
}

std::string InitializeNewLog(const std::string& base, const std::string& extension, int64_t cap)
{
    for (int copy = 1;; ++copy) {
        const std::string path = base + (copy == 1 ? "" : " (" + std::to_string(copy) + ")") + extension;
        // Created only when the name is free: of two programs that start together, one gets it
        // and the other learns so at once and tries the next.
        if (auto stream = TFileStream::Open(path, "wbx")) {
            StartLog(std::move(stream), cap);
            return path;
        }
        if (errno != EEXIST) return "";
    }
}

void DeinitializeLog()
{
    Log("Closing log.");
    if (auto& stream = LogFileStream()) {
        stream->Close();
        stream.reset();
    }
}
