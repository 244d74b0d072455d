// Switches and doors: linking by Event, one use, plates, the waiting prompt; the door's near
// test, its lock, keycards, explosives and price.
#include "engine/graphics/animation.h"
#include "game/objects/door.h"
#include "game/objects/switch.h"
#include "game_test_support.h"
#include "net/world_event.h"
#include "script/natives/native_game_services.h"

namespace {

// Tests how switches turn on and off and how doors open, lock and take payment, starting from a
// score of 5000. The card class plays a keycard: the fixture's two hooks read its colour and
// holder, which lets a door find the right card in the shared inventory. Switches and doors stand
// at the origin and players are moved relative to them. HostTick runs an update and then applies
// the world events, while a bare Update shows what happens without that step. Time moves when a
// test adds to now_.
class TCardDouble : public TEntity {
public:
    int32_t Colour = 0;
    // A weak reference, so a card does not keep an avatar alive; lock gives null once the holder
    // is gone.
    std::weak_ptr<TEntity> Holder;
};

class SwitchDoorTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        state_->_score = 5000;
        GameObjectHooks().KeycardColour = [](const TEntity& entity) -> std::optional<int32_t> {
            if (const auto* card = dynamic_cast<const TCardDouble*>(&entity)) return card->Colour;
            return std::nullopt;
        };
        // The answer has two levels: an empty optional means the entity is no pickup, while an
        // optional with a null reference means a card that nobody holds.
        GameObjectHooks().PickupHolder = [](const TEntity& entity) -> std::optional<Ref<TEntity>> {
            if (const auto* card = dynamic_cast<const TCardDouble*>(&entity)) return card->Holder.lock();
            return std::nullopt;
        };
    }
    // A participant's avatar with a 16 x 16 box whose centre is at (x, y).
    Ref<TPlayer> AvatarAt(int32_t id, float x, float y, bool local = false)
    {
        auto participant = Participant(id);
        if (local) BeLocal(participant);
        auto player = GiveAvatar(participant);
        player->Image.reset();
        player->CollisionBoxX = player->CollisionBoxY = 0;
        player->CollisionBoxWidth = player->CollisionBoxHeight = 16;
        MoveTo(*player, x, y);
        return player;
    }
    // Takes off 8, half of the 16 pixel box that AvatarAt sets. The centre (16, 16) gives X and Y
    // 8, the middle of a switch at the origin.
    static void MoveTo(TPlayer& player, float x, float y) { player.X = x - 8, player.Y = y - 8; }
    // A 32 x 32 switch without picture at the origin (centre 16, 16).
    Ref<TSwitch> SwitchAtOrigin(const std::string& event)
    {
        auto lever = NewEntity<TSwitch>();
        lever->Image.reset();
        lever->CollisionBoxWidth = lever->CollisionBoxHeight = 32;
        lever->Event = event;
        lever->InteractDelay = 1000;
        return lever;
    }
    // A 32 x 64 door without picture at the origin (centre 16, 32), a three-frame open motion.
    Ref<TDoor> DoorAtOrigin()
    {
        auto door = NewEntity<TDoor>();
        door->Image.reset();
        door->CollisionBoxWidth = 32, door->CollisionBoxHeight = 64;
        door->_openAnimation = TAnimation::Create("open", 0, 2, 10, ANIMATION_ONCE);
        door->PlayAnimation(door->_openAnimation, 0);
        // PlayAnimation has to come first, since the door's Animation is changed here. Setting the
        // end frame and the finished mark starts the door at rest, not in the middle of a motion.
        door->Animation->_animationFrame = door->Animation->Frame = door->Animation->EndFrame;
        door->Animation->Finished = 1;
        door->_state = TDoor::STATE_CLOSED;
        door->IsSolid = 1;
        return door;
    }
    void HostTick(TEntity& entity)
    {
        entity.Update();
        CurrentNetwork().ApplyWorldEvents();
    }
};

