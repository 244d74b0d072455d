/*
 * Runs an OpenGL window through Xlib and GLX. Open chooses a visual, switches the screen's mode if
 * full screen is wanted, then creates the colormap, window and context, keeping them in TNative.
 * Close releases whatever TNative holds, so it also cleans up after an Open that stopped halfway,
 * and then empties it. The other working methods test its display first and do nothing once it is
 * null. PollEvents drains the X queue into event records and remembers the mouse position, which
 * key events also report.
 */
#include "platform/graphics/window.h"

#include <GL/glx.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/xf86vmode.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <string>

struct TGLWindow::TNative {
    Display* display = nullptr;
    Window window = 0;
    Colormap colormap = 0;
    GLXContext context = nullptr;
    Atom deleteMessage = 0;
    bool fullScreen = false;
    // The mode to return to on Close; it is used only when fullScreen is set.
    XF86VidModeModeInfo originalMode{};
};

namespace {

// Windows share one connection per display, left open after they close: when a server's only
// client disconnects the server resets, and a window opened during the reset (the windowed
// retry after full screen was refused, on a server with no other client) would fail.
Display* AcquireDisplay()
{
    static std::map<std::string, Display*> connections;
    const char* variable = std::getenv("DISPLAY");
    // This is a reference into the map, so the assignment below stores the connection for later
    // calls. A failed open leaves null in the map, and the next call tries again.
    Display*& connection = connections[variable ? variable : ""];
    if (!connection) connection = XOpenDisplay(nullptr);
    return connection;
}

int RefreshRate(const XF86VidModeModeInfo& mode)
{
    // The dot clock is in kHz, and the totals include the blanking around the picture. A clock of
    // 148500 with totals of 2200 x 1125 gives 60; adding 0.5 rounds to the nearest whole rate. A
    // mode without totals gives 0 instead of a division by zero.
    return mode.htotal && mode.vtotal ? static_cast<int>(mode.dotclock * 1000.0 / (mode.htotal * mode.vtotal) + 0.5) : 0;
}

XF86VidModeModeInfo* FindMode(XF86VidModeModeInfo** modes, int count, int width, int height, int hertz)
{
    XF86VidModeModeInfo* best = nullptr;
    for (int i = 0; i < count; ++i) {
        XF86VidModeModeInfo* mode = modes[i];
        if (mode->hdisplay != width || mode->vdisplay != height) continue;
        // The first mode of the right size is the fallback, replaced only by one with the wanted
        // rate. With 75, 60 and 50 Hz listed, asking for 60 gives 60, and asking for 85 gives 75.
        if (!best || RefreshRate(*mode) == hertz) best = mode;
    }
    return best;
}

bool SwitchToMode(TGLWindow::TNative& native, int screen, int width, int height, int hertz)
{
    int eventBase = 0, errorBase = 0;
    if (!XF86VidModeQueryExtension(native.display, &eventBase, &errorBase)) return false;
    XF86VidModeModeInfo** modes = nullptr;
    int count = 0;
    if (!XF86VidModeGetAllModeLines(native.display, screen, &count, &modes)) return false;
    bool switched = false;
    if (count > 0) {
        // Copied by value, since the list is freed before Close needs the mode again.
        native.originalMode = *modes[0];  // the first mode listed is the current one
        if (XF86VidModeModeInfo* mode = FindMode(modes, count, width, height, hertz)) {
            switched = XF86VidModeSwitchToMode(native.display, screen, mode);
            XF86VidModeSetViewPort(native.display, screen, 0, 0);
        }
    }
    XFree(modes);
    return switched;
}

}  // namespace

std::vector<TDisplayMode> FullScreenModes()
{
    std::vector<TDisplayMode> result;
    Display* display = AcquireDisplay();
    int eventBase = 0, errorBase = 0;
    if (!display || !XF86VidModeQueryExtension(display, &eventBase, &errorBase)) return result;
    const int screen = DefaultScreen(display);
    XF86VidModeModeInfo** modes = nullptr;
    int count = 0;
    if (!XF86VidModeGetAllModeLines(display, screen, &count, &modes)) return result;
    for (int i = 0; i < count; ++i)
        result.push_back({modes[i]->hdisplay, modes[i]->vdisplay, DefaultDepth(display, screen), RefreshRate(*modes[i])});
    XFree(modes);
    return result;
}

TGLWindow::TGLWindow() : native_(std::make_unique<TNative>()) {}

TGLWindow::~TGLWindow() { Close(); }

