// A client's HUD: the order in which its parts are drawn each frame, the state banners, the
// connection warning, and the per-tick step of the shown score, the dead player's view and
// the chat lines' fade.
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/input/key_input.h"
#include "engine/log.h"
#include "game/chat_message.h"
#include "game/game_hud_media.h"
#include "game/game_state.h"
#include "game/hud_layout.h"
#include "game/in_game_ui.h"
#include "game/interactive_entity.h"
#include "game/host_role.h"
#include "net/enet_socket.h"
#include "net/network.h"
#include "net/network_client.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map.h"

namespace {

constexpr int64_t CHECKPOINT_BANNER_DURATION = 2000;
constexpr int64_t FIRST_LOAD_MOMENTS = 2000;

// Without a loaded font the text is skipped and its width counts as 0, so callers need no check of
// their own.
void DrawHudText(const std::string& text, float x, float y)
{
    if (const auto& font = HudMedia().GeneralFont) font->DrawText(text, x, y, 1);
}
int HudTextWidth(const std::string& text)
{
    const auto& font = HudMedia().GeneralFont;
    return font ? font->TextWidth(text, 1) : 0;
}
void DrawHudTextCentred(const std::string& text, float y)
{
    DrawHudText(text, static_cast<float>(GraphicsWidth() - HudTextWidth(text)) / 2, y);
}

// A checkpoint chamber the shared score can pay for: judged against the score as it will
// stand, so a death's cost still being counted down never shows a respawn that won't come.
bool AffordableCheckpoint(const TGameState& state)
{
    // The state holds the chamber weakly: once it is gone there is no checkpoint to return to.
    const auto chamber = state._checkpointSpawnChamber.lock();
    if (!chamber) return false;
    const auto* interactive = dynamic_cast<const TInteractiveEntity*>(chamber.get());
    // A chamber that is not an interactive entity has no price and counts as affordable.
    return !interactive || state.HasEnoughScore(interactive->InteractPrice) == 1;
}

int AliveCount()
{
    int alive = 0;
    CurrentNetwork().ClientList.ForEach([&](const std::shared_ptr<TNetworkClient>& client) { alive += client->_player != nullptr; });
    return alive;
}

}  // namespace

int TGameState::RenderHUD()
{
    // A client draws nothing here until the sync state has arrived.
    if (IsHost() || CurrentNetwork().SyncStateReceived == 0) return 0;
    // Losing the connection or the last map's end hand the engine to the main menu mid-frame.
    const auto keepAlive = shared_from_this();
    // A cutscene hides the ordinary HUD, while RenderCutscene is called either way.
    if (_inCutscene != 1 && _cutsceneState != 4) RenderInternalHUD();
    RenderCutscene();
    return 0;
}

// Unlike RenderHUD, this tests neither the sync state nor a cutscene, so the menu and the chat are
// drawn during both.
int TGameState::RenderOnTop()
{
    if (IsHost()) return 0;
    RenderMenuHUD();
    RenderChatMessages(5.0f, static_cast<float>(GraphicsHeight()) - 100, static_cast<float>(GraphicsWidth()) / 1.5f, 55.0f);
    return 0;
}

void TGameState::RenderParallax()
{
    if (!_backgroundImage || !_map) return;
    const float originX = CameraRenderX, originY = CameraRenderY;
    // The background moves against the camera by the map's factor: a camera at 200 with factor 0.5
    // and an offset of 10 gives -90. A factor of 0 leaves it at the offset.
    const float x = (_map->BackgroundParallaxX != 0 ? -(originX * _map->BackgroundParallaxX) : 0) + _backgroundX;
    const float y = (_map->BackgroundParallaxY != 0 ? -(originY * _map->BackgroundParallaxY) : 0) + _backgroundY;
    TGraphicsDevice& graphics = CurrentGraphics();
    // Tiling needs screen coordinates, so the origin is zeroed for it and then put back for what
    // is drawn next.
    const float savedX = graphics.State().OriginX, savedY = graphics.State().OriginY;
    graphics.SetOrigin(0, 0);
    _backgroundImage->Tile(x, y, 0);
    graphics.SetOrigin(savedX, savedY);
}

// Only gathers the facts; ChooseBanner decides. The restart time left turns negative once its
// moment has passed.
TBanner TGameState::StateBanner() const
{
    const int64_t now = MilliSecs();
    TBannerFacts facts;
    const auto& local = CurrentNetwork().LocalClient;
    facts.ManualDeathScreen = _manualDeathScreen == 1;
    facts.LocalHasPlayer = local && local->_player;
    facts.FirstLoadMoments = !_map || (_mapLoadCOunter == 1 && now - _mapLoadTimer < FIRST_LOAD_MOMENTS);
    facts.WithinSpawnDelay = CurrentNetwork().HostTimeSince(CurrentNetwork().SessionStartTime) < CurrentNetwork().SpawnDelay;
    facts.AliveCount = AliveCount();
    facts.AffordableCheckpoint = AffordableCheckpoint(*this);
    facts.RestartMsLeft = _newMapLoadTimer - now;
    return ChooseBanner(facts);
}

