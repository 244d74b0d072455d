// How a zombie is hurt, beheaded, set alight, frozen and killed: one machine judges a hit and
// sends a world event; every machine applies it with the plain operation of the same name.
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/event_weapon.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/objects/coin.h"
#include "game/zombies/zombie.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/world_event.h"
#include "platform/clock.h"
#include "platform/random.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/weapons/projectile.h"
#include "world/weapons/weapon.h"

#include <algorithm>
#include <cmath>

namespace {

// Lowers only the weapon's setting, so type must be given in lower case.
bool DamageTypeIs(const TWeapon& weapon, const char* type) { return ToLower(weapon.Settings_Damage_Type) == type; }

// Event 5, 6 or 7: the angle and the weapon.
void SendAngleAndWeapon(TEntity& zombie, int32_t id, float angle, const TWeapon& weapon)
{
    // shared_from_this needs the zombie to be held by a shared_ptr already, so this can't be
    // called from a constructor.
    auto event = TWorldEvent::Create(id, std::static_pointer_cast<TEntity>(zombie.shared_from_this()));
    event->Stream->WriteFloat(angle);
    WriteEventWeapon(*event->Stream, weapon);
    event->ProcessAndSend();
}

}  // namespace

// Picks one judge for each hit, so that a hit seen on several machines isn't counted several
// times. The host takes weapons without an owner, and a client takes those of its own LocalClient.
// The test of local matters: with no local client, an ownerless weapon would otherwise match, null
// being equal to null.
bool TZombie::JudgedHere(const TWeapon& weapon) const
{
    if (IsHost()) return !weapon.Owner;
    const auto& local = CurrentNetwork().LocalClient;
    return local && weapon.Owner == local;
}

void TZombie::HitByProjectile(const std::shared_ptr<TProjectile>& projectile, float x, float y)
{
    if (!projectile) return;
    // A headshot is a projectile above the middle of the image, with Y growing downwards. For Y =
    // 100 and a height of 65 the half is 32, so a projectile at 131 counts and one at 132 doesn't.
    // Without an image the half is 0.
    const int headshot = projectile->Y < Y + static_cast<float>((Image ? Image->Height : 0) / 2) ? 1 : 0;
    const auto& weapon = projectile->_weapon;
    if (weapon && JudgedHere(*weapon)) {
        if (projectile->_damage != 0)
            InvokeDamage(projectile->_damage, projectile->Angle - 90.0f, weapon, headshot, x, y);
        // The flag lets a zombie report a ricochet kill once on this machine, however many more
        // projectiles reach it before it is gone.
        if (projectile->_ricochetCount > 0 && _health - projectile->_damage <= 0 && _rirochetKillEventFired == 0) {
            if (TGameState* state = CurrentGameState())
                state->OnRicochetZombieKill(SharedZombie(), weapon, projectile->_ricochetCount);
            _rirochetKillEventFired = 1;
        }
    }
    // Stands outside the judged part on purpose: every client that sees the hit shows the spray,
    // including those that don't judge it.
    if (!IsHost() && projectile->_gibOnPenetration == 0) SpawnBloodSpray(*projectile, x, y);
}

// An area hit has no point of impact, so it sends -1, -1 as the place and never counts as a
// headshot.
void TZombie::HitByAOE(const std::shared_ptr<TWeapon>& weapon, float damage, float angle)
{
    if (weapon && JudgedHere(*weapon)) InvokeDamage(damage, angle, weapon, 0, -1.0f, -1.0f);
}

void TZombie::HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon)
{
    if (weapon && JudgedHere(*weapon)) InvokeDamage(damage, angle, weapon, 0, -1.0f, -1.0f);
}

// The host is excluded separately because JudgedHere would accept an ownerless weapon there.
void TZombie::HitByExplosion(const std::shared_ptr<TProjectile>& projectile, float angle)
{
    // Only the client that owns the projectile's weapon judges a blast; never the host.
    if (IsHost() || !projectile || !projectile->_weapon || !JudgedHere(*projectile->_weapon)) return;
    InvokeDamage(projectile->_damage, angle, projectile->_weapon, 0, -1.0f, -1.0f);
}

