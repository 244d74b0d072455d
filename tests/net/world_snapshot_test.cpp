// World snapshots: records by reflection, change detection, packet 16 for each client, the
// client's snapshot list with carry-forward, and the interpolation clock.
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/log_capture.h"
#include "net/network_client.h"
#include "net/packet.h"
#include "net/world_snapshot.h"
#include "platform/clock.h"
#include "support/net_machines.h"
#include "support/net_test_entities.h"
#include "world/entity_lists.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <new>

namespace {

// A record field that only one of two entity classes has a namesake for.
class TTaggedSnapshot : public TTestNetEntitySnapshot {
public:
    int32_t Tag = -1;
};
class TTaggedEntity : public TTestNetEntity {
public:
    int32_t Tag = 0;
    const TTypeId* SnapshotStateType() const override { return TypeIdOf<TTaggedSnapshot>(); }
};
class TUntaggedEntity : public TTestNetEntity {
public:
    const TTypeId* SnapshotStateType() const override { return TypeIdOf<TTaggedSnapshot>(); }
};

// Record fields whose entity namesakes are integers of other kinds.
class TWidthsSnapshot : public TNetworkEntitySnapshot {
public:
    uint8_t IntToByte = 0, LongToByte = 0;
    uint16_t IntToShort = 0;
    int32_t LongToInt = 0, ShortToInt = 0;
    int64_t IntToLong = 0, ByteToLong = 0;
};
class TWidthsEntity : public TEntity {
public:
    int32_t IntToByte = 300, IntToShort = -1, IntToLong = -5;
    int64_t LongToByte = -2, LongToInt = (int64_t{1} << 40) + 7;
    uint16_t ShortToInt = 65535;
    uint8_t ByteToLong = 200;
};

// An entity field hidden by a subclass field of the same name, and a record that copies it.
class TModeSnapshot : public TNetworkEntitySnapshot {
public:
    int32_t Mode = 0;
};
class TModeEntity : public TEntity {
public:
    int32_t Mode = 1;
};
class THidingModeEntity : public TModeEntity {
public:
    int32_t Mode = 2;
};

class WorldSnapshots : public testing::Test {
protected:
    void SetUp() override
    {
        RegisterNetTestClasses();
        SetClockSource([this] { return now_; });
        GameEngine = std::make_shared<TGameEngine>();
        GameEngine->_state = std::make_shared<TState>();
        EngineServices().Gameplay.IsGameState = [this](const TState*) { return inGame_; };
        NetworkGameServices().SaveGameState = [](TStream& stream, int full, int force) {
            stream.WriteString("BLOCK");
            stream.WriteByte(static_cast<uint8_t>(full * 2 + force));
        };
        NetworkGameServices().LoadGameState = [this](TStream& stream, int) { blocks_.push_back(stream.ReadString(6)); };
        host_.Session->SetIsServer(1);
        viewer_ = host_.Act([] { return TNetworkClient::Create(); });
        first_ = MakeEntity(1);
        second_ = MakeEntity(2);
    }
    void TearDown() override
    {
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        NetworkGameServices() = TNetworkGameServices();
        EngineServices() = TEngineServices();
        GameEngine.reset();
        SetClockSource(nullptr);
    }

    std::shared_ptr<TTestNetEntity> MakeEntity(int32_t uid)
    {
        auto entity = NewEntity<TTestNetEntity>();
        entity->UniqueID = uid;
        entity->X = static_cast<float>(uid * 10);
        return entity;
    }

    // The host takes a snapshot, keeps it and writes packet 16 for the viewer, which the
    // client machine reads as it would off the wire.
    std::shared_ptr<TWorldSnapshot> HostTick()
    {
        now_ += 50;
        auto packet = host_.Act([&] {
            TNetwork& network = CurrentNetwork();
            network.CalcTimes();
            auto snapshot = TWorldSnapshot::Create();
            auto built = snapshot->BuildPacket(*viewer_);
            network.AddSnapshot(snapshot);
            return built;
        });
        lastPacket_ = Reframed(*packet);
        client_.Act([&] { RecieveWorldSnapshotFromHost(*Reframed(*packet)); });
        return client_.Session->GetLastSnapshot();
    }

