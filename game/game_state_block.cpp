// The game-state block: what the host decides for the whole game, short in every world
// snapshot and full in packet 18.
#include "engine/log.h"
#include "game/game_mode.h"
#include "game/game_sounds.h"
#include "game/game_state.h"
#include "game/object_hooks.h"
#include "game/objective.h"
#include "game/player.h"
#include "game/profile_slot_flags.h"
#include "game/script_sync.h"
#include "game/host_role.h"
#include "game/wire_text.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "platform/clock.h"
#include "platform/filesystem.h"
#include "platform/stream.h"
#include "world/entity.h"
#include "world/map.h"

namespace {

// These values go over the wire and decide what follows them: after 0 nothing about the mode,
// after 1 the state of the mode and of the map script, after 2 the URL and then both states.
// LoadState refuses a larger value.
constexpr uint8_t MODE_NONE = 0;
constexpr uint8_t MODE_UNCHANGED = 1;
constexpr uint8_t MODE_BY_URL = 2;
// Objective counts fit in a byte, so the highest possible index is 254 and 255 can't be mistaken
// for a real objective.
constexpr uint8_t NO_CURRENT_OBJECTIVE = 255;

// A block a client cannot take: the client leaves the session, telling the player why, and
// reads no further.
[[noreturn]] void RefuseBlock(const std::string& message)
{
    Log(message, 1);
    CurrentNetwork().LeaveWithError(0, message);
    // LoadState relies on this throw: after its check for a missing mode it dereferences _gameMode
    // without a further test.
    throw TMalformedPacket(message);
}

// An unset hook, a hook with no answer and a pickup without a holder all give null, which
// SaveState writes as -1.
Ref<TEntity> PickupHolder(const TEntity& pickup)
{
    const auto& holder = GameObjectHooks().PickupHolder;
    const auto found = holder ? holder(pickup) : std::nullopt;
    return found ? *found : nullptr;
}

}  // namespace

// Decides the flag and also records what was sent. Say the participants know mode "a" and it
// becomes "b": the first packet of the next snapshot stores "b" as pending and returns 2, further
// packets of that snapshot return 2 again, and once the last snapshot has changed, "b" moves to
// _lastGameModeURL and the answer is 1.
uint8_t TGameState::NextGameModeFlag(int full, int forceGameMode)
{
    if (!_gameMode) return MODE_NONE;
    // A joining participant gets the URL alone; the others' record stays as it is.
    if (forceGameMode == 1) return MODE_BY_URL;
    // Every packet of one snapshot carries the same flag; once the next snapshot is being
    // written, every participant has had the URL.
    if (!_modeSentInSnapshot.empty()) {
        const auto last = CurrentNetwork().GetLastSnapshot();
        // A lock on an expired reference gives null, which would equal a missing last snapshot.
        // The separate flag and the expired test keep "there was none yet" apart from "it has
        // since been freed".
        const bool sameSnapshot =
            _modeSentBeforeFirstSnapshot ? !last : (!_modeSentBefore.expired() && _modeSentBefore.lock() == last);
        if (!sameSnapshot) {
            // The URL that was sent is recorded, not the current one: if the mode has changed
            // again meanwhile, the comparison below still finds a difference and sends the newer
            // URL.
            _lastGameModeURL = _modeSentInSnapshot;
            _modeSentInSnapshot.clear();
        }
    }
    if (_gameMode->URL == _lastGameModeURL) return MODE_UNCHANGED;
    if (full == 1) {
        // Packet 18 goes to every participant at once.
        _lastGameModeURL = _gameMode->URL;
        // A pending URL left here would later overwrite the one just recorded and cause another
        // send.
        _modeSentInSnapshot.clear();
    } else {
        const auto last = CurrentNetwork().GetLastSnapshot();
        _modeSentInSnapshot = _gameMode->URL;
        _modeSentBefore = last;
        _modeSentBeforeFirstSnapshot = !last;
    }
    return MODE_BY_URL;
}

// The order and width of these writes are the format itself. LoadState reads them back in step, so
// a change to either method needs the same change in the other.
void TGameState::SaveState(TStream& stream, int full, int forceGameMode)
{
    stream.WriteInt(_score);
    const uint8_t mode = NextGameModeFlag(full, forceGameMode);
    stream.WriteByte(mode);
    if (mode == MODE_BY_URL) WriteByteText(stream, _gameMode->URL);
    if (mode != MODE_NONE) {
        _gameMode->SaveState(stream);
        SaveMapScriptState(stream);
    }
    const auto chamber = _checkpointSpawnChamber.lock();
    stream.WriteInt(chamber ? chamber->UniqueID : -1);
    stream.WriteByte(static_cast<uint8_t>(_checkpointSpawnType));
    _map->SaveNetworkState(stream);
    // Tells the reader whether the full part follows; a short block ends with this byte.
    stream.WriteByte(full == 1 ? 1 : 0);
    if (full != 1) return;

    stream.WriteByte(static_cast<uint8_t>(ProfileSlotFlags[0]));
    stream.WriteByte(static_cast<uint8_t>(ProfileSlotFlags[1]));

    const uint8_t items = ByteCount(_inventory.size());
    stream.WriteByte(items);
    // The loop runs to the count that was written, not to the size of the list, so the entries
    // match the count even when the list holds more than a byte can express.
    for (std::size_t i = 0; i < items; ++i) {
        stream.WriteInt(_inventory[i]->UniqueID);
        const auto holder = PickupHolder(*_inventory[i]);
        stream.WriteInt(holder ? holder->UniqueID : -1);
    }

    const auto objectives = ObjectiveList.ToVector();
    const uint8_t objectiveCount = ByteCount(objectives.size());
    stream.WriteByte(objectiveCount);
    // Stays at 255 when there is no current objective or when it lies beyond the entries written.
    uint8_t current = NO_CURRENT_OBJECTIVE;
    for (uint8_t i = 0; i < objectiveCount; ++i) {
        objectives[i]->Save(stream);
        if (objectives[i] == _currentObjective) current = i;
    }
    stream.WriteByte(current);

    const auto participants = Participants();
    const uint8_t participantCount = ByteCount(participants.size());
    stream.WriteByte(participantCount);
    for (uint8_t i = 0; i < participantCount; ++i) {
        stream.WriteByte(static_cast<uint8_t>(participants[i]->_id));
        participants[i]->SaveState(stream);
    }
}

