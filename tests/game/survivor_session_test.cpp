// A survivor between a host and a client over loopback ENet, each machine with its own copy of
// the survivor and of the player: asked on the host, it follows on both; walked into the safe
// zone on the host, it is saved on both and paid once. A client's forged damage, kill, respawn
// and rescue change nothing and reach nobody.
#include "engine/log_capture.h"
#include "game/objects/survivor.h"
#include "player_test_support.h"
#include "world/objects/score_notice.h"
#include "world_event_peers.h"

#include <cstring>

namespace {

class SurvivorSessionTest : public PlayerTest {
protected:
    void SetUp() override
    {
        PlayerTest::SetUp();
        savedWorld_ = WorldServices();
        WorldServices().ServerFlag = 1;  // the hosting process walks the survivor
        UseMap(std::vector<std::string>(40, std::string(40, '.')));
        state_->_score = 1000;
    }
    void TearDown() override
    {
        PlayerTest::TearDown();
        WorldServices() = savedWorld_;
    }

    // A machine's copy of the survivor (made on every machine from the map).
    static Ref<TSurvivor> SurvivorCopy()
    {
        auto survivor = NewEntity<TSurvivor>();
        survivor->UniqueID = 90;
        survivor->X = 100, survivor->Y = 100;
        survivor->SettleAtStart();
        return survivor;
    }
    // A machine's copy of participant 0's avatar, its collision-box centre at (x, y).
    static void PlaceAvatar(TPlayer& player, float x, float y)
    {
        player.X = x - static_cast<float>(player.CollisionBoxX) - static_cast<float>(player.CollisionBoxWidth) / 2;
        player.Y = y - static_cast<float>(player.CollisionBoxY) - static_cast<float>(player.CollisionBoxHeight) / 2;
    }
    // The client takes in what the host sent and applies it.
    static void Deliver(TLoopbackSession& session)
    {
        PumpHost(session);
        session.Client(0).Act([] {
            for (int pass = 0; pass < 30; ++pass) {
                ENet_UpdateSockets();
                CurrentNetwork().Update();
                CurrentNetwork().ApplyWorldEvents();
            }
        });
    }

    TWorldServices savedWorld_;
};

TEST_F(SurvivorSessionTest, ASurvivorAskedOnTheHostFollowsAndIsSavedOnBothMachines)
{
    TLoopbackSession session(1);
    // Named one by one: the clang the tests build with cannot capture structured bindings.
    const auto onHost = session.Host.Act([&] {
        auto survivor = SurvivorCopy();
        auto avatar = GiveAvatar(TNetworkClient::FindByID(0));
        PlaceAvatar(*avatar, 130, 96);
        return std::make_pair(survivor, avatar);
    });
    const auto hostSurvivor = onHost.first;
    const auto hostAvatar = onHost.second;
    const auto onClient = session.Client(0).Act([&] {
        auto survivor = SurvivorCopy();
        const auto self = CurrentNetwork().LocalClient;
        if (!TNetworkClient::FindByID(self->_id)) CurrentNetwork().ClientList.AddLast(self);
        auto avatar = GiveAvatar(self);
        PlaceAvatar(*avatar, 130, 96);
        return std::make_pair(survivor, avatar);
    });
    const auto clientSurvivor = onClient.first;
    const auto clientAvatar = onClient.second;
    auto zone = NewEntity<TSurvivorSafeZone>();
    zone->X = 300, zone->Y = 60;
    zone->CollisionBoxWidth = zone->CollisionBoxHeight = 64;

    session.Host.Act([&] {
        hostSurvivor->InvokeInteract(hostAvatar);
        CurrentNetwork().ApplyWorldEvents();
    });
    Deliver(session);
    EXPECT_EQ(hostSurvivor->_followingPlayerObject, hostAvatar);
    EXPECT_EQ(clientSurvivor->_followingPlayer, 1) << "the client's copy follows too";
    EXPECT_EQ(clientSurvivor->_followingPlayerObject, clientAvatar);

    // The player walks east to the zone; the survivor walks after it on the host, and the
    // client's copy stands where the host's snapshots put it.
    for (float x = 130; x <= 332; x += 0.5f) {
        PlaceAvatar(*hostAvatar, x, 96);
        PlaceAvatar(*clientAvatar, x, 96);
        session.Host.Act([&] {
            hostSurvivor->Update();
            CurrentNetwork().ApplyWorldEvents();
        });
        clientSurvivor->X = hostSurvivor->X, clientSurvivor->Y = hostSurvivor->Y;
        session.Client(0).Act([&] { clientSurvivor->Update(); });
        now_ += 16;
        if (hostSurvivor->Disposed) break;
    }
    EXPECT_EQ(hostSurvivor->Disposed, 1) << "saved on the host, at x " << hostSurvivor->X;
    EXPECT_EQ(state_->_score, 6000) << "paid once";
    Deliver(session);
    EXPECT_EQ(clientSurvivor->Disposed, 1) << "saved on the client";
    bool noticeShown = false;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (const auto* notice = dynamic_cast<const TScoreNotice*>(entity.get())) noticeShown |= notice->_score == 5000;
    });
    EXPECT_TRUE(noticeShown) << "the client shows what the rescue earned";
    EXPECT_EQ(state_->_score, 6000);
}

TEST_F(SurvivorSessionTest, AClientsDamageKillRespawnAndRescueAreDroppedAndReachNobody)
{
    TLogCapture log;
    TLoopbackSession session(2);
    auto survivor = session.Host.Act([&] { return SurvivorCopy(); });
    std::vector<uint8_t> ten(4), origin(8, 0);
    const float amount = 10;
    std::memcpy(ten.data(), &amount, 4);
    session.Client(0).Act([&] {
        for (const auto& packet : {WorldEventPacket(TSurvivor::WORLD_EVENT_ID_DAMAGE, 90, ten),
                                   WorldEventPacket(TSurvivor::WORLD_EVENT_ID_KILL, 90, {}),
                                   WorldEventPacket(TSurvivor::WORLD_EVENT_ID_RESPAWN, 90, origin),
                                   WorldEventPacket(TSurvivor::WORLD_EVENT_ID_SAFE, 90, {})})
            CurrentNetwork().Stream->SendPacket(*packet, 1, 2);
    });
    PumpHost(session);
    session.Host.Act([] { CurrentNetwork().ApplyWorldEvents(); });
    EXPECT_FLOAT_EQ(survivor->_health, TSurvivor::START_HEALTH);
    EXPECT_EQ(survivor->_dead, 0);
    EXPECT_EQ(survivor->Disposed, 0);
    EXPECT_EQ(std::make_pair(survivor->X, survivor->Y), std::make_pair(100.0f, 100.0f));
    EXPECT_EQ(state_->_score, 1000);
    EXPECT_TRUE(WorldEventsSeenBy(session.Client(1)).empty()) << "nothing forged was relayed";
    for (const int id : {3, 4, 5, 6})
        EXPECT_TRUE(log.HasLineWith("world event " + std::to_string(id) + " for entity 90 from client 0 (client 0) refused"))
            << id;
}

}  // namespace
