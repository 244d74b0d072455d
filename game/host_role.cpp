/*
 * Answers from the current session's flag, read afresh each call.
 */
#include "game/host_role.h"

#include "net/network.h"

bool IsHost() { return CurrentNetwork().IsServer() == 1; }
