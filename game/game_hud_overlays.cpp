// The HUD's panels over the world: the score and objective, the compass, the vote panel, the
// cut-scene bars, the end-of-map blackout, the rank-up band, the achievement popup and the
// in-game menu's darkening.
#include "engine/console/console.h"
#include "engine/core/engine_services.h"
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image_panels.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "engine/log.h"
#include "engine/states/main_menu_state.h"
#include "game/game_hud_media.h"
#include "game/game_state.h"
#include "game/hud_layout.h"
#include "game/hud_panels.h"
#include "game/hud_services.h"
#include "game/network_entity.h"
#include "game/objective.h"
#include "game/shown_achievement.h"
#include "net/network.h"
#include "net/network_client.h"
#include "net/participant_profile.h"
#include "platform/clock.h"
#include "platform/graphics/graphics_device.h"
#include "platform/text.h"
#include "world/camera.h"
#include "world/entity_lists.h"
#include "world/map.h"
#include "world/world_services.h"

#include <algorithm>
#include <cmath>

// The HUD's one table of callbacks for the whole process. An entry may be unset, so PlayerPanelOf
// and RenderMenuHUD test theirs before calling.
THudServices& HudServices()
{
    static THudServices services;
    return services;
}

// Gives a default panel both when no callback is set and when the callback has no values for this
// avatar.
THudPlayerPanel PlayerPanelOf(const TEntity& avatar)
{
    if (const auto& panel = HudServices().PlayerPanel)
        if (auto values = panel(avatar)) return *values;
    return {};
}

namespace {

constexpr float ACHIEVEMENT_CARD_WIDTH = 300, ACHIEVEMENT_CARD_HEIGHT = 51;
// Added per frame drawn, not per second: the card, 51 high, is fully up after 34 frames.
constexpr float ACHIEVEMENT_OFFSET_SPEED = 1.5f;
// The fade starts at an offset, not a time. The offset keeps growing once the card is up, and
// reaches 153 after 102 frames; at 0.02 a frame the fade then takes about 50 more.
constexpr float ACHIEVEMENT_FADE_FROM = 153, ACHIEVEMENT_FADE_SPEED = 0.02f;
// The right value is the distance from the screen's right edge to the panel's left one, which
// leaves a gap of 205 - 195 = 10 pixels.
constexpr float VOTE_PANEL_WIDTH = 195, VOTE_PANEL_RIGHT = 205, VOTE_PANEL_TOP = 10;

// Draws nothing without a picture. The sizes are cut to whole pixels.
void Panel(const Ref<TImage>& image, float x, float y, float w, float h)
{
    if (image) DrawBorder(*image, static_cast<int>(x), static_cast<int>(y), static_cast<int>(w), static_cast<int>(h));
}

int FontWidth(const Ref<TBitmapFont>& font, const std::string& text) { return font ? font->TextWidth(text, 1) : 0; }
int FontHeight(const Ref<TBitmapFont>& font, const std::string& text) { return font ? font->TextHeight(text, 1) : 0; }
void FontDraw(const Ref<TBitmapFont>& font, const std::string& text, float x, float y)
{
    if (font) font->DrawText(text, x, y, 1);
}

// Compares addresses, so the entity must be the very object in the target list. No objective means
// no targets.
bool IsObjectiveTarget(const TObjective* objective, const TEntity& entity)
{
    if (!objective) return false;
    return std::any_of(objective->Targets.begin(), objective->Targets.end(),
                       [&](const Ref<TEntity>& target) { return target.get() == &entity; });
}

// The score panel and the objective line's panel where the HUD draws them, in game pixels
// (a panel that is not drawn has no width), with the objective line's text and its y.
struct TScorePanels {
    std::string Score, Line;
    bool Scripted = false;  // the line is the script's, not the current objective's
    THudRect ScorePanel, LinePanel;
    float LineTextY = 0;
};

// Used by both RenderScoreHUD and ScorePanelsBounds, so the rectangles reported are the ones
// drawn. Change the layout here and both follow.
TScorePanels LayOutScorePanels(const TGameState& state)
{
    const THudMedia& media = HudMedia();
    const float screenWidth = static_cast<float>(GraphicsWidth());
    TScorePanels panels;
    panels.Score = ScoreText(state._score);
    const float scoreHeight = static_cast<float>(FontHeight(media.ScoreFont, panels.Score));
    const bool showScore = state._showScoreHud == 1;
    if (showScore) {
        // The panel is 10 wider than its text and centred: text 50 wide on a 640 wide screen gives
        // a panel from 290 to 350. Its top is at -3, above the screen's edge.
        const float width = static_cast<float>(FontWidth(media.ScoreFont, panels.Score)) + 10;
        const float x = screenWidth / 2 - width / 2;
        panels.ScorePanel = {x, -3, x + width, scoreHeight};
    }
    // A line set by the script hides the current objective's description.
    panels.Scripted = !state._objectiveHudText.empty();
    panels.Line = panels.Scripted ? state._objectiveHudText
                                  : state._currentObjective ? state._currentObjective->Description : "";
    if (panels.Line.empty()) return panels;
    const float lineHeight = static_cast<float>(FontHeight(media.GeneralFont, panels.Line));
    const float width = static_cast<float>(FontWidth(media.GeneralFont, panels.Line)) + 10;
    const float x = screenWidth / 2 - width / 2;
    if (!showScore) {
        panels.LinePanel = {x, 0, x + width, lineHeight};
        panels.LineTextY = -2;
    } else if (panels.Scripted) {
        panels.LinePanel = {x, scoreHeight - 1, x + width, scoreHeight - 1 + lineHeight - 5};
        panels.LineTextY = scoreHeight - 6;
    } else {
        panels.LinePanel = {x, scoreHeight + 1, x + width, scoreHeight + 1 + lineHeight - 2};
        panels.LineTextY = scoreHeight - 2;
    }
    return panels;
}

// The participant whose avatar the entity is, or -1.
int32_t AvatarOwner(const TEntity& entity)
{
    // The cast gives null for an entity that is not networked, and that becomes -1.
    const auto* networked = dynamic_cast<const TNetworkEntity*>(&entity);
    return networked ? networked->_clientID : -1;
}

}  // namespace

