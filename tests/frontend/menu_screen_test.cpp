// The menu system: screen changes with their transitions, focus navigation, a button's
// flash, and dialogs over a screen.
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_combo.h"
#include "frontend/menus/menu_labels.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_resolution.h"
#include "frontend/menus/message_box_dialog.h"
#include "menu_test_support.h"

namespace {

// Labels, two buttons, a chooser and a list; remembers what its Update and Render were
// given and every menu event it drained.
class TProbeScreen : public TMenuScreen {
public:
    // The elements are placed in menu coordinates, so they are created between the two resolution
    // calls, and the window's resolution is put back at the end. Creation order is the focus
    // order: first, second, combo, list. The title and the label sit before and between them to
    // show that they are skipped.
    TProbeScreen()
    {
        UseMenuResolution();
        TTextMenuElement::Create(".Probe", 10, 8, this, 120, 120, 120);
        first = TButtonMenuElement::Create("First", 100, 40, 99, 16, this);
        TTextMenuElement::Create("A label", 100, 60, this, 255, 255, 255);
        second = TButtonMenuElement::Create("Second", 100, 75, 99, 16, this);
        combo = TComboMenuElement::Create(100, 95, 159, 17, this);
        combo->AddItem("one", nullptr);
        combo->AddItem("two", nullptr);
        list = TListMenuElement::Create(100, 120, 150, 60, this);
        UseWindowResolution();
    }
    void Update(float amount) override
    {
        updates.push_back(amount);
        // Draining comes before the base update, so an event posted during one update is recorded
        // by the next. Tests therefore step once more before counting. It also empties the shared
        // queue, so they must look in events and not drain it themselves.
        for (auto& event : DrainMenuEvents()) events.push_back(event);
        TMenuScreen::Update(amount);
    }
    void Render(float amount) override
    {
        renders.push_back(amount);
        TMenuScreen::Render(amount);
    }

