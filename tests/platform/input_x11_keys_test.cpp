/*
 * Checks the translation of X11 keysyms and pointer buttons to the program's own numbers, where 0
 * stands for no translation.
 */
#include "platform/input/x11_keys.h"

#include <X11/keysym.h>
#include <gtest/gtest.h>

TEST(InputX11Keys, TranslatesToTheFixedNumbering)
{
    // Several keysyms may share a code: both cases of A give 65, and keypad Enter gives 13 like
    // Return, while keypad 0 (96) stays apart from the top-row 0 (48).
    const std::pair<unsigned long, int> cases[] = {
        {XK_a, 65}, {XK_A, 65}, {XK_z, 90}, {XK_0, 48}, {XK_9, 57}, {XK_space, 32}, {XK_Return, 13},
        {XK_KP_Enter, 13}, {XK_Escape, 27}, {XK_BackSpace, 8}, {XK_Tab, 9}, {XK_Prior, 33}, {XK_Next, 34},
        {XK_Left, 37}, {XK_Up, 38}, {XK_Right, 39}, {XK_Down, 40}, {XK_Delete, 46}, {XK_KP_0, 96},
        {XK_KP_9, 105}, {XK_KP_Add, 107}, {XK_KP_Divide, 111}, {XK_F1, 112}, {XK_F12, 123}, {XK_Shift_L, 160},
        {XK_Shift_R, 161}, {XK_Control_L, 162}, {XK_Alt_R, 165}, {XK_semicolon, 186}, {XK_equal, 187},
        {XK_minus, 189}, {XK_grave, 192}, {XK_bracketleft, 219}, {XK_apostrophe, 222}, {XK_less, 226},
        {XK_F13, 0}, {XK_exclam, 0}, {0, 0}, {0xFFFFFFFFul, 0},
    };
    for (const auto& [keysym, code] : cases) EXPECT_EQ(TranslateX11KeySym(keysym), code) << std::hex << keysym;
}

TEST(InputX11Keys, TranslatesPointerButtons)
{
    EXPECT_EQ(TranslateX11Button(1), 1);
    // X11 counts the middle button as 2 and the right one as 3; the result swaps them.
    EXPECT_EQ(TranslateX11Button(2), 3);
    EXPECT_EQ(TranslateX11Button(3), 2);
    EXPECT_EQ(TranslateX11Button(4), 0);
}
