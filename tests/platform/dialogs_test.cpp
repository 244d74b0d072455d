#include "platform/app_title.h"
#include "platform/dialogs.h"
#include "platform/stop_signals.h"
#include "support/deadlines.h"
#include "support/x_server.h"

#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Window.H>
#include <X11/Xlib.h>

#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

class DialogsTest : public testing::Test {
protected:
    void SetUp() override { SetDialogsHeadless(true); }
    void TearDown() override
    {
        SetDialogBackend({});
        SetDialogsHeadless(false);
    }
};

TEST_F(DialogsTest, WithoutADisplayDialogsPrintAndAnswerTheirDefaults)
{
    testing::internal::CaptureStderr();
    Notify("hello", true);
    EXPECT_FALSE(Confirm("sure?"));
    EXPECT_EQ(Proceed("save?"), -1);
    EXPECT_EQ(RequestFile("Open map", "Maps:map"), "");
    EXPECT_EQ(RequestDir("Pick"), "");
    std::string printed = testing::internal::GetCapturedStderr();
    for (const char* text : {"hello", "sure?", "save?", "Open map", "Pick"})
        EXPECT_NE(printed.find(text), std::string::npos) << text;
}

TEST_F(DialogsTest, ABackendAnswersInsteadAndEmptyMembersFallBack)
{
    std::string notified, fileAsked;
    TDialogBackend dialogs;
    dialogs.notify = [&](const std::string& text, bool) { notified = text; };
    dialogs.proceed = [](const std::string&, bool serious) { return serious ? 1 : 0; };
    dialogs.requestFile = [&](const std::string& title, const std::string& filter, bool save, const std::string&) {
        fileAsked = title + "|" + filter + "|" + (save ? "save" : "open");
        return std::string("chosen.map");
    };
    dialogs.requestColor = [](int& red, int& green, int& blue) {
        red += 1, green = 2, blue = 3;
        return true;
    };
    SetDialogBackend(dialogs);
    Notify("note");
    EXPECT_EQ(notified, "note");
    EXPECT_EQ(Proceed("x", true), 1);
    EXPECT_EQ(Proceed("x", false), 0);
    EXPECT_EQ(RequestFile("Save map ...", "Map Files:map", true), "chosen.map");
    EXPECT_EQ(fileAsked, "Save map ...|Map Files:map|save");
    int red = 10, green = 0, blue = 0;
    EXPECT_TRUE(RequestColor(red, green, blue));
    EXPECT_EQ(std::vector<int>({red, green, blue}), std::vector<int>({11, 2, 3}));
    testing::internal::CaptureStderr();
    EXPECT_FALSE(Confirm("fallback"));
    EXPECT_EQ(RequestDir("Pick a folder"), "");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("fallback"), std::string::npos);
}

TEST_F(DialogsTest, HeadlessColourRequesterKeepsTheColour)
{
    int red = 1, green = 2, blue = 3;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(RequestColor(red, green, blue));
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::vector<int>({red, green, blue}), std::vector<int>({1, 2, 3}));
}