// Only announces the hit; health changes in Damage, once RecieveWorldEvent has read the event. It
// doesn't ask JudgedHere, so callers that handle a hit must do that first, while the host's
// burning and freezing ticks go out whoever owns the weapon. The order of the writes is also
// relied on by ClientDamage in zombie_classes.cpp.
void TZombie::InvokeDamage(float amount, float angle, const std::shared_ptr<TWeapon>& weapon, int headshot, float x,
                           float y)
{
    if (_dead == 1 || !weapon) return;
    const TEventWeaponBytes bytes = EventWeaponBytes(*weapon);
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_DAMAGE, SharedZombie());
    TStream& out = *event->Stream;
    out.WriteFloat(amount);
    out.WriteFloat(angle);
    out.WriteByte(static_cast<uint8_t>(headshot));
    out.WriteByte(bytes.Weapon);
    out.WriteByte(bytes.Modifier);
    out.WriteFloat(x);
    out.WriteFloat(y);
    out.WriteByte(bytes.Owner);
    event->ProcessAndSend();
}

void TZombie::InvokeKill(float angle, const std::shared_ptr<TWeapon>& weapon, int flag)
{
    if (_dead == 1 || !weapon) return;
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_KILL, SharedZombie());
    event->Stream->WriteFloat(angle);
    event->Stream->WriteByte(static_cast<uint8_t>(flag));
    WriteEventWeapon(*event->Stream, *weapon);
    event->ProcessAndSend();
    // Later hits on the host are ignored.
    if (IsHost()) _dead = 1;
}

void TZombie::InvokeDecapitate(float angle, const std::shared_ptr<TWeapon>& weapon)
{
    if (_decapitated == 1 || !weapon || !IsHost()) return;
    SendAngleAndWeapon(*this, WORLD_EVENT_ID_DECAPITATE, angle, *weapon);
}

// Several calls may get through before the first event is applied; Ignite then drops the later
// ones by the same flag. InvokeFreeze and Freeze work alike.
void TZombie::InvokeIgnite(float angle, const std::shared_ptr<TWeapon>& weapon)
{
    if (_ignited == 1 || !weapon) return;
    SendAngleAndWeapon(*this, WORLD_EVENT_ID_IGNITE, angle, *weapon);
}

void TZombie::InvokeFreeze(float angle, const std::shared_ptr<TWeapon>& weapon)
{
    if (_frozen == 1 || !weapon) return;
    SendAngleAndWeapon(*this, WORLD_EVENT_ID_FREEZE, angle, *weapon);
}

void TZombie::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    // Treats the IDs from damage to freeze as one unbroken range; the base class gets the others.
    // A new ID inside this range needs its own case below, or it would be applied as a freeze.
    if (event->ID < WORLD_EVENT_ID_DAMAGE || event->ID > WORLD_EVENT_ID_FREEZE) {
        TNetworkEntity::RecieveWorldEvent(event);
        return;
    }
    TStream& in = *event->Stream;
    if (event->ID == WORLD_EVENT_ID_DAMAGE) {
        const float amount = in.ReadFloat();
        const float angle = in.ReadFloat();
        const int headshot = in.ReadByte();
        TEventWeaponBytes bytes;
        bytes.Weapon = in.ReadByte();
        bytes.Modifier = in.ReadByte();
        const float x = in.ReadFloat();
        const float y = in.ReadFloat();
        bytes.Owner = in.ReadByte();
        // A weapon nobody has loaded changes nothing; neither do numbers that are not finite.
        const auto weapon = RebuildEventWeapon(bytes);
        if (weapon && std::isfinite(amount) && std::isfinite(angle)) Damage(amount, angle, weapon, headshot, x, y);
        return;
    }
    // The other four events share one layout: angle, a flag byte for a kill alone, then the
    // weapon. Reading the flag for another event would shift the weapon bytes by one.
    const float angle = in.ReadFloat();
    const int flag = event->ID == WORLD_EVENT_ID_KILL ? in.ReadByte() : 0;
    const auto weapon = RebuildEventWeapon(ReadEventWeaponBytes(in));
    if (!weapon || !std::isfinite(angle)) return;
    // The fraction is cut towards zero: 12.9 becomes 12, and the -1 used for no direction stays
    // -1.
    const int wholeAngle = static_cast<int>(angle);
    switch (event->ID) {
    case WORLD_EVENT_ID_KILL: Kill(wholeAngle, weapon, flag); break;
    case WORLD_EVENT_ID_DECAPITATE: Decapitate(wholeAngle, weapon); break;
    case WORLD_EVENT_ID_IGNITE: Ignite(wholeAngle, weapon); break;
    default: Freeze(wholeAngle, weapon); break;
    }
}