    static std::shared_ptr<TPacket> Reframed(const TPacket& packet)
    {
        TBankStream frame(std::make_shared<TBank>());
        const_cast<TPacket&>(packet).Send(frame, 1, 1, 1);
        frame.Seek(0);
        auto received = std::make_shared<TPacket>();
        EXPECT_EQ(received->Recieve(frame), 1);
        return received;
    }

    static std::shared_ptr<TEntitySnapshotState> StateOf(TWorldSnapshot& snapshot, const TEntity& entity)
    {
        return snapshot.FindState(entity);
    }

    int64_t now_ = 100000;
    bool inGame_ = true;
    std::vector<std::string> blocks_;
    TMachine host_{"host"};
    TMachine client_{"client"};
    std::shared_ptr<TNetworkClient> viewer_;
    std::shared_ptr<TTestNetEntity> first_, second_;
    std::shared_ptr<TPacket> lastPacket_;
};

TEST_F(WorldSnapshots, ARecordWritesEveryFieldKindInReflectionOrderAndReadsItBack)
{
    TTestNetEntity entity;
    entity.Enabled = 1;
    entity.Visible = 0;
    entity.Direction = 5;
    entity.Ammo = 65000;
    entity.Health = -7;
    entity.Counter = int64_t{1} << 40;
    entity.X = 12.5f;
    entity.Speed = 0.25;
    entity.Label = "Zo\xC3\xAB";  // one byte per character on the wire
    TTestNetEntitySnapshot record;
    record.LoadFromEntity(entity);
    TBankStream out(std::make_shared<TBank>());
    record.Save(out);

    std::vector<uint8_t> expected = {1, 0, 5, 0xE8, 0xFD, 0xF9, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 1, 0, 0};
    const float x = 12.5f;
    const double speed = 0.25;
    expected.insert(expected.end(), reinterpret_cast<const uint8_t*>(&x), reinterpret_cast<const uint8_t*>(&x) + 4);
    expected.insert(expected.end(), reinterpret_cast<const uint8_t*>(&speed),
                    reinterpret_cast<const uint8_t*>(&speed) + 8);
    expected.insert(expected.end(), {3, 0, 'Z', 'o', 0xEB});
    EXPECT_EQ(out.Bank()->Bytes, expected) << "the object field is not written";

    out.Seek(0);
    TTestNetEntitySnapshot read;
    read.Load(out);
    EXPECT_EQ(read.Enabled, 1);
    EXPECT_EQ(read.Direction, 5);
    EXPECT_EQ(read.Ammo, 65000);
    EXPECT_EQ(read.Health, -7);
    EXPECT_EQ(read.Counter, int64_t{1} << 40);
    EXPECT_EQ(read.X, 12.5f);
    EXPECT_EQ(read.Speed, 0.25);
    EXPECT_EQ(read.Label, "Zo\xC3\xAB");

    // A plain entity has only the base fields and X: the others keep their values.
    TEntity plain;
    plain.X = 3;
    read.LoadFromEntity(plain);
    EXPECT_EQ(read.X, 3.0f);
    EXPECT_EQ(read.Visible, 1);
    EXPECT_EQ(read.Health, -7);
}

TEST_F(WorldSnapshots, ARecordTakesIntegersOfOtherWidthsAsTheTypedAccessConvertsThem)
{
    RegisterType<TWidthsSnapshot, TNetworkEntitySnapshot>("TWidthsSnapshot")
        .Field("IntToByte", &TWidthsSnapshot::IntToByte)
        .Field("LongToByte", &TWidthsSnapshot::LongToByte)
        .Field("IntToShort", &TWidthsSnapshot::IntToShort)
        .Field("LongToInt", &TWidthsSnapshot::LongToInt)
        .Field("ShortToInt", &TWidthsSnapshot::ShortToInt)
        .Field("IntToLong", &TWidthsSnapshot::IntToLong)
        .Field("ByteToLong", &TWidthsSnapshot::ByteToLong);
    RegisterType<TWidthsEntity, TEntity>("TWidthsEntity")
        .Field("IntToByte", &TWidthsEntity::IntToByte)
        .Field("IntToShort", &TWidthsEntity::IntToShort)
        .Field("IntToLong", &TWidthsEntity::IntToLong)
        .Field("LongToByte", &TWidthsEntity::LongToByte)
        .Field("LongToInt", &TWidthsEntity::LongToInt)
        .Field("ShortToInt", &TWidthsEntity::ShortToInt)
        .Field("ByteToLong", &TWidthsEntity::ByteToLong);
    const TWidthsEntity entity;
    TWidthsSnapshot record;
    record.LoadFromEntity(entity);
    const struct {
        const char* Field;
        int64_t Got, Expected;
    } rows[] = {
        {"IntToByte", record.IntToByte, 44},      {"LongToByte", record.LongToByte, 254},
        {"IntToShort", record.IntToShort, 65535}, {"LongToInt", record.LongToInt, 7},
        {"ShortToInt", record.ShortToInt, 65535}, {"IntToLong", record.IntToLong, -5},
        {"ByteToLong", record.ByteToLong, 200},
    };
    for (const auto& row : rows) EXPECT_EQ(row.Got, row.Expected) << row.Field;
}

TEST_F(WorldSnapshots, ARecordFieldTakesTheEntityFieldThatHidesItsBasesNamesake)
{
    RegisterType<TModeSnapshot, TNetworkEntitySnapshot>("TModeSnapshot").Field("Mode", &TModeSnapshot::Mode);
    RegisterType<TModeEntity, TEntity>("TModeEntity").Field("Mode", &TModeEntity::Mode);
    RegisterType<THidingModeEntity, TModeEntity>("THidingModeEntity").Field("Mode", &THidingModeEntity::Mode);
    TModeSnapshot record;
    record.LoadFromEntity(THidingModeEntity());
    EXPECT_EQ(record.Mode, 2) << "the subclass's field, not the one it hides";
    record.LoadFromEntity(TModeEntity());
    EXPECT_EQ(record.Mode, 1);
}

// The length field of a text is 16 bits: a longer text is cut to 65,535 bytes, so that what
// follows the record (an entity's own state, where it is made on the clients) is read where it
// was written. A record that long is not sent in a snapshot: the others still are.
TEST_F(WorldSnapshots, ATextLongerThanItsLengthFieldIsCutNotWrapped)
{
    TTestNetEntitySnapshot record;
    for (int i = 0; i < 70000; ++i) record.Label += static_cast<char>('a' + i % 26);
    TBankStream stream(std::make_shared<TBank>());
    record.Save(stream);
    stream.WriteInt(0x5AFE);
    stream.Seek(0);
    TTestNetEntitySnapshot read;
    read.Load(stream);
    EXPECT_EQ(read.Label.size(), 65535u);
    EXPECT_TRUE(read.Label == record.Label.substr(0, 65535));
    EXPECT_EQ(stream.ReadInt(), 0x5AFE) << "what follows the record";

    TLogCapture log("long_record.log");
    auto talkative = MakeEntity(3);
    talkative->Label = record.Label;
    HostTick();
    const auto snapshot = host_.Act([] { return CurrentNetwork().GetLastSnapshot(); });
    EXPECT_GT(StateOf(*snapshot, *talkative)->Bank->Size(), TWorldSnapshot::MAX_RECORD);
    EXPECT_EQ(talkative->SnapshotsSent, 0);
    EXPECT_EQ(first_->SnapshotsSent, 1);
    EXPECT_EQ(second_->SnapshotsSent, 1);
    EXPECT_TRUE(log.Contains("[ERROR]The snapshot record of entity 3 is too large to send."));
}

TEST_F(WorldSnapshots, TheHostSendsChangedRecordsAndEverythingToAClientThatHasNoneYet)
{
    auto unrecorded = MakeEntity(3);
    unrecorded->HasRecord = false;
    NewEntity<TEntity>()->UniqueID = 4;

    auto read = [&] {
        TStream& in = *lastPacket_->Stream;
        std::vector<int32_t> uids;
        const int32_t count = in.ReadInt();
        EXPECT_EQ(in.ReadInt(), static_cast<int32_t>(now_)) << "the host's clock";
        EXPECT_EQ(in.ReadString(6), std::string("BLOCK\0", 6)) << "the short block, both flags 0";
        for (int i = 0; i < count; ++i) {
            const uint16_t length = in.ReadShort();
            uids.push_back(in.ReadInt());
            in.ReadString(length);
        }
        EXPECT_TRUE(in.Eof());
        return uids;
    };
    HostTick();
    EXPECT_EQ(read(), (std::vector<int32_t>{1, 2}));
    HostTick();
    EXPECT_EQ(read(), std::vector<int32_t>{}) << "nothing changed: count 0, still the time and the block";
    first_->Health = 50;
    HostTick();
    EXPECT_EQ(read(), std::vector<int32_t>{1});
    EXPECT_EQ(first_->SnapshotsSent, 2);
    EXPECT_EQ(second_->SnapshotsSent, 1);

    viewer_->_snapshotCount = 0;  // as after a map change
    HostTick();
    EXPECT_EQ(read(), (std::vector<int32_t>{1, 2}));
    EXPECT_EQ(host_.Session->Snapshots.size(), 4u);
}

// The clients of one snapshot share its two packets, written once; each send is still counted
// per client, and an entity destroyed between two clients is neither counted nor touched.
TEST_F(WorldSnapshots, ClientsOfOneSnapshotShareItsPacketsAndCountOnlyEntitiesStillThere)
{
    // Made apart from its control block, so that its memory goes when it does.
    std::shared_ptr<TTestNetEntity> leaving(new TTestNetEntity);
    leaving->UniqueID = 3;
    JoinEntityList(leaving);
    HostTick();
    auto other = host_.Act([] { return TNetworkClient::Create(); });
    other->_snapshotCount = 1;  // past its first snapshot, as the viewer is
    auto newcomer = host_.Act([] { return TNetworkClient::Create(); });
    first_->Health = 50;
    leaving->Health = 50;
    const auto fourth = MakeEntity(4);
    const std::weak_ptr<TTestNetEntity> gone = leaving;
    auto recordCount = [](TPacket& packet) {
        packet.Stream->Seek(0);
        return packet.Stream->ReadInt();
    };
    host_.Act([&] {
        CurrentNetwork().CalcTimes();
        const auto snapshot = TWorldSnapshot::Create();
        const auto toViewer = snapshot->BuildPacket(*viewer_);
        leaving->Dispose();
        leaving.reset();
        ASSERT_TRUE(gone.expired());
        const auto toOther = snapshot->BuildPacket(*other);
        const auto toNewcomer = snapshot->BuildPacket(*newcomer);
        EXPECT_EQ(toOther, toViewer) << "the changed records are written once";
        EXPECT_EQ(recordCount(*toViewer), 3) << "the first, the leaving and the new fourth entity";
        EXPECT_EQ(recordCount(*toNewcomer), 3) << "everything there is: the first, second and fourth entities";
    });
    EXPECT_EQ(first_->SnapshotsSent, 4) << "everything to the viewer, then changed twice and everything once";
    EXPECT_EQ(second_->SnapshotsSent, 2) << "everything to the viewer, then to the newcomer";
    EXPECT_EQ(fourth->SnapshotsSent, 3);
    EXPECT_EQ(newcomer->_snapshotCount, 1);
}

// Each entity is compared with its own previous state, whatever came and went before it in
// the list; the client gives a record to the first entity of its UID.
TEST_F(WorldSnapshots, ChangesAreFoundPerEntityWhenOthersComeAndGo)
{
    auto third = MakeEntity(3);
    auto sentUIDs = [&] {
        std::vector<int32_t> uids;
        for (const auto& state : host_.Session->GetLastSnapshot()->States)
            if (state->Changed) uids.push_back(state->Entity.lock()->UniqueID);
        return uids;
    };
    HostTick();
    second_->Dispose();
    auto fifth = MakeEntity(5);
    HostTick();
    EXPECT_EQ(sentUIDs(), std::vector<int32_t>{5});
    third->Health = 9;
    HostTick();
    EXPECT_EQ(sentUIDs(), std::vector<int32_t>{3});

    auto twin = MakeEntity(3);
    twin->Health = 77;
    viewer_->_snapshotCount = 0;
    const auto snapshot = HostTick();
    const auto record = std::dynamic_pointer_cast<TTestNetEntitySnapshot>(StateOf(*snapshot, *third)->EntitySnapshot);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Health, 77) << "the twin's record, the later one in the packet, went to the first entity of UID 3";
    EXPECT_EQ(StateOf(*snapshot, *twin), nullptr);
}

