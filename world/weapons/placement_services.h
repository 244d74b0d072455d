#pragma once
// The turrets and wall charges that "turret" and "placeable" weapons put down are gameplay
// objects; the gameplay layer makes them through these hooks. Until it fills them in, such
// weapons place nothing and report that nothing fits.
#include "platform/object.h"

#include <functional>
#include <memory>

class TEntity;
class TImage;
class TWeapon;

// What the weapon tells a new turret.
struct TTurretSetup {
    int Controller = 0;  // the placing participant
    int Direction = 0;   // the placing player's facing
    int LayerIndex = 0;
    int ClientID = 0;
    Ref<TWeapon> FireWeapon;
    int PlacedByPlayer = 1;
};

// What the weapon tells a new wall charge.
struct TPlaceableSetup {
    float Angle = 0;
    int LayerIndex = 0;
    Ref<TImage> Image;
    Ref<TEntity> Firer;
    int ClientID = 0;
    Ref<TWeapon> Weapon;
    int Direction = 0;  // 0 n, 3 s, 6 e or 7 w
    float Damage = 0;
};

struct TPlacementServices {
    // The firer's facing direction (the firer of a turret weapon is a player).
    std::function<int(const TEntity& firer)> FacingOf;
    // A new turret, already in the entity list; its collision box is read for placement.
    std::function<Ref<TEntity>(const TTurretSetup&)> CreateTurret;
    // 1 when the turret placed at (x, y) would meet anything on its layer.
    std::function<int(TEntity& turret, float x, float y)> TurretIsColliding;
    // Server side of a deployed turret: initialise from the extra object, announce it.
    std::function<void(TEntity& turret, const Ref<TObject>& extra)> DeployTurret;
    // The turret class's image and the frame to preview for a client and direction.
    std::function<Ref<TImage>()> TurretImage;
    // A new wall charge, already in the entity list.
    std::function<Ref<TEntity>(const TPlaceableSetup&)> CreatePlaceable;
    // 1 when the charge's facing side at (x, y) touches a wall tile.
    std::function<int(TEntity& placeable, float x, float y)> PlaceableIsColliding;
    // Steps the charge back along its angle until it is out of the wall.
    std::function<void(TEntity& placeable)> MoveOutOfCollision;
    // Server side of a placed charge: its direction and frame, then announce it.
    std::function<void(TEntity& placeable)> DeployPlaceable;
};

TPlacementServices& PlacementServices();
