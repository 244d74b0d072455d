/*
 * Implements the chamber that sells a dead team mate's return. Every update picks the participant
 * who has been dead longest, then derives price and prompt from the time since that death;
 * CanInteract and Interact later work on the candidate stored there. The price range is set by
 * Load and shared by all chambers, while InteractPrice is recomputed from it on each update. The
 * chamber's upper part is a separate decal that is moved along with it and disposed with it.
 */
#include "game/objects/spawn_chamber.h"

#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/host_role.h"
#include "game/objects/object_media.h"
#include "game/player.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/reflection.h"
#include "world/objects/decal.h"
#include "world/world_services.h"

#include <algorithm>

namespace {

const char* const CHAMBER_FOLDER = "pak::Bin\\Graphics\\Objects\\Spawn Chamber\\";

std::shared_ptr<TImage> ChamberImage(const char* name) { return SharedObjectImage(std::string(CHAMBER_FOLDER) + name); }

}  // namespace

TSpawnChamber::TSpawnChamber()
{
    SetSnapshotStateType(TypeIdOf<TSpawnChamberSnapshot>());
    Image = ChamberImage("Bottom.ini");
    SizeCollisionToImage(*this);
    InteractDescription = "Respawn Homies";
    InteractPrice = FullPrice;
    InteractDelay = 1000;
    InteractRadius = 45;
    InteractSound = SharedObjectSound("pak::Bin\\Audio\\SFX\\Objects\\Spawn Chamber\\buy.wav");
    DepthBias += 5.0f;
}

// Keeps the roof as a decal one layer above the chamber, so it can cover a player standing inside.
// Runs on every update, so a roof that was disposed elsewhere is made anew and a moved chamber
// takes it along.
void TSpawnChamber::FollowWithTopDecal()
{
    if (WorldServices().MapEditorRunning == 1) return;
    if (!_topDecal || _topDecal->Disposed) {
        _topDecal = NewEntity<TDecal>();
        _topDecal->Image = ChamberImage("Top.ini");
        _topDecal->CenterImage = 0;
        if (_topDecal->Image) {
            _topDecal->CollisionBoxWidth = _topDecal->Image->Width;
            _topDecal->CollisionBoxHeight = _topDecal->Image->Height;
        }
    }
    _topDecal->X = X;
    _topDecal->Y = Y;
    _topDecal->LayerIndex = LayerIndex + 1;
}

void TSpawnChamber::Load(TStream& stream)
{
    TInteractiveEntity::Load(stream);
    if (WorldServices().MapEditorRunning != 1) {
        // In the game only a strip 64 wide and 9 high, 28 below the chamber's top, is the
        // collision box; the editor keeps the box of the whole image from the constructor.
        IsSolid = 1;
        Collision = 0;
        CollisionBoxX = 0, CollisionBoxY = 28, CollisionBoxWidth = 64, CollisionBoxHeight = 9;
        FollowWithTopDecal();
    }
    // The loaded price has to be saved here, because Update overwrites InteractPrice. A loaded
    // 10000 gives a floor of 5000.
    FullPrice = InteractPrice;
    MinimumPrice = InteractPrice / 2;
}

void TSpawnChamber::Dispose()
{
    if (_topDecal) _topDecal->Dispose();
    _topDecal.reset();
    TInteractiveEntity::Dispose();
}

// Eligible from exactly 10000 ms after death, the same test Update uses for its prompt. The weak
// pointer is empty when nobody is dead or the participant is gone, and the answer is then no.
int TSpawnChamber::CanInteract(const std::shared_ptr<TPlayer>&)
{
    const auto dead = _lastDeadClient.lock();
    return dead && MilliSecs() - dead->_deadTimer > MINIMUM_DEAD_TIME - 1 ? 1 : 0;
}

void TSpawnChamber::Interact(const std::shared_ptr<TPlayer>& player)
{
    if (IsHost()) {
        // The candidate may have come back or left since the use was decided.
        const auto dead = _lastDeadClient.lock();
        const bool stillThere = dead && !dead->_player && CurrentNetwork().ClientList.Contains(dead.get());
        // Leaves before the base class's Interact, so a use that revives nobody goes no further on
        // the host.
        if (!stillThere) return;
        SpawnClient(*dead, TNetworkClient::FindByID(player->_clientID).get());
        Log("Player " + std::to_string(player->_clientID) + " used spawn machine " + std::to_string(UniqueID) +
                " to respawn players.",
            3);
    }
    TInteractiveEntity::Interact(player);
}

