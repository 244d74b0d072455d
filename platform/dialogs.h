#pragma once
// Modal system dialogs. They show through the native GUI toolkit when a display is there;
// without one (a dedicated server, the tests) they print to standard error and answer with
// their default, so nothing ever waits on a window nobody sees. A stop signal
// (platform/stop_signals.h) closes an open message box with the answer Escape gives, and after
// one every dialog answers as without a display: the program is on its way out.
#include <functional>
#include <string>

void Notify(const std::string& text, bool serious = false);
// Yes/no: true for yes. Default answer without a display: false.
bool Confirm(const std::string& text, bool serious = false);
// Yes/no/cancel: 1 yes, 0 no, -1 cancel. Default answer without a display: -1.
int Proceed(const std::string& text, bool serious = false);
// File and folder requesters: "" when cancelled or without a display.
std::string RequestFile(const std::string& title, const std::string& filter = "", bool save = false,
                        const std::string& initial = "");
std::string RequestDir(const std::string& title, const std::string& initial = "");
// The colour requester, starting at the given colour: true when a colour was confirmed, which
// is then written back. Default answer without a display: false.
bool RequestColor(int& red, int& green, int& blue);
// Hands an http(s) address to the desktop's handler; anything else is refused (false).
bool OpenURL(const std::string& url);

// Tests and headless processes replace the dialogs with their own answers.
struct TDialogBackend {
    std::function<void(const std::string&, bool)> notify;
    std::function<bool(const std::string&, bool)> confirm;
    std::function<int(const std::string&, bool)> proceed;
    // (title, filter, save, initial) -> the chosen path, "" for cancel
    std::function<std::string(const std::string&, const std::string&, bool, const std::string&)> requestFile{};
    // (title, initial) -> the chosen folder, "" for cancel
    std::function<std::string(const std::string&, const std::string&)> requestDir{};
    std::function<bool(int&, int&, int&)> requestColor{};
};
void SetDialogBackend(TDialogBackend backend);  // empty members fall back to the default
// Whether an X display can be opened (asked once, the connection then held): FLTK ends the
// program when it cannot.
bool DisplayAvailable();
// Forces the standard-error fallback even when a display exists (server processes).
void SetDialogsHeadless(bool headless);
bool DialogsHeadless();
