// The GUI layer's gadgets on a private X server: each toolkit callback must come out of the
// queue as the event the windows compare.
#include "platform/graphics/gl_graphics.h"
#include "platform/graphics/pixmap.h"
#include "platform/graphics/platform_image.h"
#include "platform/gui/canvas.h"
#include "platform/gui/controls.h"
#include "platform/gui/gui_events.h"
#include "platform/gui/gui_timer.h"
#include "platform/gui/gui_window.h"
#include "platform/gui/menu_bar.h"
#include "platform/gui/modal_scope.h"
#include "platform/gui/panel.h"
#include "platform/gui/tool_bar.h"
#include "platform/gui/tree_view.h"
#include "support/gui_input.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <FL/Fl_Choice.H>
#include <FL/Fl_Slider.H>
#include <FL/Fl_Tree.H>

#include <chrono>

namespace {

// Gives each case a window on an X server of its own. The order of the members matters: they are
// destroyed in reverse, so the window goes while DISPLAY still names the server and the server
// still runs.
class GuiGadgets : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!OnPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed";
        // The server must run before its display name can be put into the environment, and the
        // window comes last because creating it may open the toolkit's connection to that display.
        ASSERT_TRUE(server_.Start());
        display_ = std::make_unique<TScopedEnv>("DISPLAY", server_.Display());
        window_ = TGuiWindow::Create("Gadgets", 300, 200, {true, true, true});
    }
    // The queue is shared by all cases, so an event left here would turn up in the next one's
    // Drain.
    void TearDown() override { DiscardGuiEvents(nullptr); }

    // The events waiting now, after the toolkit has run its callbacks.
    std::vector<TGuiEvent> Drain()
    {
        PumpGui();
        std::vector<TGuiEvent> events;
        while (auto event = PollGuiEvent()) events.push_back(*event);
        return events;
    }

    // Has Mesa render in software, so the canvases need no graphics hardware. It is declared first
    // to be in force before anything can load OpenGL.
    TScopedEnv software_{"LIBGL_ALWAYS_SOFTWARE", "1"};
    TPrivateXServer server_;
    std::unique_ptr<TScopedEnv> display_;
    TDriverAllocations driver_;
    std::shared_ptr<TGuiWindow> window_;
};

TEST_F(GuiGadgets, MenusPostTheirIdsAndKeepChecksAndEnables)
{
    TMenuBar& menu = *window_->MenuBar();
    auto icon = TPixmap::Create(16, 16);
    menu.AddItem("&File/&New", 1, 'N', MODIFIER_CONTROL, icon.get());
    menu.AddSeparator("&File");
    menu.AddItem("&File/E&xit", 5);
    menu.AddItem("&Edit/&Layer/Layer 1", 6, 0, 0, icon.get(), true);
    menu.AddItem("&Edit/&Layer/Layer 2", 7, 0, 0, nullptr, true);
    // Ends the building of the menu: an item added after this throws, so all of them must be added
    // before.
    menu.Refresh();
    EXPECT_THROW(menu.AddItem("&File/Late", 9), std::logic_error);

    menu.SetChecked(7, true);
    EXPECT_TRUE(menu.Checked(7));
    EXPECT_FALSE(menu.Checked(6));
    menu.Choose(1);
    menu.SetItemEnabled(5, false);
    menu.Choose(5);
    EXPECT_FALSE(menu.ItemEnabled(5));
    const auto events = Drain();
    ASSERT_EQ(events.size(), 1u) << "a disabled item does nothing";
    EXPECT_EQ(events[0].Id, EVENT_MENUACTION);
    EXPECT_EQ(events[0].Data, 1);
    // Menu events carry the window as their source, not the menu bar; the item is told by its id
    // in Data.
    EXPECT_EQ(events[0].Source, window_.get());
}

TEST_F(GuiGadgets, ToolBarButtonsGapsAndStates)
{
    auto strip = TPixmap::Create(48, 16);
    // The strip of 48 pixels cut at 16 gives three icons, one for each name. An empty name makes a
    // gap that still takes an index, so "Three" is button 2 and not 1.
    TToolBar& bar = window_->CreateToolBar(*strip, 16, {"One", "", "Three"});
    EXPECT_EQ(window_->ClientHeight(), 200 - 28) << "the bar takes its room from the client area";
    EXPECT_FALSE(bar.IsButton(1));
    bar.SetSelected(2, true);
    EXPECT_TRUE(bar.Selected(2));
    bar.Press(2);
    bar.SetButtonEnabled(0, false);
    bar.Press(0);
    const auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Id, EVENT_GADGETACTION);
    EXPECT_EQ(events[0].Data, 2);
    EXPECT_EQ(events[0].Source, &bar);
}

