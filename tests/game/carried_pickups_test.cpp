// Keys, keycards and bags: the inventory, one key and one keycard per player with the swap,
// any number of bags, the card's colour frame, and a leaving holder's pickups coming back.
#include "pickup_test_support.h"
#include "platform/bank.h"
#include "platform/stream.h"
#include "script/natives/native_game_services.h"

namespace {

// Each test stands a player on a pickup, runs HostTick for the pickup it wants to act, and reads
// the result from the shared inventory and the pickup's own fields. Taking a pickup sets
// _isSpawned to 0 and lists it for its holder; a swap or the holder's departure sets it back to 1
// and ends the hold. HostTick is given one pickup at a time, so the order of the calls decides
// which is taken first.
class CarriedPickupsTest : public PickupTest {};

TEST_F(CarriedPickupsTest, ASecondKeyDropsTheFirstWhereItLayAndThePlayerMustStepOffIt)
{
    auto first = PickupAt<TKeyPickup>(64, 64);
    auto second = PickupAt<TKeyPickup>(200, 64);
    auto player = PlayerAt(0, 64, 64);
    HostTick(*first);
    EXPECT_EQ(HeldBy(*player), std::vector<Ref<TEntity>>{first});
    EXPECT_EQ(first->_isSpawned, 0);
    EXPECT_EQ(first->Holder(), player);

    StandAt(*player, 200, 64);
    HostTick(*second);
    HostTick(*first);
    EXPECT_EQ(HeldBy(*player), std::vector<Ref<TEntity>>{second});
    EXPECT_EQ(first->_isSpawned, 1);
    EXPECT_EQ(first->X, 200);
    EXPECT_EQ(first->Y, 64);
    EXPECT_FALSE(first->Holder());
    EXPECT_EQ(second->_isSpawned, 0);
    EXPECT_EQ(second->X, 64) << "the held key takes the dropped one's place";
    // The dropped key now lies at 200, 64, right under the player, so the step-off rule alone
    // keeps this tick from swapping the two keys back.
    HostTick(*first);
    EXPECT_EQ(first->_isSpawned, 1) << "not retaken before a step off";

    StandAt(*player, 300, 300);
    // This tick, with the player away at 300, 300, lets the key see the departure; without it the
    // return would look like never having left.
    HostTick(*first);
    StandAt(*player, 200, 64);
    HostTick(*first);
    EXPECT_EQ(first->_isSpawned, 0);
    EXPECT_EQ(HeldBy(*player), std::vector<Ref<TEntity>>{first});
    EXPECT_EQ(second->_isSpawned, 1);
    EXPECT_EQ(second->X, 200);
}

TEST_F(CarriedPickupsTest, OneKeyOfAnyKindAndOneKeycardOfAnyColourButAnyNumberOfBags)
{
    auto player = PlayerAt(0, 64, 64);
    auto chestKey = PickupAt<TChestKeyPickup>(64, 64);
    HostTick(*chestKey);
    auto key = PickupAt<TKeyPickup>(64, 64);
    HostTick(*key);
    auto blue = PickupAt<TKeycardPickup>(64, 64);
    blue->_colour = 1;
    HostTick(*blue);
    auto red = PickupAt<TKeycardPickup>(64, 64);
    HostTick(*red);
    auto bag = PickupAt<TBagPickup>(64, 64);
    HostTick(*bag);
    auto otherBag = PickupAt<TBagPickup>(64, 64);
    HostTick(*otherBag);
    // Six pickups were taken and four remain, in the order of taking: the key replaced the chest
    // key and the red card the blue one, while the second bag displaced nothing.
    EXPECT_EQ(HeldBy(*player), (std::vector<Ref<TEntity>>{key, red, bag, otherBag}));
    EXPECT_EQ(chestKey->_isSpawned, 1) << "the plain key swapped the chest key out";
    EXPECT_EQ(blue->_isSpawned, 1);
}

TEST_F(CarriedPickupsTest, OnlyTheSamePlayersKeyIsSwapped)
{
    // Both holds exist at the same time here; a swap that looked at the kind of pickup alone would
    // drop keyA when keyB is taken.
    auto a = PlayerAt(0, 64, 64);
    auto b = PlayerAt(1, 300, 300);
    auto keyA = PickupAt<TKeyPickup>(64, 64);
    HostTick(*keyA);
    auto keyB = PickupAt<TKeyPickup>(300, 300);
    HostTick(*keyB);
    EXPECT_EQ(HeldBy(*a), std::vector<Ref<TEntity>>{keyA});
    EXPECT_EQ(HeldBy(*b), std::vector<Ref<TEntity>>{keyB});
}

TEST_F(CarriedPickupsTest, TheCardShowsTheFrameOfItsColourWithinTheFramesThereAre)
{
    auto card = PickupAt<TKeycardPickup>(0, 0);
    card->Image = std::make_shared<TImage>();
    // Three frames make 0 to 2 the valid indices, so colours 3 and 255 show frame 2 and -1 shows
    // frame 0.
    card->Image->FrameCount = 3;
    struct ColourCase {
        int32_t colour, frame;
    } cases[] = {{0, 0}, {2, 2}, {3, 2}, {-1, 0}, {255, 2}};
    for (const auto& c : cases) {
        card->_colour = c.colour;
        card->OnSet_Colour();
        EXPECT_EQ(card->Frame, c.frame) << c.colour;
    }
    // The colour byte comes before the pickup record, and loading sets the frame.
    card->_colour = 3;
    auto bank = std::make_shared<TBankStream>(std::make_shared<TBank>());
    card->Save(*bank);
    bank->Seek(0);
    // The stream holds the raw colour 3, not the frame 2 it is limited to.
    EXPECT_EQ(bank->ReadByte(), 3);
    EXPECT_EQ(bank->ReadInt(), 60000);
    EXPECT_EQ(card->_mounted, 0);
    EXPECT_EQ(card->InteractPrice, 5000);
    EXPECT_EQ(card->InteractDescription, "Buy Keycard");
}

TEST_F(CarriedPickupsTest, ALeavingHoldersPickupsComeBackAndLeaveTheInventory)
{
    auto leaver = PlayerAt(0, 64, 64);
    auto stayer = PlayerAt(1, 300, 300);
    auto key = PickupAt<TKeyPickup>(64, 64);
    HostTick(*key);
    auto bag = PickupAt<TBagPickup>(64, 64);
    HostTick(*bag);
    auto otherBag = PickupAt<TBagPickup>(300, 300);
    HostTick(*otherBag);
    // Two of the three entries are the leaver's, so the inventory must shrink to one.
    ASSERT_EQ(state_->_inventory.size(), 3u);
    leaver->Dispose();
    Settle();
    EXPECT_EQ(state_->_inventory, std::vector<Ref<TEntity>>{otherBag});
    EXPECT_EQ(key->_isSpawned, 1);
    EXPECT_EQ(bag->_isSpawned, 1);
    EXPECT_EQ(otherBag->_isSpawned, 0);
    EXPECT_EQ(otherBag->Holder(), stayer);
}

TEST_F(CarriedPickupsTest, ScriptsAndTheSessionSeeHoldersAndSpawnedPickups)
{
    auto player = PlayerAt(0, 64, 64);
    auto bag = PickupAt<TBagPickup>(64, 64);
    const auto& game = NativeGameServices();
    EXPECT_TRUE(game.IsSpawnedPickup(*bag));
    EXPECT_FALSE(game.IsSpawnedPickup(*player));
    HostTick(*bag);
    EXPECT_FALSE(game.IsSpawnedPickup(*bag));
    EXPECT_EQ(GameObjectHooks().PickupHolder(*bag), std::optional<Ref<TEntity>>(player));
    // A player is an entity but no pickup, which gives an empty optional here and false from the
    // script calls.
    EXPECT_EQ(GameObjectHooks().PickupHolder(*player), std::nullopt);
    EXPECT_TRUE(game.RespawnPickup(*bag));
    EXPECT_FALSE(game.RespawnPickup(*player));
    Settle();
    EXPECT_TRUE(game.IsSpawnedPickup(*bag));
}

}  // namespace
