/*
 * Lets players use a map object by pressing a key or standing in reach, for a price from the
 * shared score. On the host, Update looks for qualifying players and either fires at once or times
 * a hold; InvokeInteract then sends a world event, and RecieveWorldEvent turns it into Interact,
 * which charges the score on the host and shows the cost and plays the sound elsewhere. On other
 * machines Update only offers a prompt. Both sides share UsableBy, so the prompt and the host's
 * decision follow the same conditions.
 */
#include "game/interactive_entity.h"

#include "engine/graphics/image.h"
#include "engine/log.h"
#include "game/game_state.h"
#include "game/interact_press.h"
#include "game/interact_prompt.h"
#include "game/player.h"
#include "game/profile_services.h"
#include "game/host_role.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/world_event.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/text.h"
#include "world/entity_lists.h"
#include "world/map_format.h"
#include "world/objects/score_notice.h"

#include <cmath>
#include <optional>

namespace {

std::shared_ptr<TPlayer> LocalAvatarAsPlayer()
{
    const auto& local = CurrentNetwork().LocalClient;
    return local ? std::dynamic_pointer_cast<TPlayer>(local->_player) : nullptr;
}

// Of the objects that would take the player's press now, the one the prompt shows: the nearest,
// the earlier in the list of two alike.
std::weak_ptr<TEntity> NearestTakerOfPress(const std::shared_ptr<TPlayer>& player)
{
    // Every offer here would use the press, so OutranksPrompt decides by distance alone.
    std::optional<TInteractPrompt> nearest;
    EntityList.ForEach([&](const std::shared_ptr<TEntity>& entity) {
        auto* object = dynamic_cast<TInteractiveEntity*>(entity.get());
        if (!object || !object->TakesPressOf(player)) return;
        TInteractPrompt offer{"", true, CollisionCentreDistance(*object, *player), entity};
        if (!nearest || OutranksPrompt(offer, *nearest)) nearest = std::move(offer);
    });
    return nearest ? nearest->Owner : std::weak_ptr<TEntity>();
}

}  // namespace

// Starting the delay timer at creation means a new object also waits InteractDelay before its
// first use.
TInteractiveEntity::TInteractiveEntity() : _interactDelayTimer(MilliSecs())
{
    SetSnapshotStateType(TypeIdOf<TInteractiveEntitySnapshot>());
}

int32_t TInteractiveEntity::AdjustedPrice(const TPlayer& player) const
{
    const TRankPerks perks = RankPerksOf(TNetworkClient::FindByID(player._clientID).get());
    // Fractions round up: a price of 15 with a modifier of 0.9 gives 13.5 and costs 14.
    return static_cast<int32_t>(std::ceil(static_cast<float>(InteractPrice) * perks.PriceModifier));
}

bool TInteractiveEntity::HasRequiredPerk(const TPlayer& player) const
{
    const std::string wanted = Trim(InteractModifier);
    // An object that names no perk is open to every rank.
    if (wanted.empty()) return true;
    for (const auto& perk : RankPerksOf(TNetworkClient::FindByID(player._clientID).get()).ExtraModifiers)
        if (EqualsIgnoreCase(perk, wanted)) return true;
    return false;
}

bool TInteractiveEntity::InReach(const TPlayer& player) const
{
    return CollisionCentreDistance(*this, player) <= static_cast<float>(InteractRadius);
}

void TInteractiveEntity::InvokeInteract(const std::shared_ptr<TPlayer>& player)
{
    auto event = TWorldEvent::Create(WORLD_EVENT_ID_INTERACT, std::static_pointer_cast<TEntity>(shared_from_this()));
    // The client id travels as one byte, and RecieveWorldEvent must read it back the same way.
    event->Stream->WriteByte(static_cast<uint8_t>(player->_clientID));
    event->ProcessAndSend();
}

