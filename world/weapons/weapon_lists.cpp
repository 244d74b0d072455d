/*
 * Reads weapon and modifier definitions from their folders into two global lists and finds them
 * again by name or id with a linear scan. A definition that throws while loading becomes null and
 * is left out, so one bad file does not stop the others. Lookups hand out the listed object
 * itself, not a copy, so a change to the result shows in the list too.
 */
#include "world/weapons/weapon_lists.h"

#include "engine/log.h"
#include "engine/pak_file.h"
#include "platform/filesystem.h"
#include "platform/text.h"

#include <exception>

TObjectList<TWeapon> WeaponList;
TObjectList<TWeapon> WeaponModifierList;

namespace {

// With duplicate names or ids the earliest entry wins; null means that nothing matched.
std::shared_ptr<TWeapon> FirstMatch(const TObjectList<TWeapon>& list, const auto& matches)
{
    for (const auto& weapon : list.ToVector())
        if (matches(*weapon)) return weapon;
    return nullptr;
}

}  // namespace

std::shared_ptr<TWeapon> LoadWeaponDefinition(const std::string& url)
{
    auto weapon = std::make_shared<TWeapon>();
    try {
        weapon->Load(url);
    } catch (const std::exception&) {
        Log("Unable to load weapon definition '" + url + "'.", 1);
        return nullptr;
    }
    return weapon;
}

std::vector<std::shared_ptr<TWeapon>> LoadWeaponFolder(const std::string& folder)
{
    std::vector<std::shared_ptr<TWeapon>> loaded;
    for (const std::string& name : TPakFile::GetFiles(folder)) {
        if (ToLower(ExtractExt(name)) != "ini") continue;
        // The name is appended directly, so folder must end with its separator.
        if (auto weapon = LoadWeaponDefinition(folder + name)) loaded.push_back(weapon);
    }
    return loaded;
}

void LoadWeaponDefinitions()
{
    // Entries are appended without clearing the lists, so a second call would add the definitions
    // again.
    for (auto& weapon : LoadWeaponFolder("pak::Bin\\Config\\Weapons\\")) WeaponList.AddLast(weapon);
    for (auto& modifier : LoadWeaponFolder("pak::Bin\\Config\\Weapon Modifiers\\")) WeaponModifierList.AddLast(modifier);
}

std::shared_ptr<TWeapon> TWeapon::GetByName(const std::string& name)
{
    return FirstMatch(WeaponList, [&](const TWeapon& w) { return EqualsIgnoreCase(w.Settings_Name, name); });
}

std::shared_ptr<TWeapon> TWeapon::GetByID(int32_t id)
{
    return FirstMatch(WeaponList, [&](const TWeapon& w) { return w.UniqueID == id; });
}

std::shared_ptr<TWeapon> TWeapon::GetModifierByName(const std::string& name)
{
    return FirstMatch(WeaponModifierList, [&](const TWeapon& w) { return EqualsIgnoreCase(w.Settings_Name, name); });
}

std::shared_ptr<TWeapon> TWeapon::GetModifierByID(int32_t id)
{
    // Modifiers are matched on UniqueModifierID, not on the UniqueID that GetByID compares.
    return FirstMatch(WeaponModifierList, [&](const TWeapon& w) { return w.UniqueModifierID == id; });
}

void TWeapon::Dispose()
{
    WeaponList.Remove(this);
    WeaponModifierList.Remove(this);
}