void TGameState::RenderInternalHUD()
{
    TGraphicsDevice& graphics = CurrentGraphics();
    for (const auto& entity : RenderEntityList.ToVector()) entity->RenderHUD();

    const int64_t now = MilliSecs();
    const int64_t sinceCheckpoint = now - _checkpointTimer;
    // A timer of 0 or less means no checkpoint banner.
    if (_checkpointTimer > 0 && sinceCheckpoint < CHECKPOINT_BANNER_DURATION) {
        const float half = CHECKPOINT_BANNER_DURATION / 2.0f;
        const float t = static_cast<float>(sinceCheckpoint);
        graphics.SetColor(255, 255, 255);
        // Fades in over the first 1000 ms and out over the next: 0.5 at 500, 1 at 1000 and 0.5
        // again at 1500.
        graphics.SetAlpha(t < half ? t / half : 1 - (t - half) / half);
        DrawHudTextCentred("[o]Checkpoint[/o]", 30);
        graphics.SetAlpha(1);
    }

    const TBanner banner = StateBanner();
    // The dimming comes before the lines so that it does not darken them, and colour and alpha are
    // reset for the text.
    if (banner.Dim) {
        graphics.SetColor(0, 0, 0);
        graphics.SetAlpha(0.2f);
        graphics.DrawRect(0, 0, static_cast<float>(GraphicsWidth()), static_cast<float>(GraphicsHeight()));
        graphics.SetColor(255, 255, 255);
        graphics.SetAlpha(1);
    }
    for (std::size_t line = 0; line < banner.Lines.size(); ++line)
        DrawHudTextCentred(banner.Lines[line], 60.0f + 15.0f * static_cast<float>(line));

    RenderPlayersHUD();
    if (const auto panel = OpenInGameUI) panel->Render();

    const int64_t silence = now - CurrentNetwork().LastReceiveTime;
    // Leaving may replace the engine's state, so the rest of this frame's HUD is skipped.
    if (ConnectionLost(silence)) {
        Log("Returning to menu due to recieving no packets recently (connection problem?)...");
        CurrentNetwork().LeaveWithError(1, "Lost connection to server.");
        return;
    }
    const std::string warning = ConnectionWarning(silence);
    if (!warning.empty() && HudMedia().GeneralFont) {
        // The game's size is read before the switch to window size, to be restored after the
        // warning is drawn. The text is measured after the switch.
        const int gameWidth = GraphicsWidth(), gameHeight = GraphicsHeight();
        EmulateResolution(WindowWidth, WindowHeight, 0);
        const float width = static_cast<float>(HudTextWidth(warning));
        const float height = static_cast<float>(HudMedia().GeneralFont->TextHeight(warning, 1));
        // Right-aligned with a margin of 10: in a window 1280 wide, a warning of 200 starts at
        // 1070 and its box spans 1065 to 1275.
        const float x = static_cast<float>(WindowWidth) - 10 - width, y = 10;
        graphics.SetColor(0, 0, 0);
        graphics.SetAlpha(0.5f);
        graphics.DrawRect(x - 5, y - 5, width + 10, height + 10);
        graphics.SetColor(255, 0, 0);
        graphics.SetAlpha(1);
        DrawHudText(warning, x, y);
        graphics.SetColor(255, 255, 255);
        EmulateResolution(gameWidth, gameHeight, 0);
    }

    RenderScoreHUD();
    InvokeScriptEvent("OnRenderHUD", {});
    DrawCompass();
    RenderMessageBox();
    RenderVoting();
    RenderMapFadeOutHUD();
    // The map's fade-out may have moved the engine to another state; this one then draws no more.
    // RenderHUD's own reference keeps the object alive for the test.
    if (GameEngine && GameEngine->_state.get() != this) return;
    RenderRankUp();
    RenderAchievement();
}

void TGameState::UpdateHUD()
{
    StepShownScore(_score, _scoreToAdd);

    const auto& local = CurrentNetwork().LocalClient;
    // While the local client has no player, each hit of fire moves the camera to the next
    // participant who has one.
    if (local && !local->_player && BindedKeyHit("fire")) {
        const auto participants = Participants();
        const auto followed = GetCameraTarget();
        Ref<TEntity> next;
        bool passedFollowed = false;
        for (const auto& participant : participants) {
            if (passedFollowed && participant->_player) {
                next = participant->_player;
                break;
            }
            // Marked after the test above, so the followed player is not picked as its own
            // successor. The check for null keeps a participant without a player from matching an
            // empty target.
            if (followed && participant->_player == followed) passedFollowed = true;
        }
        // Wraps to the first living participant, also when the target was not in the list. With A,
        // C and D alive, following D leads to A.
        if (!next) {
            for (const auto& participant : participants)
                if (participant->_player) {
                    next = participant->_player;
                    break;
                }
        }
        // With nobody alive the camera stays where it was.
        if (next) SetCameraTarget(next);
    }
    TChatMessage::UpdateOnScreen();
}
