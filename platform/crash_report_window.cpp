/*
 * Shows a fixed-size window with four lines of text, an input box and two buttons, and runs the
 * toolkit's loop until it is hidden. The callbacks share one outcome on the caller's stack: each
 * hides the window through it, and the restart button first records its choice there. The answer
 * is gathered after the loop.
 */
#include "platform/crash_report_window.h"

#include "platform/dialogs.h"
#include "platform/gui/text_fit.h"

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Button.H>
#include <FL/Fl_Multiline_Input.H>
#include <FL/Fl_Window.H>

#include <vector>

namespace {

constexpr int WIDTH = 439;
constexpr int HEIGHT = 210;
constexpr const char* LINES[] = {
    "An unexpected error occured while running this game.  ",
    "An error report will be uploaded to the developers the next time you run this game. To",
    "help the developers fix this bug, could you provide a description of what you were",
    "doing and what happened when the crash occured?",
};
// One top edge for each entry of LINES. The loop that makes the labels counts to 4, so both arrays
// and that bound change together.
constexpr int LINE_Y[] = {9, 31, 46, 61};
// With 12 on both sides a line gets 439 - 24 = 415 pixels.
constexpr int LINE_X = 12;
// The lines run across the window, a margin as wide as on the left kept on the right.
constexpr int LINE_WIDTH = WIDTH - 2 * LINE_X;
constexpr int LARGEST_LINE_SIZE = 11;
constexpr int SMALLEST_LINE_SIZE = 6;

// The largest font size at which every line fits its width: a line cut off on the right loses
// the question the window asks.
int LineSize()
{
    std::vector<TTextInWidth> lines;
    for (const char* line : LINES) lines.push_back({line, LINE_WIDTH});
    return LargestFittingTextSize(lines, LARGEST_LINE_SIZE, SMALLEST_LINE_SIZE);
}

struct TWindowOutcome {
    Fl_Window* Window = nullptr;
    bool Restart = false;
};

void Close(Fl_Widget*, void* data)
{
    static_cast<TWindowOutcome*>(data)->Window->hide();
}

void RestartAndClose(Fl_Widget* button, void* data)
{
    static_cast<TWindowOutcome*>(data)->Restart = true;
    Close(button, data);
}

}  // namespace

TCrashReportAnswer AskForCrashDescription()
{
    TCrashReportAnswer answer;
    if (!DisplayAvailable()) return answer;

    Fl_Window window((Fl::w() - WIDTH) / 2, (Fl::h() - HEIGHT) / 2, WIDTH, HEIGHT, "Crash Report");
    TWindowOutcome outcome{&window};
    const int lineSize = LineSize();
    for (int i = 0; i < 4; ++i) {
        // Widgets made before window.end() become the window's children, and its destructor
        // deletes them.
        auto* label = new Fl_Box(LINE_X, LINE_Y[i], LINE_WIDTH, 13, LINES[i]);
        label->align(FL_ALIGN_LEFT | FL_ALIGN_INSIDE | FL_ALIGN_CLIP);
        label->labelfont(FL_HELVETICA);
        label->labelsize(lineSize);
    }
    auto* text = new Fl_Multiline_Input(15, 86, 406, 81);
    auto* restart = new Fl_Button(214, 178, 117, 23, "Restart Game");
    restart->callback(RestartAndClose, &outcome);
    auto* quit = new Fl_Button(346, 178, 75, 23, "Quit");
    quit->callback(Close, &outcome);
    window.callback(Close, &outcome);
    window.end();
    window.show();
    while (window.shown()) Fl::wait();

    answer.Restart = outcome.Restart;
    // Copied while the window, and with it the input box, still exists.
    answer.Description = text->value();
    return answer;
}
