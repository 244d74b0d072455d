/*
 * Checks what AskForCrashDescription hands back, once without a display and once on a private one.
 * The call returns only when its window has been answered, so the player is a toolkit timeout
 * added beforehand: it fires while the window waits, types the text, runs the button's callback,
 * and the case then compares the answer with both.
 */
#include "platform/crash_report_window.h"
#include "platform/dialogs.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Input_.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
// fl_draw.H brings Xlib, whose Status and Success macros would rename members of those names
// in files of the same batch.
#undef Status
#undef Success

#include <cstring>

namespace {

// What a player does in the window: types a description, then presses a button.
struct TPlayerAction {
    const char* description;
    const char* button;
};

void ActInWindow(void* data)
{
    const auto& action = *static_cast<const TPlayerAction*>(data);
    Fl_Window* window = Fl::first_window();
    // The timeout can fire before the window is there, so it arms itself again until one is.
    if (!window) return Fl::repeat_timeout(0.05, ActInWindow, data);
    EXPECT_STREQ(window->label(), "Crash Report");
    Fl_Widget* pressed = nullptr;
    for (int i = 0; i < window->children(); ++i) {
        Fl_Widget* child = window->child(i);
        // Each line of the question is shown whole, inside the window.
        if (dynamic_cast<Fl_Box*>(child) && child->label()) {
            // fl_width measures in the current font, so the label's own font and size must be set
            // first.
            fl_font(child->labelfont(), child->labelsize());
            EXPECT_LE(fl_width(child->label()), child->w()) << child->label();
            EXPECT_LE(child->x() + child->w(), window->w()) << child->label();
        }
        if (auto* input = dynamic_cast<Fl_Input_*>(child)) input->value(action.description);
        if (dynamic_cast<Fl_Button*>(child) && child->label() && std::strcmp(child->label(), action.button) == 0)
            pressed = child;
    }
    // Returns before the null pointer is used when no button carries the wanted label.
    ASSERT_NE(pressed, nullptr) << action.button;
    pressed->do_callback();
}

TEST(CrashReportWindowTest, WithoutDisplayAsksNothing)
{
    if (DisplayAvailable()) GTEST_SKIP() << "a display is there";
    const TCrashReportAnswer answer = AskForCrashDescription();
    EXPECT_FALSE(answer.Restart);
    EXPECT_EQ(answer.Description, "");
}

TEST(CrashReportWindowTest, AnswersWhatThePlayerTypedAndPressed)
{
    TPrivateDisplay display;
    if (!display.Reason().empty()) GTEST_SKIP() << display.Reason();
    TDriverAllocations driverAllocations;

    struct Case {
        TPlayerAction action;
        bool restart;
    };
    const Case cases[] = {
        {{"The game froze when I opened a door", "Restart Game"}, true},
        {{"", "Quit"}, false},
    };
    for (const auto& c : cases) {
        // Added before the blocking call, since nothing after it runs until a button is pressed.
        // The cast only fits the toolkit's void pointer: ActInWindow reads the action and never
        // writes it.
        Fl::add_timeout(0.05, ActInWindow, const_cast<TPlayerAction*>(&c.action));
        const TCrashReportAnswer answer = AskForCrashDescription();
        EXPECT_EQ(answer.Restart, c.restart) << c.action.button;
        EXPECT_EQ(answer.Description, c.action.description) << c.action.button;
    }
}

}  // namespace
