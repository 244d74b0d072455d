#pragma once
// The weapon and modifier definitions the game knows, filled at start-up from the INI files
// of "pak::Bin\Config\Weapons\" and "pak::Bin\Config\Weapon Modifiers\".
#include "platform/object_list.h"
#include "world/weapons/weapon.h"

#include <string>

// In the listing order of their folders.
extern TObjectList<TWeapon> WeaponList;
extern TObjectList<TWeapon> WeaponModifierList;

// Loads every ".ini" file of both folders into the lists; a file that cannot be read logs an
// error line and is skipped.
void LoadWeaponDefinitions();
// One definition file; null (with an error line) when it cannot be read.
std::shared_ptr<TWeapon> LoadWeaponDefinition(const std::string& url);
// The definitions of one folder's ".ini" files, in listing order (used by the loaders).
std::vector<std::shared_ptr<TWeapon>> LoadWeaponFolder(const std::string& folder);
