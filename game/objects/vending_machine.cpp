/*
 * Sells items from machines through a world event that the host settles. Interact opens a panel on
 * the buying client's own machine, and InvokeVendItem sends the chosen index with the buyer's id.
 * RecieveWorldEvent finds that client and calls the machine's VendItem, which looks up the item
 * and passes its price and effect to SellTo. Only the host gets through SellTo, so running the
 * event elsewhere changes neither score nor player. The event's byte order is shared by the
 * sender, the receiver and the sender check set up at registration.
 */
#include "game/objects/vending_machine.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "engine/sound/sound.h"
#include "game/buffs.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/objects/vending_panels.h"
#include "game/player.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/send_authority.h"
#include "net/world_event.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "world/camera.h"
#include "world/objects/class_image.h"

namespace {

// Gives null when the client has no player or its entity is of another kind; SellTo then refuses
// the sale.
std::shared_ptr<TPlayer> VendingBuyerAvatar(const TNetworkClient& client)
{
    return std::dynamic_pointer_cast<TPlayer>(client._player);
}

// Compares the objects themselves, not ids, and is false while there is no local client.
bool IsThisMachinesPlayer(const TPlayer& player)
{
    const auto& local = CurrentNetwork().LocalClient;
    return local && local->_player.get() == &player;
}

}  // namespace

// Builds a new buff from the snack table through its class name. The result is null for an index
// outside the table, an unknown class name or a class that is not a buff, so callers must check
// it.
std::shared_ptr<TBuff> SnackBuff(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(SNACKS.size())) return nullptr;
    const TSnack& snack = SNACKS[static_cast<std::size_t>(index)];
    const TTypeId* type = TTypeId::ForName(snack.BuffClass);
    auto buff = type ? std::dynamic_pointer_cast<TBuff>(type->NewObject()) : nullptr;
    if (!buff) return nullptr;
    // A modifier of 0 in the table leaves the value the buff class sets for itself.
    if (snack.Modifier != 0)
        if (const TField* modifier = type->FindField("Modifier")) modifier->SetFloat(*buff, snack.Modifier);
    // The table holds seconds: 30 becomes 30000.
    buff->Duration = snack.DurationSeconds * 1000;
    buff->ItemFrame = index;
    return buff;
}

TVendingMachine::TVendingMachine(const std::string& imagePath, const std::string& buySoundPath)
{
    Image = ClassImage(imagePath);
    // The collision box follows the picture's size; without a picture it is left as it was.
    if (Image) CollisionBoxWidth = Image->Width, CollisionBoxHeight = Image->Height;
    IsSolid = 1;
    Collision = 0;
    InteractPrice = 0;
    InteractDelay = 1000;
    InteractRadius = 45;
    InteractSound = LoadSound(buySoundPath, 0);
}

void TVendingMachine::InvokeVendItem(int32_t index)
{
    const auto& local = CurrentNetwork().LocalClient;
    if (!local) return;
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_VEND, std::static_pointer_cast<TEntity>(shared_from_this()));
    // The item index goes first and the buyer's id second, one byte each. RecieveWorldEvent and
    // the check in RegisterVendingMachineClasses read them in that order.
    event->Stream->WriteByte(static_cast<uint8_t>(index));
    event->Stream->WriteByte(static_cast<uint8_t>(local->_id));
    event->ProcessAndSend();
}

void TVendingMachine::Interact(const std::shared_ptr<TPlayer>& player)
{
    // The host and the machines of other players skip the panel and run just the base interaction.
    if (!IsHost() && IsThisMachinesPlayer(*player)) {
        _activeUI = NewPanel();
        const float width = Image ? static_cast<float>(Image->Width) : 0;
        const float height = Image ? static_cast<float>(Image->Height) : 0;
        // The panel is placed in screen coordinates, hence the camera is subtracted from the
        // machine's position.
        _activeUI->Open(X - CameraRenderX, Y - CameraRenderY, width, height, Image);
    }
    TInteractiveEntity::Interact(player);
}

void TVendingMachine::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID == WORLD_EVENT_ID_VEND) {
        const int32_t index = event->Stream->ReadByte();
        const auto client = TNetworkClient::FindByID(event->Stream->ReadByte());
        // An event naming an unknown client, or one without a player, sells nothing, but the base
        // handler below still receives it.
        if (client && client->_player) VendItem(index, *client);
    }
    TInteractiveEntity::RecieveWorldEvent(event);
}

// A sale goes through only on the host, with a game state, a player and enough score; otherwise it
// ends silently, with nothing given or charged. The price is taken from the game state's score, so
// an item at 500 adds -500 there.
void TVendingMachine::SellTo(TNetworkClient& client, int32_t price, const std::string& item,
                             const std::function<void(TPlayer&)>& give)
{
    TGameState* state = CurrentGameState();
    const auto player = VendingBuyerAvatar(client);
    if (!IsHost() || !state || !player || state->HasEnoughScore(price) == 0) return;
    give(*player);
    state->AddScore(-price);
    Log("Player " + std::to_string(client._id) + " bought " + item + " from machine " + std::to_string(UniqueID) +
            " for " + std::to_string(price) + " points",
        3);
}