TEST_F(GuiGadgets, CombosSlidersTreesAndActivePanels)
{
    auto combo = TGuiComboBox::Create(0, 0, 100, 20, *window_);
    // FLTK's menus read a slash as a submenu and an ampersand as a shortcut mark, so these texts
    // would come back changed if they were passed on as they are.
    for (const char* item : {"None", "Player/Only", "A&B"}) combo->AddItem(item);
    EXPECT_EQ(combo->ItemCount(), 3);
    EXPECT_EQ(combo->ItemText(1), "Player/Only");
    EXPECT_EQ(combo->ItemText(2), "A&B");
    combo->SelectItem(2);
    // Run by hand in the user's place. The count of four events below leaves room for one from the
    // combo, so SelectItem must not add its own.
    combo->Widget()->do_callback();

    auto slider = TGuiSlider::Create(0, 30, 100, 20, *window_);
    slider->SetRange(0, 100);
    // Event data is a whole number: 37.4 is expected to arrive as 37.
    static_cast<Fl_Slider*>(slider->Widget())->value(37.4);
    slider->Widget()->do_callback();

    auto tree = TTreeView::Create(0, 60, 100, 80, *window_);
    auto strip = TPixmap::Create(40, 20);
    tree->SetIconStrip(*strip, 20);
    auto extra = std::make_shared<TObject>();
    Fl_Tree_Item* folder = tree->AddNode(nullptr, "Objects", 0);
    // Fl_Tree splits paths at slashes, yet this text must stay a single node under the folder.
    Fl_Tree_Item* leaf = tree->AddNode(folder, "Door/Metal", 1, extra);
    EXPECT_EQ(tree->ChildCount(tree->Root()), 1);
    EXPECT_EQ(tree->Child(folder, 0), leaf);
    EXPECT_EQ(tree->NodeText(leaf), "Door/Metal");
    EXPECT_EQ(tree->NodeExtra(leaf), extra);
    EXPECT_EQ(tree->NodeExtra(folder), nullptr);
    tree->SelectNode(leaf);
    EXPECT_EQ(tree->SelectedNode(), leaf);
    // The 1 asks the tree to run its callback, as a click would. This selection therefore posts an
    // event, while the one made through SelectNode does not.
    static_cast<Fl_Tree*>(tree->Widget())->select_only(folder, 1);

    auto panel = TGuiPanel::Create(150, 20, 40, 40, *window_, PANEL_ACTIVE);
    window_->Show();
    PumpGui();
    SendPointer(panel->Widget(), FL_PUSH, 5, 6, FL_RIGHT_MOUSE, FL_SHIFT);

    const auto events = Drain();
    ASSERT_EQ(events.size(), 4u);
    EXPECT_EQ(events[0].Source, combo.get());
    EXPECT_EQ(events[0].Data, 2);
    EXPECT_EQ(events[1].Source, slider.get());
    EXPECT_EQ(events[1].Data, 37);
    EXPECT_EQ(events[2].Id, EVENT_GADGETSELECT);
    EXPECT_EQ(events[2].Source, tree.get());
    EXPECT_EQ(events[3].Id, EVENT_MOUSEDOWN);
    EXPECT_EQ(events[3].Source, panel.get());
    EXPECT_EQ(std::vector<int>({events[3].Data, events[3].X, events[3].Y, events[3].Mods}),
              std::vector<int>({MOUSE_RIGHT, 5, 6, MODIFIER_SHIFT}));
}

