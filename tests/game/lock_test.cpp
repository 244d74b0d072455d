// The lock: keys from the shared inventory, one used; the prompt; a second event; the script.
#include "game/objects/key_hooks.h"
#include "game/objects/lock.h"
#include "player_test_support.h"
#include "script/natives/native_game_services.h"

namespace {

// A carried key as the key class would be.
class TLockTestKey : public TEntity {};

class LockTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        // The hook decides what counts as a key. The cast fails for a plain TEntity, so such a
        // pickup in the inventory neither opens the lock nor is counted by KeysHeld.
        KeyHooks().IsKey = [](const TEntity& pickup) { return dynamic_cast<const TLockTestKey*>(&pickup) != nullptr; };
        player_ = PlayerWithBoxAt(0, 40, 40);
        lock_ = NewEntity<TLock>();
    }
    void TearDown() override
    {
        // Puts default hooks back, or a later test in the same program would still judge keys by
        // this file's class.
        KeyHooks() = TKeyHooks();
        PlayerTest::TearDown();
    }
    void GiveKeys(int count)
    {
        for (int i = 0; i < count; ++i) state_->_inventory.push_back(NewEntity<TLockTestKey>());
    }

    Ref<TPlayer> player_;
    Ref<TLock> lock_;
};

TEST_F(LockTest, WithoutAKeyItCannotBeUsedAndTwoKeysLeaveOne)
{
    BeHost();
    lock_->Update();
    EXPECT_EQ(lock_->InteractDescription, "Key Required");
    EXPECT_EQ(lock_->CanInteract(player_), 0);
    state_->_inventory.push_back(NewEntity<TEntity>());  // a pickup that is no key
    EXPECT_EQ(lock_->CanInteract(player_), 0);
    GiveKeys(2);
    lock_->Update();
    EXPECT_EQ(lock_->InteractDescription, "Unlock - (1 Key)");
    EXPECT_EQ(lock_->CanInteract(player_), 1);
    lock_->Interact(player_);
    EXPECT_EQ(lock_->_unlocked, 1);
    // Two keys less the one used leaves 1; the plain entity pushed earlier is still in the
    // inventory but is not counted.
    EXPECT_EQ(TLock::KeysHeld().size(), 1u);
    lock_->Update();
    EXPECT_EQ(lock_->InteractDescription, "Unlocked");
    EXPECT_EQ(NativeGameServices().LockUnlocked(*lock_), 1);
}

TEST_F(LockTest, ASecondEventForAnOpenLockAndAnEventAfterTheKeyIsGoneChangeNothing)
{
    BeHost();
    GiveKeys(2);
    lock_->Interact(player_);
    lock_->Interact(player_);
    EXPECT_EQ(TLock::KeysHeld().size(), 1u) << "one key for one opening";

    auto other = NewEntity<TLock>();
    state_->_inventory.clear();
    // Interact is called without asking CanInteract, as an event would do that arrives after the
    // last key went elsewhere. It has to look for a key itself and leave the lock shut when there
    // is none.
    other->Interact(player_);
    EXPECT_EQ(other->_unlocked, 0);
}

}  // namespace
