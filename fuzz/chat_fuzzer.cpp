// Chat lines and name changes on both ends of a running game, down to the lines the chat
// window shows. The first byte picks the side. Odd: the host, with two participants joined,
// relays what either sends (the first byte of each payload picks the packet and its sender).
// Even: a client shows the lines the host sends, each sender's name in its colour. Then one
// game tick.
#include "fuzz_game.h"
#include "game/chat_message.h"
#include "net/packet_catalogue.h"

#include <array>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    WarmUpGameplay();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    if (size == 0) return 0;
    static constexpr std::array<int, 2> kPackets = {PACKET_CHAT, PACKET_NAME_CHANGED};
    TChatMessage::Messages.clear();
    if (data[0] & 1)
        PlayPickedParticipantPackets(StartGameHostWithTwo(), data + 1, size - 1, kPackets);
    else
        PlayPickedPackets(StartGameClient(""), data + 1, size - 1, kPackets);
    for (const auto& message : TChatMessage::Messages) message->GetDisplayText();
    EndGameSession();
    return 0;
}