TEST_F(GuiGadgets, LayoutFollowsTheParentAndModalScopesDisableIt)
{
    auto panel = TGuiPanel::Create(10, 10, 100, 100, *window_);
    panel->SetLayout(EDGES_ALL);
    auto kept = TGuiPanel::Create(5, 80, 20, 10, *panel);
    // The edges are given as left, right, top, bottom. An aligned edge keeps its distance from the
    // parent's, and with the opposite edge centered the gadget keeps its size. The bottom gap here
    // is 100 - 80 - 10 = 10, so in a panel 200 high the top lands at 200 - 10 - 10 = 180.
    kept->SetLayout({EDGE_ALIGNED, EDGE_CENTERED, EDGE_CENTERED, EDGE_ALIGNED});
    window_->SetClientSize(400, 300);
    EXPECT_EQ(std::vector<int>({panel->X(), panel->Y(), panel->Width(), panel->Height()}),
              std::vector<int>({10, 10, 200, 200}));
    EXPECT_EQ(std::vector<int>({kept->X(), kept->Y(), kept->Width(), kept->Height()}), std::vector<int>({5, 180, 20, 10}))
        << "stays at the bottom left";
    {
        // The window is disabled for as long as the scope lives and enabled again when the block
        // ends.
        TModalScope modal(*window_);
        EXPECT_FALSE(window_->Enabled());
    }
    EXPECT_TRUE(window_->Enabled());

    window_->SetStatusText("Ready");
    EXPECT_EQ(window_->StatusText(), "Ready");
    window_->Widget()->do_callback();
    const auto events = Drain();
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].Id, EVENT_WINDOWCLOSE);
    EXPECT_EQ(events[0].Source, window_.get());
}

TEST_F(GuiGadgets, ScrollBarsBorderedPanelsAndWindowSizes)
{
    auto panel = TGuiPanel::Create(10, 10, 104, 124, *window_, PANEL_BORDER);
    panel->SetLayout(EDGES_ALL);
    // The border takes 2 pixels on every side: 104 - 4 = 100 and 124 - 4 = 120.
    EXPECT_EQ(std::vector<int>({panel->ClientWidth(), panel->ClientHeight()}), std::vector<int>({100, 120}));
    auto bar = TGuiSlider::Create(85, 0, 15, 120, *panel, true, SLIDER_SCROLLBAR);
    bar->SetLayout({EDGE_CENTERED, EDGE_ALIGNED, EDGE_ALIGNED, EDGE_ALIGNED});
    // The toolkit counts from the window's corner, the gadget from its parent's client area: 10
    // for the panel, 2 for the border and 85 for the bar make 97.
    EXPECT_EQ(std::vector<int>({bar->Widget()->x(), bar->Widget()->y()}), std::vector<int>({97, 12 + 25}))
        << "placed inside the border, below the menu bar";
    auto* knob = static_cast<Fl_Slider*>(bar->Widget());
    bar->SetRange(0, 300);
    bar->SetPageSize(100);
    // The knob's share is page / (range + page): 100 / (300 + 100) = 0.25, and once the range
    // shrinks to 100, 100 / 200 = 0.5.
    EXPECT_DOUBLE_EQ(knob->slider_size(), 0.25) << "a view of 100 of 400";
    bar->SetValue(250);
    bar->SetRange(0, 100);
    EXPECT_EQ(bar->Value(), 100) << "kept inside a shorter range";
    EXPECT_DOUBLE_EQ(knob->slider_size(), 0.5);

    window_->Show();
    PumpGui();
    // Showing the window may post events of its own, which would spoil the check on the first
    // event below.
    DiscardGuiEvents(nullptr);
    window_->SetShape(window_->X(), window_->Y(), 320, 260);
    window_->SetShape(window_->X(), window_->Y(), 330, 270);
    // The client area grows from 300 by 200 to 330 by 225, since the window's bars take 45 of the
    // outer 270. The panel follows by 30 and 25: 100 + 30 = 130 and 120 + 25 = 145.
    EXPECT_EQ(std::vector<int>({panel->ClientWidth(), panel->ClientHeight()}), std::vector<int>({130, 145}));
    EXPECT_EQ(bar->X() + bar->Width(), 130) << "still at the client area's right edge";
    // The user drags the knob down past the end of the track.
    bar->SetValue(0);
    // At value 0 the knob covers the upper half of the 145-pixel track, so y = 20 grabs the knob
    // itself. The drag to 400 is far past the end and must stop at the range's maximum, 100.
    SendPointer(bar->Widget(), FL_PUSH, 7, 20);
    SendPointer(bar->Widget(), FL_DRAG, 7, 400);
    SendPointer(bar->Widget(), FL_RELEASE, 7, 400);

    std::vector<std::pair<int, int>> events;
    for (const auto& event : Drain())
        events.push_back({event.Id, event.Source == window_.get() ? 0 : event.Source == bar.get() ? 1 : 2});
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.front(), std::make_pair(EVENT_WINDOWSIZE, 0)) << "once for both steps";
    EXPECT_EQ(std::count(events.begin(), events.end(), std::make_pair(EVENT_WINDOWSIZE, 0)), 1);
    EXPECT_EQ(events.back(), std::make_pair(EVENT_GADGETACTION, 1));
    EXPECT_EQ(bar->Value(), 100);
}