    Ref<TButtonMenuElement> first, second;
    Ref<TComboMenuElement> combo;
    Ref<TListMenuElement> list;
    std::vector<float> updates, renders;
    std::vector<TMenuEvent> events;
};

class MenuScreenTest : public TMenuTest {
protected:
    // A probe screen, active with its transition over.
    Ref<TProbeScreen> ShownProbe()
    {
        auto screen = std::make_shared<TProbeScreen>();
        screen->Activate(0);
        // 45 updates of 16 ms reach 720 ms, beyond the 700 ms transition, so the screen takes
        // navigation from here on.
        StepFor(720);
        return screen;
    }
    static Ref<TMenuElement> Focused() { return TMenuScreen::FocusedElement; }
};

TEST_F(MenuScreenTest, FocusWalksPastLabelsAndWrapsBothWays)
{
    auto screen = ShownProbe();
    EXPECT_EQ(Focused(), screen->first) << "the first focusable element, not the title";
    // The expected stops after each press of down, ending where the walk began. In these tests 40
    // is down, 38 up, 39 right, 37 left and 32 fire.
    const Ref<TMenuElement> downwards[] = {screen->second, screen->combo, screen->list, screen->first};
    for (const auto& expected : downwards) {
        Tap(40);
        Step();
        EXPECT_EQ(Focused(), expected);
    }
    Tap(38);
    Step();
    EXPECT_EQ(Focused(), screen->list) << "up from the first wraps to the last";
}

TEST_F(MenuScreenTest, NavigationWaitsForTheTransitionToEnd)
{
    auto screen = std::make_shared<TProbeScreen>();
    screen->Activate(0);
    // At 400 of 700 ms the old screen's half is over and the new one is sliding in, yet keys must
    // still do nothing.
    StepFor(400);
    for (int key : {40, 38, 39, 37}) {
        Tap(key);
        Step();
    }
    EXPECT_EQ(Focused(), screen->first);
    EXPECT_EQ(screen->combo->SelectedIndex, 0);
    // The four presses took 64 ms, so this brings the clock to 400 + 64 + 320 = 784 ms, past the
    // end of the transition.
    StepFor(320);
    Tap(40);
    Step();
    EXPECT_EQ(Focused(), screen->second);
}

TEST_F(MenuScreenTest, LeftAndRightAskTheFocusedElementFirst)
{
    auto screen = ShownProbe();
    TMenuScreen::FocusElement(screen->combo);
    Tap(39);
    Step();
    EXPECT_EQ(Focused(), screen->combo) << "the chooser used the key";
    EXPECT_EQ(screen->combo->SelectedIndex, 1);
    TMenuScreen::FocusElement(screen->second);
    Tap(39);
    Step();
    EXPECT_EQ(Focused(), screen->combo) << "a button does not, so the focus moves on";
    TMenuScreen::FocusElement(screen->first);
    Tap(37);
    Step();
    EXPECT_EQ(Focused(), screen->list) << "left moves back, wrapping";
}

TEST_F(MenuScreenTest, ButtonFlashesThenActsOnceWithNavigationOffMeanwhile)
{
    auto screen = ShownProbe();
    screen->events.clear();
    Tap(32);
    Step();
    // The time of the update that took the hit, from which the flash is measured.
    const int64_t fired = clock_;
    EXPECT_EQ(screen->first->_selecting, 1);
    Tap(40);
    Step();
    EXPECT_EQ(Focused(), screen->first) << "no up or down during the flash";
    // The clock stands at fired + 16 here, so this step is 284 ms and lands exactly on fired +
    // 300.
    Step(static_cast<int>(fired + 300 - clock_));
    // A second update at the same instant lets the screen record anything the previous one posted;
    // without it an action sent too early would go unseen.
    Step(0);
    EXPECT_EQ(CountEvents(screen->events, MENU_EVENT_ACTION, screen->first.get()), 0) << "300 ms are not more than 300";
    // At fired + 301 the flash is over and the action is posted. The next step lets the screen
    // record it.
    Step(1);
    Step();
    EXPECT_EQ(CountEvents(screen->events, MENU_EVENT_ACTION, screen->first.get()), 1);
    StepFor(500);
    EXPECT_EQ(CountEvents(screen->events, MENU_EVENT_ACTION, screen->first.get()), 1) << "once";
    EXPECT_EQ(Focused(), screen->first) << "the press during the flash was dropped, not kept for later";
    Tap(40);
    Step();
    EXPECT_EQ(Focused(), screen->second) << "navigation is back";
}

// The flash holds back up and down only. Right is still offered to the focused button, which
// doesn't use it, so the focus moves on.
TEST_F(MenuScreenTest, RightStillReachesTheFocusedElementDuringAFlash)
{
    auto screen = ShownProbe();
    Tap(32);
    Step();
    Tap(39);
    Step();
    EXPECT_EQ(Focused(), screen->second);
}

TEST_F(MenuScreenTest, ScreenChangeSlidesTheOldOutThenTheNewIn)
{
    auto before = ShownProbe();
    auto after = std::make_shared<TProbeScreen>();
    const int64_t start = clock_;
    after->Activate(0);
    // That update happens inside Activate, before the clock has moved.
    EXPECT_EQ(after->updates, std::vector<float>{0.0f}) << "activation runs one update at amount 0";
    before->renders.clear();

    struct TTransitionCase {
        int at;
        float beforeAmount;  // -1: not drawn
        float afterAmount;
        bool beforeKept;
    };
    // The 700 ms are split in two halves. The old screen's amount falls from 1 to 0 by 350 ms; the
    // new one's is (t / 700 - 0.5) * 2, about 0.003 at 351 and 1 at 700. The old screen is let go
    // only after more than 700 ms, hence the pair 700 and 701.
    const TTransitionCase cases[] = {
        {0, 1.0f, -1, true},
        {350, 0.0f, -1, true},
        {351, -1, (351.0f / 700 - 0.5f) * 2, true},
        {700, -1, 1.0f, true},
        {701, -1, 1.0f, false},
    };
    for (const auto& c : cases) {
        // The clock is set outright, not stepped, to hit the boundary milliseconds exactly.
        clock_ = start + c.at;
        TMenuScreen::UpdateActive();
        before->renders.clear();
        after->renders.clear();
        TMenuScreen::RenderActive();
        if (c.beforeAmount < 0)
            EXPECT_TRUE(before->renders.empty()) << c.at;
        else
            EXPECT_EQ(before->renders, std::vector<float>{c.beforeAmount}) << c.at;
        if (c.afterAmount < 0) {
            EXPECT_TRUE(after->renders.empty()) << c.at;
        } else {
            ASSERT_EQ(after->renders.size(), 1u) << c.at;
            EXPECT_NEAR(after->renders[0], c.afterAmount, 1e-5f) << c.at;
        }
        EXPECT_EQ(TMenuScreen::PreviousScreen == before, c.beforeKept) << c.at;
    }
}

TEST_F(MenuScreenTest, DialogFreezesAScreenChangeWhichStartsOverWhenItCloses)
{
    auto before = ShownProbe();
    auto after = std::make_shared<TProbeScreen>();
    after->Activate(0);
    StepFor(400);
    // A box without choices can still be answered with fire, as the press below shows.
    auto box = TMessageBoxMenuDialog::Create("Wait", "", {}, 0);
    const auto updatesBefore = before->updates.size(), updatesAfter = after->updates.size();
    StepFor(2000);
    EXPECT_EQ(before->updates.size(), updatesBefore) << "no screen is updated under a dialog";
    EXPECT_EQ(after->updates.size(), updatesAfter);
    EXPECT_EQ(TMenuScreen::PreviousScreen, before) << "the old screen waits";

    Tap(32);
    Step();
    EXPECT_EQ(box->Closing, 1);
    // The update that took the answer; both the closing of the box and the restarted transition
    // are measured from here.
    const int64_t closed = clock_;
    StepFor(400);
    EXPECT_EQ(after->updates.size(), updatesAfter) << "nor while it closes";
    // Updates resume between 400 and 432 ms after the answer, when the box has finished closing.
    StepFor(32);
    EXPECT_GT(after->updates.size(), updatesAfter);
    EXPECT_LT(TMenuScreen::TransitionAmount, 1.0f) << "the change runs again from the close, 2.4 s after it began";
    // The clock is at closed + 432, so this step of 268 ms lands on closed + 700, where the old
    // screen is still kept. One more millisecond releases it.
    Step(static_cast<int>(closed + 700 - clock_));
    EXPECT_EQ(TMenuScreen::PreviousScreen, before);
    Step(1);
    EXPECT_EQ(TMenuScreen::PreviousScreen, nullptr);
}

TEST_F(MenuScreenTest, DialogResultReachesTheScreenOnlyAfterTheDialogHasGone)
{
    auto screen = ShownProbe();
    auto box = TMessageBoxMenuDialog::Create("Sure?", "", {"Yes", "No"}, 0);
    StepFor(200);
    Tap(39);
    Step();
    EXPECT_EQ(box->SelectedIndex, 1);
    Tap(32);
    Step();
    // 390 ms in steps of 16 rounds up to 25 updates, 400 ms after the answer, and the box is still
    // closing. The 32 ms that follow let it go and let the screen record the result.
    StepFor(390);
    EXPECT_EQ(CountEvents(screen->events, MENU_EVENT_DIALOG_RESULT, box.get()), 0);
    StepFor(32);
    ASSERT_EQ(CountEvents(screen->events, MENU_EVENT_DIALOG_RESULT, box.get()), 1);
    for (const auto& event : screen->events)
        if (event.Id == MENU_EVENT_DIALOG_RESULT) {
            EXPECT_EQ(event.Data, 1) << "the chosen index";
        }
    EXPECT_EQ(TMenuScreen::ClosingDialog, nullptr);
}

TEST_F(MenuScreenTest, ScreenWithoutFocusableElementsHidesTheCursorAndKeepsTheFocus)
{
    auto screen = ShownProbe();
    auto bare = std::make_shared<TMenuScreen>();
    TTextMenuElement::Create("Nothing to choose", 10, 10, bare.get(), 255, 255, 255);
    // No update follows: activation alone must hide the cursor. The focus stays on an element of
    // the previous screen, so FocusedElement need not belong to the active one.
    bare->Activate(0);
    EXPECT_EQ(TMenuScreen::CursorShown, 0);
    EXPECT_EQ(Focused(), screen->first);
}

}  // namespace
