#include "engine/log.h"

#include "engine/app_args.h"
#include "engine/exit_hooks.h"
#include "engine/local_time.h"
#include "platform/dialogs.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <cstdio>
#include <cstdlib>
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
        // The hooks run while every object they clean up still exists: exit() would first
        // destroy the ones made after the hooks were installed.
        RunExitHooks();
        // A fatal end is a failure: callers and scripts must see a non-zero status.
        std::exit(1);
    }
    return 0;
}

void InitializeLog(const std::string& path)
{
    LogFileStream() = WriteStream(path);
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

void DeinitializeLog()
{
    Log("Closing log.");
    if (auto& stream = LogFileStream()) {
        stream->Close();
        stream.reset();
    }
}
