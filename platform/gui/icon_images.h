#pragma once
// Toolkit images cut from the GUI layer's pixmaps: icons for menus, tool bars and trees.
#include <memory>

class Fl_RGB_Image;
class TPixmap;

// The rectangle of the pixmap as a toolkit image with its alpha channel.
std::unique_ptr<Fl_RGB_Image> ToolkitImage(const TPixmap& pixmap, int x, int y, int width, int height);
// The whole pixmap.
std::unique_ptr<Fl_RGB_Image> ToolkitImage(const TPixmap& pixmap);