void TGameState::RenderScoreHUD()
{
    const THudMedia& media = HudMedia();
    TGraphicsDevice& graphics = CurrentGraphics();
    const TScorePanels panels = LayOutScorePanels(*this);
    graphics.SetColor(255, 255, 255);
    graphics.SetAlpha(1);
    if (_showScoreHud == 1) {
        const THudRect& box = panels.ScorePanel;
        Panel(media.ScorePanel, box.X0, box.Y0, box.X1 - box.X0, box.Y1 - box.Y0);
        FontDraw(media.ScoreFont, panels.Score, box.X0 + 4, -3);
    }

    if (panels.Line.empty()) return;
    const THudRect& box = panels.LinePanel;
    const Ref<TImage>& image = _showScoreHud == 1 && !panels.Scripted ? media.ScorePanelFull : media.ScorePanel;
    Panel(image, box.X0, box.Y0, box.X1 - box.X0, box.Y1 - box.Y0);
    if (_showScoreHud == 1 && panels.Scripted) {
        // The alpha turns the scripted line from half-visible white to solid red: 0 gives white at
        // 0.5, 0.5 gives (255, 127, 127) at 1, and 1 gives pure red at 1.
        const float a = _objectiveHudAlpha;
        graphics.SetColor(255, static_cast<int>(255 - 255 * a), static_cast<int>(255 - 255 * a));
        graphics.SetAlpha(std::min(1.0f, a + 0.5f));
        FontDraw(media.GeneralFont, panels.Line, box.X0 + 5, panels.LineTextY);
        graphics.SetColor(255, 255, 255);
        graphics.SetAlpha(1);
    } else {
        FontDraw(media.GeneralFont, panels.Line, box.X0 + 5, panels.LineTextY);
    }
}

// The smallest rectangle around both panels. A panel without width is left out, as its corner
// would otherwise stretch the result; with neither drawn, the result has no width either.
THudRect TGameState::ScorePanelsBounds() const
{
    const TScorePanels panels = LayOutScorePanels(*this);
    const THudRect& a = panels.ScorePanel;
    const THudRect& b = panels.LinePanel;
    if (a.X1 <= a.X0) return b;
    if (b.X1 <= b.X0) return a;
    return {std::min(a.X0, b.X0), std::min(a.Y0, b.Y0), std::max(a.X1, b.X1), std::max(a.Y1, b.Y1)};
}