std::shared_ptr<TGLWindow> TGLWindow::Open(const TWindowSettings& settings)
{
    if (settings.Width <= 0 || settings.Height <= 0) return nullptr;
    auto window = std::make_shared<TGLWindow>();
    TNative& n = *window->native_;
    n.display = AcquireDisplay();
    if (!n.display) return nullptr;
    int screen = DefaultScreen(n.display);
    int attributes[] = {GLX_RGBA, GLX_DOUBLEBUFFER, GLX_RED_SIZE, 8, GLX_GREEN_SIZE, 8, GLX_BLUE_SIZE, 8,
                        GLX_ALPHA_SIZE, 8, None};
    XVisualInfo* visual = glXChooseVisual(n.display, screen, attributes);
    if (!visual) {
        // Index 9 is the value that follows GLX_ALPHA_SIZE, so this line depends on the order of
        // the list above.
        attributes[9] = 0;  // accept a visual without destination alpha
        visual = glXChooseVisual(n.display, screen, attributes);
    }
    if (!visual) return nullptr;

    Window root = RootWindow(n.display, screen);
    // Depth only decides between window and full screen here; the mode search goes by size and
    // rate. Switching before the window is created means that a refusal leaves only the visual to
    // free.
    if (settings.Depth != 0) {
        n.fullScreen = SwitchToMode(n, screen, settings.Width, settings.Height, settings.Hertz);
        if (!n.fullScreen) {
            XFree(visual);
            return nullptr;
        }
    }
    // The chosen visual may differ from the root window's, and X refuses a window whose colormap
    // does not match its visual, so the window gets a colormap of its own.
    n.colormap = XCreateColormap(n.display, root, visual->visual, AllocNone);
    XSetWindowAttributes wa{};
    wa.colormap = n.colormap;
    wa.event_mask = KeyPressMask | KeyReleaseMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                    FocusChangeMask | StructureNotifyMask;
    // In full screen the window manager is bypassed, so it neither decorates nor moves the window.
    wa.override_redirect = n.fullScreen ? True : False;
    n.window = XCreateWindow(n.display, root, 0, 0, settings.Width, settings.Height, 0, visual->depth, InputOutput,
                             visual->visual, CWColormap | CWEventMask | CWOverrideRedirect, &wa);
    n.context = glXCreateContext(n.display, visual, nullptr, True);
    XFree(visual);
    if (!n.context) return nullptr;

    XStoreName(n.display, n.window, settings.Title.c_str());
    // A fixed-size window: the virtual resolution is stretched over exactly this many pixels.
    XSizeHints hints{};
    hints.flags = PMinSize | PMaxSize;
    hints.min_width = hints.max_width = settings.Width;
    hints.min_height = hints.max_height = settings.Height;
    XSetWMNormalHints(n.display, n.window, &hints);
    n.deleteMessage = XInternAtom(n.display, "WM_DELETE_WINDOW", False);
    // With this protocol set, the window manager sends a message when the user closes the window
    // instead of cutting the connection. PollEvents reports that message; the window stays open
    // until Close is called.
    XSetWMProtocols(n.display, n.window, &n.deleteMessage, 1);
    XMapRaised(n.display, n.window);
    // A window that bypasses the window manager is not given the keyboard focus by it, so input is
    // grabbed. The grabs need a viewable window and therefore follow the mapping.
    if (n.fullScreen) {
        XGrabKeyboard(n.display, n.window, True, GrabModeAsync, GrabModeAsync, CurrentTime);
        XGrabPointer(n.display, n.window, True, ButtonPressMask, GrabModeAsync, GrabModeAsync, n.window, None, CurrentTime);
    }
    XSync(n.display, False);
    window->width_ = settings.Width;
    window->height_ = settings.Height;
    window->MakeCurrent();
    return window;
}

void TGLWindow::Close()
{
    TNative& n = *native_;
    if (!n.display) return;
    if (n.context) {
        // GLX puts off destroying a context that is still current, so it is released first.
        if (glXGetCurrentContext() == n.context) glXMakeCurrent(n.display, None, nullptr);
        glXDestroyContext(n.display, n.context);
    }
    if (n.fullScreen) {
        XUngrabKeyboard(n.display, CurrentTime);
        XUngrabPointer(n.display, CurrentTime);
        XF86VidModeSwitchToMode(n.display, DefaultScreen(n.display), &n.originalMode);
    }
    if (n.window) XDestroyWindow(n.display, n.window);
    if (n.colormap) XFreeColormap(n.display, n.colormap);
    XSync(n.display, True);  // drops the closed window's events still queued
    // Resetting the record makes a second Close, such as the one from the destructor, return at
    // once.
    n = TNative{};
}

