#pragma once
// What a window manager sends when the close button of a window's title bar is pressed.
#include <gtest/gtest.h>

#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's Status, Success and None macros would rename members of those names in test files of
// the same batch (its headers that use them come in above, before they go).
#undef Status
#undef Success
#undef None

#include <string>

// window: the window's id as xdotool prints it.
inline void RequestClose(const std::string& display, const std::string& window)
{
    Display* connection = XOpenDisplay(display.c_str());
    ASSERT_TRUE(connection);
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = std::stoul(window);
    event.xclient.message_type = XInternAtom(connection, "WM_PROTOCOLS", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = static_cast<long>(XInternAtom(connection, "WM_DELETE_WINDOW", False));
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(connection, event.xclient.window, False, NoEventMask, &event);
    XCloseDisplay(connection);
}
