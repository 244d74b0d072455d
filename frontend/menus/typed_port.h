#pragma once
// A port number typed into a menu's port box.
#include <cstdint>
#include <string>

// The port, from whole digits with blanks around them allowed; 0 for anything that is not a
// port from 1 to 65535.
int32_t TypedPort(const std::string& text);

// What the player is told when the box holds no port.
inline constexpr const char* TYPED_PORT_PROBLEM = "The port number must be a whole number from 1 to 65535.";