TEST_F(SwitchDoorTest, SwitchesSharingAnEventTurnOnTogetherAndOnlyTheUsedOneRaisesItAgain)
{
    BeHost();
    auto door = DoorAtOrigin();
    door->Name = "Gate";
    door->_locked = 1;
    auto lever = SwitchAtOrigin("gate");
    // The two event names differ in case alone, so the link ignores case; the door takes the same
    // event through its Name. The use is paid once, 5000 to 4000, although two switches turn on.
    auto twin = SwitchAtOrigin("GATE");
    twin->X = 500;
    twin->InteractDelay = 9000;
    auto other = SwitchAtOrigin("elsewhere");
    other->X = 900;
    auto player = AvatarAt(0, 16, 16);
    player->_interactDown = 1;
    now_ += 100;
    HostTick(*lever);
    EXPECT_EQ(lever->_active, 1);
    EXPECT_EQ(lever->_activeInstigator, 1);
    EXPECT_EQ(twin->_active, 1);
    EXPECT_EQ(twin->_activeInstigator, 0);
    EXPECT_EQ(twin->InteractDelay, 1000) << "the user's time";
    EXPECT_EQ(other->_active, 0);
    EXPECT_EQ(door->_locked, 0) << "the event reached the door";
    EXPECT_EQ(state_->_score, 4000);

    now_ += 1000;
    // Both switches now have a delay of 1000 ms and are due. With the twin updated first, its
    // turning off is seen to leave the door unlocked before the lever's raises the event that
    // flips the lock back.
    twin->Update();
    EXPECT_EQ(twin->_active, 0);
    EXPECT_EQ(door->_locked, 0) << "a linked switch raises nothing";
    lever->Update();
    EXPECT_EQ(lever->_active, 0);
    EXPECT_EQ(door->_locked, 1) << "the used one raises it again when it turns off";
}

TEST_F(SwitchDoorTest, AOneUseSwitchStaysActive)
{
    BeHost();
    auto lever = SwitchAtOrigin("");
    lever->_oneUseOnly = 1;
    auto player = AvatarAt(0, 16, 16);
    player->_interactDown = 1;
    now_ += 100;
    HostTick(*lever);
    ASSERT_EQ(lever->_active, 1);
    // A hundred times the 1000 ms delay, after which a switch without the one-use flag would be
    // off again.
    now_ += 100000;
    HostTick(*lever);
    EXPECT_EQ(lever->_active, 1);
    EXPECT_EQ(lever->InteractDescription, "Currently Active");
    lever->OnTriggered(nullptr);
    EXPECT_EQ(lever->_used, 0);
    EXPECT_EQ(lever->_active, 1) << "cleared but still on";
}

TEST_F(SwitchDoorTest, PressurePlates)
{
    BeHost();
    auto plate = SwitchAtOrigin("");
    plate->_cause = TSwitch::CAUSE_PRESSURE;
    plate->_instant = 1;
    plate->_requireAllPlayers = 1;
    plate->InteractPrice = 300;
    auto first = AvatarAt(0, 16, 16);
    auto second = AvatarAt(1, 200, 16);
    HostTick(*plate);
    EXPECT_EQ(plate->_active, 0) << "one player is not all";
    MoveTo(*second, 20, 20);
    HostTick(*plate);
    EXPECT_EQ(plate->_active, 1) << "the last one steps on: used without a key";
    EXPECT_EQ(state_->_score, 4700) << "charged like a normal use";

    // The clock does not move in this test, so the plate turns off because the first player left
    // and not because its 1000 ms ran out. The second player still stands on it.
    MoveTo(*first, 300, 300);
    HostTick(*plate);
    EXPECT_EQ(plate->_active, 0) << "off as soon as not everybody stands on it";

    // A plate that is not instant needs the key.
    auto keyed = SwitchAtOrigin("");
    keyed->_cause = TSwitch::CAUSE_PRESSURE;
    MoveTo(*first, 16, 16);
    HostTick(*keyed);
    EXPECT_EQ(keyed->_active, 0);
    first->_interactDown = 1;
    HostTick(*keyed);
    EXPECT_EQ(keyed->_active, 1);
    MoveTo(*first, 300, 300);
    MoveTo(*second, 300, 300);
    HostTick(*keyed);
    EXPECT_EQ(keyed->_active, 0);
}

TEST_F(SwitchDoorTest, AClientWaitsForOtherPlayersOnlyWhenAllAreRequired)
{
    auto lever = SwitchAtOrigin("");
    lever->InteractDescription = "Pull Lever";
    AvatarAt(0, 16, 16, true);
    auto far = AvatarAt(1, 400, 16);
    lever->Update();
    EXPECT_EQ(lever->InteractDescription, "Pull Lever") << "any player will do";
    lever->_requireAllPlayers = 1;
    lever->Update();
    EXPECT_EQ(lever->InteractDescription, "Waiting For Other Players");
    EXPECT_EQ(lever->InteractAppendPrice, 0);
    // At (10, 16) the far player's box spans 2 to 18 across and is on the switch. The lever's own
    // text comes back, so the waiting prompt replaced it without losing it.
    MoveTo(*far, 10, 16);
    lever->Update();
    EXPECT_EQ(lever->InteractDescription, "Pull Lever");
    EXPECT_EQ(lever->InteractAppendPrice, 1);
}

