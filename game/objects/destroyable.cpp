/*
 * Carries a prop from its first hit to its removal. The hit handlers pass damage to InvokeDamage,
 * which sends an event; RecieveWorldEvent rebuilds the weapon and calls Damage, and once health is
 * used up InvokeDestroy sends a second event that leads to Destroy. Destroy plays effects on
 * clients and creates fire and coins on the host, then either disposes of the prop or starts a
 * timer. Update watches that timer and deals the delayed blast. The _destroyed flag ties these
 * steps together: once it is 1, no further events are sent and Destroy does nothing.
 */
#include "game/objects/destroyable.h"

#include "engine/graphics/image.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/objects/coin_services.h"
#include "game/objects/damage_zone.h"
#include "game/objects/object_drawing.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/entity_lists.h"
#include "world/map_format.h"
#include "world/weapons/projectile.h"
#include "world/weapons/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

// The weapon an event names: a copy of the definition with its modifier and owner; none when
// the id names no weapon.
std::shared_ptr<TWeapon> RebuiltWeapon(int32_t id, int32_t modifierID, int32_t ownerID)
{
    // The modifier and owner go onto a copy, so the definition that GetByID hands out stays free
    // of one shot's changes. An unknown modifier id leaves the weapon plain.
    const auto definition = TWeapon::GetByID(id);
    if (!definition) return nullptr;
    auto weapon = definition->Copy();
    if (const auto modifier = TWeapon::GetModifierByID(modifierID)) weapon->Merge(*modifier);
    weapon->Owner = TNetworkClient::FindByID(ownerID);
    return weapon;
}

int32_t OwnerIDOf(const TWeapon* weapon)
{
    // A null weapon, a missing owner and an owner that is no network client all end as
    // NO_OWNER_ID.
    const auto* owner = weapon ? dynamic_cast<const TNetworkClient*>(weapon->Owner.get()) : nullptr;
    return owner ? owner->_id : TDestroyable::NO_OWNER_ID;
}

// A client may report only what its own weapon did: the weapon's owner byte names the sender.
bool WeaponIsSenders(TStream& payload, const TNetworkClient& sender)
{
    // Skips the weapon and modifier bytes to reach the owner byte, so the stream must stand just
    // past the damage amount, if there is one. The order is the one SendWeaponEvent writes.
    payload.ReadByte();
    payload.ReadByte();
    return payload.ReadByte() == sender._id;
}

}  // namespace

TDestroyable::TDestroyable()
{
    Image = DefaultDestroyableImage();
    if (Image) CollisionBoxWidth = Image->Width, CollisionBoxHeight = Image->Height;
    Collision = 0;
    IsSolid = 1;
    PathBlocker = 1;
    InProjectileTargetList = 1;
    SetSnapshotStateType(TypeIdOf<TDestroyableSnapshot>());
}

// Keeps the value usable as an index into the three-entry debris and smoke tables: 2 stays 2,
// while 7 or -1 becomes 0.
int TDestroyable::GibIndex() const { return _gibEffect >= 0 && _gibEffect <= 2 ? _gibEffect : 0; }

void TDestroyable::HitByProjectile(const std::shared_ptr<TProjectile>& projectile, float x, float y)
{
    InvokeDamage(projectile->_damage, projectile->_weapon);
}

void TDestroyable::HitByAOE(const std::shared_ptr<TWeapon>& weapon, float damage, float angle)
{
    InvokeDamage(damage, weapon);
}

void TDestroyable::HitByExplosion(const std::shared_ptr<TProjectile>& projectile, float angle)
{
    InvokeDamage(projectile->_damage, projectile->_weapon);
}

void TDestroyable::HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon)
{
    InvokeDamage(damage, weapon);
}

bool TDestroyable::MaySend(const std::shared_ptr<TWeapon>& weapon) const
{
    // The host may report for every weapon. A client reports only for a weapon whose owner is its
    // own local client, and for nothing while it has no local client.
    if (IsHost()) return true;
    const auto& local = CurrentNetwork().LocalClient;
    return local && OwnerIDOf(weapon.get()) == local->_id;
}

void TDestroyable::SendWeaponEvent(int32_t id, const std::shared_ptr<TWeapon>& weapon, const float* amount)
{
    auto event = TWorldEvent::Create(id, std::static_pointer_cast<TEntity>(shared_from_this()));
    // Only damage passes an amount, so only that event starts with a float. RecieveWorldEvent and
    // the sender checks in RegisterDestroyableClasses depend on this layout.
    if (amount) event->Stream->WriteFloat(*amount);
    // Each id travels as a single byte, so only 0 to 255 survive the trip; the -1 for no weapon
    // arrives as 255.
    event->Stream->WriteByte(static_cast<uint8_t>(weapon ? weapon->UniqueID : -1));
    event->Stream->WriteByte(static_cast<uint8_t>(weapon ? weapon->UniqueModifierID : -1));
    event->Stream->WriteByte(static_cast<uint8_t>(OwnerIDOf(weapon.get())));
    event->ProcessAndSend();
}