TEST_F(WorldSnapshots, AClientCarriesUnchangedStatesForwardUntilTheEntityIsDisposed)
{
    const auto snapshot1 = HostTick();
    ASSERT_EQ(snapshot1->States.size(), 2u);
    for (const auto& state : snapshot1->States) EXPECT_EQ(state->Changed, 1);
    auto record = std::dynamic_pointer_cast<TTestNetEntitySnapshot>(StateOf(*snapshot1, *second_)->EntitySnapshot);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->X, 20.0f);
    EXPECT_EQ(snapshot1->Time, now_) << "stamped with its arrival";

    first_->Health = 1;
    const auto snapshot2 = HostTick();
    const auto carried = StateOf(*snapshot2, *second_);
    EXPECT_EQ(carried, StateOf(*snapshot1, *second_)) << "the same state object";
    EXPECT_EQ(carried->CopyCount, 1);
    EXPECT_NE(StateOf(*snapshot2, *first_), StateOf(*snapshot1, *first_));

    const auto snapshot3 = HostTick();
    EXPECT_EQ(carried->CopyCount, 2);
    EXPECT_EQ(StateOf(*snapshot3, *first_)->CopyCount, 1);

    second_->Dispose();
    const auto snapshot4 = HostTick();
    EXPECT_EQ(snapshot4->States.size(), 1u);
    EXPECT_EQ(StateOf(*snapshot4, *second_), nullptr);
    EXPECT_EQ(blocks_.size(), 4u) << "every snapshot carries the block";
}