void TGameState::LoadState(TStream& stream, int flag)
{
    // A refused block leaves the game, which replaces this state while it reads.
    const auto keepAlive = shared_from_this();
    const int64_t received = stream.ReadInt();
    const int64_t known = int64_t{_score} + _scoreToAdd;
    // Only the outstanding amount is corrected, not _score. With _score 100, _scoreToAdd 20 and
    // 150 received, the difference is 30 and _scoreToAdd becomes 50, so both add up to 150. The
    // 64-bit sum can't overflow.
    if (received != known) _scoreToAdd = static_cast<int32_t>(_scoreToAdd + (received - known));

    const uint8_t mode = stream.ReadByte();
    if (mode > MODE_BY_URL) RefuseBlock("Unable to load game mode sync information - unknown game mode flag " +
                                        std::to_string(mode) + ".");
    if (mode == MODE_BY_URL) {
        const std::string url = ReadByteText(stream);
        if (!IsConfinedPath(url))
            RefuseBlock("Unable to load game mode sync information - the game mode '" + url +
                        "' lies outside the game's folders.");
        ChangeGameMode(url);
    }
    if (mode != MODE_NONE) {
        // The block doesn't say how long the mode's state is, so a client without a mode couldn't
        // skip it to reach the fields behind it.
        if (!_gameMode) RefuseBlock("Unable to load game mode sync information - Game mode was not loaded on client.");
        _gameMode->LoadState(stream);
        LoadMapScriptState(stream);
    }

    const int32_t checkpointID = stream.ReadInt();
    Ref<TEntity> chamber = checkpointID == -1 ? nullptr : TEntity::EntityByUID(checkpointID);
    if (chamber && !IsSpawnChamber(*chamber)) chamber = nullptr;
    // Blocks repeat the same chamber, so the sound and timer start only on a change to another
    // one. The comparison must come before the new chamber is stored.
    if (chamber && chamber != _checkpointSpawnChamber.lock()) {
        PlayGameSound("pak::Bin\\Audio\\SFX\\HUD\\checkpoint.wav");
        _checkpointTimer = MilliSecs();
    }
    _checkpointSpawnChamber = chamber;
    _checkpointSpawnType = stream.ReadByte();
    _map->LoadNetworkState(stream);
    if (stream.ReadByte() != 1) return;

    ProfileSlotFlags[0] = stream.ReadByte();
    ProfileSlotFlags[1] = stream.ReadByte();
    RebuildInventory(stream);

    for (const auto& objective : ObjectiveList.ToVector()) objective->Dispose();
    const uint8_t objectiveCount = stream.ReadByte();
    std::vector<Ref<TObjective>> objectives;
    for (uint8_t i = 0; i < objectiveCount; ++i) {
        objectives.push_back(TObjective::Create());
        objectives.back()->Load(stream);
    }
    const uint8_t current = stream.ReadByte();
    // 255, or any index not below the number received, means no current objective.
    _currentObjective = current < objectives.size() ? objectives[current] : nullptr;

    const uint8_t participantCount = stream.ReadByte();
    for (uint8_t i = 0; i < participantCount; ++i) {
        // The bytes of an unknown participant must still be consumed, or the next ID would be read
        // from the wrong place. The read in the else branch therefore has to match the size of a
        // participant's saved state.
        if (const auto participant = TNetworkClient::FindByID(stream.ReadByte()))
            participant->LoadState(stream);
        else
            stream.ReadShort();
    }
}

void TGameState::RebuildInventory(TStream& stream)
{
    _inventory.clear();
    const uint8_t items = stream.ReadByte();
    for (uint8_t i = 0; i < items; ++i) {
        const auto pickup = TEntity::EntityByUID(stream.ReadInt());
        // Read before the pickup is tested, so that skipping an unknown pickup leaves the stream
        // at the next entry.
        const int32_t holderID = stream.ReadInt();
        if (!pickup) continue;
        auto holder = holderID == -1 ? nullptr : TEntity::EntityByUID(holderID);
        if (holder && !dynamic_cast<const TPlayer*>(holder.get())) holder = nullptr;
        // Called with null too, so that a pickup without a holder on the host is handed on as
        // such. A holder that isn't a player counts as none.
        if (const auto& setHolder = GameObjectHooks().SetPickupHolder) setHolder(*pickup, holder);
        _inventory.push_back(pickup);
    }
}

void TGameState::SaveMapScriptState(TStream& stream) const { SaveSyncVariables(_mapScriptProcess.get(), stream); }

void TGameState::LoadMapScriptState(TStream& stream) { LoadSyncVariables(_mapScriptProcess.get(), stream); }
