#pragma once
// Dynamic paths: alternative parts of a map (entities of one "Dynamic Group") that the host
// removes at random for each map; the session tells the clients which groups went (packet 22)
// so that every machine drops the same entities before the host creates the networked ones
// there.
#include <string>
#include <vector>

// The lower-case names of the groups removed on the current map.
extern std::vector<std::string> DynamicPathList;

// Client: the names of packet 22 replace the list and, in the in-game state, those groups go.
void SetDynamicPathList(const std::vector<std::string>& names);
