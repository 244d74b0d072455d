#pragma once
// The ports that settings, switches and the player's menus give the program. A socket keeps 16
// bits of a port number, so one above 65535 (or a negative one) would quietly become another
// port, and 0 whichever port the system picks: a port is refused where it is read instead.
#include <cstdint>
#include <string>

class TINIFile;

inline constexpr int64_t HIGHEST_PORT = 65535;

// 1 to 65535.
bool IsPort(int64_t value);
// Empty for a port; else the message that refuses the value and names the setting it came
// from: "Game:Port (-port) is 99999, which is not a port: a port is a number from 1 to 65535."
std::string PortRefusal(const std::string& setting, int64_t value);
// PortRefusal of an INI file's int field, given by its field name ("Game_Port"), which names
// the setting by its key and its switch.
std::string PortSettingRefusal(const TINIFile& file, const std::string& field);
