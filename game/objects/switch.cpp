/*
 * Runs a switch through its cycle: Update tests who stands near, lets the timer run out and picks
 * the matching sound, animation and prompt text. CanInteract says whether a use is possible and
 * Interact carries it out, on the host also turning on the other switches with the same Event. An
 * instant switch needs no press, because the host's Update passes a player in reach to
 * InvokeInteract through UsedInstantly. _activeTimer dates the last use, and _activeInstigator
 * marks the switch that was itself used, which alone raises the Event again on reset.
 */
#include "game/objects/switch.h"

#include "engine/geometry.h"
#include "engine/graphics/animation.h"
#include "engine/graphics/image.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/objects/object_media.h"
#include "game/player.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/reflection.h"
#include "platform/stream.h"
#include "platform/text.h"
#include "world/entity_lists.h"
#include "world/map_format.h"
#include "world/world_services.h"

namespace {

const char* const DEFAULT_IMAGE = "pak::Bin\\Graphics\\Objects\\Switchs\\Default.ini";

// The centre of the entity's image (its collision box without one), in whole-pixel halves.
void ImageCentre(const TEntity& entity, float& x, float& y)
{
    const int width = entity.Image ? entity.Image->Width : entity.CollisionBoxWidth;
    const int height = entity.Image ? entity.Image->Height : entity.CollisionBoxHeight;
    x = entity.X + static_cast<float>(width / 2);
    y = entity.Y + static_cast<float>(height / 2);
}

// Raised without a source entity, and dropped when there is no current game state.
void RaiseEvent(const std::string& event)
{
    if (TGameState* state = CurrentGameState()) state->TriggerEvent(event, nullptr);
}

}  // namespace

TSwitch::TSwitch()
{
    SetSnapshotStateType(TypeIdOf<TSwitchSnapshot>());
    InteractDescription = "Activate";
    InteractPrice = 1000;
    // Milliseconds, as Update compares it with MilliSecs(): the switch stays on for 30 seconds.
    InteractDelay = 30000;
    InteractRadius = 32;
    InteractSound = SharedObjectSound("pak::Bin\\Audio\\SFX\\Objects\\Switchs\\use.wav");
    InteractInterval = 0;
    _playSounds = 0;
    ZoneSeperator = 0;
    Image = SharedObjectImage(DEFAULT_IMAGE);
    SizeCollisionToImage(*this);
    // Looked up in the default image only: a map's own image keeps these.
    if (Image) {
        _openAnimation = Image->FindAnimation("open");
        _closeAnimation = Image->FindAnimation("close");
    }
}

// Leaves the loop as soon as the answer is certain. With a radius of 32 and players at 20 and 40,
// any returns true at the first, while the test for all passes the first and returns false at the
// second. Clients without a player are skipped, so they do not hold up a switch that needs
// everybody.
bool TSwitch::PlayersWithinRadius(const std::shared_ptr<TNetworkClient>& client, bool any) const
{
    float x, y;
    ImageCentre(*this, x, y);
    bool considered = false;
    for (const auto& each : CurrentNetwork().ClientList.ToVector()) {
        if (!each->_player || (client && each != client)) continue;
        const TEntity& player = *each->_player;
        const float px = player.X + static_cast<float>(player.CollisionBoxX + player.CollisionBoxWidth / 2);
        const float py = player.Y + static_cast<float>(player.CollisionBoxY + player.CollisionBoxHeight / 2);
        const bool within = DistanceBetweenPoints(x, y, px, py) <= static_cast<float>(InteractRadius);
        if (any && within) return true;
        if (!any && !within) return false;
        considered = true;
    }
    return considered && !any;
}

// Where all are needed, host and client run the same test. Otherwise the host accepts any player,
// while a client asks only about its own, so its prompt does not react to somebody else standing
// there.
bool TSwitch::NearEnough() const
{
    if (_requireAllPlayers == 1) return PlayersWithinRadius(nullptr, false);
    if (IsHost()) return PlayersWithinRadius(nullptr, true);
    const auto& local = CurrentNetwork().LocalClient;
    return local && PlayersWithinRadius(local, false);
}

// Returns the first player in client order who is in reach, not the closest one.
std::shared_ptr<TPlayer> TSwitch::NearestUser() const
{
    float x, y;
    ImageCentre(*this, x, y);
    for (const auto& each : CurrentNetwork().ClientList.ToVector()) {
        const auto player = std::dynamic_pointer_cast<TPlayer>(each->_player);
        if (!player) continue;
        float px, py;
        ImageCentre(*player, px, py);
        if (DistanceBetweenPoints(x, y, px, py) < static_cast<float>(InteractRadius)) return player;
    }
    return nullptr;
}

int TSwitch::CanInteract(const std::shared_ptr<TPlayer>&)
{
    if (!NearEnough()) return 0;
    if (_oneUseOnly == 1 && _used == 1) return 0;
    return _active == 0 ? 1 : 0;
}

