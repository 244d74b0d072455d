#include "world/weapons/weapon_classes.h"

#include "engine/ini_classes.h"
#include "platform/reflection.h"
#include "world/items/equipped_item.h"
#include "world/items/item.h"
#include "world/weapons/weapon.h"

void RegisterWeaponClasses()
{
    if (TypeIdOf<TWeapon>()) return;
    RegisterIniClasses();
    RegisterWeaponClass();
    RegisterItemClass();
    RegisterEquippedItemClass();
}