// Draws a pip for each entity worth pointing at, seen from the entity the camera follows. Nothing
// is drawn unless that entity is a player.
void TGameState::DrawCompass()
{
    const auto followed = GetCameraTarget();
    const auto& services = WorldServices();
    if (!followed || !services.IsPlayer || !services.IsPlayer(*followed) || !HudMedia().CompassPip) return;
    TImage& pip = *HudMedia().CompassPip;
    TGraphicsDevice& graphics = CurrentGraphics();
    // A target that no longer exists locks to null, so the comparison below matches no entity.
    const auto compassTarget = _localCompassTarget.lock();
    for (const auto& entity : EntityList.ToVector()) {
        if (entity == followed) continue;
        const bool player = services.IsPlayer(*entity);
        // Any one reason is enough: the entity is the local target, a zombie or a player while
        // their pips are switched on, or a target of the current objective.
        const bool shown = entity == compassTarget || (_drawZombieCompassPips == 1 && services.IsZombie && services.IsZombie(*entity)) ||
                           (_drawPlayerCompassPips == 1 && player) || IsObjectiveTarget(_currentObjective.get(), *entity);
        if (!shown) continue;
        const auto place = CompassPip(followed->X, followed->Y, entity->X, entity->Y, static_cast<float>(GraphicsWidth()),
                                      static_cast<float>(GraphicsHeight()));
        // CompassPip may return no place for an entity, which then gets no pip.
        if (!place) continue;
        TRgb colour{255, 255, 255};
        // Players have their participant's colour; other entities stay white.
        if (player) colour = ParticipantColour(AvatarOwner(*entity));
        const bool flashing = entity->_objectiveFlash == 1;
        const int factor = flashing ? 2 : 1;
        // A flashing pip has its channels doubled and capped at 255: (200, 100, 50) becomes (255,
        // 200, 100). A white one cannot get brighter, and stands out by its size and alpha.
        graphics.SetColor(std::min(255, colour.Red * factor), std::min(255, colour.Green * factor),
                          std::min(255, colour.Blue * factor));
        graphics.SetAlpha(flashing ? 1.0f : 0.75f);
        graphics.SetScale(flashing ? 1.5f : 1.0f, flashing ? 1.5f : 1.0f);
        graphics.SetRotation(place->Angle);
        pip.Draw(place->X, place->Y, 0);
    }
    // Rotation, scale and alpha belong to the device and not to the picture, so they are reset or
    // the next thing drawn would be turned too.
    graphics.SetRotation(0);
    graphics.SetScale(1, 1);
    graphics.SetAlpha(1);
    graphics.SetColor(255, 255, 255);
}

