// Votes to restart the map, change it or kick a participant, on both ends of a running game.
// The first byte picks the side. Odd: the host, with two participants joined, takes calls and
// ballots from either (the first byte of each payload picks the packet and its sender), and a
// vote that passes does what it asks. Even: a client takes the host's call, counted ballots
// and result. Then one game tick.
#include "fuzz_game.h"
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
    static constexpr std::array<int, 3> kFromParticipant = {PACKET_VOTE_CALL, PACKET_VOTE_YES, PACKET_VOTE_NO};
    static constexpr std::array<int, 4> kFromHost = {PACKET_VOTE_CALL, PACKET_VOTE_YES, PACKET_VOTE_NO,
                                                     PACKET_VOTE_FINISHED};
    if (data[0] & 1)
        PlayPickedParticipantPackets(StartGameHostWithTwo(), data + 1, size - 1, kFromParticipant);
    else
        PlayPickedPackets(StartGameClient(""), data + 1, size - 1, kFromHost);
    EndGameSession();
    return 0;
}
