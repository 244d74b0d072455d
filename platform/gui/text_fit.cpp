/*
 * Tries sizes downwards one by one, setting the font before measuring because fl_width uses the
 * current one; the smallest size is returned unmeasured.
 */
#include "platform/gui/text_fit.h"

#include <FL/Fl.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

int LargestFittingTextSize(const std::vector<TTextInWidth>& texts, int largest, int smallest)
{
    fl_open_display();
    int size = largest;
    for (; size > smallest; --size) {
        fl_font(FL_HELVETICA, size);
        bool fits = true;
        for (const auto& text : texts) fits = fits && fl_width(text.Text.c_str()) <= text.Width;
        if (fits) break;
    }
    return size;
}