void TInteractiveEntity::Interact(const std::shared_ptr<TPlayer>& player)
{
    const int32_t cost = AdjustedPrice(*player);
    // Restarted on the host and on clients alike, as the host's test and the clients' prompt both
    // wait for it.
    _interactDelayTimer = MilliSecs();
    if (IsHost()) {
        if (TGameState* state = CurrentGameState()) state->AddScore(-cost);
        Log("Player " + std::to_string(player->_clientID) + " interacted with object " + std::to_string(UniqueID) +
            " at cost of " + std::to_string(cost));
        return;
    }
    if (cost != 0) {
        const int width = Image ? Image->Width : 0, height = Image ? Image->Height : 0;
        const auto& local = CurrentNetwork().LocalClient;
        // Tells the notice whether the local participant or somebody else paid.
        const bool ownCoins = local && local->_id == player->_clientID;
        CreateScoreNotice(ownCoins ? 1 : 0, -cost, static_cast<int>(X) + width / 2, static_cast<int>(Y) + height / 2,
                          LayerIndex + 1, nullptr, "", 0, 0);
    }
    if (InteractSound && _playSounds == 1) PlaySound(InteractSound, 128, 400);
}

void TInteractiveEntity::RecieveWorldEvent(const std::shared_ptr<TWorldEvent>& event)
{
    if (event->ID != WORLD_EVENT_ID_INTERACT) return;
    const auto participant = TNetworkClient::FindByID(event->Stream->ReadByte());
    const auto player = participant ? std::dynamic_pointer_cast<TPlayer>(participant->_player) : nullptr;
    // If the participant has left or has no player by now, the event is dropped and nothing is
    // charged.
    if (player) Interact(player);
}

void TInteractiveEntity::Update()
{
    if (IsHost())
        UpdateHost();
    else
        UpdatePrompt();
    TNetworkEntity::Update();
}

bool TInteractiveEntity::UsableBy(const std::shared_ptr<TPlayer>& player)
{
    // CanInteract comes last, so a subclass's own test runs only once the general conditions hold.
    return Interactable == 1 && FireInteractions == 1 && player->_placingGrenade == 0 && HasRequiredPerk(*player) &&
           SharedScore() >= AdjustedPrice(*player) && MilliSecs() - _interactDelayTimer >= InteractDelay &&
           CanInteract(player) != 0;
}

bool TInteractiveEntity::Qualifies(const std::shared_ptr<TPlayer>& player)
{
    // With InteractInputRequired at 0, standing in reach is enough and the key is not looked at.
    return InReach(*player) && (PressesInteract(*player) || InteractInputRequired == 0) && UsableBy(player);
}

bool TInteractiveEntity::TakesPressOf(const std::shared_ptr<TPlayer>& player)
{
    // An object already being held is no candidate, so a second player's press can go to another
    // one nearby.
    return Enabled == 1 && UsedByPress() && _interactingPlayer.expired() && Qualifies(player);
}

// A press goes where its player's prompt shows, so it pays the one price shown; it stays there
// while the key is held (a barricade is rebuilt plank after plank) and never passes on to what
// stands beside. Objects used by standing in reach take no press.
bool TInteractiveEntity::PressGoesHere(const std::shared_ptr<TPlayer>& player)
{
    if (!UsedByPress()) return true;
    // The optional tells a press not yet assigned from one assigned to an object that has since
    // gone. In the second case lock gives null, which matches no object, so the press is not
    // handed on. With takers at 30 and 40 pixels, whichever asks first fixes the choice on the one
    // at 30, and the other then gets false.
    auto& target = player->_interactPressTarget;
    if (!target) target = NearestTakerOfPress(player);
    return target->lock().get() == this;
}

bool TInteractiveEntity::HoldCancelled(const std::shared_ptr<TPlayer>& player)
{
    // The null test must come first, as the player may have been destroyed during the hold. Perk
    // and score are not tested here; they are checked once, when the hold completes.
    return !player || player->Disposed || !InReach(*player) || !PressesInteract(*player) || Interactable != 1 ||
           FireInteractions != 1 || CanInteract(player) == 0 || player->_placingGrenade != 0;
}

void TInteractiveEntity::ClearHold()
{
    _interactingPlayer.reset();
    // An id of -1 means nobody is holding; the host's update and the prompt both test for it.
    _interactingPlayerID = -1;
    _elapsedInteractTime = 0;
}

