// The local player's experience, ranks and achievements as the in-game state shows and
// announces them, with the real profiles wired in: one banner and one rank packet for a gain
// that passes several ranks, the achievement popup with its bonus and its packet, progress
// that only shows, and the perks and statistics the game reads from the profiles. The client
// runs in this process and its packets reach a host over loopback ENet.
#include "frontend/profile/achievement.h"
#include "frontend/profile/engine_profile.h"
#include "frontend/profile/local_experience.h"
#include "frontend/profile/profile.h"
#include "frontend/profile/profile_game_wiring.h"
#include "frontend/profile/profile_slots.h"
#include "frontend/profile/rank_statistic.h"
#include "game/profile_slot_flags.h"
#include "game_test_support.h"
#include "net/aux_socket_stream.h"
#include "net/packet.h"
#include "net/packet_catalogue.h"
#include "support/net_machines.h"

namespace {

// Gives the local player a fresh profile and a small rank table of its own. The profile, hooks and
// table are global, so TearDown puts them back before the base fixture closes.
class ExperienceTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        WireProfileIntoGame();
        EngineProfile() = std::make_shared<TProfile>();
        const std::string path = (folder_.Path() / "Ranks.ini").string();
        // The tests depend on these rows: rank 2 brings the price of 0.75 and Lockpicking, rank 3
        // the health of 1.5. The stream is a temporary that closes at the end of the statement, so
        // the file is complete before LoadStats reads it.
        std::ofstream(path) << "1,credits,1\n2,speed,1.2\n2,Lockpicking,1\n2,price,0.75\n3,health,1.5\n";
        TRankStatistic::LoadStats(path);
    }
    void TearDown() override
    {
        EngineProfile() = nullptr;
        RankUpHooks() = {};
        ProfileSlotFlagsSource() = nullptr;
        SetRankStatisticList({});
        GameTest::TearDown();
    }

    static Ref<TAchievement> Achievement(const std::string& name, int32_t bonus)
    {
        auto achievement = std::make_shared<TAchievement>();
        achievement->Name = name;
        achievement->XPBonus = bonus;
        return achievement;
    }
    // The packets participant 0 has sent the host, as (ID, payload) pairs, once at least
    // `count` have arrived.
    static std::vector<std::pair<int, std::string>> SentToHost(TLoopbackSession& session, std::size_t count)
    {
        // Filled over several pumps, since packets may arrive one at a time. If the wait runs out,
        // the list comes back short, so callers check its size before they index it.
        std::vector<std::pair<int, std::string>> packets;
        PumpUntil([&] {
            // Runs as the host, because participant 0's receiving stream belongs to the host's
            // side of the session.
            session.Host.Act([&] {
                const auto& stream = TNetworkClient::FindByID(0)->_stream;
                stream->Update(0);
                // Takes everything that has arrived, even beyond the count, so a surplus packet
                // already here shows up in the caller's size check.
                while (auto packet = stream->PopPacket()) {
                    packet->Stream->Seek(0);
                    packets.emplace_back(packet->ID, packet->Stream->ReadString(packet->Stream->Size()));
                }
            });
            return packets.size() >= count;
        });
        return packets;
    }
    // The value's four bytes as they lie in this machine's memory, for comparison with a raw
    // payload.
    static std::string IntBytes(int32_t value) { return std::string(reinterpret_cast<const char*>(&value), 4); }

    TTempDir folder_;
};

TEST_F(ExperienceTest, AGainPastSeveralRanksShowsOneBannerAndSendsOneRank)
{
    TLoopbackSession session(1);
    session.Client(0).Act([&] {
        GiveAvatar(CurrentNetwork().LocalClient);
        // One gain that passes rank 2 on its way to rank 3, so a banner or packet for each rank
        // would show up below.
        state_->AddXP(TProfile::XPForRank(3));
    });
    EXPECT_EQ(EngineProfile()->Rank, 3);
    EXPECT_EQ(state_->_rankUpTimer, now_);
    EXPECT_EQ(state_->_rankUpPerkText, "+150% Health") << "the perk of the rank the gain ended at";
    const auto packets = SentToHost(session, 1);
    // Exactly one packet: rank 2 must not have been sent separately before rank 3.
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0], std::make_pair(static_cast<int>(PACKET_RANK_CHANGE), IntBytes(3)));
}

