// The engine's game flags: named strings, names without regard to case, kept in step on
// the clients by the host.
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/session_flags.h"
#include "engine/log.h"
#include "platform/text.h"

namespace {

void AppendLengthAndBytes(std::string& out, const std::string& text)
{
    // The text is converted before it is measured, so the length counts the bytes that follow it
    // and not the characters of the source string.
    const std::string bytes = NarrowToBytes(text);
    const uint32_t length = static_cast<uint32_t>(bytes.size());
    // The lowest byte goes first: a length of 300 (0x12C) is written as 2C 01 00 00.
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<char>((length >> shift) & 0xFF));
    out += bytes;
}

}  // namespace

std::string SetFlagPayload(const std::string& name, const std::string& value)
{
    std::string payload;
    AppendLengthAndBytes(payload, name);
    AppendLengthAndBytes(payload, value);
    return payload;
}

std::string TGameEngine::GetFlag(const std::string& name) const
{
    for (const auto& flag : Flags)
        if (EqualsIgnoreCase(flag->Name, name)) return flag->Value;
    // An unknown flag and a flag holding an empty value both give "", and only FlagExists tells
    // them apart.
    return "";
}

int TGameEngine::FlagExists(const std::string& name) const
{
    for (const auto& flag : Flags)
        if (EqualsIgnoreCase(flag->Name, name)) return 1;
    return 0;
}

int TGameEngine::SetFlag(const std::string& name, const std::string& value)
{
    std::string previous;
    bool found = false;
    // The search does not stop at the first match, so each entry whose name matches gets the new
    // value.
    for (const auto& flag : Flags) {
        if (!EqualsIgnoreCase(flag->Name, name)) continue;
        previous = flag->Value;
        flag->Value = value;
        found = true;
    }
    if (!found) {
        auto flag = std::make_shared<TGameFlag>();
        flag->Name = name;
        flag->Value = value;
        Flags.push_back(flag);
    }
    // Only the host sends, and only on a change, so setting a flag to the value it already has
    // causes no network traffic.
    if (value != previous && ServerFlag == 1) {
        CallService(EngineServices().Network.BroadcastPacket, SET_FLAG_PACKET, SetFlagPayload(name, value));
        Log("Syncing flag \"" + name + "\" To \"" + value + "\".");
    }
    return 0;
}