// The distance runs from the door's centre (16, 32) to the player's and is cut to a whole number
// before it is compared: 50.9 counts as 50 and opens the door, 51 does not.
TEST_F(SwitchDoorTest, PlayersAndZombiesOpenADoorUnlessItIsLocked)
{
    struct TNearCase {
        const char* Why;
        float PlayerDistance;
        bool Zombie, Despawned, Locked;
        bool Opens;
    };
    const std::vector<TNearCase> cases = {
        {"a player at 50", 50, false, false, false, true},
        {"a player at 50.9 (truncated)", 50.9f, false, false, false, true},
        {"a player at 51", 51, false, false, false, false},
        {"a zombie near", 500, true, false, false, true},
        {"a despawned fodder zombie near", 500, true, true, false, false},
        {"locked, a player near", 10, false, false, true, false},
    };
    std::shared_ptr<TEntity> zombie;
    // Compares addresses through a reference to the local zombie, so one hook serves each case:
    // without a zombie the pointer is null and matches no entity.
    WorldServices().IsZombie = [&](const TEntity& entity) { return &entity == zombie.get(); };
    for (const auto& c : cases) {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        PlayerList.Clear();
        CurrentNetwork().ClientList.Clear();
        auto door = DoorAtOrigin();
        door->_locked = c.Locked ? 1 : 0;
        AvatarAt(0, 16 + c.PlayerDistance, 32);
        zombie.reset();
        if (c.Zombie) {
            zombie = NewEntity<TDoor>();
            zombie->Image.reset();
            zombie->X = 10, zombie->Y = 20;
        }
        GameObjectHooks().IsDespawnedZombie = [&](const TEntity&) { return c.Despawned; };
        door->Update();
        EXPECT_EQ(door->_state == TDoor::STATE_OPENING, c.Opens) << c.Why;
        now_ += 11;
        door->Update();
        EXPECT_EQ(door->IsSolid, c.Opens ? 0 : 1) << c.Why << ": solid while locked or closed";
    }
    WorldServices().IsZombie = nullptr;
}

TEST_F(SwitchDoorTest, TheDoorSwingsOpenAndClosedPlayingItsFramesBackwards)
{
    auto door = DoorAtOrigin();
    door->Update();
    EXPECT_EQ(door->Frame, 0) << "closed shows frame 0";
    auto player = AvatarAt(0, 16, 32);
    door->Update();
    ASSERT_EQ(door->_state, TDoor::STATE_OPENING);
    // Four steps of 11 make 44, enough for three frames of 10, so the motion has ended by the
    // check.
    for (int step = 0; step < 4; ++step) {
        now_ += 11;
        door->Update();
    }
    EXPECT_EQ(door->_state, TDoor::STATE_OPEN);
    EXPECT_EQ(door->Frame, 2);
    MoveTo(*player, 500, 500);
    door->Update();
    EXPECT_EQ(door->_state, TDoor::STATE_CLOSING);
    EXPECT_EQ(door->Frame, 2) << "backwards from the open frame";
    for (int step = 0; step < 4; ++step) {
        now_ += 11;
        door->Update();
    }
    EXPECT_EQ(door->_state, TDoor::STATE_CLOSED);
    EXPECT_EQ(door->Frame, 0);
    door->Update();
    EXPECT_EQ(door->IsSolid, 1);
}

TEST_F(SwitchDoorTest, AKeycardDoorTakesTheUsersCardOfItsColour)
{
    BeHost();
    auto door = DoorAtOrigin();
    door->_locked = 1;
    door->_keyCodeColour = 0;
    auto player = AvatarAt(0, 16, 32);
    auto other = AvatarAt(1, 20, 32);
    auto blue = std::make_shared<TCardDouble>();
    blue->Colour = 1, blue->Holder = player;
    auto othersRed = std::make_shared<TCardDouble>();
    othersRed->Colour = 0, othersRed->Holder = other;
    // The inventory is shared by the players, so colour alone does not decide: the blue card is
    // the user's but has the wrong colour, and the red one is held by someone else. A card has to
    // match in both, and that card is the one taken out after use.
    state_->_inventory = {blue, othersRed};
    door->Update();
    EXPECT_EQ(door->InteractDescription, "Unlock Door?");
    EXPECT_EQ(door->InteractUnableText, "I need the Red keycard!");
    EXPECT_EQ(door->CanInteract(player), 0) << "only a blue card, and another's red one";

    auto red = std::make_shared<TCardDouble>();
    red->Colour = 0, red->Holder = player;
    state_->_inventory.push_back(red);
    EXPECT_EQ(door->CanInteract(player), 1);
    door->Interact(player);
    EXPECT_EQ(door->_locked, 0);
    EXPECT_EQ(door->_alwaysOpen, 1);
    EXPECT_EQ(state_->_inventory, (std::vector<Ref<TEntity>>{blue, othersRed})) << "the used card leaves";
    door->Update();
    EXPECT_EQ(door->Interactable, 0);
}

