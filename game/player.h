#pragma once
// The avatar of one participant, on the host and on every client at once. Its owning client
// moves it and judges hits on it; the host keeps its health and armour and sends them in
// snapshots; every discrete change (firing, weapons, damage, kill, gifts) is a world event
// that every machine applies (player_events.cpp). Movement and input are in
// player_movement.cpp, weapons in player_weapons.cpp, damage and death in player_damage.cpp,
// drawing in player_render.cpp.
// Every live player is in PlayerList; the starting weapon names are the class's own, set by
// scripts and put back by every game-mode reset.
#include "game/network_entity.h"
#include "net/network_entity_snapshot.h"
#include "platform/object_list.h"

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

class TAnimation;
class TAudioChannel;
class TBuff;
class TImage;
class TNetworkClient;
class TPacket;
class TWeapon;
struct TRankPerks;

class TPlayerSnapshot : public TNetworkEntitySnapshot {
public:
    float X = 0, Y = 0;
    float _health = 0, _armour = 0;
    uint8_t LayerIndex = 0;
    uint8_t _direction = 0;
    uint8_t _readingMessageBox = 0, _typingMessage = 0, _reloading = 0, _placingGrenade = 0;
};

class TPlayer : public TNetworkEntity {
public:
    static constexpr int32_t OVERLAY_HALO = 0;
    static constexpr int32_t STATE_WALKING = 1;
    static constexpr float WALKING_SPEED = 1.0f;
    static constexpr float MAX_HEALTH_SPEED_LOSS = 0.3f;
    static constexpr float HEALTH_SPEED_LOSS_THRESHOLD = 0.5f;
    static constexpr int32_t MOVE_UPDATE_INTERVAL = 200;
    static constexpr int32_t WEAPON_SLOT_COUNT = 6;
    static constexpr int32_t OBJECTIVE_FLASH_DURATION = 500;
    static constexpr int32_t MESSAGE_SHOW_DURATION = 10000;
    static constexpr float JUMP_DURATION_PER_PIXEL = 8.0f;
    static constexpr int32_t JUMP_DELAY = 350;
    // The slot that holds grenades and placeables: a first press only shows where it goes.
    static constexpr int32_t PLACING_SLOT = 5;
    // F12 toggles a developer's aimbot.
    static constexpr int AIMBOT_KEY_CODE = 123;

    static constexpr int32_t WORLD_EVENT_ID_START_FIRE = 1;
    static constexpr int32_t WORLD_EVENT_ID_STOP_FIRE = 2;
    static constexpr int32_t WORLD_EVENT_ID_CHANGE_WEAPON = 3;
    static constexpr int32_t WORLD_EVENT_ID_CHANGE_WEAPON_MODIFIER = 4;
    static constexpr int32_t WORLD_EVENT_ID_DROP_WEAPON = 5;
    static constexpr int32_t WORLD_EVENT_ID_DAMAGE = 6;
    static constexpr int32_t WORLD_EVENT_ID_GIVE_HEALTH = 7;
    static constexpr int32_t WORLD_EVENT_ID_KILL = 8;
    static constexpr int32_t WORLD_EVENT_ID_CHANGE_AMMO = 9;
    static constexpr int32_t WORLD_EVENT_ID_CHANGE_WEAPON_SLOT = 10;
    static constexpr int32_t WORLD_EVENT_ID_FIRE_WEAPON_SLOT = 11;
    static constexpr int32_t WORLD_EVENT_ID_FORCE_FIRE = 12;
    static constexpr int32_t WORLD_EVENT_ID_JUMP = 13;
    static constexpr int32_t WORLD_EVENT_ID_GIVE_BUFF = 14;
    static constexpr int32_t WORLD_EVENT_ID_GIVE_ARMOUR = 15;
    // The owner byte of a weapon without owner in events 6 and 8.
    static constexpr uint8_t NO_OWNER_ID = 254;

    static std::string StartingWeaponName;          // "Pistol"
    static std::string StartingWeaponModifierName;  // ""

