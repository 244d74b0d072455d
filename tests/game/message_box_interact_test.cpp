// One press of the interact key does one thing: the presses that page and close the message box
// buy, use or open nothing, also while the key stays down after the box has gone; the next
// press does. One process plays both machines: the client's own avatar reads the key and
// reports it in packets 14 and 15, which the host takes into the avatar before it updates the
// object in reach.
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"
#include "engine/input/key_input.h"
#include "game/objects/chest.h"
#include "game/objects/door.h"
#include "game/objects/switch.h"
#include "net/packet_catalogue.h"
#include "pickup_test_support.h"

#include <functional>
#include <ostream>

namespace {

struct TInteractObject {
    const char* Name;
    std::function<Ref<TInteractiveEntity>()> Make;
    std::function<bool(const TInteractiveEntity&, const TPlayer&)> Used;
};

void PrintTo(const TInteractObject& object, std::ostream* out) { *out << object.Name; }

class OneInteractPressTest : public PickupTest, public testing::WithParamInterface<TInteractObject> {
protected:
    static constexpr float SPOT = 100;  // the top-left corner of the avatar's and the object's boxes
    static constexpr int64_t TICK_MS = 20;

    void SetUp() override
    {
        PickupTest::SetUp();
        InitializeKeyTables();
        UnBindAll();
        BindKey(69, "interact");
        GameEngine->Delta = 1.0f;
        DefineWeapon("Shotgun", 2, "semi", 40, 16);
        CurrentNetwork().Stream = link_;
        avatar_ = PlayerAt(0, SPOT, SPOT);
        BeLocal(TNetworkClient::FindByID(0));
        state_->_score = 3000;
    }
    void TearDown() override
    {
        ResetInputPassTables();
        UnBindAll();
        CurrentNetwork().Stream = nullptr;
        PickupTest::TearDown();
    }

    // The object with a 16 x 16 box on the avatar's, long past any delay of an earlier use.
    void Place(const Ref<TInteractiveEntity>& object)
    {
        object->Image.reset();
        object->LayerIndex = 0;
        object->X = object->Y = SPOT;
        object->CollisionBoxX = object->CollisionBoxY = 0;
        object->CollisionBoxWidth = object->CollisionBoxHeight = 16;
        object->_interactDelayTimer = now_ - 100000;
        object_ = object;
    }

    // 20 ms later: the client's update of its avatar and its message box, then the host's
    // update of the object with what the client reported.
    void Tick()
    {
        now_ += TICK_MS;
        CurrentNetwork().SetIsServer(0);
        avatar_->Update();
        state_->UpdateMessageBox();

        CurrentNetwork().SetIsServer(1);
        for (const auto& packet : link_->Sent) {
            TBankStream in(std::make_shared<TBank>(packet.Payload));
            if (packet.ID == PACKET_PLAYER_INPUT) avatar_->ApplyInputPacket(in);
            if (packet.ID == PACKET_PLAYER_STATE) avatar_->ApplyStatePacket(in);
        }
        link_->Sent.clear();
        object_->Update();
        Settle();
    }
    void HoldFor(int64_t ms)
    {
        for (const int64_t end = now_ + ms; now_ < end;) Tick();
    }
    bool Used() const { return GetParam().Used(*object_, *avatar_); }

    std::shared_ptr<TKeptPacketStream> link_ = std::make_shared<TKeptPacketStream>();
    Ref<TPlayer> avatar_;
    Ref<TInteractiveEntity> object_;
};

TEST_P(OneInteractPressTest, PressesThatPageOrCloseTheMessageBoxUseNothingAndTheNextPressDoes)
{
    Place(GetParam().Make());
    const int32_t price = object_->InteractPrice;
    state_->OpenMessageBox("The west door is locked.~nTwo~nThree~nFour", -1, nullptr);
    for (int i = 0; i < 20 && state_->_messageBoxState != TGameState::MESSAGE_BOX_OPENED; ++i) Tick();
    ASSERT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_OPENED);

    // Each press is held half a second: the first shows the page at once, the next pages on.
    for (int press = 0; press < 8; ++press) {
        PressKey("interact");
        Tick();
        if (state_->_messageBoxState != TGameState::MESSAGE_BOX_OPENED) break;
        HoldFor(500);
        ReleaseKey("interact");
        Tick();
        EXPECT_FALSE(Used()) << "a press on the open box, " << press;
        EXPECT_EQ(state_->_score, 3000);
    }
    ASSERT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_CLOSING);
    EXPECT_EQ(state_->_messageBoxText, "The west door is locked.\nTwo\nThree\nFour") << "the box was paged";

    // The closing press: the key stays down through the closing and well beyond.
    HoldFor(2000);
    EXPECT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_CLOSED);
    EXPECT_FALSE(Used()) << "the press that closed the box";
    EXPECT_EQ(state_->_score, 3000);
    ReleaseKey("interact");
    Tick();

    PressKey("interact");
    HoldFor(3 * TICK_MS);
    ReleaseKey("interact");
    Tick();
    EXPECT_TRUE(Used()) << "a new press after the box";
    EXPECT_EQ(state_->_score, 3000 - price);
}

Ref<TInteractiveEntity> MountedShotgun()
{
    auto gun = NewEntity<TShotgunPickup>();
    gun->_mounted = 1;
    return gun;
}

Ref<TInteractiveEntity> LockedDoorForSale()
{
    auto door = NewEntity<TDoor>();
    door->_state = TDoor::STATE_CLOSED;
    door->_locked = 1;
    door->InteractPrice = 750;
    return door;
}

INSTANTIATE_TEST_SUITE_P(
    Objects, OneInteractPressTest,
    testing::Values(
        TInteractObject{"MountedWeapon", MountedShotgun,
                        [](const TInteractiveEntity&, const TPlayer& player) {
                            return player.GetAmmoForWeapon(*TWeapon::GetByName("Shotgun")) >= 0;
                        }},
        TInteractObject{"Switch", [] { return Ref<TInteractiveEntity>(NewEntity<TSwitch>()); },
                        [](const TInteractiveEntity& lever, const TPlayer&) {
                            return static_cast<const TSwitch&>(lever)._active == 1;
                        }},
        TInteractObject{"Chest", [] { return Ref<TInteractiveEntity>(NewEntity<TChest>()); },
                        [](const TInteractiveEntity& chest, const TPlayer&) {
                            return static_cast<const TChest&>(chest)._unlocked == 1;
                        }},
        TInteractObject{"Door", LockedDoorForSale,
                        [](const TInteractiveEntity& door, const TPlayer&) {
                            return static_cast<const TDoor&>(door)._locked == 0;
                        }}),
    [](const testing::TestParamInfo<TInteractObject>& info) { return std::string(info.param.Name); });

}  // namespace
