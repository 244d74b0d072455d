/*
 * Maps packet IDs to their protocol names by table position and to their channels by two special
 * cases.
 */
#include "net/packet_catalogue.h"

#include <array>

std::string PacketIDToString(int id)
{
    static const std::array<const char*, 22> names = {
        "",          "ping",         "pong",        "client_ping", "client_connected",     "client_disconnected",
        "client_list", "chat",       "name_changed", "map_changed", "player_spawn_request", "player_spawn",
        "network_entity_data", "create_object", "player_input", "player_state", "world_state", "world_event",
        "sync_state", "set_flag",    "rank_change", "achievement_unlocked"};
    // Slot 0 is a filler that lets the ID serve as the index; IDs from 22 up have no entry and
    // give an empty string.
    if (id < 1 || id >= static_cast<int>(names.size())) return "";
    return names[static_cast<std::size_t>(id)];
}

int PacketChannel(int id)
{
    if (id == PACKET_WORLD_STATE) return 1;
    if (id == PACKET_WORLD_EVENT) return 2;
    return 0;
}
