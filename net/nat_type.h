#pragma once
// Names of the NAT types that the STUN tests tell apart.
#include <cstdint>
#include <string>

std::string NatTypeToString(int32_t natType);
