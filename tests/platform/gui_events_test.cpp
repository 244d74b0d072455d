/*
 * Checks the event queue that gadgets post to and windows poll, along with the hot keys, the typed
 * characters and the translation of key codes to and from FLTK's. Polling takes the oldest event
 * out and makes it the current one. All of this state is global, so the fixture clears it after
 * each case.
 */
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_keys.h"
#include "platform/object.h"

#include <gtest/gtest.h>

#include <FL/Enumerations.H>

namespace {

class GuiEventQueue : public ::testing::Test {
protected:
    void TearDown() override
    {
        DiscardGuiEvents(nullptr);
        FlushTypedChars();
        ClearHotKeys();
    }
    TObject first_, second_;
};

TEST_F(GuiEventQueue, EventsComeOutInOrderAndBecomeCurrent)
{
    PostGuiEvent({EVENT_MOUSEDOWN, &first_, MOUSE_RIGHT, 3, 4, MODIFIER_SHIFT});
    PostGuiEvent({EVENT_MENUACTION, &second_, 7});
    ASSERT_EQ(PendingGuiEvents(), 2u);
    const auto down = PollGuiEvent();
    ASSERT_TRUE(down);
    EXPECT_EQ(down->Id, EVENT_MOUSEDOWN);
    EXPECT_EQ(CurrentGuiEvent().Mods, MODIFIER_SHIFT);
    EXPECT_EQ(PollGuiEvent()->Data, 7);
    EXPECT_FALSE(PollGuiEvent());
    EXPECT_EQ(CurrentGuiEvent().Id, EVENT_MENUACTION) << "the last one taken stays current";
}

TEST_F(GuiEventQueue, RepaintsAndTicksDoNotPileUpAndDestroyedSourcesAreForgotten)
{
    // Nine posts leave three events, one for each pair of kind and source: a paint and a tick for
    // first_, a paint for second_. Discarding first_'s then leaves one.
    for (int i = 0; i < 3; ++i) {
        PostGuiEventOnce({EVENT_GADGETPAINT, &first_});
        PostGuiEventOnce({EVENT_TIMERTICK, &first_});
        PostGuiEventOnce({EVENT_GADGETPAINT, &second_});
    }
    EXPECT_EQ(PendingGuiEvents(), 3u);
    DiscardGuiEvents(&first_);
    ASSERT_EQ(PendingGuiEvents(), 1u);
    EXPECT_EQ(PollGuiEvent()->Source, &second_);
    PostGuiEventOnce({EVENT_GADGETPAINT, &first_});
    EXPECT_EQ(PendingGuiEvents(), 1u) << "once taken out, the next one is posted again";
}

TEST_F(GuiEventQueue, HotKeysAndTypedCharacters)
{
    SetHotKey('S', MODIFIER_CONTROL);
    SetHotKey('H', 0);
    EXPECT_FALSE(RaiseHotKey('S', 0));
    // Modifiers must match exactly, so a key set without any is not raised while Shift is held.
    // Neither failed try posts an event, as the first poll below already gives the hit.
    EXPECT_FALSE(RaiseHotKey('H', MODIFIER_SHIFT));
    EXPECT_TRUE(RaiseHotKey('S', MODIFIER_CONTROL));
    const auto hit = PollGuiEvent();
    ASSERT_TRUE(hit);
    EXPECT_EQ(hit->Id, EVENT_HOTKEYHIT);
    EXPECT_EQ(hit->Data, 83);
    EXPECT_EQ(hit->Mods, MODIFIER_CONTROL);

    // Of the 100 characters the first 64 stay and later ones are dropped. Zero means an empty
    // queue to the reader, which ends the count.
    for (int i = 0; i < 100; ++i) PostTypedChar('a' + i % 26);
    PostTypedChar(0);
    int count = 0;
    while (NextTypedChar() != 0) ++count;
    EXPECT_EQ(count, 64) << "a bounded queue: the oldest 64 wait";
}

TEST(GuiKeys, ShortcutsAndKeysTranslateBothWays)
{
    // FLTK names letter keys in lower case, the key codes here in upper case: 'S' becomes 's', and
    // 'h' comes back as 72, which is 'H'.
    EXPECT_EQ(ToolkitShortcut('S', MODIFIER_CONTROL), FL_CTRL + 's');
    // FL_F + n is the key Fn, while KEY_F1 is already the first, so the offsets differ by one:
    // KEY_F1 + 4 is F5, or FL_F + 5.
    EXPECT_EQ(ToolkitShortcut(KEY_F1 + 4, 0), FL_F + 5);
    EXPECT_EQ(ToolkitShortcut(KEY_F1 + 3, MODIFIER_CONTROL), FL_CTRL + FL_F + 4);
    EXPECT_EQ(ToolkitShortcut(KEY_DELETE, 0), FL_Delete);
    EXPECT_EQ(KeyFromToolkit('h'), 72);
    EXPECT_EQ(KeyFromToolkit('7'), '7');
    EXPECT_EQ(KeyFromToolkit(FL_F + 5), KEY_F1 + 4);
    EXPECT_EQ(KeyFromToolkit(FL_Shift_L), 0);
    EXPECT_EQ(ModifiersFromToolkit(FL_SHIFT | FL_CTRL | FL_CAPS_LOCK), MODIFIER_SHIFT | MODIFIER_CONTROL);
}

}  // namespace
