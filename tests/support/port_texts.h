#pragma once
// Texts a port setting may be given, in a file or on a switch, and how a refusal names each
// (null: a port). The game takes no 0; the master program takes it for any free port.
struct TPortText {
    const char* Text;
    const char* Written;
};

inline constexpr TPortText PORT_TEXTS[] = {
    {"0", "0"},
    {"1", nullptr},
    {"65535", nullptr},
    {"65536", "65536"},
    {"99999", "99999"},
    {"-1", "-1"},
    {"abc", "'abc'"},
    {"12x", "'12x'"},
    {"$3039", "'$3039'"},          // 12345 in hexadecimal: a port is written in decimal
    {"4294979641", "4294979641"},  // 12345 when cut to 32 bits
    {"", "''"},                    // an empty line in a file sets nothing: switch only
};
