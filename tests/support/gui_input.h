#pragma once
// Driving GUI gadgets as the display would in tests on a private X server: pointer and key
// events handed straight to a toolkit widget, and the pixels a window shows.
#include "platform/graphics/pixmap.h"

// Before Xlib, whose None and Bool macros would rename GoogleTest's own names.
#include <gtest/gtest.h>

#include <FL/Fl.H>
#include <FL/Fl_Widget.H>
#include <FL/Fl_Window.H>
#include <FL/x.H>
#include <GL/gl.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
// Xlib's Status, Success and None macros would rename members of those names in test files of
// the same batch.
#undef Status
#undef Success
#undef None

#include <algorithm>
#include <memory>
#include <string>

// A pointer event at (x, y) relative to the widget, with the button and modifier state
// (FL_SHIFT ...) given.
inline int SendPointer(Fl_Widget* widget, int event, int x, int y, int button = FL_LEFT_MOUSE, int state = 0)
{
    const bool window = widget->type() >= FL_WINDOW;
    Fl::e_x = window ? x : widget->x() + x;
    Fl::e_y = window ? y : widget->y() + y;
    Fl::e_keysym = FL_Button + button;
    Fl::e_state = state;
    Fl::e_clicks = 0;
    return widget->handle(event);
}

// A key press that no field took, offered to the window as a shortcut.
inline int SendShortcut(Fl_Window* window, int key, const std::string& text, int state = 0)
{
    static std::string typed;
    typed = text;
    Fl::e_keysym = key;
    Fl::e_state = state;
    Fl::e_text = typed.data();
    Fl::e_length = static_cast<int>(typed.size());
    return window->handle(FL_SHORTCUT);
}

// What the window shows on the screen now (after the drawing it has asked for is done), as
// far as it lies on the screen; the rest reads as 0.
inline std::shared_ptr<TPixmap> ScreenPixels(Fl_Window* window)
{
    glFinish();
    XSync(fl_display, False);
    auto pixmap = TPixmap::Create(window->w(), window->h());
    int left = 0, top = 0;
    ::Window child = 0;
    XTranslateCoordinates(fl_display, fl_xid(window), RootWindow(fl_display, fl_screen), 0, 0, &left, &top, &child);
    const int x0 = std::max(0, -left), y0 = std::max(0, -top);
    const int width = std::min(window->w(), DisplayWidth(fl_display, fl_screen) - left) - x0;
    const int height = std::min(window->h(), DisplayHeight(fl_display, fl_screen) - top) - y0;
    if (width <= 0 || height <= 0) return pixmap;
    XImage* image = XGetImage(fl_display, fl_xid(window), x0, y0, static_cast<unsigned>(width),
                              static_cast<unsigned>(height), AllPlanes, ZPixmap);
    if (!image) return pixmap;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            pixmap->WritePixel(x0 + x, y0 + y, 0xFF000000u | static_cast<uint32_t>(XGetPixel(image, x, y) & 0xFFFFFFu));
    XDestroyImage(image);
    return pixmap;
}
