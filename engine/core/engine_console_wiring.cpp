/*
 * Joins the console, the input device and the window events to the engine through their service
 * hooks. UseEngineConsoleAndInput installs an adapter through which the console reads and changes
 * engine state, makes FeedInput the receiver of window events, and fills the console and key
 * tables that the engine calls, among them the ones its key loading and saving need. The adapter
 * keeps no state of its own, so the engine and its configuration remain the single source.
 */
#include "engine/core/engine_console_wiring.h"

#include "engine/console/console.h"
#include "engine/console/console_services.h"
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/core/window_events.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_codes.h"
#include "engine/input/key_input.h"
#include "platform/input/input_device.h"
#include "platform/input/x11_keys.h"

namespace {

// Looks up GameEngine afresh on every call, so it can be installed before the engine exists. Until
// then getters answer false, 0 or empty, and setters do nothing.
class TEngineConsoleLink : public TConsoleEngine {
public:
    bool Exists() override { return GameEngine != nullptr; }
    void RequestClose() override
    {
        // Only raises a flag; the call returns without closing anything itself.
        if (GameEngine) GameEngine->_close = 1;
    }
    bool InputDisabled() override { return GameEngine && GameEngine->_inputDisabled; }
    void SetInputDisabled(bool disabled) override
    {
        if (GameEngine) GameEngine->_inputDisabled = disabled ? 1 : 0;
    }
    std::string ConfigScript() override { return Config() ? Config()->Console_Config : ""; }
    int32_t TargetFps() override { return Config() ? Config()->System_FPS : 0; }
    void SetTargetFps(int32_t fps) override
    {
        // Changes the configuration in memory only; writing the file is a separate step.
        if (Config()) Config()->System_FPS = fps;
    }
    int32_t TargetUps() override { return Config() ? Config()->System_UPS : 0; }
    void SetTargetUps(int32_t ups) override
    {
        if (Config()) Config()->System_UPS = ups;
    }
    int32_t VSync() override { return Config() ? Config()->Graphics_VSync : 0; }
    void SetVSync(int32_t vsync) override
    {
        if (Config()) Config()->Graphics_VSync = vsync;
    }
    int32_t ConsoleEnabled() override { return Config() ? Config()->Console_Enabled : 0; }
    void SetConsoleEnabled(int32_t enabled) override
    {
        if (Config()) Config()->Console_Enabled = enabled;
    }
    TEngineFrameStats FrameStats() override
    {
        if (!GameEngine) return {};
        const TLoopScheduler& loop = GameEngine->_loop;
        // The values are matched to the fields of TEngineFrameStats by position, so a change of
        // order there must be repeated here.
        return {loop.Ups,        loop.UpdateTime.Last, loop.UpdateTime.Min, loop.UpdateTime.Max, loop.Fps,
                loop.RenderTime.Last, loop.RenderTime.Min, loop.RenderTime.Max, loop.NetworkTime};
    }

private:
    // A borrowed pointer, null without an engine or a configuration. Callers test it and do not
    // keep it.
    static TGameINIFile* Config() { return GameEngine ? GameEngine->_configFile.get() : nullptr; }
};

void FeedInput(const TWindowEvent& event)
{
    switch (event.Kind) {
    case TWindowEvent::KeyDown:
    case TWindowEvent::KeyUp:
        // Press and release share this branch, and the comparison tells them apart. Characters are
        // passed on for presses alone, so a release types nothing.
        CurrentInput().KeyEvent(TranslateX11KeySym(event.Key), event.Kind == TWindowEvent::KeyDown);
        // What the key types goes to the text boxes and the console.
        if (event.Kind == TWindowEvent::KeyDown && event.Char != 0) CurrentInput().CharEvent(event.Char);
        break;
    case TWindowEvent::MouseDown:
    case TWindowEvent::MouseUp:
        CurrentInput().KeyEvent(TranslateX11Button(static_cast<unsigned>(event.Button)),
                                event.Kind == TWindowEvent::MouseDown);
        break;
    // Keys released while another window has the focus may never be reported here; without the
    // flush they would seem held.
    case TWindowEvent::FocusLost: CurrentInput().FlushKeys(); break;
    default: break;
    }
}

}  // namespace

void UseEngineConsoleAndInput()
{
    SetConsoleEngine(std::make_shared<TEngineConsoleLink>());
    CurrentInput().SetSystemPoller(ProcessWindowEvents);
    SetWindowEventHandler(FeedInput);

    auto& console = EngineServices().Console;
    console.Initialize = TConsole::Initialize;
    console.Update = TConsole::Update;
    console.Render = TConsole::Render;
    console.FlushInput = FlushKeys;
    console.PollInput = PollInput;
    console.KeyDown = [](int code) { return KeyDown(code) != 0; };

    auto& keys = EngineServices().Keys;
    // The check keeps a code outside the table from indexing KeyBindings. Such a code reads as
    // having no action, which SaveKeys skips.
    keys.ActionOf = [](int code) { return IsKeyCode(code) ? KeyBindings[code] : std::string(); };
    keys.KeyName = IdentFromKey;
    keys.KeyFromName = KeyFromIdent;
    keys.KeyFromAction = KeyFromAction;
    keys.Bind = BindKey;
    keys.Unbind = UnBindKey;
}
