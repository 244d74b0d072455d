#pragma once
// The ports that settings, switches and the player's menus give the program. A socket keeps 16
// bits of a port number, so one above 65535 (or a negative one) would quietly become another
// port, and 0 whichever port the system picks: a port is refused where it is read instead. A
// port is written in decimal digits, as the program writes and shows ports; a text with
// anything else in it ("12x", "$3039", "") names no port, and is refused as written.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class TINIFile;

inline constexpr int64_t HIGHEST_PORT = 65535;

// 1 to 65535.
bool IsPort(int64_t value);
// The port that a text names, blanks around it allowed; 0 when it names none.
int32_t PortInText(std::string_view text);
// What the player is told when a menu's port box names no port (by PortInText).
inline constexpr const char* TYPED_PORT_PROBLEM = "The port number must be a whole number from 1 to 65535.";
// Empty when the text names a port; else the message that refuses it and names the setting it
// came from: "Game:Port (-port) is 99999, which is not a port: a port is a number from 1 to
// 65535.", or "... is '12x', ..." for a text that is no whole number.
std::string PortRefusal(const std::string& setting, std::string_view text);

// The port settings of an INI file, given by their field names ("Game_Port"), as the last Load
// gave them: the text of the switch when one was given, else of the file's line, else the
// field's value.
//
// The number that text writes in whole decimal digits (with a "-" before them, blanks
// around them), if it is one.
std::optional<int64_t> PortSettingNumber(const TINIFile& file, const std::string& field);
// PortRefusal of that text. The setting is named by its key and switch
// ("Game:Port (-port)"), or, when the file gave the text, by its key and the file
// ("Game:Port in /home/ann/.local/share/Drovask/cfg/drovask.ini"): the place to change it.
std::string PortSettingRefusal(const TINIFile& file, const std::string& field);
// PortSettingRefusal, and a refused setting is taken out of this run and out of the file: it
// holds no port (0), and Save writes the text the file held there, else the setting's default.
std::string RefusePortSetting(TINIFile& file, const std::string& field);
// The port a menu's port box starts with: the setting's, or while it holds none (refused at
// the start), the one the file keeps for the next start; when that is none either (the file's
// own text was refused), the setting's default, the port the next start would fall back to.
int32_t OfferedPort(const TINIFile& file, const std::string& field);