void TSwitch::Interact(const std::shared_ptr<TPlayer>& player)
{
    if (_active == 1) return;
    // Raised before _used is set: should the event come back to OnTriggered here, which clears
    // _used on the host, the assignment at the end still stands.
    RaiseEvent(Event);
    const int64_t now = MilliSecs();
    if (IsHost()) {
        // The loop may meet this switch too and clear its _activeInstigator, so the assignments
        // after the loop must stay after it. Copying InteractDelay makes the whole group run out
        // together.
        for (const auto& entity : EntityList.ToVector()) {
            const auto linked = std::dynamic_pointer_cast<TSwitch>(entity);
            if (!linked || !EqualsIgnoreCase(linked->Event, Event)) continue;
            linked->_active = 1;
            linked->_activeInstigator = 0;
            linked->_activeTimer = now;
            linked->InteractDelay = InteractDelay;
        }
    }
    _activeTimer = now;
    _activeInstigator = 1;
    _active = 1;
    _used = 1;
    TInteractiveEntity::Interact(player);
}

void TSwitch::OnTriggered(const std::shared_ptr<TEntity>&)
{
    if (IsHost()) _used = 0;
}

bool TSwitch::UsedInstantly(bool near)
{
    if (!near || _instant != 1 || _active != 0) return false;
    const auto user = NearestUser();
    // NearEnough measures to the player's collision box and NearestUser to the image centre, so a
    // switch can count as near and still find no user.
    if (!user) return false;
    InvokeInteract(user);
    return true;
}

void TSwitch::Update()
{
    const bool near = NearEnough();
    const bool host = IsHost();
    const int64_t now = MilliSecs();
    const bool waiting = !host && !near && _requireAllPlayers == 1;
    if (host) {
        // Skips the rest of this update. _oldActive is still the old value, so the next update
        // notices the change and plays the sound and animation.
        if (UsedInstantly(near)) return;
        // A plate nobody stands on switches off in this update.
        if (_cause == CAUSE_PRESSURE && !near && _active == 1) _activeTimer = now - 2 * int64_t{InteractDelay};
    }
    // One-use switches never time out. For a plate just left, with now at 100000 and a delay of
    // 30000, the timer was set back to 40000, so 60000 have passed and it resets at once.
    if (_oneUseOnly == 0 && _active == 1 && now - _activeTimer >= InteractDelay) {
        // Three linked switches run out together, but only the one that was used raises the Event,
        // so it comes once and not three times.
        if (host && _activeInstigator == 1) RaiseEvent(Event);
        _active = 0;
    }
    // A plate is checked on each update because a player stepping on or off changes its look even
    // while _active stays the same.
    if (_active != _oldActive || _cause == CAUSE_PRESSURE) {
        const int32_t drawn = _active == 1 || (_cause == CAUSE_PRESSURE && near) ? 1 : 0;
        if (drawn != _oldState) {
            if (InteractSound) PlaySound(InteractSound, 128, 400);
            PlayAnimation(drawn == 1 ? _openAnimation : _closeAnimation, 0);
            _oldState = drawn;
        }
    }
    _oldActive = _active;
    // Kept before the lines below overwrite InteractDescription, so that the text can be put back
    // when the switch is off again.
    if (OriginalDescription.empty()) OriginalDescription = InteractDescription;
    if (_active == 1) {
        InteractDescription = _instant == 1 ? "" : "Currently Active";
        InteractAppendPrice = 0;
    } else {
        if (waiting) {
            InteractDescription = "Waiting For Other Players";
            InteractAppendPrice = 0;
        } else {
            InteractDescription = _instant == 1 ? "" : OriginalDescription;
            InteractAppendPrice = 1;
        }
        // The base's delay never holds back a switch that is off.
        _interactDelayTimer = now - InteractDelay;
    }
    TInteractiveEntity::Update();
}

void TSwitch::Render()
{
    DrawObjectFrame(*this);
    if (WorldServices().MapEditorRunning == 1) DrawEventLines();
}

void TSwitch::Save(TStream& stream) const
{
    // Load reads in this same order, so a change here needs the same change there. The flags are
    // cut to one byte each, and a missing image is written as an empty path.
    stream.WriteByte(static_cast<uint8_t>(_cause));
    stream.WriteByte(static_cast<uint8_t>(_requireAllPlayers));
    stream.WriteByte(static_cast<uint8_t>(_instant));
    stream.WriteByte(static_cast<uint8_t>(_oneUseOnly));
    WriteMapString(stream, Image ? Image->URL : std::string());
    TInteractiveEntity::Save(stream);
}

void TSwitch::Load(TStream& stream)
{
    _cause = stream.ReadByte();
    _requireAllPlayers = stream.ReadByte();
    _instant = stream.ReadByte();
    _oneUseOnly = stream.ReadByte();
    const std::string url = ReadMapPath(stream);
    // An empty path or a failed load keeps the default image and the collision size taken from it.
    if (const auto image = url.empty() ? nullptr : LoadINIImage(url)) {
        Image = image;
        SizeCollisionToImage(*this);
    }
    DepthBias = -10000.0f;
    TInteractiveEntity::Load(stream);
}
