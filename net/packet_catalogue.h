#pragma once
// The game protocol's packet IDs, the names the protocol gives 1 to 21, and the channel each
// packet travels on.
#include <string>

constexpr int PACKET_PING = 1;
constexpr int PACKET_PONG = 2;
constexpr int PACKET_CLIENT_PING = 3;
constexpr int PACKET_CLIENT_CONNECTED = 4;
constexpr int PACKET_CLIENT_DISCONNECTED = 5;
constexpr int PACKET_CLIENT_LIST = 6;
constexpr int PACKET_CHAT = 7;
constexpr int PACKET_NAME_CHANGED = 8;
constexpr int PACKET_MAP_CHANGED = 9;
constexpr int PACKET_PLAYER_SPAWN_REQUEST = 10;
constexpr int PACKET_PLAYER_SPAWN = 11;
constexpr int PACKET_NETWORK_ENTITY_DATA = 12;  // reserved: never sent, never handled
constexpr int PACKET_CREATE_OBJECT = 13;
constexpr int PACKET_PLAYER_INPUT = 14;
constexpr int PACKET_PLAYER_STATE = 15;
constexpr int PACKET_WORLD_STATE = 16;
constexpr int PACKET_WORLD_EVENT = 17;
constexpr int PACKET_SYNC_STATE = 18;
constexpr int PACKET_SET_FLAG = 19;
constexpr int PACKET_RANK_CHANGE = 20;
constexpr int PACKET_ACHIEVEMENT_UNLOCKED = 21;
constexpr int PACKET_DYNAMIC_PATH_LIST = 22;
constexpr int PACKET_PLAYER_DESPAWN = 30;
constexpr int PACKET_KICK = 31;
constexpr int PACKET_VOTE_CALL = 40;
constexpr int PACKET_VOTE_YES = 41;
constexpr int PACKET_VOTE_NO = 42;
constexpr int PACKET_VOTE_FINISHED = 43;
constexpr int PACKET_CONNECT = 100;

// "ping" ... "achievement_unlocked" for 1 to 21; "" for every other value.
std::string PacketIDToString(int id);
// Channel 1 carries only world snapshots, channel 2 only world events, channel 0 the rest.
int PacketChannel(int id);
