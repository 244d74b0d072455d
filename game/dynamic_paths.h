#pragma once
// Dynamic paths: alternative parts of a map (entities of one "Dynamic Group") that the host
// removes at random for each map; it tells the clients which groups went (packet 22) so that
// every machine drops the same entities before the host creates the networked ones there.
#include <string>
#include <vector>

class TStream;

// The lower-case names of the groups removed on the current map.
extern std::vector<std::string> DynamicPathList;

// Packet 22: int32 count, then per group a uint8 length and the name.
void SaveDynamicPathList(TStream& stream);
// Client: replaces DynamicPathList with the packet's names and, in the in-game state, removes
// those groups. A count that the bytes cannot hold raises TMalformedPacket and changes nothing.
void RecieveDynamicPathList(TStream& stream);