void TZombie::Damage(float amount, float angle, const std::shared_ptr<TWeapon>& weapon, int headshot, float x, float y)
{
    // A beheaded zombie takes no more hits here; UpdateAOEDamage kills it when its bleed-out time
    // has passed.
    if (_decapitated == 1 || _dead == 1 || !weapon) return;
    if (!IsHost()) {
        // Every client that applies the hit rolls for itself. A chance of 0 never ignites.
        const int32_t igniteChance = weapon->Settings_Ignite_Chance;
        // Chance is tested against 0 because a roll of 0 would satisfy the comparison even then.
        // Ice below needs no roll: any ice hit freezes a zombie that isn't frozen yet.
        if (DamageTypeIs(*weapon, "fire") && igniteChance > 0 && Rand(0, 100) <= igniteChance && _ignited == 0)
            InvokeIgnite(angle, weapon);
        if (DamageTypeIs(*weapon, "ice") && _frozen == 0) InvokeFreeze(angle, weapon);
    }
    // On the host a beheading replaces the loss of health. Clients never take this branch, so they
    // subtract the amount from their own copy even for a hit that beheads.
    if (IsHost() && headshot == 1 && Rand(0, 100) < weapon->Settings_Decapitate_Chance) {
        InvokeDecapitate(angle, weapon);
    } else {
        // The clamp is for the log only: 10 health less 25 is logged as 0, while _health becomes
        // -15.
        if (IsHost())
            Log("Damaged Zombie(id:" + std::to_string(UniqueID) + ") with " + weapon->Settings_Name + ", by " +
                FloatToText(amount) + " taking health To " + FloatToText(std::max(0.0f, _health - amount)));
        _health -= amount;
        // The host kills on its own damage; a client reports a kill only for a hit it judged,
        // since the host takes a kill only from the weapon's owner.
        if (_health <= 0 && (IsHost() || JudgedHere(*weapon))) InvokeKill(angle, weapon, headshot);
    }
    // Told of every applied hit, including one that beheaded or killed the zombie.
    if (TGameState* state = CurrentGameState()) state->OnZombieDamaged(weapon, SharedZombie(), headshot, amount);
    if (!IsHost()) ApplyClientDamageEffects(amount, weapon);
}

void TZombie::Kill(int angle, const std::shared_ptr<TWeapon>& weapon, int flag)
{
    // On the host _dead may already be 1, set by InvokeKill, so it can only stop clients here.
    // _onZombieKilledTriggered stops a second kill event on either side.
    if ((!IsHost() && _dead == 1) || !weapon || _onZombieKilledTriggered == 1) return;
    TGameState* state = CurrentGameState();
    // Without a game state nothing is marked, so a later kill event can still take effect.
    if (!state) return;
    // Keeps the zombie alive until the end, whatever the hooks and disposal drop.
    const auto self = SharedZombie();
    state->OnZombieKilled(weapon, self, flag);
    _onZombieKilledTriggered = 1;
    if (IsHost()) {
        // Coins come from the host alone, and once per zombie, scattered over its bounding box.
        if (_spawnedCoins == 0) {
            CreateCoinSplash(X + static_cast<float>(BoundingBoxX), Y + static_cast<float>(BoundingBoxY),
                             static_cast<float>(BoundingBoxWidth), static_cast<float>(BoundingBoxHeight), LayerIndex,
                             Rand(min_coins, max_coins), -1.0f, 0);
            _spawnedCoins = 1;
        }
        // Every machine disposes of its own copy on this event.
        _broadcastDispose = 0;
        Dispose();
        Log("Killed zombie(id:" + std::to_string(UniqueID) + ")");
    } else {
        // Must come before disposal, as the effects read the zombie's position, image and wound
        // flags.
        ApplyClientKillEffects(angle, weapon);
        Dispose();
    }
    _dead = 1;
}

void TZombie::Decapitate(int angle, const std::shared_ptr<TWeapon>& weapon)
{
    if (_decapitated == 1 || !weapon) return;
    if (IsHost())
        Log("Decapitated zombie(id:" + std::to_string(UniqueID) + ")");
    else
        ApplyClientDecapitateEffects(angle);
    const int64_t now = MilliSecs();
    // Kept so that the later death by bleeding is credited to the weapon that took the head.
    _decapitationWeapon = weapon;
    _decapitated = 1;
    _decapitateBleedOutTimer = now + DECAPITATE_BLEED_TIMER;
    _lastMoveRequest = now - 10000;  // the first wander step is due at once
}

void TZombie::Ignite(int angle, const std::shared_ptr<TWeapon>& weapon)
{
    if (_ignited == 1 || !weapon) return;
    // The hook runs before the flag is set, so it still sees a zombie that isn't burning.
    if (TGameState* state = CurrentGameState()) state->OnZombieIgnited(weapon, SharedZombie());
    if (IsHost())
        Log("Ignited zombie(id:" + std::to_string(UniqueID) + ")");
    else
        ShowStatusNotice(_igniteScore);
    const int64_t now = MilliSecs();
    _ignited = 1;
    // A deadline, so the first burning damage comes a full interval after ignition, not at once.
    _ignitedScoreTimer = now + IGNITE_SCORE_INTERVAL;
    _lastMoveRequest = now - 10000;
    _ignitedWeapon = weapon;
}