void TGameState::RenderVoting()
{
    TNetwork& network = CurrentNetwork();
    // Goes on after the vote has ended until the panel has faded out.
    if (network.VoteInProgress != 1 && _voteAlpha <= 0) return;
    if (network.VoteCast == 0) {
        // The letters typed into an open chat line are the chat's; their hits are still taken,
        // so they do not vote once it has closed.
        const bool yes = BindedKeyHit("voteyes") != 0;
        // "voteno" is not polled in a call where "voteyes" was hit, so one call casts at most one
        // vote.
        const bool no = !yes && BindedKeyHit("voteno") != 0;
        const bool typing = _chatWindowInvisible == 0;
        if (yes && !typing)
            network.VoteYes(nullptr);
        else if (no && !typing)
            network.VoteNo(nullptr);
    }
    // Moves by a fixed step per call and is clamped between 0 and 1, so a vote that starts during
    // the fade-out rises from the alpha reached.
    _voteAlpha = network.VoteInProgress == 1 ? std::min(1.0f, _voteAlpha + VOTE_ALPHA_INC)
                                             : std::max(0.0f, _voteAlpha - VOTE_ALPHA_INC);

    std::string participantName;
    // For type 3 the argument is the number of a participant. If nobody has it, the name stays
    // empty.
    if (network.VoteType == 3)
        if (const auto target = TNetworkClient::FindByID(TextToInt(network.VoteArgument))) participantName = target->_username;
    std::string text = VoteSubject(network.VoteType, network.VoteArgument, participantName);
    const Ref<TBitmapFont>& font = TConsole::_font;
    // 165 is the panel's width of 195 less 15 on each side, the same space in which the lines are
    // centred below.
    if (font) text = WordWrap(text, 165, *font);
    // Added after the wrapping, so these two lines are not wrapped. The keys are looked up on each
    // call, so a changed binding shows at once.
    text += "\n\nPress " + IdentFromKey(KeyFromAction("voteyes")) + " to vote yes\nPress " +
            IdentFromKey(KeyFromAction("voteno")) + " to vote no";

    const int gameWidth = GraphicsWidth(), gameHeight = GraphicsHeight();
    // The panel is laid out in the window's own pixels; the game's size is put back at the end.
    EmulateResolution(WindowWidth, WindowHeight, 0);
    TGraphicsDevice& graphics = CurrentGraphics();
    const float screenWidth = static_cast<float>(WindowWidth > 0 ? WindowWidth : gameWidth);
    const float screenHeight = static_cast<float>(WindowHeight > 0 ? WindowHeight : gameHeight);
    const float x = screenWidth - VOTE_PANEL_RIGHT, y = VOTE_PANEL_TOP;
    // A share of the screen plus what the text needs beyond one line: a screen 740 high gives 200,
    // and text 96 high with lines of 16 adds 80, making 280.
    const float height = screenHeight / 3.7f + static_cast<float>(FontHeight(font, text) - FontHeight(font, " "));
    graphics.SetColor(255, 255, 255);
    graphics.SetAlpha(0.8f * _voteAlpha);
    Panel(HudMedia().ScorePanelFull, x, y, VOTE_PANEL_WIDTH, height);
    graphics.SetAlpha(_voteAlpha);
    float lineY = y + 25;
    std::size_t start = 0;
    for (;;) {
        // On the last line end is npos, and substr then cuts the huge count to what is left. The
        // loop ends after that line is drawn, before start is moved.
        const std::size_t end = text.find('\n', start);
        const std::string line = "[o]" + text.substr(start, end - start) + "[/o]";
        FontDraw(font, line, x + 15 + (VOTE_PANEL_WIDTH - 30 - static_cast<float>(FontWidth(font, line))) / 2, lineY);
        lineY += 16;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    const auto pips = VotePips(network.VoteYesCount, network.VoteNoCount, static_cast<int>(network.ClientList.Count()));
    if (const auto& tickBox = HudMedia().TickBox) {
        const float rowWidth = 15.0f * static_cast<float>(pips.size());
        // The pips are 15 apart and centred as a row: four take 60, so the first is drawn at x +
        // 97.5 - 30.
        float pipX = x + VOTE_PANEL_WIDTH / 2 - rowWidth / 2;
        const float pipY = y + height - 15 - static_cast<float>(tickBox->Height);
        for (const int frame : pips) {
            tickBox->Draw(pipX, pipY, frame);
            pipX += 15;
        }
    }
    graphics.SetAlpha(1);
    EmulateResolution(gameWidth, gameHeight, 0);
}

// Begins fully covered, since RenderCutscene draws black at 1 - _cutsceneAlpha, and holds back the
// overlays until the state reaches 4.
void TGameState::StartCutscene()
{
    _inCutscene = 1;
    _cutsceneAlpha = 0;
    _cutsceneState = 3;
    DontRenderOverlays = 1;
}

// Begins with the picture uncovered, the opposite end of the same alpha.
void TGameState::EndCutscene()
{
    _cutsceneAlpha = 1.0f;
    _cutsceneState = 2;
}

void TGameState::RenderCutscene()
{
    // State 0 is the rest state: the flag is dropped and nothing is drawn.
    if (_cutsceneState == 0) {
        _inCutscene = 0;
        return;
    }
    const bool bars = StepCutscene(_cutsceneState, _cutsceneAlpha, _inCutscene);
    // Tested after the step, so the overlays are released in the very call that reaches state 4.
    if (_cutsceneState == 4) DontRenderOverlays = 0;
    TGraphicsDevice& graphics = CurrentGraphics();
    const float width = static_cast<float>(GraphicsWidth()), height = static_cast<float>(GraphicsHeight());
    graphics.SetColor(0, 0, 0);
    if (bars) {
        graphics.SetAlpha(1);
        graphics.DrawRect(0, 0, width, 35);
        graphics.DrawRect(0, height - 35, width, 35);
    }
    // Black over the whole screen, the bars included: an alpha of 0.25 covers it at 0.75.
    graphics.SetAlpha(1 - _cutsceneAlpha);
    graphics.DrawRect(0, 0, width, height);
    graphics.SetColor(255, 255, 255);
    graphics.SetAlpha(1);
}

// Runs by _finishingMapFadeDir: 0 waits, 1 turns the screen black and 2 lowers the alpha again.
// The stages share one timer, so whoever changes the stage must restart it too.
void TGameState::RenderMapFadeOutHUD()
{
    if (_finishingMapFadeOut != 1) return;
    const int64_t elapsed = MilliSecs() - _finishingMapFadeTimer;
    // The fade takes one second whatever FINISH_MAP_FADE_INTERVAL is; the clamp holds it at its
    // end while the stage lasts longer.
    const float part = std::clamp(static_cast<float>(elapsed) / 1000.0f, 0.0f, 1.0f);
    if (_finishingMapFadeDir == 0) {
        if (elapsed > FINISH_MAP_FADE_INTERVAL) {
            _finishingMapFadeDir = 1;
            // Restarted so that the darkening begins at 0 and does not count the time already
            // waited.
            _finishingMapFadeTimer = MilliSecs();
        }
        return;
    }
    if (_finishingMapFadeDir == 2) {
        // This stage draws nothing here; it keeps the alpha up to date, then ends the fade and
        // clears _doNotUpdate.
        _finishingMapFadeAlpha = 1 - part;
        if (elapsed > FINISH_MAP_FADE_INTERVAL) {
            _finishingMapFadeOut = 0;
            _doNotUpdate = 0;
        }
        return;
    }
    _finishingMapFadeAlpha = part;
    TGraphicsDevice& graphics = CurrentGraphics();
    graphics.SetColor(0, 0, 0);
    graphics.SetAlpha(_finishingMapFadeAlpha);
    graphics.DrawRect(0, 0, static_cast<float>(GraphicsWidth()), static_cast<float>(GraphicsHeight()));
    graphics.SetColor(255, 255, 255);
    graphics.SetAlpha(1);
    // Counted from the start of the darkening, and only for a map without a next one. With a next
    // map, the screen stays black here until the stage is changed from outside.
    if (elapsed > 2 * FINISH_MAP_FADE_INTERVAL && _map && _map->NextMapPath.empty()) {
        Log("Returning to menu due to no next map...");
        // The map and the connection are closed before the menu is activated, so neither is still
        // in use when it takes over.
        DisposeMap();
        CurrentNetwork().Close();
        auto menu = std::make_shared<TMainMenuState>();
        menu->Activate();
        menu->BeginCredits();
    }
}

void TGameState::RenderRankUp()
{
    const int64_t t = MilliSecs() - _rankUpTimer;
    const float alpha = RankUpAlpha(t);
    const Ref<TBitmapFont>& font = TConsole::_font;
    // A timer of 0 means there is no rank-up to show; the elapsed time is then meaningless, so the
    // timer is tested as well as the alpha.
    if (_rankUpTimer == 0 || alpha <= 0 || !font) return;
    const auto& local = CurrentNetwork().LocalClient;
    const int32_t rank = local && local->_profile ? local->_profile->ParticipantRank() : 0;
    const std::string a = "[o]Rank " + std::to_string(rank) + "[/o]", b = "[o]" + _rankUpPerkText + "[/o]";
    constexpr float pad = 5;
    const float heightA = static_cast<float>(FontHeight(font, a)), heightB = static_cast<float>(FontHeight(font, b));
    // Two text lines with padding above, between and below: 16 + 16 + 15 = 47.
    const float full = heightA + heightB + 3 * pad;
    const float width = static_cast<float>(std::max(FontWidth(font, a), FontWidth(font, b))) + 2 * pad;
    // The height drawn grows with RankUpOpen, while the text is placed by the full height. The
    // text therefore stands still, and the opening band uncovers it.
    const float h = std::ceil(full * RankUpOpen(t));
    const float x = static_cast<float>(GraphicsWidth()) / 2 - width / 2;
    // The band's middle is two and a half text lines above the screen's: at a height of 480 with
    // lines of 16 it is at 200.
    const float middle = static_cast<float>(GraphicsHeight()) / 2 - 2.5f * heightA;
    const float y = middle - h / 2;
    TGraphicsDevice& graphics = CurrentGraphics();
    graphics.SetAlpha(alpha);
    // A yellow bar with a black outline on the band's upper and lower edge. They follow the
    // current height, so they move apart as the band opens.
    for (const float barY : {y - 2, y + h - 2}) {
        graphics.SetColor(255, 216, 0);
        graphics.DrawRect(x - 1, barY, width + 2, 4);
        graphics.SetColor(0, 0, 0);
        DrawHollowRect(static_cast<int>(x - 1), static_cast<int>(barY), static_cast<int>(width + 2), 4);
    }
    // Cuts the text off at the band's current height.
    SetViewport(static_cast<int>(x), static_cast<int>(y + 2), static_cast<int>(width), static_cast<int>(h - 1));
    graphics.SetColor(255, 255, 255);
    FontDraw(font, a, x + (width - static_cast<float>(FontWidth(font, a))) / 2, middle - full / 2 + pad);
    FontDraw(font, b, x + (width - static_cast<float>(FontWidth(font, b))) / 2, middle - full / 2 + pad + heightA + pad);
    SetViewport(0, 0, GraphicsWidth(), GraphicsHeight());
    graphics.SetAlpha(1);
}

void TGameState::RenderAchievement()
{
    if (!_achievement) return;
    const int gameWidth = GraphicsWidth(), gameHeight = GraphicsHeight();
    const auto& config = GameEngine ? GameEngine->_configFile : nullptr;
    // The card is placed in the configured screen size, or in the game's size when there is no
    // configuration.
    const int width = config ? config->Graphics_Width : gameWidth, height = config ? config->Graphics_Height : gameHeight;
    EmulateResolution(width, height, 0);
    CurrentGraphics().SetAlpha(_achievementAlpha);
    // The card rises from the lower edge as the offset grows, and stops once its whole height is
    // on the screen.
    _achievement->RenderCard(static_cast<float>(width) / 2 - ACHIEVEMENT_CARD_WIDTH / 2,
                             static_cast<float>(height) - std::min(ACHIEVEMENT_CARD_HEIGHT, _achievementOffset),
                             ACHIEVEMENT_CARD_WIDTH, ACHIEVEMENT_CARD_HEIGHT, 1);
    CurrentGraphics().SetAlpha(1);
    EmulateResolution(gameWidth, gameHeight, 0);
    // Advanced after drawing, so the card's first frame uses the offset it was given.
    _achievementOffset += ACHIEVEMENT_OFFSET_SPEED;
    if (_achievementOffset >= ACHIEVEMENT_FADE_FROM) {
        _achievementAlpha -= ACHIEVEMENT_FADE_SPEED;
        // Dropping the achievement ends the display. The offset and alpha keep their last values,
        // so whoever shows the next one has to set them.
        if (_achievementAlpha <= 0) _achievement.reset();
    }
}

void TGameState::RenderMenuHUD()
{
    const auto& darkness = HudServices().MenuDarkness;
    // Kept in a member because RenderChatMessages fades the chat by it. It is 0 when no callback
    // is set.
    _menuDarkness = darkness ? darkness() : 0.0f;
    TGraphicsDevice& graphics = CurrentGraphics();
    const float width = static_cast<float>(GraphicsWidth()), height = static_cast<float>(GraphicsHeight());
    if (_menuDarkness > 0) {
        graphics.SetColor(255, 255, 255);
        graphics.SetAlpha(_menuDarkness);
        if (const auto& background = HudMedia().SubMenuBackground) background->DrawRect(0, 0, width, height, 0);
        graphics.SetColor(0, 0, 0);
        graphics.DrawRect(0, 0, width, 24);
        graphics.DrawRect(0, height - 24, width, 24);
        graphics.SetColor(255, 255, 255);
        graphics.SetAlpha(1);
    }
    // Called whether or not the screen is darkened.
    CallService(HudServices().RenderMenus);
    // Sets the game's resolution again after the menus, so that later drawing is in game pixels
    // whatever they left behind.
    if (GameEngine && GameEngine->_configFile)
        EmulateResolution(GameEngine->_configFile->Graphics_GameWidth, GameEngine->_configFile->Graphics_GameHeight, 0);
}
