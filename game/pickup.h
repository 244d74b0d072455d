#pragma once
// The base of every map object that gives a player something. A floor pickup is taken by
// walking over it; a mounted one stays put and is bought with the interact key. The host
// alone decides every taking, despawn and respawn and tells all machines (world events 1, 2
// and 3); each machine then hands the content over (GivePickup). A taken pickup comes back
// after its interval once no player sees its spot. The host rolls each pickup's spawn chance
// when the map loads.
#include "game/interactive_entity.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TPlayer;
class TSound;

class TPickupSnapshot : public TInteractiveEntitySnapshot {
public:
    int32_t _active = 0;
    int32_t _isSpawned = 0;
    // The record's own Visible; the base record's one travels as well.
    int32_t Visible = 0;
};

class TPickup : public TInteractiveEntity {
public:
    static constexpr int32_t WORLD_EVENT_ID_PICKUP = 1;
    static constexpr int32_t WORLD_EVENT_ID_RESPAWN = 2;
    static constexpr int32_t WORLD_EVENT_ID_DESPAWN = 3;
    // The distance parameters of every pickup sound.
    static constexpr float SOUND_MIN_DISTANCE = 128, SOUND_MAX_DISTANCE = 400;

    int32_t EditorEnabled = 0;
    std::string EditorName = "Pickup";
    int32_t _respawnInterval = 60000;
    int32_t _instantRespawn = 0;
    int32_t _spawnChance = 0;
    int32_t _mounted = 1;
    int32_t _canRespawn = 1;
    int64_t _spawnTimer;
    int32_t _isSpawned = 1;
    int32_t _touchingLastFrame = 0;  // one flag for all players
    int32_t _moveDirection = 0;      // bobbing: 0 up, 1 down
    float _moveVelocity = 0.25f;
    int32_t _moveAmount = 0;
    int32_t _maxMoveAmount = 40;
    float _originalX = 0, _originalY = 0;
    int32_t _active = 1;
    std::weak_ptr<TPlayer> _pickedUpByPlayer;
    // Players who must step off before they may take it.
    std::vector<std::weak_ptr<TPlayer>> _collisionList;

    TPickup();

    // Host: event 1 naming the taker, so that every machine runs Pickup.
    virtual void InvokePickup(const std::shared_ptr<TPlayer>& player);
    // The host despawns it (unless instant or mounted) and every machine hands the content
    // over. False when the host finds it not spawned: nothing is given.
    virtual bool Pickup(const std::shared_ptr<TPlayer>& player);
    virtual int CanPlayerPickup(const std::shared_ptr<TPlayer>& player) { return 1; }
    // How much the movement bot wants it.
    virtual float DoesPlayerWant(const std::shared_ptr<TPlayer>& player) { return 1.0f; }
    virtual void GivePickup(const std::shared_ptr<TPlayer>& player) {}
    virtual void InvokeDespawn();
    virtual void Despawn();
    // Host: event 2 with the current position.
    virtual void InvokeRespawn();
    virtual void Respawn(float x, float y);

    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    // The content first; the price only when something was given.
    void Interact(const std::shared_ptr<TPlayer>& player) override;

    // Own fields before the interactive record: interval, instant, spawned, chance, active,
    // mounted.
    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Update() override;
    void Render() override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;

    // Whether a spawn roll of 0 to 100 keeps a pickup of that chance (0: always).
    static bool SpawnRollKeeps(int32_t roll, int32_t chance);
    // Whether the two collision boxes overlap (touching edges do not).
    bool Touches(const TEntity& player) const;
    bool InCollisionList(const TPlayer& player) const;
    void AddToCollisionList(const std::shared_ptr<TPlayer>& player);
    // Moves the rest position (and the pickup) there; bobbing starts again.
    void PlaceAt(float x, float y);
    std::shared_ptr<TPlayer> Holder() const { return _pickedUpByPlayer.lock(); }

protected:
    // The class's image and sound, loaded once per class; the image sets the collision box.
    void UseMedia(const std::string& imageFile, const std::string& soundFile);
    // Client: the pickup sound, when the player is this machine's own avatar.
    void PlayPickupSoundFor(const TPlayer& player);

    std::shared_ptr<TSound> _pickupSound;

private:
    void TouchTest();
    void RespawnWhenUnseen();
    void ForgetPlayersOffTheBox();
    void Bob();
};

// Registers TPickup and its snapshot, every pickup class and their world-event rows.
void RegisterPickupClasses();
// Fills the pickup entries of the gameplay services (respawn and spawned for scripts, the
// holder of a carried pickup, the return of a leaving holder's pickups).
void WirePickupServices();