void TVendingMachine::Load(TStream& stream)
{
    // The base record is loaded first, since it could otherwise overwrite the price set below.
    TInteractiveEntity::Load(stream);
    InteractPrice = 0;  // using the machine is free, whatever the record says
}

TSodaVendingMachine::TSodaVendingMachine()
    : TVendingMachine("pak::Bin\\Graphics\\Objects\\Vending Machines\\Soda\\machine.ini",
                      "pak::Bin\\Audio\\SFX\\Objects\\Vending Machines\\Soda\\buy.wav")
{
    SetSnapshotStateType(TypeIdOf<TSodaVendingMachineSnapshot>());
    InteractDescription = "Buy Soda Can?";
    InteractUnableText = "My health is full!";
}

int TSodaVendingMachine::CanInteract(const std::shared_ptr<TPlayer>& player)
{
    return player->_health < player->_maxHealth ? 1 : 0;
}

void TSodaVendingMachine::VendItem(int32_t index, TNetworkClient& client)
{
    // The index comes from an event byte and may be anything from 0 to 255, so it is checked
    // before the table is read.
    if (index < 0 || index >= static_cast<int32_t>(SODAS.size())) return;
    const TSoda& soda = SODAS[static_cast<std::size_t>(index)];
    SellTo(client, soda.Price, "soda " + std::to_string(index), [&](TPlayer& player) { player.InvokeGiveHealth(soda.Health); });
}

std::shared_ptr<TInGameUI> TSodaVendingMachine::NewPanel()
{
    auto panel = std::make_shared<TSodaVendingMachineUI>();
    panel->VendingMachine = std::static_pointer_cast<TSodaVendingMachine>(shared_from_this());
    return panel;
}

TFoodVendingMachine::TFoodVendingMachine()
    : TVendingMachine("pak::Bin\\Graphics\\Objects\\Vending Machines\\Food\\machine.ini",
                      "pak::Bin\\Audio\\SFX\\Objects\\Vending Machines\\Food\\buy.wav")
{
    SetSnapshotStateType(TypeIdOf<TFoodVendingMachineSnapshot>());
    InteractDescription = "Buy Ziro.Za Snack?";
    InteractUnableText = "I already have a buff!";
}

void TFoodVendingMachine::VendItem(int32_t index, TNetworkClient& client)
{
    // Making the buff first means a bad index or class ends here before any charge. It also proves
    // the index valid for the SNACKS lookup below.
    const auto buff = SnackBuff(index);
    if (!buff) return;
    SellTo(client, SNACKS[static_cast<std::size_t>(index)].Price, "snack " + std::to_string(index),
           [&](TPlayer& player) { player.InvokeGiveBuff(buff); });
}

std::shared_ptr<TInGameUI> TFoodVendingMachine::NewPanel()
{
    auto panel = std::make_shared<TFoodVendingMachineUI>();
    panel->VendingMachine = std::static_pointer_cast<TFoodVendingMachine>(shared_from_this());
    return panel;
}

void RegisterVendingMachineClasses()
{
    RegisterType<TSodaVendingMachineSnapshot, TInteractiveEntitySnapshot>("TSodaVendingMachineSnapshot");
    RegisterType<TFoodVendingMachineSnapshot, TInteractiveEntitySnapshot>("TFoodVendingMachineSnapshot");
    RegisterType<TSodaVendingMachine, TInteractiveEntity>("TSodaVendingMachine")
        .Field("EditorEnabled", &TSodaVendingMachine::EditorEnabled)
        .Field("EditorName", &TSodaVendingMachine::EditorName);
    RegisterType<TFoodVendingMachine, TInteractiveEntity>("TFoodVendingMachine")
        .Field("EditorEnabled", &TFoodVendingMachine::EditorEnabled)
        .Field("EditorName", &TFoodVendingMachine::EditorName);
    // A participant buys only for itself: the payload's buyer must be the sender.
    const auto buyerIsSender = TWorldEventSenderCheck([](TStream& in, const TNetworkClient& sender) {
        // Skips the item index to reach the buyer's id.
        in.ReadByte();
        return in.ReadByte() == sender._id;
    });
    // The permission is given under each concrete class name, so a new kind of machine needs its
    // own entry here.
    for (const char* machine : {"TSodaVendingMachine", "TFoodVendingMachine"})
        AllowWorldEvent(machine, TVendingMachine::WORLD_EVENT_ID_VEND, TWorldEventSender::AnyParticipant,
                        buyerIsSender);
}
