/*
 * Duplicates a weapon and overlays a modifier on one, working through reflected fields instead of
 * naming them one by one.
 */
#include "world/weapons/weapon.h"

#include "platform/reflection.h"
#include "world/weapons/field_copy.h"

std::shared_ptr<TWeapon> TWeapon::Copy() const
{
    auto copy = std::make_shared<TWeapon>();
    CopyNamedFields(*this, *copy);
    copy->FillDirectionArrays();
    copy->Owner = Owner;
    copy->DefinedFields = DefinedFields;
    return copy;
}

int TWeapon::Merge(const TWeapon& modifier)
{
    const auto owner = Owner;
    // Fields absent from DefinedFields keep this weapon's values.
    for (const TField* field : modifier.DefinedFields) CopyFieldValue(*field, modifier, *this);
    Owner = owner;
    return 0;
}
