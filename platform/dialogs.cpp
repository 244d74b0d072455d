#include "platform/dialogs.h"

#include "platform/app_title.h"
#include "platform/filesystem.h"
#include "platform/process.h"
#include "platform/stop_signals.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <FL/Fl.H>
#include <FL/Fl_Color_Chooser.H>
#include <FL/Fl_Native_File_Chooser.H>
#include <FL/fl_ask.H>
#include <FL/x.H>
#include <X11/Xlib.h>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <mutex>

namespace {
std::mutex backendMutex;
TDialogBackend backend;
std::atomic<bool> forcedHeadless{false};

// Once a stop signal has come the program is on its way out, and no dialog waits for an answer.
bool UseToolkit() { return !forcedHeadless && !StopSignalReceived() && DisplayAvailable(); }

// The desktop's file chooser, which the toolkit takes where it finds GTK, draws through GDK's
// X connection. Once answered, the toolkit runs GTK's loop only while GLib says something is
// pending, which it may deny (when another thread changes what the loop polls) while GDK still
// holds the window's withdrawal unsent; and nothing waits for the server to carry out a sent
// one. The toolkit loads GTK into the global namespace when it needs it; without it there is
// nothing to wait for.
void SyncDesktopToolkit()
{
    using TDefaultDisplay = void* (*)();
    using TSyncDisplay = void (*)(void*);
    const auto defaultDisplay = reinterpret_cast<TDefaultDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_get_default"));
    const auto syncDisplay = reinterpret_cast<TSyncDisplay>(dlsym(RTLD_DEFAULT, "gdk_display_sync"));
    if (!defaultDisplay || !syncDisplay) return;
    if (void* display = defaultDisplay()) syncDisplay(display);
}

// Every toolkit dialog runs inside one. The toolkit takes an answered dialog's window down
// with requests it only queues on its own X connection, and the game (which draws through a
// connection of its own) never runs the toolkit's loop again to send them: the window would
// stay on the screen, dead, for the rest of the run. So they are sent, and done, on the way out,
// on the desktop toolkit's connection too.
class TToolkitDialog {
public:
    TToolkitDialog() = default;
    ~TToolkitDialog()
    {
        if (fl_display) XSync(fl_display, False);
        SyncDesktopToolkit();
    }
    TToolkitDialog(const TToolkitDialog&) = delete;
    TToolkitDialog& operator=(const TToolkitDialog&) = delete;
};

// While it lives, a stop signal closes the open message box as its window's close button would,
// so the box gives the answer Escape gives and its caller goes on to end the program.
class TStopClosesMessageBox {
public:
    TStopClosesMessageBox()
    {
        if (descriptor_ >= 0) Fl::add_fd(descriptor_, FL_READ, Close);
    }
    ~TStopClosesMessageBox()
    {
        if (descriptor_ >= 0) Fl::remove_fd(descriptor_, FL_READ);
    }
    TStopClosesMessageBox(const TStopClosesMessageBox&) = delete;
    TStopClosesMessageBox& operator=(const TStopClosesMessageBox&) = delete;

private:
    static void Close(int, void*) { fl_message_icon()->top_window()->do_callback(); }

    const int descriptor_ = StopSignalDescriptor();
};

// A message box carries the application's title, so it says whose it is.
void TitleNextMessageBox() { fl_message_title(ApplicationTitle().c_str()); }

// A box is as wide as its longest line: a long one (a message naming a file in the profile
// folder) would run off a small screen with the box's buttons.
constexpr std::size_t MESSAGE_BOX_COLUMNS = 90;
std::string BoxText(const std::string& text) { return WrapAtBlanks(text, MESSAGE_BOX_COLUMNS); }

TDialogBackend CurrentBackend()
{
    std::lock_guard lock(backendMutex);
    return backend;
}

void PrintHeadless(const char* what, const std::string& text, bool serious)
{
    std::fprintf(stderr, "%s%s: %s\n", what, serious ? " (serious)" : "", text.c_str());
}

// "Images:png,jpg;Text:txt" -> FLTK's "Images\t*.{png,jpg}\nText\t*.txt".
std::string ToolkitFilter(const std::string& filter)
{
    std::string out;
    std::size_t begin = 0;
    while (begin < filter.size()) {
        std::size_t end = filter.find(';', begin);
        if (end == std::string::npos) end = filter.size();
        std::string group = filter.substr(begin, end - begin);
        begin = end + 1;
        std::size_t colon = group.find(':');
        std::string description = colon == std::string::npos ? group : group.substr(0, colon);
        std::string extensions = colon == std::string::npos ? group : group.substr(colon + 1);
        if (extensions.empty()) continue;
        if (!out.empty()) out += "\n";
        bool several = extensions.find(',') != std::string::npos;
        out += description + "\t*." + (several ? "{" + extensions + "}" : extensions);
    }
    return out;
}

std::string RunChooser(Fl_Native_File_Chooser::Type type, const std::string& title, const std::string& filter,
                       const std::string& initial)
{
    TToolkitDialog dialog;  // outlives the chooser, whose end takes its window down
    Fl_Native_File_Chooser chooser;
    chooser.type(type);
    chooser.title(title.c_str());
    std::string toolkitFilter = ToolkitFilter(filter);
    if (!toolkitFilter.empty()) chooser.filter(toolkitFilter.c_str());
    std::string start = NormalizePath(initial);
    if (type == Fl_Native_File_Chooser::BROWSE_DIRECTORY || FileType(start) == FILETYPE_DIR) {
        if (!start.empty()) chooser.directory(start.c_str());
    } else if (!start.empty()) {
        std::string folder = ExtractDir(start);
        if (!folder.empty()) chooser.directory(folder.c_str());
        chooser.preset_file(StripDir(start).c_str());
    }
    if (chooser.show() != 0 || !chooser.filename()) return std::string();
    return chooser.filename();
}
}  // namespace