// While it lives, the case and the processes it starts have a home of their own in a temporary
// folder: the toolkit keeps its options and its own chooser's settings there, and the desktop's
// chooser (GTK) its settings, recent files and caches, not in the user's home. GTK reads the
// folders once, when a box first loads it. A death test's child runs the case again from its
// start: it finds its parent's home set and keeps it, so the folder outlives the child.
class TBoxesHome {
public:
    TBoxesHome()
    {
        if (const char* home = std::getenv("HOME"); home && IsBoxesHome(home)) return;
        std::string pattern = (std::filesystem::temp_directory_path() / (std::string(PREFIX) + "XXXXXX")).string();
        if (!mkdtemp(pattern.data())) return;
        path_ = pattern;
        Save("HOME");
        setenv("HOME", path_.c_str(), 1);
        // Where set, these would win over the home.
        for (const char* name : DESKTOP_FOLDERS) {
            Save(name);
            unsetenv(name);
        }
    }
    ~TBoxesHome()
    {
        if (path_.empty()) return;
        for (const auto& [name, value] : saved_) value ? setenv(name, value->c_str(), 1) : unsetenv(name);
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TBoxesHome(const TBoxesHome&) = delete;
    TBoxesHome& operator=(const TBoxesHome&) = delete;

    // Empty in a death test's child.
    const std::filesystem::path& Path() const { return path_; }

private:
    static constexpr const char* PREFIX = "drovask-boxes-home-";
    static constexpr const char* DESKTOP_FOLDERS[] = {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"};
    static bool IsBoxesHome(const std::string& home)
    {
        return std::filesystem::path(home).filename().string().starts_with(PREFIX);
    }
    void Save(const char* name)
    {
        const char* value = std::getenv(name);
        saved_.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::filesystem::path path_;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved_;
};

// The boxes shown on a display, each case with its own home.
class DialogsOnADisplay : public testing::Test {
protected:
    TBoxesHome home_;
};

// Records the title of the message box on the screen and closes it, as Escape would.
void CloseMessageBox(void* title)
{
    Fl_Window* window = Fl::first_window();
    if (!window || !window->shown()) return Fl::repeat_timeout(0.05, CloseMessageBox, title);
    *static_cast<std::string*>(title) = window->label() ? window->label() : "";
    window->hide();
}

TEST_F(DialogsOnADisplay, MessageBoxesCarryTheApplicationsTitle)
{
    TPrivateDisplay display;
    if (!display.Reason().empty()) GTEST_SKIP() << display.Reason();
    TDriverAllocations driverAllocations;
    SetDialogsHeadless(false);
    ApplicationTitle() = "Drovask Editor";

    const std::vector<std::pair<const char*, std::function<void()>>> boxes = {
        {"notice", [] { Notify("Saved."); }},
        {"serious notice", [] { Notify("Unable to save map.", true); }},
        {"question", [] { Confirm("Unpack it?"); }},
        {"yes/no/cancel", [] { Proceed("Save first?"); }},
    };
    for (const auto& [kind, show] : boxes) {
        std::string title;
        Fl::add_timeout(0.05, CloseMessageBox, &title);
        show();
        EXPECT_EQ(title, "Drovask Editor") << kind;
    }
}

// A stop signal sent from another thread, as one from outside may come to any thread, once the
// box shows: the toolkit's loop sleeps meanwhile, and only the signal can wake it.
class TStopSenderForShownBox {
public:
    explicit TStopSenderForShownBox(int signal)
        : sender_([this, signal] {
              std::unique_lock lock(mutex_);
              changed_.wait(lock, [this] { return shown_ || over_; });
              if (shown_) kill(getpid(), signal);
          })
    {
        Fl::add_timeout(0.05, WatchForTheBox, this);
        Fl::add_timeout(REACTION_DEADLINE_MS / 1000.0, CloseTheBoxAfterAll, this);
    }
    ~TStopSenderForShownBox()
    {
        Fl::remove_timeout(WatchForTheBox, this);
        Fl::remove_timeout(CloseTheBoxAfterAll, this);
        {
            std::lock_guard lock(mutex_);
            over_ = true;
        }
        changed_.notify_one();
        sender_.join();
    }
    bool ClosedAfterTheDeadline() const { return closedAfterTheDeadline_; }
    bool Shown()
    {
        std::lock_guard lock(mutex_);
        return shown_;
    }

private:
    static void WatchForTheBox(void* self)
    {
        auto& sender = *static_cast<TStopSenderForShownBox*>(self);
        Fl_Window* window = Fl::first_window();
        if (!window || !window->shown()) return Fl::repeat_timeout(0.05, WatchForTheBox, self);
        std::lock_guard lock(sender.mutex_);
        sender.shown_ = true;
        sender.changed_.notify_one();
    }
    // Fails the case rather than leaving it waiting for good.
    static void CloseTheBoxAfterAll(void* self)
    {
        static_cast<TStopSenderForShownBox*>(self)->closedAfterTheDeadline_ = true;
        if (Fl_Window* window = Fl::first_window()) window->hide();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    bool shown_ = false;
    bool over_ = false;  // the box came and went, or never came
    bool closedAfterTheDeadline_ = false;
    std::thread sender_;
};

// A child case that has no display to show its box on says why and ends.
void EndUnlessItShows(const TPrivateDisplay& display)
{
    if (display.Reason().empty()) return;
    std::fprintf(stderr, "%s\n", display.Reason().c_str());
    _exit(2);
}

// Opens the box, stops the program while it waits, then asks for another box; says on standard
// error how the first one ended and whether the second one showed, and ends the process.
void StopWhileTheBoxWaits(const std::function<std::string()>& box, int signal)
{
    std::string report;
    {
        TPrivateDisplay display;
        EndUnlessItShows(display);
        TDriverAllocations driverAllocations;
        SetDialogsHeadless(false);
        InstallStopSignals();
        bool lateBoxShowed = false;
        {
            TStopSenderForShownBox sender(signal);
            report = "answered " + box();
            if (!sender.Shown()) report += " without showing";
            if (sender.ClosedAfterTheDeadline()) report += " only when closed after the deadline";
        }
        // Any wait of the toolkit's would run this; a box that is not shown has none.
        const auto noteLateBox = [](void* showed) {
            *static_cast<bool*>(showed) = true;
            if (Fl_Window* window = Fl::first_window()) window->hide();
        };
        Fl::add_timeout(0.0, noteLateBox, &lateBoxShowed);
        box();
        Fl::remove_timeout(noteLateBox, &lateBoxShowed);
        report += lateBoxShowed ? ", and a box asked for after the stop showed" : ", and a box asked for after the stop did not show";
    }
    std::fprintf(stderr, "%s\n", report.c_str());
    _exit(0);
}

TEST_F(DialogsOnADisplay, AStopSignalClosesAWaitingMessageBoxWithTheAnswerEscapeGives)
{
    if (!OnPath("Xvfb")) GTEST_SKIP() << "needs Xvfb";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* kind;
        std::function<std::string()> box;
        int signal;
        const char* answer;
    } cases[] = {
        {"notice", [] { Notify("Going on."); return std::string("nothing"); }, SIGINT, "nothing"},
        {"question", [] { return std::string(Confirm("Unpack it?") ? "yes" : "no"); }, SIGTERM, "no"},
        {"yes/no/cancel", [] { return std::to_string(Proceed("Save first?")); }, SIGTERM, "-1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        EXPECT_EXIT(StopWhileTheBoxWaits(c.box, c.signal), testing::ExitedWithCode(0),
                    std::string("answered ") + c.answer + ", and a box asked for after the stop did not show");
    }
}

// The titles of the windows that show on the screen, asked through a connection of our own. With
// no window manager to frame them, the toolkit's windows are the root's children.
std::string ViewableWindows()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) return "(no display)";
    // A window may go between the listing and the question about it.
    const auto previousHandler = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    Window root = DefaultRootWindow(display), parent = 0, *children = nullptr;
    unsigned count = 0;
    std::string viewable;
    if (XQueryTree(display, root, &root, &parent, &children, &count)) {
        for (unsigned i = 0; i < count; ++i) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, children[i], &attributes) || attributes.map_state != IsViewable) continue;
            char* name = nullptr;
            XFetchName(display, children[i], &name);
            viewable += std::string(viewable.empty() ? "" : ", ") + '"' + (name ? name : "") + '"';
            if (name) XFree(name);
        }
        XFree(children);
    }
    XSync(display, False);
    XSetErrorHandler(previousHandler);
    XCloseDisplay(display);
    return viewable;
}

