/*
 * Checks the splitter that divides a window between two boxes with a movable handle, which it
 * calls its panel. Build makes the window, the boxes and the splitter, the tests then move, flip,
 * drag or resize, and the outcome is read from pos and the widgets' rectangles. Mouse events go
 * straight to the handle, so most tests need no display; the last one shows the window on a
 * private X server.
 */
#include "platform/splitter.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>

#include <array>

namespace {

using TRect = std::array<int, 4>;

TRect RectOf(const Fl_Widget* widget) { return {widget->x(), widget->y(), widget->w(), widget->h()}; }

// A window (never shown unless a test shows it) with two boxes for the splitter to divide.
class SplitterTest : public ::testing::Test {
protected:
    // FLTK adds widgets to the window under construction until end(), so both boxes become its
    // children and are deleted with it. Calling this again therefore replaces the earlier window
    // and boxes.
    void Build(int width, int height, int axis, int pos, int flipped)
    {
        window_ = std::make_unique<Fl_Window>(width, height, "splitter");
        left_ = new Fl_Box(0, 0, 10, 10);
        right_ = new Fl_Box(20, 0, 10, 10);
        window_->end();
        // Without a resizable widget, FLTK leaves the children alone when the window changes size.
        window_->resizable(window_.get());
        splitter_ = TSplitter::Create(axis, pos, flipped, left_, right_);
    }

    // An event at a point relative to the handle's top-left corner.
    void Send(int event, int x, int y)
    {
        // FLTK keeps the pointer position in these globals, and handlers read it from there, so
        // they must be set before the event is handled.
        Fl::e_x = splitter_->panel->x() + x;
        Fl::e_y = splitter_->panel->y() + y;
        splitter_->panel->handle(event);
    }