bool DisplayAvailable()
{
    // The probe's connection stays open for the life of the process: an X server resets when
    // its last client leaves (Xvfb without -noreset), and the toolkit's connection, opened
    // next, would meet the reset and end the program.
    static Display* const probe = [] {
        const char* name = std::getenv("DISPLAY");
        return name && name[0] ? XOpenDisplay(name) : nullptr;
    }();
    return probe != nullptr;
}

void SetDialogBackend(TDialogBackend replacement)
{
    std::lock_guard lock(backendMutex);
    backend = std::move(replacement);
}

void SetDialogsHeadless(bool headless) { forcedHeadless = headless; }

bool DialogsHeadless() { return forcedHeadless; }

void Notify(const std::string& text, bool serious)
{
    if (auto notify = CurrentBackend().notify) return notify(text, serious);
    if (!UseToolkit()) return PrintHeadless("Notify", text, serious);
    TToolkitDialog dialog;
    TitleNextMessageBox();
    TStopClosesMessageBox stoppable;
    if (serious) {
        fl_alert("%s", BoxText(text).c_str());
    } else {
        fl_message("%s", BoxText(text).c_str());
    }
}

bool Confirm(const std::string& text, bool serious)
{
    if (auto confirm = CurrentBackend().confirm) return confirm(text, serious);
    if (!UseToolkit()) {
        PrintHeadless("Confirm", text, serious);
        return false;
    }
    // The first button is what Escape answers, so it is the safe "No".
    TToolkitDialog dialog;
    TitleNextMessageBox();
    TStopClosesMessageBox stoppable;
    return fl_choice("%s", fl_no, fl_yes, nullptr, BoxText(text).c_str()) == 1;
}

int Proceed(const std::string& text, bool serious)
{
    if (auto proceed = CurrentBackend().proceed) return proceed(text, serious);
    if (!UseToolkit()) {
        PrintHeadless("Proceed", text, serious);
        return -1;
    }
    TToolkitDialog dialog;
    TitleNextMessageBox();
    TStopClosesMessageBox stoppable;
    switch (fl_choice("%s", fl_cancel, fl_yes, fl_no, BoxText(text).c_str())) {
    case 1: return 1;
    case 2: return 0;
    default: return -1;
    }
}

std::string RequestFile(const std::string& title, const std::string& filter, bool save, const std::string& initial)
{
    if (auto requestFile = CurrentBackend().requestFile) return requestFile(title, filter, save, initial);
    if (!UseToolkit()) {
        PrintHeadless("RequestFile", title, false);
        return std::string();
    }
    return RunChooser(save ? Fl_Native_File_Chooser::BROWSE_SAVE_FILE : Fl_Native_File_Chooser::BROWSE_FILE, title,
                      filter, initial);
}

std::string RequestDir(const std::string& title, const std::string& initial)
{
    if (auto requestDir = CurrentBackend().requestDir) return requestDir(title, initial);
    if (!UseToolkit()) {
        PrintHeadless("RequestDir", title, false);
        return std::string();
    }
    return RunChooser(Fl_Native_File_Chooser::BROWSE_DIRECTORY, title, "", initial);
}

bool RequestColor(int& red, int& green, int& blue)
{
    if (auto requestColor = CurrentBackend().requestColor) return requestColor(red, green, blue);
    if (!UseToolkit()) {
        PrintHeadless("RequestColor", "", false);
        return false;
    }
    uchar r = static_cast<uchar>(red), g = static_cast<uchar>(green), b = static_cast<uchar>(blue);
    TToolkitDialog dialog;
    if (!fl_color_chooser("Colour", r, g, b)) return false;
    red = r, green = g, blue = b;
    return true;
}

bool OpenURL(const std::string& url)
{
    if (!StartsWithIgnoreCase(url, "http://") && !StartsWithIgnoreCase(url, "https://")) return false;
    return TProcess::Create({"xdg-open", url}, true) != nullptr;
}
