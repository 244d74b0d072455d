// The toolkit's buttons, scroll bars, sliders, list views, combo boxes and tabbers.
#include "frontend/toolkit/gui_button.h"
#include "frontend/toolkit/gui_combo_box.h"
#include "frontend/toolkit/gui_list_view.h"
#include "frontend/toolkit/gui_panel.h"
#include "frontend/toolkit/gui_scrollbar.h"
#include "frontend/toolkit/gui_slider.h"
#include "frontend/toolkit/gui_tabber.h"
#include "gui_toolkit_test_support.h"

#include <cmath>

namespace {

using GUIControlsTest = TGUIToolkitTest;

// A push button's State is a one-update signal: it turns 1 in the update that sees the release and
// falls back in the next. Press and release must both happen over the button, and the two later
// parts break one half of that each.
TEST_F(GUIControlsTest, PushButtonReportsOneUpdateForAPressLetGoOverIt)
{
    auto button = TButton::Create("Go", 100, 100, 60, 20, nullptr, TButton::STYLE_PUSH);
    MoveMouse(110, 110);
    PressMouse();
    Pass();
    EXPECT_EQ(button->_pressing, 1);
    EXPECT_EQ(button->State, 0) << "not while held";
    ReleaseMouse();
    Pass();
    EXPECT_EQ(button->State, 1);
    Pass();
    EXPECT_EQ(button->State, 0) << "for one update only";

    // The mouse still rests on the button from the first part; just the release happens outside.
    PressMouse();
    Pass();
    MoveMouse(300, 300);
    ReleaseMouse();
    Pass();
    EXPECT_EQ(button->State, 0) << "let go elsewhere";

    // The mouse is still at 300, 300 here, so this press starts outside and the release lands on
    // the button.
    PressMouse();
    Pass();
    MoveMouse(110, 110);
    ReleaseMouse();
    Pass();
    EXPECT_EQ(button->State, 0) << "pressed elsewhere";
}

TEST_F(GUIControlsTest, CheckBoxesToggleAndRadioButtonsExcludeTheirSiblings)
{
    auto check = TButton::Create("Check", 10, 10, 80, 12, nullptr, TButton::STYLE_CHECK);
    ClickAt(15, 15);
    EXPECT_EQ(check->State, 1);
    ClickAt(15, 15);
    EXPECT_EQ(check->State, 0);
    // 60 lies within the control, which spans 10 to 90, but to the right of the icon at its left
    // end.
    ClickAt(60, 15);
    EXPECT_EQ(check->State, 0) << "only the icon takes clicks";

    auto group = TPanel::Create(100, 100, 200, 200, nullptr, 1);
    auto first = TButton::Create("A", 10, 10, 80, 12, group, TButton::STYLE_RADIO);
    auto second = TButton::Create("B", 10, 40, 80, 12, group, TButton::STYLE_RADIO);
    auto push = TButton::Create("C", 10, 70, 80, 12, group, TButton::STYLE_PUSH);
    auto elsewhere = TButton::Create("D", 400, 10, 80, 12, nullptr, TButton::STYLE_RADIO);
    // States are set by hand so that two radio buttons are on at once, one in the panel and one
    // without a parent. The click may clear just the first of them.
    first->State = 1;
    elsewhere->State = 1;
    push->State = 0;
    // Child positions count from the panel: B starts at 100 + 10, 100 + 40, and the click goes 5
    // further in on both axes.
    ClickAt(115, 145);
    EXPECT_EQ(second->State, 1);
    EXPECT_EQ(first->State, 0) << "a radio button of the same parent";
    EXPECT_EQ(elsewhere->State, 1) << "another parent's radio button";
    ClickAt(115, 145);
    EXPECT_EQ(second->State, 1) << "a second click keeps it chosen";
}

TEST_F(GUIControlsTest, ScrollbarThumbFollowsTheRange)
{
    struct TThumbCase {
        const char* name;
        float minimum, maximum, value;
        float thumb, offset;
    };
    // A bar 200 long: a 168-pixel track between the two 16-pixel end buttons.
    const TThumbCase cases[] = {
        {"a wide range keeps the thumb at 16", 0, 100, 50, 16, 76},
        {"a small range makes it longer", 0, 4, 4, 42, 126},
        {"a range below 1 fills the track", 0, 0.5f, 0.5f, 168, 0},
        {"an empty range fills the track at its start", 7, 7, 7, 168, 0},
        {"a reversed range fills the track", 10, 0, 0, 168, 0},
        {"the minimum moves the start", 50, 150, 100, 16, 76},
    };
    // Both styles are 200 long along their own axis, so one table of numbers serves both
    // directions.
    for (const int style : {TScrollbar::STYLE_HORIZONTAL, TScrollbar::STYLE_VERTICAL}) {
        for (const auto& c : cases) {
            auto bar = style == TScrollbar::STYLE_HORIZONTAL ? TScrollbar::Create(0, 0, 200, 16, nullptr, style)
                                                             : TScrollbar::Create(0, 0, 16, 200, nullptr, style);
            bar->MinimumValue = c.minimum;
            bar->MaximumValue = c.maximum;
            bar->Value = c.value;
            // The thumb is the track divided by the range, held between 16 and 168: 168 / 4 = 42,
            // while 168 / 100 = 1.68 is raised to 16. The offset is the value's share of the room
            // left over: 50 of 100 gives half of 168 - 16, which is 76, and 4 of 4 gives all of
            // 168 - 42, which is 126.
            EXPECT_FLOAT_EQ(bar->ThumbLength(), c.thumb) << c.name;
            EXPECT_FLOAT_EQ(bar->ThumbOffset(), c.offset) << c.name;
            // With minimum and maximum equal, the value's share of the range would be 0 / 0, hence
            // the explicit check for a finite number.
            EXPECT_TRUE(std::isfinite(bar->ThumbOffset())) << c.name;
            // All the bars start at the same corner, so each is removed before the next one is
            // made.
            bar->Dispose();
        }
    }
}

TEST_F(GUIControlsTest, ScrollbarButtonsThumbAndTrackMoveTheValueWithinTheRange)
{
    auto bar = TScrollbar::Create(100, 100, 200, 16, nullptr, TScrollbar::STYLE_HORIZONTAL);
    bar->MaximumValue = 4;
    // The end button covers the last 16 pixels, 284 to 300.
    MoveMouse(290, 108);  // the far end button
    PressMouse();
    Pass();
    Pass();
    Pass();
    EXPECT_FLOAT_EQ(bar->Value, 3) << "one small step per update while held";
    // Two more updates would bring the value to 5; it has to stop at 4.
    Pass();
    Pass();
    EXPECT_FLOAT_EQ(bar->Value, 4) << "and never past the maximum";
    ReleaseMouse();
    Pass();

    // The thumb (42 long) now sits at 116 + 126; dragging it 63 pixels back is half the range.
    MoveMouse(100 + 16 + 126 + 10, 108);
    PressMouse();
    Pass();
    // The 10 is the grip inside the thumb and is the same at both ends of the drag, so the thumb
    // itself moves from 126 to 63 of its 126 free pixels, and half of the range 0 to 4 is 2.
    MoveMouse(100 + 16 + 63 + 10, 108);
    Pass();
    EXPECT_FLOAT_EQ(bar->Value, 2);
    ReleaseMouse();
    Pass();

    // With a range of 100 and the value at 0, the thumb is 16 long again and sits at 116 to 132,
    // which leaves 250 on the bare track.
    bar->MaximumValue = 100;
    bar->Value = 0;
    bar->LargeStep = 10;
    MoveMouse(250, 108);  // on the track, far right of the thumb
    PressMouse();
    Pass(16);
    EXPECT_FLOAT_EQ(bar->Value, 10) << "a press on the track steps at once";
    // 16 ms after the first step is too early for another one; the 40 ms that follow make it 56,
    // past the 50 ms repeat.
    Pass(16);
    EXPECT_FLOAT_EQ(bar->Value, 10);
    Pass(40);
    EXPECT_FLOAT_EQ(bar->Value, 20) << "and again every 50 ms";
    ReleaseMouse();

    // The value is still 20 here, so the check also covers its return into the range. The thumb
    // now fills the track from 116 to 284, so the press at 150 lands on it.
    bar->MinimumValue = bar->MaximumValue = 5;
    MoveMouse(150, 108);
    PressMouse();
    Pass();
    Pass();
    EXPECT_FLOAT_EQ(bar->Value, 5) << "an empty range holds the value";
    ReleaseMouse();
    Pass();
}

TEST_F(GUIControlsTest, SliderPositionsAndAnEmptyRange)
{
    auto slider = TSlider::Create(100, 100, 200, 30, nullptr);
    slider->Value = 25;
    // A quarter of the range 0 to 100 over a width of 200 is 50 pixels, counted from the slider's
    // left edge.
    EXPECT_FLOAT_EQ(slider->PositionOf(25), 50);
    // 150 is the slider's left edge plus those 50, so the press takes hold of the bar. At 250 the
    // mouse is 150 of 200 along, which is 75; at 400 it would be 150 and is held to 100.
    MoveMouse(150, 115);
    PressMouse();
    Pass();
    MoveMouse(250, 115);
    Pass();
    EXPECT_FLOAT_EQ(slider->Value, 75) << "the bar follows the mouse";
    MoveMouse(400, 115);
    Pass();
    EXPECT_FLOAT_EQ(slider->Value, 100) << "held to the range";
    ReleaseMouse();
    Pass();

    // An empty range has no share to compute: the position is 0, and a drag of 80 pixels leaves
    // the value alone.
    slider->MinimumValue = slider->MaximumValue = 10;
    slider->Value = 10;
    EXPECT_FLOAT_EQ(slider->PositionOf(10), 0);
    MoveMouse(100, 115);
    PressMouse();
    Pass();
    MoveMouse(180, 115);
    Pass();
    EXPECT_FLOAT_EQ(slider->Value, 10);
    ReleaseMouse();
    Pass();
    // Stepping from tick to tick by 0 would not get anywhere, so the check here is that Render
    // returns at all.
    slider->TickSpacing = 0;
    TGUIManager::Render();  // no endless row of ticks
}

TEST_F(GUIControlsTest, ListViewSelectsTheRowUnderTheMouse)
{
    struct TListCase {
        const char* name;
        bool headers;
        int rows;
        int mouseY;  // from the list's top
        int selected;
    };
    // Rows are 16 high, so 40 falls in the third one; with headers the rows start about one row
    // lower and the same 40 falls in the second. A click under the last row picks that last row,
    // while an empty list or a click on the headers picks none, which is -1.
    const TListCase cases[] = {
        {"first row", false, 5, 4, 0},
        {"third row", false, 5, 40, 2},
        {"below the last row", false, 5, 150, 4},
        {"with headers the rows start lower", true, 5, 40, 1},
        {"with headers, the first row", true, 5, 20, 0},
        {"an empty list", false, 0, 40, -1},
        {"above the row area", true, 5, 10, -1},
    };
    for (const auto& c : cases) {
        // The lists share one place on the screen, so the earlier one must be gone before the next
        // takes the click.
        GUIControls.Clear();
        auto list = TListView::Create(100, 100, 200, 160, nullptr);
        if (c.headers) list->Headers = {TListViewHeader::Create("Name", 2), TListViewHeader::Create("Ping", 1)};
        for (int i = 0; i < c.rows; ++i) list->Items.push_back(TListViewItem::Create({"row", "1"}, nullptr));
        MoveMouse(150, 100 + c.mouseY);
        PressMouse();
        Pass();
        ReleaseMouse();
        Pass();
        EXPECT_EQ(list->SelectedIndex, c.selected) << c.name;
        TGUIManager::Render();
    }

    auto list = TListView::Create(100, 100, 200, 40, nullptr);
    for (int i = 0; i < 6; ++i) list->Items.push_back(TListViewItem::Create({"row"}, nullptr));
    Pass();
    // Six rows make 96; less the 40 in view and plus one spare row of 16 that is 72.
    EXPECT_FLOAT_EQ(list->_vScroll->MaximumValue, 6 * 16 - 40 + 16) << "the scroll range covers the rows";
    list->SelectedIndex = 5;
    // The items are public and can shrink without the list being told. The next update then drops
    // the selection to -1 instead of moving it to the new last row.
    list->Items.resize(3);
    Pass();
    EXPECT_EQ(list->SelectedIndex, -1) << "a selection past the last row";
}

TEST_F(GUIControlsTest, ComboBoxChoosesFromItsDropDownList)
{
    auto combo = TComboBox::Create(100, 100, 120, 20, nullptr);
    combo->Items = {"Low", "Medium", "High"};
    // Items were assigned directly, so it takes an update for Text to follow the selected entry.
    Pass();
    EXPECT_EQ(combo->Text, "Low");
    ClickAt(150, 110);
    ASSERT_NE(combo->_showingMenu, nullptr);
    EXPECT_EQ(combo->_showingMenu->Items.size(), 3u);
    EXPECT_EQ(combo->_showingMenu->Y, 120) << "right under the box";

    // The list opens at 120; 2 for its edge, two rows of 16 and 4 into the third make 158.
    ClickAt(150, 120 + 2 + 16 * 2 + 4);  // the third row
    Pass();
    EXPECT_EQ(combo->_showingMenu, nullptr);
    EXPECT_EQ(combo->SelectedIndex, 2);
    EXPECT_EQ(combo->Text, "High");

    ClickAt(150, 110);
    ASSERT_NE(combo->_showingMenu, nullptr);
    // The combo box lets go of its menu on closing, so the test keeps its own reference in order
    // to ask whether that list has left the global controls.
    const auto list = combo->_showingMenu;
    ClickAt(500, 500);
    Pass();
    EXPECT_EQ(combo->_showingMenu, nullptr) << "a press elsewhere closes it";
    EXPECT_FALSE(GUIControls.Contains(list.get()));
    EXPECT_EQ(combo->Text, "High") << "and keeps the choice";

    // 7 is outside the three items and falls back to the first entry, not to the last.
    combo->SelectedIndex = 7;
    Pass();
    EXPECT_EQ(combo->SelectedIndex, 0);
    EXPECT_EQ(combo->Text, "Low");
}

TEST_F(GUIControlsTest, TabberShowsOnlyTheChosenPage)
{
    auto tabber = TTabber::Create(100, 100, 300, 200, nullptr);
    for (const char* text : {"General", "Audio"}) {
        auto panel = TPanel::Create(0, 0, 300, 175, tabber, 1);
        tabber->Pages.push_back(TTabberPage::Create(text, panel));
    }
    // The pages were added straight to the list; this update is what shows the chosen panel and
    // hides the other.
    Pass();
    EXPECT_EQ(tabber->Pages[0]->Panel->IsVisible, 1);
    EXPECT_EQ(tabber->Pages[1]->Panel->IsVisible, 0);
    const auto tabs = tabber->Tabs();
    ASSERT_EQ(tabs.size(), 2u);
    EXPECT_GE(tabs[1].second, TTabber::MIN_TAB_WIDTH);
    // A tab's first number is its left edge counted from the tabber, its second is its width.
    ClickAt(100 + static_cast<int>(tabs[1].first) + 5, 110);
    EXPECT_EQ(tabber->SelectedIndex, 1);
    EXPECT_EQ(tabber->_ignoreTabPress, 0);
    EXPECT_EQ(tabber->Pages[0]->Panel->IsVisible, 0);
    EXPECT_EQ(tabber->Pages[1]->Panel->IsVisible, 1);
}

}  // namespace
