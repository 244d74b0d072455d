// The spawn chamber: the longest-dead candidate, the falling price, the prompts, and the host's
// second look at the candidate when the use arrives.
#include "game/objects/spawn_chamber.h"
#include "game_test_support.h"
#include "world/objects/decal.h"

namespace {

// Checks whom a spawn chamber offers to bring back, at what price and with which prompt, by
// setting death times against the test clock and then calling the chamber's update. The full and
// minimum price are static, so one chamber's load changes what another asks; the fixture saves
// both, sets known values and puts the old ones back. A test must update the chamber before it
// reads the price or prompt or uses it, since the candidate is picked there and kept until the
// next update.
class SpawnChamberTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        savedFull_ = TSpawnChamber::FullPrice, savedMinimum_ = TSpawnChamber::MinimumPrice;
        TSpawnChamber::FullPrice = 10000, TSpawnChamber::MinimumPrice = 1000;
        chamber_ = NewEntity<TSpawnChamber>();
        chamber_->UniqueID = 12;
    }
    void TearDown() override
    {
        TSpawnChamber::FullPrice = savedFull_, TSpawnChamber::MinimumPrice = savedMinimum_;
        GameTest::TearDown();
    }
    Ref<TNetworkClient> DeadFor(int32_t id, const std::string& name, int64_t milliseconds)
    {
        auto participant = Participant(id);
        participant->_username = name;
        // The timer holds the moment of death, so a longer time dead means a smaller value.
        participant->_deadTimer = now_ - milliseconds;
        return participant;
    }

    Ref<TSpawnChamber> chamber_;
    int32_t savedFull_ = 0, savedMinimum_ = 0;
};

TEST_F(SpawnChamberTest, ThePriceFallsAfterTenSecondsDownToTheMinimum)
{
    struct TChamberPriceCase {
        const char* Why;
        int32_t LoadedPrice;  // -1: no chamber loaded
        int64_t Dead;
        int32_t Price;
        std::string Prompt;
    };
    // The price drops 100 a second and equals the full price at ten seconds: 12.5 s gives 10000 -
    // 250 = 9750, and 3.2 s gives 10000 + 680. At two minutes the sum is below zero, so the
    // minimum holds, which a load sets to half the loaded price.
    const std::vector<TChamberPriceCase> cases = {
        {"12.5 s", -1, 12500, 9750, "Respawn Bee"},
        {"two minutes, no load", -1, 120000, 1000, "Respawn Bee"},
        {"two minutes after a default load", 10000, 120000, 5000, "Respawn Bee"},
        {"a map price of 0", 0, 120000, 0, "Respawn Bee"},
        {"3.2 s (not shown yet)", -1, 3200, 10680, "Bee eligable for respawn in 6"},
    };
    for (const auto& c : cases) {
        TSpawnChamber::FullPrice = 10000, TSpawnChamber::MinimumPrice = 1000;
        // Without this the Bee of an earlier case, dead for two minutes, would be picked before
        // the one dead for 3.2 s.
        CurrentNetwork().ClientList.Clear();
        if (c.LoadedPrice >= 0) {
            auto record = NewEntity<TSpawnChamber>();
            record->InteractPrice = c.LoadedPrice;
            TBankStream stream(std::make_shared<TBank>());
            record->Save(stream);
            stream.Seek(0);
            NewEntity<TSpawnChamber>()->Load(stream);
        }
        DeadFor(1, "Bee", c.Dead);
        chamber_->Update();
        EXPECT_EQ(chamber_->InteractPrice, c.Price) << c.Why;
        EXPECT_EQ(chamber_->InteractDescription, c.Prompt) << c.Why;
        EXPECT_EQ(chamber_->CanInteract(nullptr), c.Dead > 9999 ? 1 : 0) << c.Why;
    }
}

TEST_F(SpawnChamberTest, TheFirstToDieIsOfferedFirstAndNobodyDeadMeansNoUse)
{
    auto self = Participant(0);
    BeLocal(self);
    // Dead far longer than anyone else, so only being local keeps this one out.
    self->_deadTimer = now_ - 900000;
    GiveAvatar(Participant(3));
    chamber_->Update();
    EXPECT_EQ(chamber_->InteractDescription, "Everyone is alive!") << "the local participant is never offered";
    EXPECT_EQ(chamber_->InteractUnableText, "Everyone is alive!");
    EXPECT_EQ(chamber_->CanInteract(nullptr), 0);

    // Added before the longer dead one, so list order can't explain the result.
    DeadFor(1, "Later", 20000);
    DeadFor(2, "Earlier", 30000);
    chamber_->Update();
    EXPECT_EQ(chamber_->InteractDescription, "Respawn Earlier");
}

TEST_F(SpawnChamberTest, TheHostSpawnsNobodyAndChargesNothingWhenTheCandidateCameBack)
{
    BeHost();
    // Enough for the price, so an unchanged score means a refusal and not a lack of points.
    state_->_score = 20000;
    auto buyer = GiveAvatar(Participant(0));
    auto dead = DeadFor(1, "Bee", 60000);
    chamber_->Update();
    ASSERT_EQ(chamber_->_lastDeadClient.lock(), dead);
    GiveAvatar(dead);  // respawned at a checkpoint meanwhile
    chamber_->Interact(buyer);
    EXPECT_EQ(state_->_score, 20000);

    // With no avatar the candidate counts as dead again, leaving its absence from the client list
    // as the reason to refuse.
    dead->_player.reset();
    CurrentNetwork().ClientList.Remove(dead.get());  // left meanwhile
    chamber_->Interact(buyer);
    EXPECT_EQ(state_->_score, 20000);
}

TEST_F(SpawnChamberTest, ItIsTheChamberTheCheckpointReachesAndItsRoofGoesWithIt)
{
    EXPECT_TRUE(IsSpawnChamber(*chamber_));
    EXPECT_FALSE(IsSpawnChamber(*NewEntity<TInteractiveEntity>()));
    chamber_->X = 40, chamber_->LayerIndex = 1;
    chamber_->Update();
    // Held here so the decal can still be read after the chamber is disposed.
    const auto roof = chamber_->_topDecal;
    ASSERT_TRUE(roof);
    EXPECT_FLOAT_EQ(roof->X, 40);
    EXPECT_EQ(roof->LayerIndex, 2) << "drawn above the players";
    chamber_->Dispose();
    EXPECT_EQ(roof->Disposed, 1);
}

}  // namespace
