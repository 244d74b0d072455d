/*
 * Lets a player spend a shared key to open a lock. KeysHeld decides whether the interaction is
 * offered and, when it completes, whether it succeeds; Interact then sets _unlocked, and Update
 * notices the change and starts the matching animation. Because Update compares states, it also
 * reacts to a change that did not come from Interact.
 */
#include "game/objects/lock.h"

#include "engine/graphics/image.h"
#include "engine/sound/sound.h"
#include "game/game_state.h"
#include "game/host_role.h"
#include "game/objects/key_hooks.h"
#include "game/script_events.h"
#include "platform/reflection.h"
#include "script/natives/native_game_services.h"
#include "world/objects/class_image.h"

TLock::TLock()
{
    SetSnapshotStateType(TypeIdOf<TLockSnapshot>());
    Image = ClassImage("pak::Bin\\Graphics\\Objects\\Locks\\Default.ini");
    static const auto useSound = LoadSound("pak::Bin\\Audio\\SFX\\Objects\\Locks\\use.wav", 0);
    if (Image) {
        CollisionBoxWidth = Image->Width, CollisionBoxHeight = Image->Height;
        _openAnimation = Image->FindAnimation("open");
        _closeAnimation = Image->FindAnimation("close");
    }
    InteractAppendPrice = 0;
    InteractDescription = "Open Lock";
    InteractPrice = 0;
    InteractDelay = 0;
    InteractRadius = 32;
    InteractSound = useSound;
    InteractInterval = 5000;
    IntervalPrefix = "Unlocking";
}

std::vector<Ref<TEntity>> TLock::KeysHeld()
{
    std::vector<Ref<TEntity>> keys;
    const TGameState* state = CurrentGameState();
    const auto& isKey = KeyHooks().IsKey;
    // Without a game state or an installed key test the list is empty, so the lock can't be
    // opened.
    if (!state || !isKey) return keys;
    for (const auto& pickup : state->_inventory)
        if (pickup && isKey(*pickup)) keys.push_back(pickup);
    return keys;
}

int TLock::CanInteract(const std::shared_ptr<TPlayer>& player) { return _unlocked == 0 && !KeysHeld().empty() ? 1 : 0; }

void TLock::Interact(const std::shared_ptr<TPlayer>& player)
{
    if (_unlocked == 1) return;
    const auto keys = KeysHeld();
    // The key may have gone while the key was held: the lock stays shut.
    if (keys.empty()) return;
    // Set before the script event, so a script that asks LockUnlocked inside OnLockUnlocked
    // already reads 1.
    _unlocked = 1;
    TGameState* state = CurrentGameState();
    // Only the host removes the key, and just the first one: a player group with two keys keeps
    // one.
    if (IsHost() && state) state->InventoryRemove(keys.front());
    if (state && state->_mapScriptThread)
        InvokeGuarded(*state->_mapScriptThread, "OnLockUnlocked",
                      {ScriptObject(std::static_pointer_cast<TObject>(shared_from_this()))});
    TInteractiveEntity::Interact(player);
}

void TLock::Update()
{
    const std::size_t keys = KeysHeld().size();
    // Comparing with the last state shown starts the animation once per change instead of on each
    // update.
    if (_unlocked != _oldUnlocked) {
        const auto& animation = _unlocked == 1 ? _openAnimation : _closeAnimation;
        if (animation) PlayAnimation(animation, 0);
        _oldUnlocked = _unlocked;
    }
    InteractDescription = _unlocked == 1 ? "Unlocked" : keys > 0 ? "Unlock - (1 Key)" : "Key Required";
    TInteractiveEntity::Update();
}

void RegisterLockClasses()
{
    // One bit is enough because _unlocked is either 0 or 1.
    RegisterType<TLockSnapshot, TInteractiveEntitySnapshot>("TLockSnapshot")
        .Field("_unlocked", &TLockSnapshot::_unlocked, {{"Bits", "1"}});
    RegisterType<TLock, TInteractiveEntity>("TLock")
        .Field("EditorEnabled", &TLock::EditorEnabled)
        .Field("EditorName", &TLock::EditorName)
        .Field("_unlocked", &TLock::_unlocked)
        .Field("_oldUnlocked", &TLock::_oldUnlocked);
}

void WireLockServices()
{
    NativeGameServices().LockUnlocked = [](const TObject& object) -> std::optional<int32_t> {
        const auto* lock = dynamic_cast<const TLock*>(&object);
        // An empty result means the object is not a lock; 0 would look like a shut one.
        if (!lock) return std::nullopt;
        return lock->_unlocked;
    };
}
