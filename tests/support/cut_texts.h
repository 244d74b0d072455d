#pragma once
// The texts of a native window that do not show whole, measured in the font the toolkit draws
// them with: a label's or button's text wider than the room its widget gives it, or running
// past the window's right edge.
#include <FL/Fl.H>
#include <FL/Fl_Group.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

// Each as "text: needs n pixels, has m".
inline std::vector<std::string> CutTexts(Fl_Window& window)
{
    std::vector<std::string> cut;
    std::function<void(Fl_Group&)> visit = [&](Fl_Group& group) {
        for (int i = 0; i < group.children(); ++i) {
            Fl_Widget* child = group.child(i);
            if (Fl_Group* inner = child->as_group()) visit(*inner);
            if (!child->label() || !*child->label() || child == &window) continue;
            // Positions of a window's widgets count from the window's corner.
            const int left = child->x(), right = std::min(child->x() + child->w(), window.w());
            // A text aligned to a side is drawn this far in from each end.
            const int inset = child->align() & (FL_ALIGN_LEFT | FL_ALIGN_RIGHT) ? 3 : 0;
            fl_font(child->labelfont(), child->labelsize());
            const int needs = static_cast<int>(std::ceil(fl_width(child->label())));
            const int has = right - left - 2 * inset;
            if (needs > has)
                cut.push_back(std::string(child->label()) + ": needs " + std::to_string(needs) + " pixels, has " +
                              std::to_string(has));
        }
    };
    visit(window);
    return cut;
}