void TSpawnChamber::SpawnClient(TNetworkClient& deadClient, TNetworkClient* spawner)
{
    // Works from the collision box, not the image: with the box set in Load, a chamber at (100,
    // 200) gives x = 100 + 32 - 38 = 94 and y = 200 + 37 - 39 = 198.
    const int32_t x = static_cast<int32_t>(X + static_cast<float>(CollisionBoxX) +
                                           static_cast<float>(CollisionBoxWidth) / 2.0f - 38.0f);
    const int32_t y = static_cast<int32_t>(Y + static_cast<float>(CollisionBoxY + CollisionBoxHeight) - 39.0f);
    deadClient.SpawnPlayer(x, y, LayerIndex, 3, spawner);
    if (!IsHost()) CreateSpawnEffect();
}

void TSpawnChamber::CreateSpawnEffect()
{
    auto puff = NewEntity<TDecal>();
    puff->Image = ChamberImage("Puff.ini");
    puff->X = X + 2;
    puff->Y = Y + 33;
    puff->LayerIndex = LayerIndex + 1;
    if (puff->Image) puff->_defaultAnimation = puff->Image->FindAnimation("begin");
    // Nothing keeps a pointer to the puff, so it has to remove itself once its animation ends.
    puff->_destroyOnAnimationEnd = 1;
}

void TSpawnChamber::Update()
{
    FollowWithTopDecal();
    std::shared_ptr<TNetworkClient> dead;
    for (const auto& client : CurrentNetwork().ClientList.ToVector()) {
        // The machine's own participant is passed over, so machines can arrive at different
        // candidates.
        if (client->_player || client->_isSelf != 0) continue;
        // The smallest _deadTimer is the earliest death; on a tie the one listed first stays.
        if (!dead || client->_deadTimer < dead->_deadTimer) dead = client;
    }
    _lastDeadClient = dead;
    InteractAppendPrice = 0;
    InteractPrice = FullPrice;
    InteractUnableText.clear();
    if (!dead) {
        InteractDescription = InteractUnableText = "Everyone is alive!";
    } else {
        const int64_t now = MilliSecs();
        // A free chamber must stay free: before eligibility the fallen amount is negative, and
        // without this test it would raise the price above 0.
        if (FullPrice != 0) {
            // With a full price of 10000, someone dead for 35 seconds has been eligible for 25, so
            // the price is 10000 - 2500 = 7500. The floor of 5000 is reached 60 seconds after
            // death.
            const double fallen = static_cast<double>(now - dead->_deadTimer - MINIMUM_DEAD_TIME) / 1000.0 *
                                  DECREASE_IN_PRICE_PER_SECOND;
            InteractPrice = static_cast<int32_t>(std::max<double>(MinimumPrice, FullPrice - fallen));
        }
        // Before eligibility the prompt counts down in whole seconds, rounded down: 3500 ms after
        // death it shows 6500 / 1000 = 6.
        if (now - dead->_deadTimer > MINIMUM_DEAD_TIME - 1) {
            InteractDescription = "Respawn " + dead->_username;
            InteractAppendPrice = 1;
        } else {
            // So spelled: players know the prompt this way.
            InteractDescription = InteractUnableText =
                dead->_username + " eligable for respawn in " +
                std::to_string((dead->_deadTimer - now + MINIMUM_DEAD_TIME) / 1000);
        }
    }
    // Comes last so that the base class works with this update's price and texts.
    TInteractiveEntity::Update();
}

void TSpawnChamber::Render()
{
    if (!Image) return;
    TGraphicsDevice& device = CurrentGraphics();
    ApplyDrawState();
    SetBlend(BlendMode);
    DrawImage(*Image, X, Y, Frame);
    device.SetScale(1, 1);
    device.SetRotation(0);
    device.SetAlpha(1);
    device.SetColor(255, 255, 255);
    SetBlend(ALPHABLEND);
}
