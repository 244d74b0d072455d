// Who may send which packet: the catalogue's "from, to" as the host and a client apply it.
#include "net/packet_catalogue.h"
#include "net/send_authority.h"

#include <gtest/gtest.h>

namespace {

TEST(SendAuthority, EachSideTakesOnlyThePacketsTheOtherMaySend)
{
    struct TPacketRow {
        int ID;
        bool FromClient;  // the host takes it from an admitted client
        bool FromHost;    // a joined client takes it from the host
    };
    // Every ID of the catalogue, and IDs it does not hold.
    const TPacketRow rows[] = {
        {PACKET_PING, true, false},
        {PACKET_PONG, false, true},
        {PACKET_CLIENT_PING, true, true},
        {PACKET_CLIENT_CONNECTED, false, true},
        {PACKET_CLIENT_DISCONNECTED, false, true},
        {PACKET_CLIENT_LIST, false, true},
        {PACKET_CHAT, true, true},
        {PACKET_NAME_CHANGED, true, true},
        {PACKET_MAP_CHANGED, false, true},
        {PACKET_PLAYER_SPAWN_REQUEST, true, false},
        {PACKET_PLAYER_SPAWN, false, true},
        {PACKET_NETWORK_ENTITY_DATA, false, false},
        {PACKET_CREATE_OBJECT, false, true},
        {PACKET_PLAYER_INPUT, true, false},
        {PACKET_PLAYER_STATE, true, false},
        {PACKET_WORLD_STATE, false, true},
        {PACKET_WORLD_EVENT, true, true},
        {PACKET_SYNC_STATE, false, true},
        {PACKET_SET_FLAG, false, true},
        {PACKET_RANK_CHANGE, true, true},
        {PACKET_ACHIEVEMENT_UNLOCKED, true, false},
        {PACKET_DYNAMIC_PATH_LIST, false, true},
        {PACKET_PLAYER_DESPAWN, false, true},
        {PACKET_KICK, false, true},
        {PACKET_VOTE_CALL, true, true},
        {PACKET_VOTE_YES, true, true},
        {PACKET_VOTE_NO, true, true},
        {PACKET_VOTE_FINISHED, false, true},
        {0, false, false},
        {23, false, false},
        {29, false, false},
        {44, false, false},
        {99, false, false},
        {127, false, false},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(HostAcceptsPacket(row.ID, true), row.FromClient) << row.ID;
        EXPECT_FALSE(HostAcceptsPacket(row.ID, false)) << row.ID << ": nothing but the join request before admission";
        EXPECT_EQ(ClientAcceptsPacket(row.ID), row.FromHost) << row.ID;
    }
    EXPECT_TRUE(HostAcceptsPacket(PACKET_CONNECT, false));
    EXPECT_FALSE(HostAcceptsPacket(PACKET_CONNECT, true)) << "only before admission";
    EXPECT_FALSE(ClientAcceptsPacket(PACKET_CONNECT)) << "the join reply is read by the join itself";
}

}  // namespace