void TGLWindow::MakeCurrent()
{
    if (native_->display) glXMakeCurrent(native_->display, native_->window, native_->context);
}

void TGLWindow::SwapBuffers(int sync)
{
    TNative& n = *native_;
    if (!n.display) return;
    // The interval is sent only when it changes. The stored value starts at -1, so a first call
    // with 0 or 1 is passed on. It is recorded even if neither entry point is found, which saves
    // repeating the lookup every frame.
    if (sync != swapInterval_) {
        using SwapIntervalExt = void (*)(Display*, GLXDrawable, int);
        using SwapIntervalMesa = int (*)(unsigned);
        if (auto ext = reinterpret_cast<SwapIntervalExt>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalEXT"))))
            ext(n.display, n.window, sync);
        else if (auto mesa = reinterpret_cast<SwapIntervalMesa>(glXGetProcAddressARB(reinterpret_cast<const GLubyte*>("glXSwapIntervalMESA"))))
            mesa(static_cast<unsigned>(sync));
        swapInterval_ = sync;
    }
    glXSwapBuffers(n.display, n.window);
}

void TGLWindow::PollEvents(std::vector<TWindowEvent>& out)
{
    TNative& n = *native_;
    if (!n.display) return;
    while (XPending(n.display) > 0) {
        XEvent e;
        XNextEvent(n.display, &e);
        switch (e.type) {
        case KeyPress:
        case KeyRelease: {
            // Auto-repeat shows up as a release directly followed by a press at the same time.
            if (e.type == KeyRelease && XEventsQueued(n.display, QueuedAfterReading)) {
                XEvent next;
                XPeekEvent(n.display, &next);
                // Peeking leaves the next event in the queue. Only a matching press is removed,
                // and the break then drops both halves, so a held key gives one KeyDown and, at
                // the end, one KeyUp.
                if (next.type == KeyPress && next.xkey.time == e.xkey.time && next.xkey.keycode == e.xkey.keycode) {
                    XNextEvent(n.display, &next);
                    break;
                }
            }
            TWindowEvent event{e.type == KeyPress ? TWindowEvent::KeyDown : TWindowEvent::KeyUp};
            // Index 0 ignores Shift, so a key reports the same symbol on press and release even if
            // Shift changes in between.
            event.Key = XLookupKeysym(&e.xkey, 0);
            char typed[8] = {};
            KeySym ignored;
            // Only a result of exactly one byte counts as a typed character; an arrow key produces
            // none and leaves Char at 0. The unsigned cast keeps codes above 127 positive.
            if (e.type == KeyPress && XLookupString(&e.xkey, typed, sizeof typed, &ignored, nullptr) == 1)
                event.Char = static_cast<unsigned char>(typed[0]);
            event.X = mouseX_, event.Y = mouseY_;
            out.push_back(event);
            break;
        }
        case ButtonPress:
        case ButtonRelease: {
            mouseX_ = e.xbutton.x, mouseY_ = e.xbutton.y;
            TWindowEvent event{e.type == ButtonPress ? TWindowEvent::MouseDown : TWindowEvent::MouseUp};
            event.X = mouseX_, event.Y = mouseY_;
            if (e.xbutton.button == Button4 || e.xbutton.button == Button5) {
                // X reports a wheel notch as a press and a release of button 4 or 5; dropping the
                // release makes each notch count once.
                if (e.type == ButtonRelease) break;
                event.Kind = TWindowEvent::MouseWheel;
                event.Button = e.xbutton.button == Button4 ? 1 : -1;
            } else {
                event.Button = e.xbutton.button == Button1 ? 1 : e.xbutton.button == Button2 ? 2 : 3;
            }
            out.push_back(event);
            break;
        }
        case MotionNotify:
            mouseX_ = e.xmotion.x, mouseY_ = e.xmotion.y;
            out.push_back({TWindowEvent::MouseMove, 0, 0, 0, mouseX_, mouseY_});
            break;
        case FocusIn: out.push_back({TWindowEvent::FocusGained}); break;
        case FocusOut: out.push_back({TWindowEvent::FocusLost}); break;
        case ClientMessage:
            if (static_cast<Atom>(e.xclient.data.l[0]) == n.deleteMessage) {
                closeRequested_ = true;
                out.push_back({TWindowEvent::Close});
            }
            break;
        default: break;
        }
    }
}