    using TWeaponSlots = std::array<std::shared_ptr<TWeapon>, WEAPON_SLOT_COUNT>;
    using TSlotCounts = std::array<int32_t, WEAPON_SLOT_COUNT>;
    using TDirectionAnimations = std::array<std::shared_ptr<TAnimation>, 8>;

    int32_t _dieScore = -1000;
    int32_t _underOutsideContol = 0;
    int64_t _spawnTimer = 0;
    int32_t _spawnFrame = 0;
    std::shared_ptr<TImage> _headImage, _legsImage, _gibsImage;
    TDirectionAnimations _headImage_WeaponWalkAnimations, _headImage_WeaponFireAnimations, _legsImage_WalkAnimations;
    int32_t _state = STATE_WALKING;
    int32_t _direction = 3;
    std::shared_ptr<TAnimation> _headAnimation, _legsAnimation;
    int32_t _headAnimationImportant = 0, _legsAnimationImportant = 0;
    int32_t _headFrame = 0, _legsFrame = 0;
    float _lastFrameX = 0, _lastFrameY = 0;
    int32_t _idleFrameCount = 0;
    float _maxHealth = 100, _health = 100, _maxArmour = 100, _armour = 100;
    std::shared_ptr<TWeapon> _currentWeapon;
    std::shared_ptr<TWeapon> _activeWeapon;
    int32_t _firingLastFrame = 0, _altFiringLastFrame = 0;
    int64_t _fireIntervalTimer = 0;
    std::shared_ptr<TAudioChannel> _firingChannel;
    int32_t _muzzleFlashDuration = 0;
    float _muzzleFlashScale = 0;
    int64_t _muzzleFlashTimer = 0;
    int64_t _reloadTimer = 0;
    int32_t _reloading = 0;
    int32_t _firing = 0;
    int32_t _dead = 0;  // 1 once killed
    TWeaponSlots _oldWeaponSlots, _oldWeaponModifiersSlots;
    TSlotCounts _oldWeaponAmmoSlots{}, _oldWeaponReloadCounter{};
    TWeaponSlots _weaponSlots, _weaponModifiersSlots;
    TSlotCounts _weaponAmmoSlots{}, _weaponReloadCounter{};
    int32_t _activeWeaponSlot = 0;
    int32_t _placingGrenade = 0;
    int32_t _grenadeWeaponPlaceable = 0;
    std::shared_ptr<TObject> _weaponMetaData, _oldWeaponMetaData;
    int32_t _reloadingState = 0, _reloadingStateOld = 0;
    int32_t _aimbotEnabled = 0, _aimbotFiring = 0;
    std::weak_ptr<TEntity> _aimbotTarget;
    int32_t _moveBotUp = 0, _moveBotDown = 0, _moveBotLeft = 0, _moveBotRight = 0;
    std::optional<TTilePath> _moveBotPath;
    int32_t _moveBotPathIndex = 0, _moveBotHeadingForPickup = 0;
    float _moveBotPathDist = 0;
    int32_t _leftDown = 0, _rightDown = 0, _upDown = 0, _downDown = 0;
    int32_t _fireDown = 0, _altFireDown = 0, _interactDown = 0, _strafeDown = 0;
    // Host: the object this player's press of interact went to, once the press found one it
    // would use; kept until the key is let go, also when that object cannot take the press again
    // or has gone, so one press never passes on to another object (game/interact_press.h).
    std::optional<std::weak_ptr<TEntity>> _interactPressTarget;
    int64_t _timeSinceLastInputSend = 0;
    int32_t _readingMessageBox = 0, _typingMessage = 0;
    int32_t _readingMessageBoxOld = 0, _typingMessageOld = 0;
    std::string _lastMessageText;
    int32_t _lastMessageAction = 0;
    int64_t _lastMessageTimer = 0;
    std::shared_ptr<TBuff> _buff;
    float _buffDamageModifier = 1;
    int32_t _buffUnlimitedAmmo = 0;
    float _buffStrengthModifier = 1;
    float _buffSpeedModifier = 1;
    int32_t _buffInfiniteHealth = 0;
    std::shared_ptr<TWeapon> _buffWeaponModifier;
    float _buffMaxHealthModifier = 1;
    int32_t _playedSpawnSound = 0;
    float _jumpDuration = 0;
    float _jumpStartX = 0, _jumpStartY = 0, _jumpEndX = 0, _jumpEndY = 0;
    int32_t _jumping = 0;
    int64_t _jumpingTimer = 0;
    float _jumpDelta = 0;
    int64_t _jumpDelayTimer = 0;
    int32_t _jumpCollisionThisFrame = 0;
    float JUMP_SHADOW_SCALE = 0.3f;