TEST_F(WorldSnapshots, OutsideTheGameASnapshotIsKeptEmpty)
{
    inGame_ = false;
    const auto snapshot = HostTick();
    ASSERT_TRUE(snapshot);
    EXPECT_TRUE(snapshot->States.empty());
    EXPECT_TRUE(blocks_.empty());
}

TEST_F(WorldSnapshots, AClientKeepsMaxSnapsAndDropsOnlyTheEntitiesNoKeptSnapshotLists)
{
    GameEngine->_configFile->Game_MaxSnaps = 2;
    const auto snapshot1 = HostTick();
    const auto onlyInTheFirst = StateOf(*snapshot1, *first_);
    first_->Health = 2;
    HostTick();
    first_->Health = 3;
    HostTick();
    EXPECT_EQ(client_.Session->Snapshots.size(), 2u);
    EXPECT_TRUE(snapshot1->States.empty()) << "the dropped snapshot was disposed";
    EXPECT_TRUE(onlyInTheFirst->Entity.expired()) << "a state no kept snapshot lists lets go of its entity";
    const auto latest = client_.Session->GetLastSnapshot();
    EXPECT_EQ(StateOf(*latest, *second_)->Entity.lock(), second_) << "a state carried forward keeps its entity";
    EXPECT_EQ(host_.Session->Snapshots.size(), 2u);
}

