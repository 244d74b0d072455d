#include "engine/console/console_panel_metrics.h"

// Until the drawing layer is merged in: the default window height and no font.
float ConsolePanelHeight()
{
    return static_cast<float>(600 / 3);
}

int ConsoleVisibleLogLines()
{
    return 0;
}
