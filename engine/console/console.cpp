/*
 * Defines the console's shared state and the simple calls that change it. Initialize loads the
 * panel's picture and font, then runs the configuration script if the engine exists and names one.
 * Open and Close only set the state, leaving _height as it is.
 */
#include "engine/console/console.h"

#include "engine/console/console_services.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/image.h"

int TConsole::_state = TConsole::STATE_CLOSED;
float TConsole::_height = 0;
float TConsole::_slideSpeed = 8.0f;
std::string TConsole::_input;
int TConsole::_scroll = 0;
std::vector<std::string> TConsole::_log;
int TConsole::_selection = -1;
int TConsole::_maxCompletions = 5;
Ref<TImage> TConsole::_background;
Ref<TBitmapFont> TConsole::_font;

void TConsole::Initialize()
{
    _background = LoadImage("pak::bin\\graphics\\console\\background.png", -1);
    _font = LoadFont("pak::bin\\fonts\\console\\font.ini");
    if (!ConsoleEngine().Exists()) return;
    const std::string script = ConsoleEngine().ConfigScript();
    if (script.empty()) return;
    Log("Executing console configuration script.", 3);
    ExecuteCommand("exec " + script);
}

void TConsole::Open()
{
    _state = STATE_OPENING;
}

void TConsole::Close()
{
    _state = STATE_CLOSING;
}

void TConsole::Log(const std::string& text, int level)
{
    // Levels 1 and 2 get a prefix and colour tags within the stored line; any other level, such as
    // the 3 Initialize passes, stores the text unchanged.
    if (level == 1)
        _log.push_back("[c=255,0,0]Error: " + text + "[/c]");
    else if (level == 2)
        _log.push_back("[c=255,255,0]Warning: " + text + "[/c]");
    else
        _log.push_back(text);
}