TEST_F(WorldSnapshots, CountsAndLengthsThatDoNotFitTheBytesAreRefused)
{
    TLogCapture log("world_snapshot.log");
    auto packetOf = [](const std::vector<uint8_t>& payload) {
        auto packet = TPacket::Create(16);
        packet->Stream->WriteBytes(payload.data(), static_cast<int64_t>(payload.size()));
        packet->Stream->Seek(0);
        return packet;
    };
    NetworkGameServices().LoadGameState = nullptr;
    const std::vector<uint8_t> tooMany = {100, 0, 0, 0, 0, 0, 0, 0, 4, 0, 1, 0, 0, 0, 9, 9, 9, 9};
    const std::vector<uint8_t> pastTheEnd = {1, 0, 0, 0, 0, 0, 0, 0, 200, 0, 1, 0, 0, 0, 9, 9};
    client_.Act([&] {
        EXPECT_THROW(RecieveWorldSnapshotFromHost(*packetOf(tooMany)), TMalformedPacket);
        EXPECT_THROW(RecieveWorldSnapshotFromHost(*packetOf(pastTheEnd)), TMalformedPacket);
        EXPECT_TRUE(CurrentNetwork().Snapshots.empty());

        // A record too short for its class is read from its own bytes and dropped; the next
        // record is still read.
        std::vector<uint8_t> shortThenWhole = {2, 0, 0, 0, 0, 0, 0, 0, 3, 0, 1, 0, 0, 0, 1, 1, 1};
        TTestNetEntitySnapshot whole;
        whole.LoadFromEntity(*second_);
        TBankStream bytes(std::make_shared<TBank>());
        whole.Save(bytes);
        shortThenWhole.insert(shortThenWhole.end(), {static_cast<uint8_t>(bytes.Size()), 0, 2, 0, 0, 0});
        shortThenWhole.insert(shortThenWhole.end(), bytes.Bank()->Bytes.begin(), bytes.Bank()->Bytes.end());
        RecieveWorldSnapshotFromHost(*packetOf(shortThenWhole));
        const auto snapshot = CurrentNetwork().GetLastSnapshot();
        ASSERT_EQ(snapshot->States.size(), 1u);
        EXPECT_EQ(snapshot->States[0]->Entity.lock(), second_);
    });
    EXPECT_TRUE(log.Contains(
        "[WARNING]Dropped the snapshot record of entity 1, it is shorter than a TTestNetEntitySnapshot."));
}

