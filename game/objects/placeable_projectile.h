#pragma once
// A charge a player puts on a wall with a placeable weapon, such as a laser trip mine. With a
// trip wire it grows a beam across the floor until the beam meets a wall, and explodes when a
// zombie (or, in a versus game, another player) crosses it. Any machine that sees the crossing
// announces it once (event 21); every machine then explodes the mine, which sets off others
// close by.
#include "game/network_entity.h"
#include "net/network_entity_snapshot.h"

#include <cstdint>
#include <memory>

class TWeapon;

class TPlaceableProjectileSnapshot : public TNetworkEntitySnapshot {};

class TPlaceableProjectile : public TNetworkEntity {
public:
    static constexpr float BEAM_LENGTH_INCREMENT = 6.0f;
    static constexpr int32_t WORLD_EVENT_ID_TRIPPED = 21;
    // The firer's id in the record for a weapon without owner.
    static constexpr uint8_t NO_OWNER_ID = 254;

    std::shared_ptr<TWeapon> _weapon;
    std::weak_ptr<TEntity> _firer;
    int32_t Direction = 0;
    int32_t _calculatingBeam = 1;
    int32_t _beamLength = 0;
    int32_t _initialBeamCollision = 0;
    int32_t _tripped = 0;
    float _damage = 0;

    TPlaceableProjectile();

    // Host: the straight direction of the angle and its frame.
    void Initialize() override;
    // The beam's start and end for a length (-1: the current one) from an offset along it.
    void GetBeamPosition(float& x1, float& y1, float& x2, float& y2, int length = -1, int offset = -1) const;
    void GetBeamBox(float& x, float& y, float& w, float& h) const;
    // Whether the mine's back edge at (x, y) touches a wall, or lies off the map.
    int IsColliding(float x, float y) const;
    // Steps back along the angle until the back edge is free (or the map ends).
    void MoveOutOfCollision();
    void InvokeOnTripped();
    void OnTripped();
    // The beam's colour by owning participant; red for none.
    static void BeamColour(int32_t clientID, int& red, int& green, int& blue);

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    void Render() override;
    void Update() override;
    void RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event) override;

private:
    bool HasTripWire() const;
    void GrowBeam();
    void TestTrip();
    void DamageAround(const std::shared_ptr<TWeapon>& weapon);
    void TripNeighbours(const std::shared_ptr<TWeapon>& weapon);
    void SpawnExplosion(const TWeapon& weapon);
    void RenderBeam();
    bool _missingWeaponLogged = false;
};

// The placeable's classes and event row, and the placeable weapon's placement entries.
void RegisterPlaceableClasses();
void WirePlaceableServices();
