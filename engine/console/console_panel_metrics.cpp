/*
 * Derives the panel's height and its line capacity: a window 600 high gives 200, which holds 12
 * whole lines of height 16.
 */
#include "engine/console/console_panel_metrics.h"

#include "engine/console/console_text.h"
#include "engine/graphics/graphics_setup.h"

float ConsolePanelHeight()
{
    return static_cast<float>(GraphicsHeight() / 3);
}

int ConsoleVisibleLogLines()
{
    const int lineHeight = ConsoleTextHeight("|");
    return lineHeight > 0 ? static_cast<int>(ConsolePanelHeight() / static_cast<float>(lineHeight)) : 0;
}