void TDestroyable::InvokeDamage(float amount, const std::shared_ptr<TWeapon>& weapon)
{
    if (_destroyed == 1 || !MaySend(weapon)) return;
    SendWeaponEvent(WORLD_EVENT_ID_DAMAGE, weapon, &amount);
}

void TDestroyable::Damage(float amount, const std::shared_ptr<TWeapon>& weapon)
{
    // Health may drop below zero: 3 less 2 leaves 1, and another 2 leaves -1, which destroys. The
    // host and the owning client can both get here and both send; the guard in Destroy absorbs the
    // second event.
    _health -= amount;
    if (_health <= 0) InvokeDestroy(weapon);
}

void TDestroyable::InvokeDestroy(const std::shared_ptr<TWeapon>& weapon)
{
    if (_destroyed == 1 || !MaySend(weapon)) return;
    SendWeaponEvent(WORLD_EVENT_ID_DESTROY, weapon, nullptr);
}

void TDestroyable::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID != WORLD_EVENT_ID_DAMAGE && event->ID != WORLD_EVENT_ID_DESTROY) return;
    TStream& in = *event->Stream;
    const float amount = event->ID == WORLD_EVENT_ID_DAMAGE ? in.ReadFloat() : 0.0f;
    // The declarators are evaluated from left to right, so the three reads follow the order in
    // which the bytes were written.
    const int32_t id = in.ReadByte(), modifierID = in.ReadByte(), ownerID = in.ReadByte();
    const auto weapon = RebuiltWeapon(id, modifierID, ownerID);
    // An event whose weapon id has no definition is dropped whole, with neither damage nor
    // destruction.
    if (!weapon) return;
    if (event->ID == WORLD_EVENT_ID_DAMAGE)
        Damage(amount, weapon);
    else
        Destroy(weapon);
}

void TDestroyable::Destroy(const std::shared_ptr<TWeapon>& weapon)
{
    if (_destroyed == 1) return;
    // Set before any effect runs, so a repeated destroy event cannot spawn effects or coins twice.
    _destroyed = 1;
    // Kept because the explosion deals its damage later, from Update, and still has to credit this
    // weapon.
    _destroyWeapon = weapon;
    switch (_damageType) {
    case EFFECT_EXPLODE:
        if (!IsHost()) SpawnExplosionEffects();
        // The timer starts on host and clients alike. A value other than zero also means that a
        // blast is still pending.
        _damageTimer = MilliSecs();
        break;
    case EFFECT_FIRE:
        if (IsHost()) SpawnFireZone();
        break;
    case EFFECT_SMOKE:
        if (!IsHost()) PlayPoof();
        break;
    default: break;
    }
    if (!IsHost() && GibIndex() != 0) SpawnDebris();
    const auto self = std::static_pointer_cast<TEntity>(shared_from_this());
    TGameState* state = CurrentGameState();
    if (!IsHost()) {
        if (state) state->OnDestroyObject(self, weapon);
    } else if (_spawnedCoins == 0) {
        // Latched before the splash, so the coins are scattered at most once, even where no coin
        // service is installed.
        _spawnedCoins = 1;
        if (const auto& splash = CoinServices().CreateCoinSplash)
            splash(X + static_cast<float>(BoundingBoxX), Y + static_cast<float>(BoundingBoxY),
                   static_cast<float>(BoundingBoxWidth), static_cast<float>(BoundingBoxHeight), LayerIndex,
                   Rand(min_coins, max_coins), -1.0f);
    }
    // A prop with a pending blast is only hidden, because Update must still run on it to deal the
    // damage. The others go at once.
    if (_damageTimer != 0)
        Visible = 0;
    else
        Dispose();
}

void TDestroyable::SpawnFireZone()
{
    auto zone = NewEntity<TDamageZone>();
    zone->LayerIndex = LayerIndex;
    zone->_damage_per_second = _damage;
    zone->_range = _range;
    zone->_effect = 1;
    zone->_lifetime = DAMAGE_ZONE_LIFETIME;
    // The zone sits at the middle of the bounding box: X 100 with box offset 4 and width 32 gives
    // 120.
    zone->X = X + static_cast<float>(BoundingBoxX) + static_cast<float>(BoundingBoxWidth) / 2;
    zone->Y = Y + static_cast<float>(BoundingBoxY) + static_cast<float>(BoundingBoxHeight) / 2;
    zone->CreateOnClients(-1);
}

void TDestroyable::ApplyEffectDamage() { ApplyExplosionDamage(*this, _damage, _range, _destroyWeapon); }

// Can be called every frame, since the Contains test prevents a second entry. It uses
// shared_from_this, so the object must already be held by a shared_ptr, which rules out calling it
// from the constructor.
void TDestroyable::JoinHitTargets()
{
    // A destroyed one is no target, also when the world listed it as it was made.
    if (_destroyed != 0 || Disposed != 0) HitTargetList.Remove(this);
    else if (!HitTargetList.Contains(this)) HitTargetList.AddLast(std::static_pointer_cast<TEntity>(shared_from_this()));
}

