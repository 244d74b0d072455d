#include "engine/log.h"

#include "engine/app_args.h"
#include "platform/dialogs.h"
#include "platform/reflection.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>

namespace {

std::shared_ptr<TStream>& LogFileStream()
{
    static std::shared_ptr<TStream> stream;
    return stream;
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

std::string FormatNow(const char* format)
{
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char buffer[64];
    std::strftime(buffer, sizeof buffer, format, &local);
    return buffer;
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
        try {
            std::cout << line << std::endl;
            stream->WriteString(NarrowToBytes(line) + "\r\n");
            stream->Flush();
        } catch (const std::exception&) {
            // A log that cannot be written must never take the program down with it.
        }
    }
    if (level == 0) {
        Notify(line, true);
        // A fatal end is a failure: callers and scripts must see a non-zero status.
        std::exit(1);
    }
    return 0;
}

void InitializeLog(const std::string& path)
{
    LogFileStream() = WriteStream(path);
    if (!LogFileStream()) return;
    Log(StripAll(ProgramFile().empty() ? ExecutablePath() : ProgramFile()));
    Log("Drovask, made by the Drovask developers, since 2008.");
    Log("");
    Log("Log initalized on " + FormatNow("%d %b %Y") + ", " + FormatNow("%H:%M:%S") + ".");
    const auto& args = AppArgs();
    for (std::size_t i = 0; i < args.size(); ++i) {
        const bool hidden = i > 0 && IsSecretSwitch(args[i - 1]);
        Log("AppArgs[" + std::to_string(i) + "]: " + (hidden ? "********" : args[i]));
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
