// The widgets' own input and drawing rules.
#include "engine/graphics/text_tags.h"
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_check_box.h"
#include "frontend/menus/menu_combo.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_progress.h"
#include "frontend/menus/menu_slider.h"
#include "frontend/menus/menu_text_box.h"
#include "menu_test_support.h"

namespace {

// These tests call a widget's Update, Render or cursor methods directly instead of stepping the
// menu system. The first argument of Update and Render is the transition amount, 1 when the screen
// is at rest. Where the geometry has no bearing on the result, zeros are passed.
class MenuWidgetsTest : public TMenuTest {
protected:
    void SetUp() override
    {
        // The base set-up resets the menu system and loads its media, so it has to run before the
        // screen is made.
        TMenuTest::SetUp();
        screen = std::make_shared<TMenuScreen>();
    }
    // The screen shown with its transition over and the element focused.
    void ShowWith(const Ref<TMenuElement>& element)
    {
        screen->Activate(1);
        // Moves the time past the transition without an update, so no widget takes input before
        // the test calls it.
        clock_ += 1000;
        // Set by hand because no update has run to work it out from the clock.
        TMenuScreen::TransitionAmount = 1;
        TMenuScreen::FocusElement(element);
        // Activation and focusing may post events; the tests count from an empty queue.
        DrainMenuEvents();
    }
    Ref<TMenuScreen> screen;
};

TEST_F(MenuWidgetsTest, TextBoxKeys)
{
    struct TTextBoxCase {
        const char* name;
        std::string before;
        std::string typed;
        // Decides what enter does: 1 moves the focus to the next element, 0 posts a submit event
        // and leaves the focus where it is.
        int shiftFocus;
        std::string after;
        int actions;
        int submits;
        bool focusMoved;
    };
    const std::string open = CodePointsToUtf8(std::u32string(1, kEscapedOpenBracket));
    const std::string close = CodePointsToUtf8(std::u32string(1, kEscapedCloseBracket));
    // Each character the box accepts posts one action: three for "Bob", nine for "[c=1,2,3]".
    // Enter counts as one, and so does a backspace with nothing to delete, while the dropped
    // control characters post none. Typed brackets are stored as the escaped glyphs, so the text
    // can't act as a tag, and backspace removes such a glyph whole, not byte by byte.
    const TTextBoxCase cases[] = {
        {"letters", "", "Bob", 1, "Bob", 3, 0, false},
        {"backspace", "Bob", "\b", 1, "Bo", 1, 0, false},
        {"backspace on nothing", "", "\b", 1, "", 1, 0, false},
        {"backspace takes a whole character", "B" + open, "\b", 1, "B", 1, 0, false},
        {"brackets become glyphs", "", "[c=1,2,3]", 1, open + "c=1,2,3" + close, 9, 0, false},
        {"enter moves on", "Bob", "\r", 1, "Bob", 1, 0, true},
        {"enter submits", "Bob", "\n", 0, "Bob", 1, 1, false},
        {"control keys are dropped", "Bob", "\t\x1b", 1, "Bob", 0, 0, false},
    };
    for (const auto& c : cases) {
        // A new screen for each case keeps the boxes of earlier cases out of the focus order.
        screen = std::make_shared<TMenuScreen>();
        auto box = TTextBoxMenuElement::Create(10, 10, 100, 16, screen.get());
        auto next = TTextBoxMenuElement::Create(10, 30, 100, 16, screen.get());
        box->Text = c.before;
        box->ShiftFocusOnEnter = c.shiftFocus;
        ShowWith(box);
        Type(c.typed);
        // One update takes everything typed so far.
        box->Update(1, box->X, box->Y, box->Width, box->Height);
        const auto events = DrainMenuEvents();
        EXPECT_EQ(box->Text, c.after) << c.name;
        EXPECT_EQ(CountEvents(events, MENU_EVENT_ACTION, box.get()), c.actions) << c.name;
        EXPECT_EQ(CountEvents(events, MENU_EVENT_SUBMIT, box.get()), c.submits) << c.name;
        EXPECT_EQ(TMenuScreen::FocusedElement == next, c.focusMoved) << c.name;
    }
}

TEST_F(MenuWidgetsTest, TextBoxTypesNothingWhileItsScreenSlidesIn)
{
    auto box = TTextBoxMenuElement::Create(10, 10, 100, 16, screen.get());
    ShowWith(box);
    Type("x");
    // At amount 0.5 the character is left waiting, not lost: the update at amount 1 still receives
    // it.
    box->Update(0.5f, 0, 0, 0, 0);
    EXPECT_EQ(box->Text, "");
    box->Update(1, 0, 0, 0, 0);
    EXPECT_EQ(box->Text, "x");
}

TEST_F(MenuWidgetsTest, EmptyChooserStepsToMinusOneOrZeroAndStillReports)
{
    auto combo = TComboMenuElement::Create(10, 10, 159, 17, screen.get());
    ShowWith(combo);
    EXPECT_EQ(combo->CursorLeft(), 1);
    // Left wraps to the last index, count minus one, which is -1 when there are no choices. Code
    // that reads SelectedIndex must allow for that.
    EXPECT_EQ(combo->SelectedIndex, -1);
    combo->SelectedIndex = 0;
    EXPECT_EQ(combo->CursorRight(), 1);
    EXPECT_EQ(combo->SelectedIndex, 0);
    // One action for each key, although there was nothing to choose.
    EXPECT_EQ(CountEvents(DrainMenuEvents(), MENU_EVENT_ACTION, combo.get()), 2);
    combo->AddItem("a", nullptr);
    combo->AddItem("b", nullptr);
    combo->CursorLeft();
    EXPECT_EQ(combo->SelectedIndex, 1) << "left from the first wraps to the last";
    combo->CursorRight();
    EXPECT_EQ(combo->SelectedIndex, 0) << "right from the last wraps to the first";
}

TEST_F(MenuWidgetsTest, SliderHeldAtItsEndKeepsReporting)
{
    auto slider = TSliderMenuElement::Create(10, 10, 159, 12, screen.get());
    ShowWith(slider);
    slider->Value = 0.995f;
    Hold(39);
    // The key stays down through all three updates. The value stops at 1.0, and an action is
    // posted each time, even when the value can no longer change.
    for (int update = 0; update < 3; ++update) slider->Update(1, 0, 0, 0, 0);
    EXPECT_FLOAT_EQ(slider->Value, 1.0f);
    EXPECT_EQ(CountEvents(DrainMenuEvents(), MENU_EVENT_ACTION, slider.get()), 3);
    Release(39);
    slider->Update(1, 0, 0, 0, 0);
    EXPECT_TRUE(DrainMenuEvents().empty()) << "nothing once let go";
}

TEST_F(MenuWidgetsTest, ListPagesOneRowAtATimeAndHandsTheFocusOnAtItsEnds)
{
    auto list = TListMenuElement::Create(10, 10, 150, 60, screen.get());
    for (int i = 0; i < 8; ++i) list->AddItem(std::make_shared<TMenuListRow>());
    ShowWith(list);
    list->Render(1, list->X, list->Y, list->Width, list->Height);
    const int page = list->ItemsPerPage;
    // The page must hold more than one row but fewer than all eight, or the scrolling checked
    // below would not occur.
    ASSERT_GT(page, 1);
    ASSERT_LT(page, 8);
    EXPECT_EQ(list->CursorUp(), 0) << "at the first row up moves the focus";
    for (int row = 1; row < 8; ++row) {
        EXPECT_EQ(list->CursorDown(), 1);
        EXPECT_EQ(list->SelectedIndex, row);
        // The offset moves only as far as needed to keep the selected row at the bottom of the
        // page. With a page of 4, rows 1 to 3 leave it at 0, row 4 makes it 1 and row 7 makes it
        // 4.
        EXPECT_EQ(list->ItemOffset, std::max(0, row - page + 1)) << row;
    }
    EXPECT_EQ(list->CursorDown(), 0) << "at the last row down moves the focus";
    // The first page - 1 presses stay within the visible rows; the last goes one above them. With
    // a page of 4, the selection goes from row 7 to row 3 and the offset from 4 to 3.
    for (int up = 0; up < page; ++up) list->CursorUp();
    EXPECT_EQ(list->ItemOffset, 7 - page) << "scrolled back by one row";
}

TEST_F(MenuWidgetsTest, ClearingTheListKeepsTheSelectionBeyondItsEnd)
{
    auto list = TListMenuElement::Create(10, 10, 150, 60, screen.get());
    for (int i = 0; i < 5; ++i) list->AddItem(std::make_shared<TMenuListRow>());
    ShowWith(list);
    list->SelectedIndex = 4;
    list->Clear();
    list->AddItem(std::make_shared<TMenuListRow>());
    EXPECT_EQ(list->SelectedIndex, 4);
    int highlighted = 0;
    list->OnRenderItem = [&](TListMenuElement&, const Ref<TObject>&, int selected, float, float, float, float) {
        // Adds up the selected flags, so 0 means that no row was drawn as selected: the only row
        // is 0 while the selection is still 4.
        highlighted += selected;
    };
    list->Render(1, list->X, list->Y, list->Width, list->Height);
    EXPECT_EQ(highlighted, 0);
    Tap(32);
    list->Update(1, 0, 0, 0, 0);
    // Fire posts the action even though the selection points past the last row, so whoever handles
    // it must check the index against the rows.
    EXPECT_EQ(CountEvents(DrainMenuEvents(), MENU_EVENT_ACTION, list.get()), 1);
}

TEST_F(MenuWidgetsTest, ProgressBarWithAnEmptyRangeDrawsEmpty)
{
    auto bar = TProgressMenuElement::Create(10, 10, 200, 16, nullptr);
    bar->MaxValue = 0;
    // An empty range counts as 0, with no division by MaxValue.
    EXPECT_EQ(bar->Fraction(), 0.0f);
    bar->Render(1, 10, 10, 200, 16);
    int fills = 0;
    for (const auto& call : graphics_->Calls) {
        // The fill is recognised by its green value of 194. It is still drawn once, with zero
        // width.
        if (call.Kind != TDrawKind::Rect || call.State.Green != 194) continue;
        ++fills;
        EXPECT_EQ(call.Width, 0.0f);
    }
    EXPECT_EQ(fills, 1);
    // Without a Text the label is made from the value and the maximum; a Text replaces both,
    // inside the same tags.
    EXPECT_EQ(bar->Label(), "[o]0/0[/o]");
    bar->MaxValue = 100;
    bar->Value = 25;
    EXPECT_FLOAT_EQ(bar->Fraction(), 0.25f);
    bar->Text = "25 %";
    EXPECT_EQ(bar->Label(), "[o]25 %[/o]");
}

TEST_F(MenuWidgetsTest, DuringASlideInAButtonIgnoresFireButACheckBoxToggles)
{
    auto button = TButtonMenuElement::Create("Go", 10, 10, 99, 16, screen.get());
    auto check = TCheckBoxMenuElement::Create("Sound", 10, 30, 99, 16, screen.get());
    ShowWith(button);
    Tap(32);
    button->Update(0.5f, 0, 0, 0, 0);
    // The hit was there, but at amount 0.5 the button doesn't start its flash.
    EXPECT_EQ(button->_selecting, 0);
    TMenuScreen::FocusElement(check);
    DrainMenuEvents();
    Tap(32);
    check->Update(0.5f, 0, 0, 0, 0);
    // The same half-way amount doesn't stop a check box, so its state can change before the screen
    // has settled.
    EXPECT_EQ(check->Checked, 1);
    EXPECT_TRUE(DrainMenuEvents().empty()) << "a check box posts nothing";
}

}  // namespace
