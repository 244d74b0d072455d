/*
 * Maps NAT type numbers to display names; 0, like any number not listed, gives "UNKNOWN".
 */
#include "net/nat_type.h"

std::string NatTypeToString(int32_t natType)
{
    switch (natType) {
    case -2: return "Closed";
    case -1: return "Indeterminate";
    case 1: return "Open";
    case 2: return "UDP Block";
    case 3: return "Symmetric UDP Block";
    case 4: return "Full Cone";
    case 5: return "Symmetric";
    case 6: return "Restricted Cone";
    case 7: return "Restricted Port Cone";
    default: return "UNKNOWN";
    }
}