void TInteractiveEntity::UpdateHost()
{
    // A hold whose player was destroyed also counts as expired here, so another player can take
    // over in the same update. If none does, the old id is still set and HoldCancelled clears it
    // below.
    if (_interactingPlayer.expired()) {
        // Every player in reach is tested: two at once on an instant object both use it.
        PlayerList.ForEach([&](const std::shared_ptr<TPlayer>& player) {
            if (!Qualifies(player) || !PressGoesHere(player)) return;
            if (InteractInterval == 0) {
                InvokeInteract(player);
                return;
            }
            // From here on TakesPressOf refuses, so the presses of players later in this loop that
            // have no target yet go to other objects.
            _interactingPlayer = player;
            _interactingPlayerTimer = MilliSecs();
            _interactingPlayerID = player->_clientID;
        });
    }
    if (_interactingPlayerID < 0) return;
    const auto player = _interactingPlayer.lock();
    if (HoldCancelled(player)) {
        ClearHold();
        return;
    }
    _elapsedInteractTime = static_cast<int32_t>(MilliSecs() - _interactingPlayerTimer);
    // The hold must exceed the interval: with 2000, an elapsed 2000 still waits and 2001
    // completes.
    if (_elapsedInteractTime <= InteractInterval) return;
    // The score may have been spent, or the rank changed, while the key was held.
    if (HasRequiredPerk(*player) && SharedScore() >= AdjustedPrice(*player)) InvokeInteract(player);
    // Cleared even when the payment was refused. A player who keeps the key down begins a fresh
    // hold once the object qualifies again, which is how repeated use works.
    ClearHold();
}

// Later assignments override earlier ones, so the order sets the priority: description with price,
// then too few points, then the object's own refusal, then a hold in progress. The grenade and
// rank tests return directly and beat them all.
std::string TInteractiveEntity::PromptFor(const std::shared_ptr<TPlayer>& player)
{
    const int32_t price = AdjustedPrice(*player);
    std::string text = InteractDescription;
    if (price != 0 && InteractAppendPrice == 1) text += " For " + std::to_string(price) + " points?";
    if (SharedScore() < price) text = "I need " + std::to_string(price) + " points to use this!";
    if (CanInteract(player) == 0 && !InteractUnableText.empty()) text = InteractUnableText;
    if (_interactingPlayerID >= 0) {
        // Whole seconds left, counted from the top: with an interval of 3000 and 500 elapsed, 2500
        // / 1000 + 1 shows 3. At 3000 elapsed it shows 1, so the count does not reach 0 within the
        // interval.
        if (_interactingPlayerID == player->_clientID)
            text = IntervalPrefix + " " + std::to_string((InteractInterval - _elapsedInteractTime) / 1000 + 1) + " ...";
        else
            text = "Another player is using this!";
    }
    if (player->_placingGrenade != 0) return "";
    if (!HasRequiredPerk(*player)) return "I need to be a higher rank to use this!";
    return text;
}

void TInteractiveEntity::UpdatePrompt()
{
    const auto player = LocalAvatarAsPlayer();
    TGameState* state = CurrentGameState();
    if (!player || !state || Interactable != 1 || !InReach(*player)) return;
    // No prompt is offered during the delay after a use, matching the time in which UsableBy
    // refuses.
    if (MilliSecs() - _interactDelayTimer < InteractDelay) return;
    // Another player's hold takes our press too.
    const bool heldByAnother = _interactingPlayerID >= 0 && _interactingPlayerID != player->_clientID;
    // The prompt is offered even when a press would fail, so the player sees the reason. The
    // second value marks such an offer as weaker than one that would work.
    state->OfferInteractPrompt({PromptFor(player), UsedByPress() && UsableBy(player) && !heldByAnother,
                                CollisionCentreDistance(*this, *player),
                                std::static_pointer_cast<TEntity>(shared_from_this())});
}

void TInteractiveEntity::Save(TStream& stream) const
{
    // The fields have no tags in the stream, so Load must read them in exactly this order, with
    // the base class last. Changing one side alone shifts everything read after it.
    WriteMapString(stream, InteractDescription);
    stream.WriteInt(InteractPrice);
    stream.WriteInt(InteractRadius);
    stream.WriteInt(InteractDelay);
    stream.WriteInt(InteractInterval);
    WriteMapString(stream, InteractModifier);
    TNetworkEntity::Save(stream);
}

void TInteractiveEntity::Load(TStream& stream)
{
    InteractDescription = ReadMapString(stream);
    InteractPrice = stream.ReadInt();
    InteractRadius = stream.ReadInt();
    InteractDelay = stream.ReadInt();
    InteractInterval = stream.ReadInt();
    InteractModifier = ReadMapString(stream);
    TNetworkEntity::Load(stream);
}