    TPlayer();

    // Data, records and packets (player.cpp).
    void Initialize() override;
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void SaveState(TStream& stream) const override;
    void LoadState(TStream& stream) override;
    void Dispose() override;
    // Host: packet 14 (inputs, position, facing) or 15 (status flags) from the owner. A
    // position that is not finite or puts the collision box off the map, or a facing above
    // 7, drops the packet.
    void ApplyInputPacket(TStream& in);
    void ApplyStatePacket(TStream& in);
    virtual void RequestMovement(float x, float y, int32_t layer);
    virtual void TeleportTo(float x, float y, int32_t layer, int32_t direction, int32_t ignored);
    virtual void OnMapChanged() {}
    // The owning participant, or null.
    std::shared_ptr<TNetworkClient> Owner() const;
    // The owner's rank factors (1.0 without a profile).
    TRankPerks OwnerPerks() const;
    // This machine's own avatar (a client whose local participant owns it; never the host).
    bool IsOwnAvatar() const;

    // Movement and input (player_movement.cpp).
    void Update() override;
    virtual float GetSpeed();
    virtual void MoveBasedOnDelta(float delta);
    int CanMoveTo(float x, float y) override;
    virtual void Jump(float startX, float startY, float endX, float endY);
    // The first free point beyond the ledge ahead; false when there is none before the map's edge.
    virtual bool CalculateJump(float& endX, float& endY);
    virtual void UpdateJumping();
    virtual void UpdateAimbot();
    virtual void UpdateMovementBot();
    virtual void PlayHeadAnimation(const std::shared_ptr<TAnimation>& animation, int32_t important);
    virtual void StopHeadAnimation();
    virtual void RestartHeadAnimation();
    virtual void PlayLegsAnimation(const std::shared_ptr<TAnimation>& animation, int32_t important);
    virtual void StopLegsAnimation();
    virtual void RestartLegsAnimation();
    // Packet 14 with the current inputs; packet 15 with the status flags.
    void SendInputPacket();
    void SendStatePacket();

    // Weapons (player_weapons.cpp).
    virtual void InvokeChangeWeapon(const std::string& name, int32_t keepOld);
    virtual void ChangeWeapon(const std::string& name, int32_t keepOld);
    virtual void InvokeChangeWeaponModifier(const std::string& name);
    virtual void ChangeWeaponModifier(const std::string& name, int32_t slot);
    virtual void InvokeChangeWeaponSlot(int32_t slot);
    virtual void ChangeWeaponSlot(int32_t slot);
    virtual void CycleWeapon(int32_t step);
    virtual void InvokeChangeAmmo(int32_t ammo);
    virtual void ChangeAmmo(int32_t ammo, int32_t slot);
    virtual void InvokeStartFiring();
    virtual void InvokeStopFiring();
    virtual void StopFiring();
    virtual int CanFire();
    virtual void InvokeForceFire(int32_t flag);
    virtual void FireWeapon();
    virtual void InvokeFireWeaponSlot(int32_t slot, int32_t alt);
    virtual void FireWeaponSlot(int32_t slot, int32_t alt);
    virtual void StartAltFireWeapon();
    virtual void AltFireWeapon();
    virtual void InvokeEmptyWeaponChange();
    virtual void InvokeDropWeapon(int32_t slot);
    virtual void DropWeapon(int32_t slot);
    virtual void BuildActiveWeapon();
    virtual int32_t GetAmmoForWeapon(const TWeapon& weapon) const;
    virtual int32_t GetAmmoForWeaponModifier(const TWeapon& modifier) const;
    // The own avatar's fire, stop-fire and alt-fire inputs of one update.
    void ApplyFireInput(int32_t fire, int32_t altFire);

