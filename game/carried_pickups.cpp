#include "game/carried_pickups.h"

#include "engine/graphics/image.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/player.h"
#include "platform/reflection.h"
#include "platform/stream.h"

#include <algorithm>

namespace {

constexpr int32_t CARRIED_PICKUP_PRICE = 5000;

// Carried pickups lie on the floor and stay away once taken.
void MakeCarried(TPickup& pickup, const char* description)
{
    pickup._canRespawn = 0;
    pickup._mounted = 0;
    pickup.InteractPrice = CARRIED_PICKUP_PRICE;
    pickup.InteractDescription = description;
}

bool IsKey(const TEntity& entity) { return dynamic_cast<const TKeyPickup*>(&entity) != nullptr; }
bool IsKeycard(const TEntity& entity) { return dynamic_cast<const TKeycardPickup*>(&entity) != nullptr; }

// Host: the player's carried pickup of that kind goes back to where the new one lies and
// may not be taken by the player until he steps off; the new one takes its place.
void DropHeldOfKind(TGameState& state, TPickup& taken, const std::shared_ptr<TPlayer>& player,
                    bool (*sameKind)(const TEntity&))
{
    const auto found = std::find_if(state._inventory.begin(), state._inventory.end(), [&](const Ref<TEntity>& held) {
        const auto* pickup = dynamic_cast<const TPickup*>(held.get());
        return pickup && sameKind(*held) && pickup->Holder() == player;
    });
    if (found == state._inventory.end()) return;
    const auto old = std::static_pointer_cast<TPickup>(*found);
    state.InventoryRemove(old);
    const float oldX = old->X, oldY = old->Y;
    old->PlaceAt(taken.X, taken.Y);
    old->_collisionList.clear();
    old->AddToCollisionList(player);
    old->InvokeRespawn();
    for (const auto& listed : taken._collisionList)
        if (const auto other = listed.lock(); other && !taken.Touches(*other)) old->AddToCollisionList(other);
    taken.PlaceAt(oldX, oldY);
}

// Every machine records the holder; the host puts the pickup into the inventory, after
// dropping the player's other one of the kind when only one may be carried. A client's
// inventory comes in the host's game-state blocks, which tell what is held, again after every
// change and to each joiner; the taking itself arrives once, and the achievements here hear
// of it then.
void Carry(TPickup& taken, const std::shared_ptr<TPlayer>& player, bool (*sameKind)(const TEntity&))
{
    taken._pickedUpByPlayer = player;
    TGameState* state = CurrentGameState();
    if (!state) return;
    const auto pickup = std::static_pointer_cast<TEntity>(taken.shared_from_this());
    if (!IsHost()) {
        state->InventoryAddTaken(pickup);
        return;
    }
    if (sameKind) DropHeldOfKind(*state, taken, player, sameKind);
    state->InventoryAdd(pickup, player);
}

}  // namespace

TKeyPickup::TKeyPickup()
{
    UseMedia("Key.ini", "key_pickup.wav");
    MakeCarried(*this, "Buy Key");
}

void TKeyPickup::GivePickup(const std::shared_ptr<TPlayer>& player)
{
    if (!IsHost()) PlayPickupSoundFor(*player);
    Carry(*this, player, IsKey);
}

TChestKeyPickup::TChestKeyPickup()
{
    const int32_t width = CollisionBoxWidth, height = CollisionBoxHeight;
    UseMedia("Chest_Key.ini", "key_pickup.wav");
    CollisionBoxWidth = width;
    CollisionBoxHeight = height;
}

TKeycardPickup::TKeycardPickup()
{
    UseMedia("cardkeys.ini", "keycard_pickup.wav");
    MakeCarried(*this, "Buy Keycard");
}

void TKeycardPickup::OnSet_Colour()
{
    const int32_t frames = Image ? Image->FrameCount : 0;
    Frame = std::clamp(_colour, 0, std::max(frames - 1, 0));
}

void TKeycardPickup::GivePickup(const std::shared_ptr<TPlayer>& player)
{
    if (!IsHost()) PlayPickupSoundFor(*player);
    Carry(*this, player, IsKeycard);
}

void TKeycardPickup::Save(TStream& stream) const
{
    stream.WriteByte(static_cast<uint8_t>(_colour));
    TPickup::Save(stream);
}

void TKeycardPickup::Load(TStream& stream)
{
    _colour = stream.ReadByte();
    TPickup::Load(stream);
    OnSet_Colour();
}

TBagPickup::TBagPickup()
{
    UseMedia("bag.ini", "bag_pickup.wav");
    MakeCarried(*this, "Buy Bag");
}

void TBagPickup::GivePickup(const std::shared_ptr<TPlayer>& player)
{
    if (!IsHost()) PlayPickupSoundFor(*player);
    Carry(*this, player, nullptr);
}

void RegisterCarriedPickupClasses()
{
    RegisterType<TKeyPickup, TPickup>("TKeyPickup")
        .Field("EditorEnabled", &TKeyPickup::EditorEnabled)
        .Field("EditorName", &TKeyPickup::EditorName);
    RegisterType<TChestKeyPickup, TKeyPickup>("TChestKeyPickup")
        .Field("EditorEnabled", &TChestKeyPickup::EditorEnabled)
        .Field("EditorName", &TChestKeyPickup::EditorName);
    RegisterType<TKeycardPickup, TPickup>("TKeycardPickup")
        .Field("EditorEnabled", &TKeycardPickup::EditorEnabled)
        .Field("EditorName", &TKeycardPickup::EditorName)
        .Field("_colour", &TKeycardPickup::_colour,
               {{"name", "Colour"}, {"mode", "combo"}, {"items", "Red,Blue,Green,Yellow"}, {"OnSet", "OnSet_Colour"}});
    RegisterType<TBagPickup, TPickup>("TBagPickup")
        .Field("EditorEnabled", &TBagPickup::EditorEnabled)
        .Field("EditorName", &TBagPickup::EditorName);
}
