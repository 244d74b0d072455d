#pragma once
// A port number typed into a menu's port box is read with PortInText (engine/port_setting.h).

// What the player is told when the box holds no port.
inline constexpr const char* TYPED_PORT_PROBLEM = "The port number must be a whole number from 1 to 65535.";