TEST_F(WorldSnapshots, TheInterpolationClockFollowsTheTwoNewestSnapshots)
{
    TNetwork& network = *client_.Session;
    auto& config = *GameEngine->_configFile;
    auto withTimes = [&](std::vector<int64_t> times) {
        network.Snapshots.clear();
        for (int64_t time : times) {
            auto snapshot = std::make_shared<TWorldSnapshot>();
            snapshot->Time = time;
            network.Snapshots.push_back(snapshot);
        }
        network.CalcTimes();
    };
    now_ = 10000;
    withTimes({});
    EXPECT_EQ(network.GetSimTime(), 10100) << "the defaults put the simulation 100 ms ahead";
    EXPECT_EQ(network.GetSyncTime(), 10000);
    EXPECT_EQ(network.GetSnapshotDelta(), 0);
    withTimes({9000});
    EXPECT_EQ(network.GetPrevSnapshot(), nullptr);
    EXPECT_EQ(network.GetNextSnapshot(), nullptr);
    EXPECT_EQ(network.GetSnapshotDelta(), 0);

    config.Game_SimTimeOffset = 150;
    struct TDeltaRow {
        int64_t Previous, Next;
        float Delta;
    };
    // SimTime is now - 200 = 9800 from here on.
    const TDeltaRow rows[] = {
        {9700, 9900, 0.5f}, {9000, 9100, 1.0f}, {9900, 10000, 0.0f}, {9800, 9800, 0.0f},
    };
    for (const auto& row : rows) {
        withTimes({1, row.Previous, row.Next});
        EXPECT_EQ(network.GetSimTime(), 9800);
        EXPECT_EQ(network.GetPrevSnapshot(), network.Snapshots[1]);
        EXPECT_EQ(network.GetNextSnapshot(), network.Snapshots[2]);
        EXPECT_FLOAT_EQ(network.GetSnapshotDelta(), row.Delta) << row.Previous << ".." << row.Next;
    }
}

TEST_F(WorldSnapshots, EntityLookupsAnswerFromTheSnapshotAndRepeatTheLastAnswer)
{
    const auto snapshot = HostTick();
    TNetwork& network = *client_.Session;
    EXPECT_EQ(network.GetEntitySnapshotState(first_, nullptr), nullptr);
    const auto state = network.GetEntitySnapshotState(first_, snapshot);
    ASSERT_TRUE(state);
    EXPECT_EQ(network.GetEntitySnapshotState(first_, snapshot), state);
    EXPECT_EQ(network.GetEntitySnapshot(first_, snapshot), state->EntitySnapshot);
    auto stranger = MakeEntity(9);
    EXPECT_EQ(network.GetEntitySnapshotState(stranger, snapshot), nullptr);
}

// The host takes the states of the snapshot it drops for the next one; each must read as a new
// one, and a state somebody still holds must stay as it was.
TEST_F(WorldSnapshots, TheHostsReusedStatesReadAsNewOnes)
{
    RegisterType<TTaggedSnapshot, TTestNetEntitySnapshot>("TTaggedSnapshot").Field("Tag", &TTaggedSnapshot::Tag);
    RegisterType<TTaggedEntity, TTestNetEntity>("TTaggedEntity").Field("Tag", &TTaggedEntity::Tag);
    RegisterType<TUntaggedEntity, TTestNetEntity>("TUntaggedEntity");
    GameEngine->_configFile->Game_MaxSnaps = 1;
    first_->Dispose();
    second_->Dispose();
    const auto hostState = [&](const TEntity& entity) { return StateOf(*host_.Session->GetLastSnapshot(), entity); };

    auto tagged = NewEntity<TTaggedEntity>();
    tagged->UniqueID = 7;
    tagged->Tag = 42;
    HostTick();
    tagged->Dispose();  // still alive here, so its state tells the class its record was filled from
    auto untagged = NewEntity<TUntaggedEntity>();
    untagged->UniqueID = 8;
    HostTick();
    HostTick();  // the first with the states of the tick before the last
    const auto record = std::dynamic_pointer_cast<TTaggedSnapshot>(hostState(*untagged)->EntitySnapshot);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->Tag, -1) << "a field without a namesake keeps the value of a new record";

    const auto held = hostState(*untagged);
    const std::vector<uint8_t> heldBytes = held->Bank->Bytes;
    untagged->Health = 1;
    HostTick();
    HostTick();
    EXPECT_EQ(held->Bank->Bytes, heldBytes);
    EXPECT_EQ(held->Entity.lock(), untagged);
    EXPECT_NE(hostState(*untagged), held);
    EXPECT_EQ(hostState(*untagged)->Changed, 0) << "compared with the snapshot before, not with the held state";
}

