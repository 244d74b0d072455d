// The pickup base: the spawn roll, taking by touch, despawn and the respawn out of sight,
// the shared touch flag, the step-off list, the record, and who may send its events.
#include "net/send_authority.h"
#include "pickup_test_support.h"
#include "platform/bank.h"
#include "platform/stream.h"
#include "world/world_services.h"

namespace {

// Adds nothing to the pickup fixture but a suite name. Most tests follow one path: a pickup is
// ticked as host, the tick queues world events, and Settle applies them before the result is read.
// Where the number of events matters, it is counted between the tick and Settle, since applying
// them empties the queue. Time moves only when a test advances now_.
class PickupBaseTest : public PickupTest {};

TEST_F(PickupBaseTest, TheSpawnRollKeepsBelowTheChanceAndAlwaysAtZero)
{
    // A pickup is kept when the roll is strictly below the chance, so 49 of 50 stays and 50 of 50
    // goes. Chance 0 is the exception and keeps any roll, even 100, instead of none.
    struct SpawnRollCase {
        int32_t roll, chance;
        bool kept;
    } cases[] = {
        {0, 0, true}, {100, 0, true}, {0, 100, true}, {99, 100, true}, {100, 100, false},
        {49, 50, true}, {50, 50, false}, {0, 1, true}, {1, 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPickup::SpawnRollKeeps(c.roll, c.chance), c.kept) << c.roll << " of " << c.chance;
}

TEST_F(PickupBaseTest, ALeftOutPickupIsHiddenAndDisabledButNotInTheEditor)
{
    auto record = PickupAt<TDrinkPickup>(32, 48);
    record->_active = 0;
    record->_spawnChance = 40;
    auto bank = std::make_shared<TBankStream>(std::make_shared<TBank>());
    record->Save(*bank);
    // The same saved bytes are loaded twice, hence the rewind on each pass. The inactive state
    // survives both times; only in the editor does the pickup remain visible and enabled, so it
    // can still be worked on.
    for (int editor : {0, 1}) {
        // A client takes the host's word for whether it is there.
        CurrentNetwork().SetIsServer(0);
        WorldServices().MapEditorRunning = editor;
        auto loaded = std::make_shared<TDrinkPickup>();
        bank->Seek(0);
        loaded->Load(*bank);
        EXPECT_EQ(loaded->_active, 0);
        EXPECT_EQ(loaded->Enabled, editor) << editor;
        EXPECT_EQ(loaded->Visible, editor) << editor;
        EXPECT_EQ(loaded->_spawnChance, 40);
        EXPECT_EQ(loaded->_originalX, 32);
        EXPECT_EQ(loaded->_originalY, 48);
    }
    WorldServices().MapEditorRunning = 0;
    // The host rolls: chance 0 keeps it whatever the record said.
    BeHost();
    // The record still says inactive. With chance 0 each roll is kept, so the outcome does not
    // depend on the random number, and an active result can only come from the host's own roll.
    record->_spawnChance = 0;
    auto again = std::make_shared<TBankStream>(std::make_shared<TBank>());
    record->Save(*again);
    again->Seek(0);
    auto loaded = std::make_shared<TDrinkPickup>();
    loaded->Load(*again);
    EXPECT_EQ(loaded->_active, 1);
    EXPECT_EQ(loaded->Visible, 1);
}

TEST_F(PickupBaseTest, TakenByTouchItComesBackAfterItsIntervalOnceNobodySeesTheSpot)
{
    auto drink = PickupAt<TDrinkPickup>(64, 64);
    // The interval is set explicitly so the timer can be compared exactly: it holds an absolute
    // time, now_ plus 5000, not a countdown.
    drink->_respawnInterval = 5000;
    auto player = PlayerAt(0, 64, 64);
    player->_health = 40;
    HostTick(*drink);
    EXPECT_EQ(player->_health, 90);
    EXPECT_EQ(drink->_isSpawned, 0);
    EXPECT_EQ(drink->Visible, 0);
    EXPECT_EQ(drink->_spawnTimer, now_ + 5000);

    // The timer has run out by one, which isolates the second condition: the spot must also be out
    // of the players' sight.
    now_ += 5001;
    HostTick(*drink);
    EXPECT_EQ(drink->_isSpawned, 0) << "the player still sees the spot";
    StandAt(*player, 64 + 2000, 64);
    HostTick(*drink);
    EXPECT_EQ(drink->_isSpawned, 1);
    EXPECT_EQ(drink->Visible, 1);
    EXPECT_EQ(drink->X, 64);
    EXPECT_EQ(drink->Y, 64);
    EXPECT_EQ(player->_health, 90) << "a respawn gives nothing";
}

TEST_F(PickupBaseTest, BeforeItsIntervalOrWithoutRespawnItStaysAway)
{
    auto drink = PickupAt<TDrinkPickup>(64, 64);
    auto key = PickupAt<TKeyPickup>(96, 64);
    // Despawned directly and with no player placed by the test, so nobody's view holds the respawn
    // back and time alone decides.
    drink->Despawn();
    key->Despawn();
    now_ += 59999;
    HostTick(*drink);
    EXPECT_EQ(drink->_isSpawned, 0);
    // The clock now stands 159999 past the despawn. The drink's default interval lies between the
    // 59999 tried first and this, while the key ignores the time altogether.
    now_ += 100000;
    HostTick(*key);
    EXPECT_EQ(key->_isSpawned, 0) << "a key never comes back by itself";
    HostTick(*drink);
    EXPECT_EQ(drink->_isSpawned, 1);
}

TEST_F(PickupBaseTest, AnInstantPickupIsTakenOncePerTouchAndAnotherPlayerResetsTheSharedFlag)
{
    auto drink = PickupAt<TDrinkPickup>(64, 64);
    drink->_instantRespawn = 1;
    auto player = PlayerAt(0, 64, 64);
    player->_health = 10;
    drink->Update();
    // Counted before Settle, which drains the queue. The player's health changes only when the
    // event is applied, from 10 to 60.
    EXPECT_EQ(QueuedEvents(*drink, TPickup::WORLD_EVENT_ID_PICKUP), 1);
    Settle();
    EXPECT_EQ(player->_health, 60);
    EXPECT_EQ(drink->_isSpawned, 1) << "instant pickups stay";
    drink->Update();
    EXPECT_EQ(QueuedEvents(*drink, TPickup::WORLD_EVENT_ID_PICKUP), 0) << "still standing on it";
    StandAt(*player, 64 + BOX, 64);  // edges touching do not overlap
    // This tick with nobody touching is what clears the touch flag; moving away and back without
    // it would look like one unbroken touch.
    drink->Update();
    StandAt(*player, 64, 64);
    drink->Update();
    EXPECT_EQ(QueuedEvents(*drink, TPickup::WORLD_EVENT_ID_PICKUP), 1) << "stepped off and on again";
    Settle();

    // A second player elsewhere clears the one flag after the first player set it.
    player->_health = 10;
    PlayerAt(1, 300, 300);
    // The flag is still set from the last touch, so tick 1 queues nothing for the first player,
    // and then the second player, who is not touching, clears it. Ticks 2 and 3 each find it clear
    // and queue one event: two in all.
    for (int tick = 0; tick < 3; ++tick) drink->Update();
    EXPECT_EQ(QueuedEvents(*drink, TPickup::WORLD_EVENT_ID_PICKUP), 2) << "every tick after the first";
    Settle();
}

TEST_F(PickupBaseTest, MountedPickupsAreNeverTakenByTouchAndFloorOnesAreNeverInteractable)
{
    auto mounted = PickupAt<TDrinkPickup>(64, 64);
    mounted->_mounted = 1;
    auto floor = PickupAt<TDrinkPickup>(64, 64);
    auto player = PlayerAt(0, 64, 64);
    // Low health makes the drink wanted, so full health cannot be the reason the mounted one is
    // left alone. Both pickups share the spot and differ in _mounted only.
    player->_health = 10;
    mounted->Update();
    EXPECT_EQ(QueuedEvents(*mounted, TPickup::WORLD_EVENT_ID_PICKUP), 0);
    EXPECT_EQ(mounted->Interactable, 1);
    floor->Update();
    EXPECT_EQ(floor->Interactable, 0);
    Settle();
}

TEST_F(PickupBaseTest, APlayerOnTheStepOffListTakesItOnlyAfterLeavingTheBox)
{
    auto drink = PickupAt<TDrinkPickup>(64, 64);
    auto player = PlayerAt(0, 64, 64);
    player->_health = 10;
    // Three ticks follow. The listed player overlaps and is passed over; a tick with the player
    // away removes the entry; back on the spot the player takes it, and 10 becomes 60.
    drink->AddToCollisionList(player);
    HostTick(*drink);
    EXPECT_EQ(drink->_isSpawned, 1);
    EXPECT_TRUE(drink->InCollisionList(*player));
    StandAt(*player, 200, 200);
    HostTick(*drink);
    EXPECT_FALSE(drink->InCollisionList(*player));
    StandAt(*player, 64, 64);
    HostTick(*drink);
    EXPECT_EQ(drink->_isSpawned, 0);
    EXPECT_EQ(player->_health, 60);
}

TEST_F(PickupBaseTest, AnEventNamingNoAvatarOrADespawnedPickupGivesNothing)
{
    auto drink = PickupAt<TDrinkPickup>(64, 64);
    auto player = PlayerAt(0, 300, 300);
    player->_health = 10;
    auto nobody = TWorldEvent::Create(TPickup::WORLD_EVENT_ID_PICKUP, drink);
    // The payload is the participant's id, and 9 has no avatar here. The stream is rewound because
    // the receiver reads from the current position.
    nobody->Stream->WriteByte(9);
    nobody->Stream->Seek(0);
    drink->RecieveWorldEvent(nobody);
    drink->Despawn();
    // Here the player is real and the pickup is gone, the reverse of the case above; neither may
    // change the health.
    drink->InvokePickup(player);
    Settle();
    EXPECT_EQ(player->_health, 10);
}

TEST_F(PickupBaseTest, ClientsBobTheFloorPickupAndTheHostKeepsItStill)
{
    auto drink = PickupAt<TDrinkPickup>(64, 64);
    HostTick(*drink);
    EXPECT_EQ(drink->Y, 64);
    CurrentNetwork().SetIsServer(0);
    // Each step moves 0.25, so 41 steps lift it 10.25, to 53.75. The last of them turns the
    // direction and resets the step count, so the following update already moves down, to 54.
    for (int step = 0; step < 41; ++step) drink->Update();
    EXPECT_FLOAT_EQ(drink->Y, 64 - 0.25f * 41);
    EXPECT_EQ(drink->_moveDirection, 1);
    EXPECT_EQ(drink->_moveAmount, 0);
    drink->Update();
    EXPECT_FLOAT_EQ(drink->Y, 64 - 0.25f * 40);
}

TEST_F(PickupBaseTest, TheRecordKeepsItsFieldsBeforeTheInteractiveRecord)
{
    auto drink = PickupAt<TDrinkPickup>(10, 20);
    drink->_respawnInterval = 1234;
    drink->_instantRespawn = 1;
    drink->_spawnChance = 0;
    drink->_mounted = 1;
    drink->InteractPrice = 77;
    auto bank = std::make_shared<TBankStream>(std::make_shared<TBank>());
    drink->Save(*bank);
    bank->Seek(0);
    // The fields are read back in the order they were written, without names or tags. Adding,
    // removing or resizing one shifts everything after it, including the price and position that
    // Load restores below.
    EXPECT_EQ(bank->ReadInt(), 1234);
    EXPECT_EQ(bank->ReadByte(), 1);
    EXPECT_EQ(bank->ReadByte(), 1);
    EXPECT_EQ(bank->ReadInt(), 0);
    EXPECT_EQ(bank->ReadByte(), 1);
    EXPECT_EQ(bank->ReadByte(), 1);
    bank->Seek(0);
    auto loaded = std::make_shared<TDrinkPickup>();
    loaded->Load(*bank);
    EXPECT_EQ(loaded->_respawnInterval, 1234);
    EXPECT_EQ(loaded->_instantRespawn, 1);
    EXPECT_EQ(loaded->_mounted, 1);
    EXPECT_EQ(loaded->InteractPrice, 77);
    EXPECT_EQ(loaded->X, 10);
    EXPECT_EQ(loaded->Y, 20);
}

TEST_F(PickupBaseTest, AClientsPickupEventsAreRefusedByTheHost)
{
    auto drink = PickupAt<TDrinkPickup>(64, 64);
    auto key = PickupAt<TKeyPickup>(64, 64);
    auto player = PlayerAt(0, 64, 64);
    const auto sender = TNetworkClient::FindByID(0);
    // The player stands on both pickups and the payload names the sender's own participant, so
    // even a plausible claim is refused. An empty refusal text would mean the event is allowed.
    for (const Ref<TPickup>& pickup : {Ref<TPickup>(drink), Ref<TPickup>(key)}) {
        for (int32_t id : {0, 1, 2, 3, 254}) {
            auto event = TWorldEvent::Create(id, pickup);
            event->Stream->WriteByte(0);
            event->Stream->Seek(0);
            EXPECT_FALSE(WorldEventRefusal(*event, *sender).empty()) << id;
        }
    }
}

}  // namespace
