/*
 * Picks a tint; the fallback is tested before the range, so index 7 then gives the first tint, not
 * white.
 */
#include "world/items/item_tint.h"

TItemTint TintForIndex(const TItemTints& tints, int index)
{
    const TItemTint& second = tints[1];
    if (second.Red == 0 && second.Green == 0 && second.Blue == 0) index = 0;
    if (index < 0 || index > 3) return TItemTint{};
    return tints[index];
}
