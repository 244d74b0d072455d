// Score notices: what they count when they reach the score display or fade out, and that a
// coin amount they carry is never lost nor counted twice.
#include "objects_test_support.h"
#include "world/objects/score_notice.h"

#include <cmath>
#include <vector>

namespace {

// AddXP and SpendCoins are replaced by recorders, so xp_ and coins_ hold one entry per call, in
// call order. An amount counted twice shows up as an extra entry instead of hiding in a sum.
class ScoreNoticeTest : public ObjectsTest {
protected:
    void SetUp() override
    {
        // The base set-up replaces ObjectServices() with a fresh object, so it has to run before
        // the recorders are installed.
        ObjectsTest::SetUp();
        ObjectServices().AddXP = [this](int32_t amount) { xp_.push_back(amount); };
        ObjectServices().SpendCoins = [this](int32_t amount) { coins_.push_back(amount); };
    }

    // The notice CreateScoreNotice made last.
    static std::shared_ptr<TScoreNotice> Newest()
    {
        // Relies on new entities joining the end of the list, so call it before anything else is
        // created. The cast gives null if the last entity is of another type.
        return std::dynamic_pointer_cast<TScoreNotice>(EntityList.ToVector().back());
    }

    // A notice already on its way, next to the score display at (160, 5).
    static std::shared_ptr<TScoreNotice> ArrivingNotice(int removeCoins, int score, int coin)
    {
        // Starting 5 below the display, the notice is within one flight step of 12, so its first
        // Update brings it there.
        CreateScoreNotice(removeCoins, score, 160, 10, 0, nullptr, "", 0, coin);
        auto notice = Newest();
        notice->_state = TScoreNotice::STATE_GOING_TO_SCORE;
        return notice;
    }

    std::vector<int32_t> xp_, coins_;
};

TEST_F(ScoreNoticeTest, ScoresAreNeverZeroAndKeepTheirSign)
{
    struct Case {
        int score, stored;
    };
    for (Case c : {Case{0, 1}, Case{-5, -5}, Case{250, 250}}) {
        EXPECT_EQ(CreateScoreNotice(0, c.score, 0, 0, 1, nullptr, "", 0, 0), 0);
        EXPECT_EQ(Newest()->_score, c.stored) << c.score;
        EXPECT_EQ(Newest()->LayerIndex, 1);
        EXPECT_NEAR(std::hypot(Newest()->_xVelocity, Newest()->_yVelocity), 3.0f, 1e-4);
    }
}

TEST_F(ScoreNoticeTest, WhatANoticeCountsWhenItArrives)
{
    struct Case {
        const char* what;
        int removeCoins, score, coin;
        std::vector<int32_t> xp, coins;
    };
    // With coin set, a notice gives no experience; with removeCoins set, the signed score goes to
    // SpendCoins. The purchase does both: -300 reaches xp and coins alike.
    const Case cases[] = {
        {"a kill", 0, 100, 0, {100}, {}},
        {"a loss", 0, -5, 0, {-5}, {}},
        {"someone else's coin", 0, 10, 1, {}, {}},
        {"the local player's coin", 1, 10, 1, {}, {10}},
        {"the local player's purchase", 1, -300, 0, {-300}, {-300}},
    };
    for (const Case& c : cases) {
        xp_.clear(), coins_.clear();
        auto notice = ArrivingNotice(c.removeCoins, c.score, c.coin);
        notice->Update();
        EXPECT_EQ(notice->Disposed, 1) << c.what;
        EXPECT_EQ(xp_, c.xp) << c.what;
        EXPECT_EQ(coins_, c.coins) << c.what;
    }
}

TEST_F(ScoreNoticeTest, ANoticeDriftsThenFliesToTheScoreDisplay)
{
    CreateScoreNotice(0, 7, 160, 200, 0, nullptr, "", 0, 0);
    auto notice = Newest();
    // The limit turns a notice that never changes state into a failed check instead of an endless
    // loop. The count runs on into the second loop.
    int updates = 0;
    while (notice->_state == TScoreNotice::STATE_RISING && updates < 100) notice->Update(), ++updates;
    EXPECT_EQ(notice->_state, TScoreNotice::STATE_GOING_TO_SCORE);
    const float before = std::hypot(notice->X - 160, notice->Y - 5);
    notice->Update();
    EXPECT_NEAR(std::hypot(notice->X - 160, notice->Y - 5), before - 12, 1e-3);
    while (notice->Disposed == 0 && updates < 200) notice->Update(), ++updates;
    EXPECT_EQ(xp_, std::vector<int32_t>{7});
}

TEST_F(ScoreNoticeTest, AFadingNoticeIsCountedWhenItsAlphaIsGone)
{
    CreateScoreNotice(1, 40, 0, 0, 0, nullptr, "", 1, 0);
    auto notice = Newest();
    notice->_state = TScoreNotice::STATE_GOING_TO_SCORE;
    int updates = 0;
    while (notice->Disposed == 0 && updates < 100) notice->Update(), ++updates;
    // From (0, 0) the display is about 160 away, some 14 steps of 12. Lasting 25 updates shows
    // that the fade ended this notice, not an arrival.
    EXPECT_GE(updates, 25);
    EXPECT_LE(updates, 26);
    EXPECT_EQ(xp_, std::vector<int32_t>{40});
    EXPECT_EQ(coins_, std::vector<int32_t>{40});
}

TEST_F(ScoreNoticeTest, CoinsOnTheirWayAreCountedOnceEvenWhenTheNoticeEndsEarly)
{
    CreateScoreNotice(1, 25, 0, 0, 0, nullptr, "", 0, 1);
    auto coin = Newest();
    CreateScoreNotice(1, -100, 0, 0, 0, nullptr, "", 0, 0);
    auto purchase = Newest();
    CreateScoreNotice(0, 60, 0, 0, 0, nullptr, "", 0, 1);  // someone else's coin
    // 25 - 100 = -75; the 60 stays out because its removeCoins is 0.
    EXPECT_EQ(CoinsInFlight(), -75);

    // The map goes away before either arrives: the amounts are passed on, experience is not.
    coin->Dispose();
    purchase->Dispose();
    EXPECT_EQ(coins_, (std::vector<int32_t>{25, -100}));
    EXPECT_TRUE(xp_.empty());
    EXPECT_EQ(CoinsInFlight(), 0);

    coins_.clear();
    auto arriving = ArrivingNotice(1, 5, 1);
    EXPECT_EQ(CoinsInFlight(), 5);
    arriving->Update();
    // Update has already disposed of this notice and passed on its 5, so the second Dispose must
    // add nothing: coins_ is {5}, not {5, 5}.
    arriving->Dispose();
    EXPECT_EQ(coins_, std::vector<int32_t>{5});
}

}  // namespace