void TDestroyable::Update()
{
    JoinHitTargets();
    // Area damage is applied here directly, without a damage event. If it uses up the health,
    // InvokeDestroy still decides through MaySend whether this machine reports it.
    if (_aoeWeaponLastFrame && _aoeWeaponLastFrameCounter == 0)
        Damage(_aoeWeaponLastFrame->Settings_Aoe_Damage, _aoeWeaponLastFrame);
    // The comparison is strict: a timer started at 1000 fires on the first update after 1250.
    // Returning after Dispose keeps the base update from running on a disposed object.
    if (_damageTimer != 0 && MilliSecs() - _damageTimer > DAMAGE_DELAY) {
        ApplyEffectDamage();
        _damageTimer = 0;
        Dispose();
        return;
    }
    TNetworkEntity::Update();
}

void TDestroyable::Dispose()
{
    HitTargetList.Remove(this);
    TNetworkEntity::Dispose();
}

void TDestroyable::Render()
{
    if (!Image) return;
    // Darker as it wears down; an object without a start health, or healed past it, is untinted.
    int level = 255;
    // Full health gives 256, clamped to 255; half gives 192 and zero gives 128. The clamp also
    // holds health far below zero at 0.
    if (_startHealth > 0) level = std::clamp(static_cast<int>(128 + 128 * _health / _startHealth), 0, 255);
    DrawInGrey(*this, level);
}

void TDestroyable::Save(TStream& stream) const
{
    // Load reads these fields back in exactly this order, with the base record last, so a change
    // here needs the same change there.
    WriteImageURL(stream, Image);
    stream.WriteFloat(_health);
    stream.WriteByte(static_cast<uint8_t>(_damageType));
    stream.WriteByte(static_cast<uint8_t>(_destroyed));
    stream.WriteFloat(_range);
    stream.WriteByte(static_cast<uint8_t>(_gibEffect));
    stream.WriteFloat(_damage);
    TNetworkEntity::Save(stream);
}

void TDestroyable::Load(TStream& stream)
{
    const std::string url = ReadMapString(stream);
    // An empty path or a failed load keeps the default picture from the constructor.
    if (!url.empty())
        if (auto image = LoadImage(url, -1)) Image = image;  // an image INI by its extension
    _health = stream.ReadFloat();
    _damageType = stream.ReadByte();
    _destroyed = stream.ReadByte();
    _range = stream.ReadFloat();
    _gibEffect = stream.ReadByte();
    _damage = stream.ReadFloat();
    TNetworkEntity::Load(stream);
    Visible = _destroyed == 1 ? 0 : 1;
    Collision = _destroyed == 1 ? -1 : 0;
    IsSolid = 1;
    // The start health is not stored, so the loaded health counts as full: a prop saved at 1.5 of
    // 3 comes back untinted.
    _startHealth = _health;
    // Has to follow the read of _destroyed, which decides whether the prop joins the target list
    // or leaves it.
    JoinHitTargets();
}

void RegisterDestroyableClasses()
{
    RegisterType<TDestroyableSnapshot, TNetworkEntitySnapshot>("TDestroyableSnapshot")
        .Field("_health", &TDestroyableSnapshot::_health);
    // The order of the combo items is the stored number: Fire is third and so 2, like EFFECT_FIRE,
    // and Wood is 2, like its row in the debris tables.
    RegisterType<TDestroyable, TNetworkEntity>("TDestroyable")
        .Field("EditorEnabled", &TDestroyable::EditorEnabled)
        .Field("EditorName", &TDestroyable::EditorName)
        .Field("_health", &TDestroyable::_health, {{"name", "Health"}, {"mode", "float"}})
        .Field("_damageType", &TDestroyable::_damageType,
               {{"name", "Destroy+Effect"}, {"mode", "combo"}, {"items", "None,Explode,Fire,Smoke"}})
        .Field("_gibEffect", &TDestroyable::_gibEffect,
               {{"name", "Gib+Effect"}, {"mode", "combo"}, {"items", "None,Metal,Wood"}})
        .Field("_range", &TDestroyable::_range, {{"name", "Range"}, {"mode", "float"}})
        .Field("_damage", &TDestroyable::_damage, {{"name", "Damage"}, {"mode", "float"}})
        .Field("_startHealth", &TDestroyable::_startHealth)
        .Field("_destroyed", &TDestroyable::_destroyed)
        .Field("_spawnedCoins", &TDestroyable::_spawnedCoins);
    // The amount is read first, which leaves the stream at the weapon bytes for WeaponIsSenders.
    // NaN and infinity are refused, as is a negative amount, which would raise health.
    AllowWorldEvent("TDestroyable", TDestroyable::WORLD_EVENT_ID_DAMAGE, TWorldEventSender::AnyParticipant,
                    TWorldEventSenderCheck([](TStream& in, const TNetworkClient& sender) {
                        const float amount = in.ReadFloat();
                        return std::isfinite(amount) && amount >= 0 && WeaponIsSenders(in, sender);
                    }));
    AllowWorldEvent("TDestroyable", TDestroyable::WORLD_EVENT_ID_DESTROY, TWorldEventSender::AnyParticipant,
                    TWorldEventSenderCheck(WeaponIsSenders));
}