    // Owns both boxes, so left_ and right_ are valid as long as this window is. The splitter,
    // declared last, is released first.
    std::unique_ptr<Fl_Window> window_;
    Fl_Box* left_ = nullptr;
    Fl_Box* right_ = nullptr;
    std::shared_ptr<TSplitter> splitter_;
};

TEST_F(SplitterTest, LaysOutBothAxes)
{
    struct Case {
        int axis, width, height, pos;
        TRect first, handle, second;
    };
    // The handle is 12 wide and centred on pos: at 100 it covers 94 to 106. The usable size is one
    // less than the window's, so the second box gets 299 - 106 = 193.
    const Case cases[] = {
        {TSplitter::VERTICAL, 300, 200, 100, {0, 0, 94, 199}, {94, 0, 12, 199}, {106, 0, 193, 199}},
        {TSplitter::HORIZONTAL, 300, 200, 50, {0, 0, 299, 44}, {0, 44, 299, 12}, {0, 56, 299, 143}},
    };
    for (const auto& c : cases) {
        Build(c.width, c.height, c.axis, c.pos, 0);
        EXPECT_EQ(RectOf(left_), c.first);
        EXPECT_EQ(RectOf(splitter_->panel), c.handle);
        EXPECT_EQ(RectOf(right_), c.second);
    }
}

TEST_F(SplitterTest, PositionStaysInsideTheParent)
{
    Build(300, 200, TSplitter::VERTICAL, 100, 0);
    splitter_->Position(1000);
    // The upper limit leaves room for half the handle: 299 - 6 = 293.
    EXPECT_EQ(splitter_->pos, 293);
    splitter_->Position(-5);
    EXPECT_EQ(splitter_->pos, 0);
    EXPECT_EQ(left_->w(), 0);
}

TEST_F(SplitterTest, FlipExchangesTheGadgetsAndMirrorsThePosition)
{
    Build(300, 200, TSplitter::VERTICAL, 100, 0);
    splitter_->SetFlip(1, 1);
    // Mirrored within the usable width: 299 - 100 = 199. The left box keeps its width of 94 but
    // now starts at 199 + 6 = 205.
    EXPECT_EQ(splitter_->pos, 199);
    EXPECT_EQ(splitter_->gadget0, right_);
    EXPECT_EQ(splitter_->gadget1, left_);
    EXPECT_EQ(RectOf(right_), (TRect{0, 0, 193, 199}));
    EXPECT_EQ(RectOf(left_), (TRect{205, 0, 94, 199}));
}

TEST_F(SplitterTest, EdgeModesFollowAxisAndFlip)
{
    constexpr int A = EDGE_ALIGNED, C = EDGE_CENTERED;
    struct Case {
        int axis, flipped;
        TGadgetEdges first, second, handle;
    };
    // The centred edge is on the handle and on one gadget: gadget0 when not flipped, gadget1 when
    // flipped. The axis decides which pair of edges it belongs to.
    const Case cases[] = {
        {TSplitter::VERTICAL, 0, {A, C, A, A}, {A, A, A, A}, {A, C, A, A}},
        {TSplitter::VERTICAL, 1, {A, A, A, A}, {C, A, A, A}, {C, A, A, A}},
        {TSplitter::HORIZONTAL, 0, {A, A, A, C}, {A, A, A, A}, {A, A, A, C}},
        {TSplitter::HORIZONTAL, 1, {A, A, A, A}, {A, A, C, A}, {A, A, C, A}},
    };
    for (const auto& c : cases) {
        Build(300, 200, c.axis, 100, c.flipped);
        EXPECT_EQ(splitter_->Edges(splitter_->gadget0), c.first) << c.axis << c.flipped;
        EXPECT_EQ(splitter_->Edges(splitter_->gadget1), c.second) << c.axis << c.flipped;
        EXPECT_EQ(splitter_->Edges(splitter_->panel), c.handle) << c.axis << c.flipped;
    }
}

TEST_F(SplitterTest, DraggingTheHandleMovesIt)
{
    Build(300, 200, TSplitter::VERTICAL, 100, 0);
    Send(FL_MOVE, 3, 10);
    EXPECT_EQ(splitter_->pos, 100) << "moving without a press drags nothing";
    Send(FL_PUSH, 3, 10);
    EXPECT_EQ(splitter_->snap, 1);
    // Each event is relative to the handle, which has moved with the one before.
    Send(FL_DRAG, 23, 10);
    Send(FL_DRAG, 13, 10);
    EXPECT_EQ(splitter_->pos, 130);
    EXPECT_EQ(left_->w(), 124);
    Send(FL_RELEASE, 3, 10);
    EXPECT_EQ(splitter_->snap, 0);
    Send(FL_MOVE, 50, 10);
    EXPECT_EQ(splitter_->pos, 130);
}

TEST_F(SplitterTest, ParentResizeKeepsTheFixedSide)
{
    struct Case {
        int flipped;
        int pos;
        TRect left, right;
    };
    // The window grows by 100 each way. Unflipped, pos stays at 100 and the right box takes the
    // gain; flipped, pos moves from 199 to 299, so the left box keeps its 94.
    const Case cases[] = {
        {0, 100, {0, 0, 94, 299}, {106, 0, 293, 299}},
        {1, 299, {305, 0, 94, 299}, {0, 0, 293, 299}},
    };
    for (const auto& c : cases) {
        Build(300, 200, TSplitter::VERTICAL, 100, 0);
        if (c.flipped) splitter_->SetFlip(1, 1);  // the right box now keeps its size
        window_->resize(0, 0, 400, 300);
        EXPECT_EQ(splitter_->pos, c.pos) << c.flipped;
        EXPECT_EQ(RectOf(left_), c.left) << c.flipped;
        EXPECT_EQ(RectOf(right_), c.right) << c.flipped;
    }
}

TEST_F(SplitterTest, WorksInAShownWindow)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    TPrivateXServer server;
    if (!server.Start()) GTEST_SKIP() << "no X server could be started";
    TScopedEnv display("DISPLAY", server.Display());
    TDriverAllocations driverAllocations;
    // Has to come before the window is shown, as FLTK opens its connection to the display then.
    Fl::display(server.Display().c_str());

    Build(300, 200, TSplitter::VERTICAL, 100, 0);
    window_->show();
    Fl::check();
    Send(FL_ENTER, 3, 10);
    Send(FL_PUSH, 3, 10);
    // From 3 to 43 is 40 to the right, so pos goes from 100 to 140.
    Send(FL_DRAG, 43, 10);
    Send(FL_RELEASE, 43, 10);
    Send(FL_LEAVE, 43, 10);
    EXPECT_EQ(splitter_->pos, 140);
    window_->resize(window_->x(), window_->y(), 500, 200);
    Fl::check();
    EXPECT_EQ(RectOf(left_), (TRect{0, 0, 134, 199}));
    // The usable width is 500 - 1, and the handle ends at 140 + 6 = 146.
    EXPECT_EQ(splitter_->gadget1->w(), 500 - 1 - 146);
    // The server is local to this test while the window lives on in the fixture, so the window is
    // taken down while the server still runs.
    window_->hide();
    Fl::check();
}

}  // namespace
