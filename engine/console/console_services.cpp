/*
 * Keeps the engine, session and player services the console talks to, along with the default
 * engine's behaviour. Each service starts as a default object on first use and can be swapped by
 * its setter, so the accessors have an object to return. A swap releases the old object, so
 * references should not be held across one.
 */
#include "engine/console/console_services.h"

#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "platform/graphics/pixmap.h"
#include "platform/process.h"

namespace {

template <class T>
std::shared_ptr<T>& Slot()
{
    static std::shared_ptr<T> service = std::make_shared<T>();
    return service;
}

template <class T>
void Replace(std::shared_ptr<T> service)
{
    Slot<T>() = service ? std::move(service) : std::make_shared<T>();
}

}  // namespace

void TConsoleEngine::UseWindowResolution()
{
    // There is one saved size, so the two switches must alternate: a second call here would
    // overwrite the game's size.
    savedWidth_ = VirtualWidth;
    savedHeight_ = VirtualHeight;
    EmulateResolution(WindowWidth, WindowHeight, 0);
}

void TConsoleEngine::UseGameResolution()
{
    EmulateResolution(savedWidth_, savedHeight_, 0);
}

bool TConsoleEngine::SaveScreenshot(const std::string& path)
{
    const auto picture = GrabPixmap(0, 0, GraphicsWidth(), GraphicsHeight());
    // A failed grab yields false before anything is written.
    return picture && SavePixmapPNG(*picture, path);
}

void TConsoleEngine::LaunchProgram(const std::vector<std::string>& argv)
{
    TProcess::Create(argv, true);
}

TConsoleEngine& ConsoleEngine() { return *Slot<TConsoleEngine>(); }
TConsoleSession& ConsoleSession() { return *Slot<TConsoleSession>(); }
TConsolePlayer& ConsolePlayer() { return *Slot<TConsolePlayer>(); }
void SetConsoleEngine(std::shared_ptr<TConsoleEngine> engine) { Replace(std::move(engine)); }
void SetConsoleSession(std::shared_ptr<TConsoleSession> session) { Replace(std::move(session)); }
void SetConsolePlayer(std::shared_ptr<TConsolePlayer> player) { Replace(std::move(player)); }