void TZombie::Freeze(int angle, const std::shared_ptr<TWeapon>& weapon)
{
    if (_frozen == 1 || !weapon) return;
    if (TGameState* state = CurrentGameState()) state->OnZombieFrozen(weapon, SharedZombie());
    if (IsHost()) {
        Log("Frozen zombie(id:" + std::to_string(UniqueID) + ")");
    } else {
        ShowStatusNotice(_freezeScore);
        if (weapon->Sounds_Freeze) PlaySound(weapon->Sounds_Freeze, 128, 400);
    }
    const int64_t now = MilliSecs();
    _frozen = 1;
    _frozenScoreTimer = now + FROZEN_SCORE_INTERVAL;
    // Unlike _frozenScoreTimer, this holds the start of the freeze, not a deadline;
    // UpdateAOEDamage measures the elapsed time from it. The sound flag is reset so that each new
    // freeze can announce its own thaw.
    _frozenTimer = now;
    _playedUnfreezeSound = 0;
    _frozenWeapon = weapon;
}

// Host and clients share this method but not its work: the host deals damage and kills, while
// clients show gore, flames and sounds. Thawing is done by each machine for itself.
void TZombie::UpdateAOEDamage()
{
    // Only a zombie under an effect looks at the clock; nothing before the effects' steps can
    // put it under one.
    const bool affected = _decapitated == 1 || (_ignited == 1 && _ignitedWeapon) || (_frozen == 1 && _frozenWeapon);
    const int64_t now = affected ? MilliSecs() : 0;
    const bool host = IsHost();
    if (_decapitated == 1) {
        if (host && _decapitateBleedOutTimer < now) {
            // Passes 1 as the flag, as a fatal headshot does in Damage. The return keeps burning
            // and freezing from acting on a zombie just killed.
            InvokeKill(-1.0f, _decapitationWeapon, 1);
            return;
        }
        if (!host && now - _decapitateGoreTimer > DECAPITATE_GORE_INTERVAL) {
            _decapitateGoreTimer = now;
            SpawnBleeding();
        }
    }
    if (_ignited == 1 && _ignitedWeapon) {
        if (host && _ignitedScoreTimer < now) {
            // Counted from now, not from the missed deadline, so delays aren't caught up. With an
            // interval of 500, a tick due at 1000 but run at 1030 is followed by one due at 1530.
            _ignitedScoreTimer = now + IGNITE_SCORE_INTERVAL;
            InvokeDamage(_ignitedWeapon->Settings_Aoe_Damage, -1.0f, _ignitedWeapon, 0, -1.0f, -1.0f);
        }
        if (!host && Rand(0, 2) == 0) SpawnFlame();
    }
    if (_frozen == 1 && _frozenWeapon) {
        const int64_t elapsed = now - _frozenTimer;
        const int32_t duration = _frozenWeapon->Settings_Freeze_Duration;
        if (host && _frozenScoreTimer < now) {
            _frozenScoreTimer = now + FROZEN_SCORE_INTERVAL;
            InvokeDamage(_frozenWeapon->Settings_Aoe_Damage, -1.0f, _frozenWeapon, 0, -1.0f, -1.0f);
        }
        // The sound leads the thaw. With a duration of 5000 and a FROZEN_GROW_INTERVAL of 1000, it
        // plays once after 4000 and the zombie thaws after 5000.
        if (!host && _playedUnfreezeSound == 0 && elapsed > duration - FROZEN_GROW_INTERVAL) {
            if (_frozenWeapon->Sounds_Unfreeze) PlaySound(_frozenWeapon->Sounds_Unfreeze, 128, 400);
            _playedUnfreezeSound = 1;
        }
        // No event is sent: each machine ends the freeze by its own clock.
        if (elapsed > duration) _frozen = 0;
    }
    // Takes health directly, without a damage event, so no hooks or hit effects run; clients get
    // the new value through _health in the snapshot. If both weapons bring it to 0 or less, the
    // second InvokeKill finds _dead set and does nothing.
    if (host && _aoeWeaponLastFrame) {
        for (const auto& weapon : {_ignitedWeapon, _frozenWeapon}) {
            if (!weapon) continue;
            _health -= weapon->Settings_Aoe_Damage;
            if (_health <= 0) InvokeKill(-1.0f, weapon, 0);
        }
    }
}