    // Damage, death and gifts (player_damage.cpp).
    void HitByProjectile(const std::shared_ptr<TProjectile>& projectile, float x, float y) override;
    void HitByAOE(const std::shared_ptr<TWeapon>& weapon, float damage, float angle) override;
    void HitByExplosion(const std::shared_ptr<TProjectile>& projectile, float angle) override;
    void HitByExplosionDamage(float damage, float angle, const std::shared_ptr<TWeapon>& weapon) override;
    void SlashedByZombie(float damage, const std::shared_ptr<TEntity>& zombie) override;
    virtual void InvokeDamage(float amount, const std::shared_ptr<TEntity>& zombie,
                              const std::shared_ptr<TWeapon>& weapon, float x, float y);
    virtual void Damage(float amount, const std::shared_ptr<TEntity>& zombie, const std::shared_ptr<TWeapon>& weapon,
                        float x, float y);
    virtual void ReduceHealth(float amount, const std::shared_ptr<TWeapon>& weapon,
                              const std::shared_ptr<TEntity>& zombie);
    virtual void InvokeGiveBuff(const std::shared_ptr<TBuff>& buff);
    virtual void GiveBuff(const std::shared_ptr<TBuff>& buff);
    virtual void InvokeGiveHealth(float amount);
    virtual void GiveHealth(float amount);
    virtual void InvokeGiveArmour(float amount);
    virtual void GiveArmour(float amount);
    virtual void InvokeKill(const std::shared_ptr<TWeapon>& weapon, const std::shared_ptr<TEntity>& zombie);
    virtual void Kill(float angle, const std::shared_ptr<TWeapon>& weapon, const std::shared_ptr<TEntity>& zombie);
    virtual void SpawnGib(const std::shared_ptr<TProjectile>& projectile);

    // World events (player_events.cpp).
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;

    // Drawing (player_render.cpp).
    virtual void UpdateSpawnEffect();
    void Render() override;
    void RenderHUD() override;
    void RenderLighting() override;
    // The cosmetic items of the owner's loadout slots (or each slot's default), tinted.
    void RenderOverlays();
    // The text of the speech bubble (typing, reading, reloading, then the chat line or the name).
    std::string BubbleText() const;

private:
    // Loads the avatar images of the owner's number and the legs' walk animations.
    void ChooseAvatarImages();
    // Joins PlayerList and the hit targets once.
    void JoinPlayerLists();
    // Puts the starting weapon back into its slot when that slot is empty.
    void RestoreStartingWeapon();
    // The reload of the weapon begins: it lasts, and on clients its sound plays, at the owner's
    // reload speed.
    void StartReload(const TWeapon& weapon, int64_t now);
public:
    // The facing's angle plus 180: where shots leave.
    float ShotAngle() const;
    // The facing as an index of the eight directions; a facing above 7 from a peer counts as south.
    int32_t SafeDirection() const;

private:
    // A record from a peer has been read into this instance.
    bool _recordLoaded = false;
};

extern TObjectList<TPlayer> PlayerList;

// The participant's avatar as a player, or null.
std::shared_ptr<TPlayer> AvatarOf(const TNetworkClient* participant);
// Registers TPlayer, TPlayerSnapshot, the buffs and the player's world-event rows.
void RegisterPlayerClasses();
// Fills the player's entries of the lower layers' services (player_wiring.cpp).
void WirePlayerServices();
// The obituary line of a death (victim's name already escaped for drawing).
std::string ObituaryText(const std::string& victim, const std::shared_ptr<TWeapon>& weapon,
                         const std::shared_ptr<TEntity>& zombie, int32_t victimID);
// The rows of the send-authority table for the player's events (player_events.cpp).
void RegisterPlayerEventRules();