TEST_F(GuiGadgets, CanvasesPostPointerEventsAndShareTextures)
{
    auto first = TCanvas::Create(0, 0, 64, 64, *window_);
    auto second = TCanvas::Create(100, 0, 64, 64, *window_);
    EXPECT_FALSE(first->Activate()) << "nothing to draw into before the window shows";
    window_->Show();
    // The window is mapped and drawn only after answers from the X server, which can take several
    // turns of the toolkit's loop.
    for (int i = 0; i < 20; ++i) PumpGui();

    SendPointer(first->Widget(), FL_ENTER, 3, 4);
    SendPointer(first->Widget(), FL_PUSH, 3, 4);
    SendPointer(first->Widget(), FL_DRAG, 9, 12);
    SendPointer(first->Widget(), FL_RELEASE, 9, 12);
    // The button is already up again, so Left is 0, but LeftPressed stays set until TakePointer
    // reads and clears it. Pointer only looks and clears nothing.
    EXPECT_TRUE(first->Pointer().LeftPressed) << "a click between two reads is not lost";
    const TCanvasPointer pointer = first->TakePointer();
    EXPECT_EQ(std::vector<int>({pointer.X, pointer.Y, pointer.Left}), std::vector<int>({9, 12, 0}));
    EXPECT_FALSE(first->Pointer().LeftPressed);
    std::vector<int> ids;
    for (const auto& event : Drain())
        if (event.Source == first.get() && event.Id != EVENT_GADGETPAINT) ids.push_back(event.Id);
    EXPECT_EQ(ids, (std::vector<int>{EVENT_MOUSEENTER, EVENT_MOUSEDOWN, EVENT_MOUSEMOVE, EVENT_MOUSEUP}));

    auto image = TPlatformImage::Create(8, 8, 1, 0);
    auto red = TPixmap::Create(8, 8);
    red->Clear(0xFFFF0000u);
    image->SetFrame(0, red);
    for (TCanvas* canvas : {first.get(), second.get()}) {
        ASSERT_TRUE(canvas->Activate());
        // Asked for after Activate, because the current device must draw into the canvas just
        // activated.
        TGraphicsDevice& device = CurrentGraphics();
        device.SetClsColor(0, 0, 255);
        device.Cls();
        device.DrawImage(*image, 10, 10, 0);
        canvas->Present();
    }
    // Read only after both canvases are drawn, so drawing on the second must not have disturbed
    // the first. The image covers 10 to 17 in each direction: 13 falls inside it and shows red, 30
    // lies outside and shows the blue background.
    for (TCanvas* canvas : {first.get(), second.get()}) {
        const auto pixels = ScreenPixels(static_cast<Fl_Window*>(canvas->Widget()));
        EXPECT_EQ(pixels->ReadPixel(13, 13), 0xFFFF0000u) << "the texture made on the first canvas draws on both";
        EXPECT_EQ(pixels->ReadPixel(30, 30), 0xFF0000FFu);
    }
}

TEST_F(GuiGadgets, TimersTick)
{
    auto timer = TGuiTimer::Create(200);
    const auto start = std::chrono::steady_clock::now();
    bool ticked = false;
    // Each wait lasts at most 0.05 seconds, so the two-second limit is checked even when no tick
    // comes and the case fails instead of hanging.
    while (!ticked && std::chrono::steady_clock::now() - start < std::chrono::seconds(2)) {
        Fl::wait(0.05);
        while (auto event = PollGuiEvent()) ticked = ticked || (event->Id == EVENT_TIMERTICK && event->Source == timer.get());
    }
    EXPECT_TRUE(ticked);
}

}  // namespace