// How many requests GDK's X connection, the desktop's file chooser's (GTK, where the toolkit took
// it), has sent that the server has not yet answered for: taking the chooser's window down may be
// among them. None when GTK was not loaded.
unsigned long DesktopToolkitRequestsNotYetDone()
{
    using TDefaultDisplay = void* (*)();
    using TXDisplay = Display* (*)(void*);
    const auto defaultDisplay = reinterpret_cast<TDefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto xDisplay = reinterpret_cast<TXDisplay>(dlsym(RTLD_DEFAULT, "gdk_x11_display_get_xdisplay"));
    void* display = defaultDisplay && xDisplay ? defaultDisplay() : nullptr;
    if (!display) return 0;
    Display* connection = xDisplay(display);
    return NextRequest(connection) - 1 - LastKnownRequestProcessed(connection);
}

struct TAnsweredBox {
    const char* kind;
    std::function<void()> show;
    const char* title;  // the box's window title
    const char* key;    // what its user presses to answer it
    bool toolkitsOwnChooser = false;  // rather than the desktop's (GTK's), which the toolkit takes where it finds one
};

// Shows the box and answers it from outside, as its user would: once it shows, xdotool gives it
// the keyboard and presses the key. Says on standard error whether that went through, which
// windows still showed once the call had returned and how many of the desktop toolkit's requests
// were not yet done then, and ends the process. A window the program left for the server to take
// down shows to another connection only until the server gets to it, which on a quiet machine is
// at once; requests not yet done give such a fault away far more often.
void AnswerTheBoxAndLookForWindows(const TAnsweredBox& box)
{
    TPrivateDisplay display;
    EndUnlessItShows(display);
    TDriverAllocations driverAllocations;
    SetDialogsHeadless(false);
    ApplicationTitle() = "Drovask";
    if (box.toolkitsOwnChooser) Fl::option(Fl::OPTION_FNFC_USES_GTK, false);
    // A box that never shows, or never takes the key, ends the case instead of holding it. The
    // case starts an X server and the toolkit (the desktop's file chooser with it), so it is
    // given as long as a program coming up.
    alarm(PROGRAM_START_DEADLINE_MS / 1000);
    auto answerer = TProcess::Create({"xdotool", "search", "--sync", "--onlyvisible", "--name",
                                      std::string("^") + box.title + "$", "windowfocus", "--sync", "key", box.key});
    if (!answerer) _exit(3);
    box.show();
    const unsigned long notYetDone = DesktopToolkitRequestsNotYetDone();
    const bool answered = answerer->Wait() == 0;
    std::fprintf(stderr, "%s, still showing: [%s], desktop toolkit requests not yet done: %lu\n",
                 answered ? "answered by its key" : "not answered by its key", ViewableWindows().c_str(), notYetDone);
    _exit(0);
}