TEST_F(ExperienceTest, AnUnlockShowsThePopupGrantsItsBonusAndTellsTheHost)
{
    TLoopbackSession session(1);
    const auto survivor = Achievement("Survivor", 400);
    session.Client(0).Act([&] {
        // The avatar must come first, since the bonus goes only to a living player, as the second
        // half shows.
        GiveAvatar(CurrentNetwork().LocalClient);
        // Starts away from zero so that the reset by the unlock can be seen.
        state_->_achievementOffset = 7;
        state_->AchievementUnlocked(survivor);
    });
    EXPECT_EQ(state_->_achievement, survivor);
    EXPECT_EQ(state_->_achievementOffset, 0.0f);
    EXPECT_EQ(state_->_achievementAlpha, 1.0f);
    EXPECT_EQ(EngineProfile()->XP, 400);
    const auto packets = SentToHost(session, 1);
    ASSERT_EQ(packets.size(), 1u);
    // The payload is the name's length as a four-byte integer, 8 for "Survivor", and then its
    // characters.
    EXPECT_EQ(packets[0], std::make_pair(static_cast<int>(PACKET_ACHIEVEMENT_UNLOCKED), IntBytes(8) + "Survivor"));

    // A dead player sees the popup but earns no bonus.
    session.Client(0).Act([&] {
        CurrentNetwork().LocalClient->_player = nullptr;
        state_->AchievementUnlocked(Achievement("Last Stand", 400));
    });
    EXPECT_EQ(state_->_achievement->AnnouncedName(), "Last Stand");
    // Still the first unlock's 400; a bonus paid to the dead player would make it 800.
    EXPECT_EQ(EngineProfile()->XP, 400);
}

TEST_F(ExperienceTest, ProgressOnlyShowsThePopup)
{
    const auto marathon = Achievement("Marathon", 900);
    state_->AchievementStatus(marathon);
    EXPECT_EQ(state_->_achievement, marathon);
    // Puts the popup partway through its display. Reporting the same achievement again keeps the
    // offset of 5 and only restores the alpha to 1, while a different one starts again at offset
    // 0.
    state_->_achievementOffset = 5;
    state_->_achievementAlpha = 0.25f;
    state_->AchievementStatus(marathon);
    EXPECT_EQ(state_->_achievementOffset, 5.0f) << "the shown achievement only stays up longer";
    EXPECT_EQ(state_->_achievementAlpha, 1.0f);
    state_->AchievementStatus(Achievement("Sprinter", 900));
    EXPECT_EQ(state_->_achievementOffset, 0.0f);
    // Neither achievement's bonus of 900 was granted, because progress is not an unlock.
    EXPECT_EQ(EngineProfile()->XP, 0);
}

TEST_F(ExperienceTest, PerksStatisticsAndSlotSwitchesComeFromTheProfiles)
{
    const auto participant = Participant(2);
    auto profile = std::make_shared<TProfile>();
    profile->Rank = 2;
    // The profile is hung on participant 2 and not on the local player, so these perks must come
    // from the participant asked about.
    participant->_profile = profile;
    const TRankPerks perks = RankPerksOf(participant.get());
    EXPECT_FLOAT_EQ(perks.PriceModifier, 0.75f);
    EXPECT_EQ(perks.ExtraModifiers, std::vector<std::string>{"Lockpicking"});
    EXPECT_FLOAT_EQ(RankPerksOf(Participant(3).get()).PriceModifier, 1.0f) << "no profile, no perks";

    // The statistic is compared with its earlier value, so the check holds whatever the profile
    // started with.
    const float before = EngineProfile()->GetStat("zombie::freeze_count");
    IncreaseLocalStat("zombie::freeze_count", 2);
    EXPECT_FLOAT_EQ(EngineProfile()->GetStat("zombie::freeze_count"), before + 2);
    EngineProfile()->SetStat("zombie::freeze_count", before);

    ProfileSlotFlags[0] = 0;
    EXPECT_EQ(CurrentProfileSlotFlags(), (TProfileSlotFlags{0, 1, 1}));
    // The switch is global and TearDown does not reset it, so it is turned back on here for later
    // tests.
    ProfileSlotFlags[0] = 1;
}

}  // namespace
