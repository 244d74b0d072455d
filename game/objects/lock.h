#pragma once
// A lock that players open with a key from their shared inventory by holding the interact key
// for five seconds. Opening it uses up one key and tells the map script ("OnLockUnlocked"),
// which decides what the lock opens. Its state reaches clients in its snapshot.
#include "game/interactive_entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TAnimation;

class TLockSnapshot : public TInteractiveEntitySnapshot {
public:
    int32_t _unlocked = 0;
};

class TLock : public TInteractiveEntity {
public:
    int32_t EditorEnabled = 1;
    std::string EditorName = "Lock";
    int32_t _unlocked = 0;
    int32_t _oldUnlocked = 0;
    std::shared_ptr<TAnimation> _openAnimation, _closeAnimation;

    TLock();

    // The keys in the players' shared inventory, first first.
    static std::vector<Ref<TEntity>> KeysHeld();
    int CanInteract(const std::shared_ptr<TPlayer>& player) override;
    // Opens the lock with one key; an open lock, or one whose key is gone by the time the
    // event applies, stays as it is.
    void Interact(const std::shared_ptr<TPlayer>& player) override;
    void Update() override;
};

void RegisterLockClasses();
// Fills the scripts' `LockUnlocked`.
void WireLockServices();
