/*
 * Holds the hook that supplies the slot switches and calls it afresh for each query.
 */
#include "frontend/profile/profile_slots.h"

std::function<TProfileSlotFlags()>& ProfileSlotFlagsSource()
{
    static std::function<TProfileSlotFlags()> source;
    return source;
}

TProfileSlotFlags CurrentProfileSlotFlags()
{
    const auto& source = ProfileSlotFlagsSource();
    return source ? source() : TProfileSlotFlags{1, 1, 1};
}