// The game draws through an X connection of its own and never runs the toolkit's loop: an answered
// box must be gone from the screen when the call returns, or it stays there, dead, for the run.
TEST_F(DialogsOnADisplay, AnAnsweredBoxIsGoneFromTheScreenWhenTheCallReturns)
{
    if (!OnPath("Xvfb") || !OnPath("xdotool")) GTEST_SKIP() << "needs Xvfb and xdotool";
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    int red = 10, green = 20, blue = 30;
    const TAnsweredBox boxes[] = {
        {"notice", [] { Notify("Unable to open port 99999.", true); }, "Drovask", "Return"},
        {"yes/no question", [] { Confirm("Unpack it?"); }, "Drovask", "Escape"},
        {"three-way choice", [] { Proceed("Save first?"); }, "Drovask", "Escape"},
        {"file chooser", [] { RequestFile("Open map", "Maps:map"); }, "Open map", "Escape"},
        {"folder chooser", [] { RequestDir("Pick a folder"); }, "Pick a folder", "Escape"},
        {"toolkit's own file chooser", [] { RequestFile("Save map", "Maps:map", true); }, "Save map", "Escape", true},
        {"toolkit's own folder chooser", [] { RequestDir("Pick a folder"); }, "Pick a folder", "Escape", true},
        {"colour chooser", [&] { RequestColor(red, green, blue); }, "Colour", "Return"},
    };
    for (const auto& box : boxes) {
        SCOPED_TRACE(box.kind);
        EXPECT_EXIT(AnswerTheBoxAndLookForWindows(box), testing::ExitedWithCode(0),
                    "answered by its key, still showing: \\[\\], desktop toolkit requests not yet done: 0\n");
    }
    // The boxes kept their settings, and kept them in the case's home.
    EXPECT_FALSE(std::filesystem::is_empty(home_.Path()));
}

TEST_F(DialogsTest, OnlyWebAddressesAreOpened)
{
    for (const char* url : {"file:///etc/passwd", "javascript:alert(1)", "/usr/bin/xterm", "-e", "", "httpx://a"})
        EXPECT_FALSE(OpenURL(url)) << url;
}

}  // namespace