TEST_F(SwitchDoorTest, ExplosivesOpenTheDoorAfterMoreThanTheFuse)
{
    auto door = DoorAtOrigin();
    door->_locked = 1;
    door->_explodeToOpen = 1;
    // Too far away to open the door by nearness, so what happens to it comes from the explosives.
    // Interact is called directly and does not refuse for distance.
    auto player = AvatarAt(0, 500, 500);
    door->Update();
    EXPECT_EQ(door->InteractDescription, "Place Explosives");
    door->Interact(player);
    EXPECT_EQ(door->_explosivesSet, 1);
    EXPECT_EQ(door->CanInteract(player), 0) << "placed once";
    // The fuse has to be exceeded: at 4000 ms the door is still locked, at 4001 it is unlocked for
    // good.
    now_ += 4000;
    door->Update();
    EXPECT_EQ(door->_locked, 1) << "exactly the fuse";
    now_ += 1;
    door->Update();
    EXPECT_EQ(door->_locked, 0);
    EXPECT_EQ(door->_alwaysOpen, 1);
    EXPECT_EQ(door->_explosivesSet, 0);
}

TEST_F(SwitchDoorTest, ALockedDoorWithoutKeycardOrPriceCannotBeUsed)
{
    BeHost();
    auto door = DoorAtOrigin();
    door->_locked = 1;
    auto player = AvatarAt(0, 16, 32);
    player->_interactDown = 1;
    now_ += 1000;
    HostTick(*door);
    EXPECT_EQ(door->Interactable, 0);
    EXPECT_EQ(door->_locked, 1);
    // The key has been held since the start without effect, because the door had neither a card
    // colour nor a price. A price alone makes it usable, and the 700 points go when the use
    // completes, 5000 to 4300.
    door->InteractPrice = 700;
    now_ += 1000;
    HostTick(*door);
    EXPECT_EQ(door->InteractDescription, "Hold To Open");
    now_ += 1000;
    HostTick(*door);
    EXPECT_EQ(door->_locked, 0) << "paid";
    EXPECT_EQ(state_->_score, 4300);

    // Scripts and events: the lock flips and the door swings to match.
    door->OnTriggered(nullptr);
    EXPECT_EQ(door->_locked, 1);
    EXPECT_EQ(door->_state, TDoor::STATE_CLOSING);
    EXPECT_TRUE(NativeGameServices().SetDoorLocked(*door, 0));
    EXPECT_EQ(door->_locked, 0);
    EXPECT_FALSE(NativeGameServices().SetDoorLocked(*player, 0)) << "not a door";
}

TEST_F(SwitchDoorTest, RecordsRoundTripAndAColourPastTheLastIsNone)
{
    auto door = DoorAtOrigin();
    door->_locked = 1, door->_toggleable = 1, door->_alwaysOpen = 0, door->_explodeToOpen = 1;
    door->_openDistance = 75.5f, door->_keyCodeColour = 9;
    door->_openSoundPath = "../../home/secret.wav";
    TBankStream stream(std::make_shared<TBank>());
    door->Save(stream);
    stream.Seek(0);
    auto loaded = NewEntity<TDoor>();
    loaded->Load(stream);
    // Ending exactly at the size shows that Load reads as much as Save wrote; a field handled by
    // one of them alone would leave the position off.
    EXPECT_EQ(stream.Pos(), stream.Size());
    EXPECT_EQ(loaded->_locked, 1);
    EXPECT_EQ(loaded->_toggleable, 1);
    EXPECT_EQ(loaded->_explodeToOpen, 1);
    EXPECT_FLOAT_EQ(loaded->_openDistance, 75.5f);
    EXPECT_EQ(loaded->_keyCodeColour, TDoor::NO_KEYCARD);
    EXPECT_EQ(loaded->_openSoundPath, "") << "a sound outside the game's folders is not read";
    EXPECT_EQ(loaded->IsSolid, 1);

    auto lever = SwitchAtOrigin("");
    lever->_cause = 1, lever->_requireAllPlayers = 1, lever->_instant = 1, lever->_oneUseOnly = 1;
    TBankStream leverStream(std::make_shared<TBank>());
    lever->Save(leverStream);
    leverStream.Seek(0);
    auto loadedLever = NewEntity<TSwitch>();
    loadedLever->Load(leverStream);
    EXPECT_EQ(leverStream.Pos(), leverStream.Size());
    // The four fields were saved as 1, so a single one lost in the record brings the sum below 4.
    EXPECT_EQ(loadedLever->_cause + loadedLever->_requireAllPlayers + loadedLever->_instant + loadedLever->_oneUseOnly, 4);
    EXPECT_FLOAT_EQ(loadedLever->DepthBias, -10000.0f);
}

}  // namespace
