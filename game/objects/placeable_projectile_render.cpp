// How a placed charge and its beam are drawn, and its classes and placement entries.
#include "game/objects/placeable_projectile.h"

#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "net/send_authority.h"
#include "platform/graphics/graphics_device.h"
#include "platform/random.h"
#include "platform/reflection.h"
#include "world/weapons/placement_services.h"
#include "world/weapons/weapon.h"
#include "world/world_services.h"

#include <algorithm>

void TPlaceableProjectile::RenderBeam()
{
    if (!HasTripWire()) return;
    float x1, y1, x2, y2;
    GetBeamPosition(x1, y1, x2, y2);
    TGraphicsDevice& device = CurrentGraphics();
    int red, green, blue;
    BeamColour(_clientID, red, green, blue);
    device.SetColor(red, green, blue);
    // Two pixels wide: the line and its neighbour across the beam.
    const bool across = x1 == x2;
    // An upright beam has x1 == x2 and gets its second line one unit to the right; a level beam
    // gets it one unit lower.
    device.DrawLine(x1, y1, x2, y2, true);
    device.DrawLine(x1 + (across ? 1.0f : 0.0f), y1 + (across ? 0.0f : 1.0f), x2 + (across ? 1.0f : 0.0f),
                    y2 + (across ? 0.0f : 1.0f), true);
    // White sparkles along it: a gap, a dash, alternating.
    device.SetColor(255, 255, 255);
    // Fresh random gaps at each draw make the sparkles flicker. From offset 0, a random 9.4 gives
    // a gap of 9 + 1, so a dash of 1 runs from 10 to 11 and the next gap is counted from 12.
    for (int offset = 0; offset < _beamLength;) {
        offset += static_cast<int>(Rnd(5.0, 20.0)) + 1;
        if (offset >= _beamLength) break;
        // The second bound keeps the last dash from running past the beam's end.
        const int dash = std::min(static_cast<int>(Rnd(1, 2.0)), _beamLength - offset);
        float sx, sy, ex, ey;
        GetBeamPosition(sx, sy, ex, ey, dash, offset);
        device.DrawLine(sx, sy, ex, ey, true);
        offset += dash + 1;
    }
}

void TPlaceableProjectile::Render()
{
    if (!Image) return;
    ApplyDrawState();
    SetBlend(BlendMode);
    TGraphicsDevice& device = CurrentGraphics();
    device.SetRotation(0);
    // A beam pointing down is drawn after the picture and lies over it; in the other directions
    // the picture covers the beam's start.
    if (Direction != 0) RenderBeam();
    // RenderBeam leaves the drawing colour white, so the entity's own state is applied again
    // before its picture.
    ApplyDrawState();
    // Frame already shows the facing, so the angle must not turn the picture as well.
    device.SetRotation(0);
    // The editor centres the picture in the collision box: a box 32 wide and an image 16 wide
    // shift it by 8.
    if (WorldServices().MapEditorRunning == 1)
        Image->Draw(X + static_cast<float>(CollisionBoxWidth / 2 - Image->Width / 2),
                    Y + static_cast<float>(CollisionBoxHeight / 2 - Image->Height / 2), Frame);
    else
        Image->Draw(X, Y, Frame);
    if (Direction == 0) RenderBeam();
    ResetDrawState();
    SetBlend(ALPHABLEND);
}

void RegisterPlaceableClasses()
{
    RegisterType<TPlaceableProjectileSnapshot, TNetworkEntitySnapshot>("TPlaceableProjectileSnapshot");
    // The weapon and the firer are not among these fields; the record carries them as a name and
    // an id.
    RegisterType<TPlaceableProjectile, TNetworkEntity>("TPlaceableProjectile")
        .Field("Direction", &TPlaceableProjectile::Direction)
        .Field("_calculatingBeam", &TPlaceableProjectile::_calculatingBeam)
        .Field("_beamLength", &TPlaceableProjectile::_beamLength)
        .Field("_initialBeamCollision", &TPlaceableProjectile::_initialBeamCollision)
        .Field("_tripped", &TPlaceableProjectile::_tripped)
        .Field("_damage", &TPlaceableProjectile::_damage);
    // Any machine that sees the beam crossed may say so; the mine explodes once.
    AllowWorldEvent("TPlaceableProjectile", TPlaceableProjectile::WORLD_EVENT_ID_TRIPPED,
                    TWorldEventSender::AnyParticipant);
}

namespace {

TPlaceableProjectile* AsPlaceable(TEntity& entity) { return dynamic_cast<TPlaceableProjectile*>(&entity); }

}  // namespace

void WirePlaceableServices()
{
    TPlacementServices& placement = PlacementServices();
    // Only fills in the charge and announces nothing, so the caller can test it against walls and
    // move it before DeployPlaceable sends it out. Direction must come with the setup, because
    // IsColliding needs it before Initialize has run.
    placement.CreatePlaceable = [](const TPlaceableSetup& setup) -> Ref<TEntity> {
        auto placeable = NewEntity<TPlaceableProjectile>();
        placeable->Angle = setup.Angle;
        placeable->LayerIndex = setup.LayerIndex;
        placeable->Image = setup.Image;
        placeable->_firer = setup.Firer;
        placeable->_clientID = setup.ClientID;
        placeable->_weapon = setup.Weapon;
        placeable->Direction = setup.Direction;
        placeable->_damage = setup.Damage;
        return placeable;
    };
    placement.PlaceableIsColliding = [](TEntity& entity, float x, float y) {
        TPlaceableProjectile* placeable = AsPlaceable(entity);
        // An entity of another class answers 0, the same as a free place.
        return placeable ? placeable->IsColliding(x, y) : 0;
    };
    placement.MoveOutOfCollision = [](TEntity& entity) {
        if (TPlaceableProjectile* placeable = AsPlaceable(entity)) placeable->MoveOutOfCollision();
    };
    placement.DeployPlaceable = [](TEntity& entity) {
        TPlaceableProjectile* placeable = AsPlaceable(entity);
        if (!placeable) return;
        // The same picture with its handle at the centre as the clients load from the record,
        // so every machine puts the beam in the same place.
        if (placeable->Image && !placeable->Image->URL.empty())
            if (auto centred = LoadImage(placeable->Image->URL, -1)) {
                MidHandleImage(*centred);
                placeable->Image = centred;
            }
        // Initialize sets the Direction and Frame that belong to the record, so it has to run
        // before the clients are told to create their copies.
        placeable->Initialize();
        placeable->CreateOnClients(-1);
    };
}