// A reused state's record that comes out shorter than the one it held before (a shorter text)
// is sent as it is now, without the old one's tail, and reads as unchanged once it stays so.
TEST_F(WorldSnapshots, AReusedStatesShorterRecordIsSentWithoutTheOldTail)
{
    GameEngine->_configFile->Game_MaxSnaps = 1;
    first_->Label = "a rather long name for a zombie";
    for (int tick = 0; tick < 3; ++tick) HostTick();
    first_->Label = "Zed";
    TTestNetEntitySnapshot now;
    now.LoadFromEntity(*first_);
    TBankStream expected(std::make_shared<TBank>());
    now.Save(expected);
    for (int tick = 0; tick < 3; ++tick) {
        SCOPED_TRACE("tick " + std::to_string(tick));
        const auto received = HostTick();
        const auto state = StateOf(*received, *first_);
        ASSERT_TRUE(state);
        EXPECT_EQ(state->Bank->Size(), expected.Size());
        EXPECT_EQ(state->Bank->Bytes, expected.Bank()->Bytes);
        EXPECT_EQ(state->CopyCount, tick == 0 ? 0 : tick) << "sent once, then carried forward";
    }
}

// A lookup answers for the very entity it is asked about: a new entity made where a gone one
// lay has no state in the snapshots taken before it came, and the host finds its record new.
// The address is made to repeat on purpose, as an allocator may repeat it.
TEST_F(WorldSnapshots, ANewEntityWhereAGoneOneLayTakesNoneOfItsStates)
{
    // Outlives the test, so that an entity left in it when an assertion fails is still one.
    alignas(TTestNetEntity) static std::byte place[sizeof(TTestNetEntity)];
    const auto madeInPlace = [](int32_t uid) {
        std::shared_ptr<TTestNetEntity> entity(new (place) TTestNetEntity,
                                               [](TTestNetEntity* gone) { gone->~TTestNetEntity(); });
        entity->UniqueID = uid;
        entity->X = 30;
        JoinEntityList(entity);
        return entity;
    };
    auto gone = madeInPlace(3);
    const auto onTheClient = HostTick();
    const auto onTheHost = host_.Act([] { return CurrentNetwork().GetLastSnapshot(); });
    // Looked up while it is there, as a client's interpolation does each frame.
    ASSERT_TRUE(client_.Session->GetEntitySnapshotState(gone, onTheClient));
    ASSERT_TRUE(StateOf(*onTheHost, *gone));
    const std::weak_ptr<TTestNetEntity> goneWatch = gone;
    gone->Dispose();
    gone.reset();
    ASSERT_TRUE(goneWatch.expired());

    auto newcomer = madeInPlace(4);  // the same record as the gone one's
    ASSERT_EQ(static_cast<void*>(newcomer.get()), static_cast<void*>(place));
    EXPECT_EQ(client_.Session->GetEntitySnapshotState(newcomer, onTheClient), nullptr);
    EXPECT_EQ(StateOf(*onTheClient, *newcomer), nullptr);
    EXPECT_EQ(StateOf(*onTheHost, *newcomer), nullptr);
    const auto next = HostTick();
    const auto received = StateOf(*next, *newcomer);
    ASSERT_TRUE(received) << "the newcomer's record was not sent";
    EXPECT_EQ(received->CopyCount, 0);
    EXPECT_EQ(newcomer->SnapshotsSent, 1);
}

}  // namespace
