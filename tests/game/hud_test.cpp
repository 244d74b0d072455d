// The HUD's rules (score text and run-up, banners, cut-scene steps, the rank-up band, the
// connection warning, the vote panel, compass pips) and the participants' panels as drawn.
#include "engine/core/engine_services.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/states/main_menu_state.h"
#include "game/game_hud_media.h"
#include "game/hud_layout.h"
#include "game/hud_panels.h"
#include "game/hud_services.h"
#include "game/hud_wiring.h"
#include "game_test_support.h"
#include "platform/graphics/null_graphics.h"

#include <cmath>

namespace {

// Short scores are padded with zeros on the left. A score too long for nine digits loses its
// leading ones, so 1234567890 shows as 234567890.
TEST(HudRules, ScoreTextKeepsNineDigits)
{
    EXPECT_EQ(ScoreText(7), "000000007");
    EXPECT_EQ(ScoreText(0), "000000000");
    EXPECT_EQ(ScoreText(123456789), "123456789");
    EXPECT_EQ(ScoreText(1234567890), "234567890");
}

TEST(HudRules, ShownScoreRunsUpByHundredsThenTens)
{
    // The step depends on what is still to be added. Eight steps of 100 bring 1800 down to 1000,
    // and from there the steps are 10, so the tenth tick shows 820.
    int32_t score = 0, toAdd = 1800;
    std::vector<int32_t> shown;
    for (int tick = 0; tick < 10; ++tick) {
        StepShownScore(score, toAdd);
        shown.push_back(score);
    }
    EXPECT_EQ(shown, (std::vector<int32_t>{100, 200, 300, 400, 500, 600, 700, 800, 810, 820}));
    // What is shown and what is still to come always add up to the full amount, so no points are
    // lost on the way.
    EXPECT_EQ(score + toAdd, 1800);

    score = 5;
    toAdd = -500;
    StepShownScore(score, toAdd);
    EXPECT_EQ(score, 0) << "the shown score never goes below 0";
    score = 100;
    // A remainder smaller than a step of ten is added whole, so the run-up ends exactly on the
    // score.
    toAdd = 3;
    StepShownScore(score, toAdd);
    EXPECT_EQ(score, 103);
    EXPECT_EQ(toAdd, 0);
}

TEST(HudRules, AmmunitionTextByWeapon)
{
    struct TAmmunitionCase {
        const char* what;
        int32_t ammo, reloadCounter, reloadInterval;
        bool unlimited, reloading;
        std::string text;
    };
    // With a magazine, the first number is the interval minus the shots since the last reload, and
    // the second is the rest of the ammunition: 33 rounds with 3 of 6 fired give 3 and 33 - 3 =
    // 30. An interval of 0 means no magazine, and the whole stock comes first. Unlimited
    // ammunition leaves the second number out, and reloading replaces the text altogether.
    const std::vector<TAmmunitionCase> cases = {
        {"no magazine, full", 48, 0, 0, false, false, "48/0"},
        {"no magazine, part fired", 45, 3, 0, false, false, "45/0"},
        {"no magazine, unlimited, after many shots", 48, 200, 0, true, false, "48/"},
        {"magazine full", 36, 0, 6, false, false, "6/30"},
        {"magazine part used", 33, 3, 6, false, false, "3/30"},
        {"the last rounds, less than a magazine", 4, 2, 6, false, false, "4/0"},
        {"unlimited with a magazine", 15, 5, 15, true, false, "10/"},
        {"reloading a magazine", 30, 6, 6, false, true, "[o]...[/o]"},
        {"reloading, unlimited", 15, 15, 15, true, true, "[o]...[/o]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(AmmunitionText(c.ammo, c.reloadCounter, c.reloadInterval, c.unlimited, c.reloading), c.text);
    }
}

TEST(HudRules, ExactlyOneBannerShows)
{
    struct BannerCase {
        const char* what;
        TBannerFacts facts;
        bool dim;
        std::vector<std::string> lines;
    };
    // The base facts of a living player. A default TBannerFacts is the opposite end: no player,
    // nobody alive and no restart due, which gives the "waiting for server" banner.
    TBannerFacts alive;
    alive.LocalHasPlayer = true;
    alive.AliveCount = 1;
    // Takes the facts by value and returns the changed copy, so a row differs from its base in one
    // fact and leaves the base as it was for the next rows.
    auto with = [](TBannerFacts facts, auto change) {
        change(facts);
        return facts;
    };
    // The rows cover the order of choice. A player's own death screen and a living player suppress
    // the banner, the first moments without a player only dim the screen, and the other cases dim
    // it and show two lines. The restart time is cut to whole seconds, so 4999 ms reads as 4.
    const std::vector<BannerCase> cases = {
        {"playing", alive, false, {}},
        {"own death screen", with(TBannerFacts{}, [](auto& f) { f.ManualDeathScreen = true; }), false, {}},
        {"first moments without a player", with(TBannerFacts{}, [](auto& f) { f.FirstLoadMoments = true; }), true, {}},
        {"first moments with a player", with(alive, [](auto& f) { f.FirstLoadMoments = true; }), false, {}},
        {"waiting", with(TBannerFacts{}, [](auto& f) { f.WithinSpawnDelay = true; }), true,
         {"[o]Waiting For Players[/o]", "[o]Starting soon ...[/o]"}},
        {"checkpoint", with(TBannerFacts{}, [](auto& f) { f.AffordableCheckpoint = true; }), true,
         {"[o]You Are Dead[/o]", "[o]Respawning at checkpoint ...[/o]"}},
        {"team dead, restart ahead", with(TBannerFacts{}, [](auto& f) { f.RestartMsLeft = 4999; }), true,
         {"[o]Your Team Is Dead[/o]", "[o]Restarting in 4 seconds[/o]"}},
        {"team dead, no restart", TBannerFacts{}, true, {"[o]Your Team Is Dead[/o]", "[o]Waiting for server ...[/o]"}},
        {"dead while others live", with(TBannerFacts{}, [](auto& f) { f.AliveCount = 2; }), true,
         {"[o]You Are Dead[/o]", "[o]Fire to change view[/o]"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TBanner banner = ChooseBanner(c.facts);
        EXPECT_EQ(banner.Dim, c.dim);
        EXPECT_EQ(banner.Lines, c.lines);
    }
}

TEST(HudRules, ACutsceneEndedInItsFirstTickFadesOutThenBackIn)
{
    // The three values are the caller's, and StepCutscene changes them in place: 2 is the fade to
    // black, 4 the fade back in. Its return value tells whether the bars are drawn in that frame.
    int32_t state = 3, inCutscene = 1;
    float alpha = 0;
    // EndCutscene in the same tick.
    state = 2;
    alpha = 1;
    int frames = 0, barFrames = 0;
    // The limit of 500 frames ends the loop if the state never moves on.
    while (state == 2 && frames < 500) {
        barFrames += StepCutscene(state, alpha, inCutscene);
        ++frames;
    }
    EXPECT_NEAR(frames, 100, 1);
    // The step that switches to state 4 no longer draws the bars, hence one bar frame fewer than
    // frames.
    EXPECT_EQ(barFrames, frames - 1) << "the bars stay while the screen fades to black";
    EXPECT_EQ(state, 4);
    frames = 0;
    while (state == 4 && frames < 500) {
        EXPECT_FALSE(StepCutscene(state, alpha, inCutscene));
        ++frames;
    }
    EXPECT_NEAR(frames, 100, 1);
    // The cut-scene flag outlasts the second fade and is cleared by the step after it, so code
    // that checks the flag still sees a cut-scene while the picture comes back.
    EXPECT_EQ(inCutscene, 1);
    StepCutscene(state, alpha, inCutscene);
    EXPECT_EQ(inCutscene, 0);
}

TEST(HudRules, RankUpBandOpensThenFades)
{
    // Time in milliseconds, how far the band is open, and its opacity. It opens evenly over 250
    // ms, so 125 gives 0.5, stands until 1500, then fades over 500 ms, so 1750 gives 0.5 again.
    const std::vector<std::tuple<int64_t, float, float>> cases = {
        {0, 0.0f, 1.0f}, {125, 0.5f, 1.0f}, {250, 1.0f, 1.0f}, {1500, 1.0f, 1.0f}, {1750, 1.0f, 0.5f}, {2000, 1.0f, 0.0f}};
    for (const auto& [t, open, alpha] : cases) {
        SCOPED_TRACE(t);
        EXPECT_FLOAT_EQ(RankUpOpen(t), open);
        EXPECT_FLOAT_EQ(RankUpAlpha(t), alpha);
    }
}

TEST(HudRules, ConnectionWarningCountsFromTenSeconds)
{
    // The silence must be longer than 10000 ms before a warning shows, and the seconds count from
    // there: 25500 - 10000 leaves 15.5 s, shown as 15. The connection counts as lost only above
    // 70000 ms.
    EXPECT_EQ(ConnectionWarning(9999), "");
    EXPECT_EQ(ConnectionWarning(10000), "");
    EXPECT_EQ(ConnectionWarning(10001), "[s]Connection error 0s[/s]");
    EXPECT_EQ(ConnectionWarning(25500), "[s]Connection error 15s[/s]");
    EXPECT_FALSE(ConnectionLost(70000));
    EXPECT_TRUE(ConnectionLost(70001));
}

TEST(HudRules, VoteSubjectsAndPips)
{
    // The first argument picks the kind of vote: 3 kicks a player, 2 changes the map, 1 restarts
    // it. A kick shows the name, or <unknown> when it is empty, never the id. A map loses its
    // folder and extension, and a bare map name passes unchanged.
    EXPECT_EQ(VoteSubject(3, "1", "Bob"), "[c=144,144,238]Kick Player[/c]: Bob");
    EXPECT_EQ(VoteSubject(3, "1", ""), "[c=144,144,238]Kick Player[/c]: <unknown>");
    EXPECT_EQ(VoteSubject(2, "pak::Bin\\Maps\\yard.map", ""), "[c=144,144,238]Change Map[/c]: yard");
    EXPECT_EQ(VoteSubject(2, "yard", ""), "[c=144,144,238]Change Map[/c]: yard");
    EXPECT_EQ(VoteSubject(1, "", ""), "[c=144,144,238]Restart Current Map[/c]");
    // One pip for each of the 4 voters: the first count gives 2s, the second gives 1s, and 0 fills
    // up the rest.
    EXPECT_EQ(VotePips(2, 1, 4), (std::vector<int>{2, 2, 1, 0}));
    EXPECT_EQ(VotePips(1, 0, 1), (std::vector<int>{2}));
}

TEST(HudRules, CompassPipsStandNinetyFivePixelsOut)
{
    // A target 99 units away gets no pip; from 100 on it does. The pip stands 95 pixels from the
    // screen centre, here 160, 120, whatever the distance: the target 400 units up is drawn as far
    // out as the one at 100. Angle 0 points up and grows clockwise, so right is 90 and down is
    // 180.
    EXPECT_FALSE(CompassPip(0, 0, 99, 0, 320, 240));
    const auto right = CompassPip(0, 0, 100, 0, 320, 240);
    ASSERT_TRUE(right);
    EXPECT_FLOAT_EQ(right->X, 160 + 95);
    EXPECT_NEAR(right->Y, 120, 1e-3);
    EXPECT_FLOAT_EQ(right->Angle, 90);
    const auto up = CompassPip(50, 500, 50, 100, 320, 240);
    ASSERT_TRUE(up);
    EXPECT_NEAR(up->X, 160, 1e-3);
    EXPECT_FLOAT_EQ(up->Y, 120 - 95);
    EXPECT_FLOAT_EQ(up->Angle, 0);
    const auto down = CompassPip(0, 0, 0, 300, 320, 240);
    ASSERT_TRUE(down);
    EXPECT_FLOAT_EQ(down->Angle, 180);
}

// A picture of the size with that many frames, drawable on the recording device.
Ref<TImage> TestImage(int width, int height, int frames = 1)
{
    auto image = std::make_shared<TImage>();
    image->_image = TPlatformImage::Create(width, height, frames, 0);
    image->Width = width;
    image->Height = height;
    image->FrameCount = frames;
    // Done last, when the picture and the frame count it belongs to are both set.
    image->SyncAnimationList();
    return image;
}

// Fixture for what the panels draw. A 320 by 240 recording device keeps each draw call with its
// position, size, colour and image, and the HUD media are small blank pictures of known size. The
// tests draw through state_ and then pick out the calls with ImagesOf and Fills. Device, driver
// name, media and services are global, so TearDown restores or resets them.
class PanelTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        savedDriver_ = GraphicsDriverName;
        GraphicsDriverName = "opengl";
        device_ = std::make_shared<TRecordingGraphics>(320, 240);
        previousGraphics_ = CurrentGraphicsDevice();
        SetCurrentGraphics(device_);
        EmulateResolution(320, 240, 0);
        savedMedia_ = HudMedia();
        THudMedia& media = HudMedia();
        // Set by hand because the pictures below are made here instead of being read from the
        // content.
        media.Loaded = true;
        media.PlayerIcons = TestImage(25, 25, 5);
        media.PlayerIconsLarge = TestImage(48, 48, 5);
        media.HudIcons = TestImage(9, 9, 2);
        media.HealthBar = TestImage(4, 9, 3);
        media.DeadText = TestImage(40, 10);
        media.EmptyWeaponIcon = TestImage(9, 9);
    }
    void TearDown() override
    {
        HudMedia() = savedMedia_;
        // The tests install PlayerPanel functions that capture their local variables by reference.
        // They must not stay behind once the test body has ended.
        HudServices() = THudServices();
        SetCurrentGraphics(previousGraphics_);
        GraphicsDriverName = savedDriver_;
        GameTest::TearDown();
    }

    std::vector<TDrawCall> ImagesOf(const Ref<TImage>& image) const
    {
        std::vector<TDrawCall> calls;
        // Compares the platform picture by address, so two icons can be told apart only if each
        // has its own TestImage, even at equal size. The calls keep their drawing order, which
        // lets tests read [0] and [1] as first and second.
        for (const auto& call : device_->Calls)
            if (call.Kind != TDrawKind::Rect && call.Image == image->_image.get()) calls.push_back(call);
        return calls;
    }
    // The filled parts of the bars: the full-opacity rectangles 3 pixels high.
    std::vector<TDrawCall> Fills() const
    {
        std::vector<TDrawCall> fills;
        // Black rectangles are left out. A fill of width 0 is still a draw call, so an empty bar
        // gives {0} while a bar that is not drawn gives an empty list.
        for (const auto& call : device_->Calls)
            if (call.Kind == TDrawKind::Rect && call.Height == 3 && call.State.Alpha == 1 &&
                !(call.State.Red == 0 && call.State.Green == 0 && call.State.Blue == 0))
                fills.push_back(call);
        return fills;
    }

    std::shared_ptr<TRecordingGraphics> device_;
    std::shared_ptr<TGraphicsDevice> previousGraphics_;
    std::string savedDriver_;
    THudMedia savedMedia_;
};

TEST_F(PanelTest, TheMainMenuLaysTheInGameMenuBackgroundOverItsOwn)
{
    auto menu = std::make_shared<TMainMenuState>();
    TMainMenuState::MainMenuBackgroundImage = TestImage(32, 24);
    HudMedia().SubMenuBackground = TestImage(64, 48);
    // Hooks the HUD's background into the engine's menu services. The hook is global and is taken
    // out again right after the one draw.
    WireMenuBackground();
    device_->Calls.clear();
    menu->RenderBackground();
    EngineServices().Menus.RenderSubMenuBackground = nullptr;

    const auto own = ImagesOf(TMainMenuState::MainMenuBackgroundImage);
    const auto sub = ImagesOf(HudMedia().SubMenuBackground);
    TMainMenuState::MainMenuBackgroundImage = nullptr;
    ASSERT_EQ(own.size(), 1u);
    ASSERT_EQ(sub.size(), 1u);
    for (const TDrawCall& call : {own[0], sub[0]}) {
        EXPECT_EQ(call.Kind, TDrawKind::ImageRect);
        EXPECT_EQ(std::vector<float>({call.X, call.Y, call.Width, call.Height}), std::vector<float>({0, 0, 320, 240}))
            << "stretched over the screen";
    }
    EXPECT_EQ(sub[0].State.Alpha, 1);
    EXPECT_EQ(std::vector<int>({sub[0].State.Red, sub[0].State.Green, sub[0].State.Blue}), std::vector<int>({255, 255, 255}));
    // Position of the first call with the same picture and kind, or the number of calls if there
    // is none. Lower means drawn earlier and so lying underneath.
    const auto order = [&](const TDrawCall& drawn) {
        for (std::size_t i = 0; i < device_->Calls.size(); ++i)
            if (device_->Calls[i].Image == drawn.Image && device_->Calls[i].Kind == drawn.Kind) return i;
        return device_->Calls.size();
    };
    // The shades are plain rectangles, so the first Rect call marks where they begin.
    std::size_t firstShade = 0;
    while (firstShade < device_->Calls.size() && device_->Calls[firstShade].Kind != TDrawKind::Rect) ++firstShade;
    EXPECT_LT(order(own[0]), order(sub[0])) << "over the main background";
    EXPECT_LT(order(sub[0]), firstShade) << "under the shades at the top and bottom";
}

TEST_F(PanelTest, ThreeParticipantsPanelsStandWhereTheLayoutPutsThem)
{
    // The local participant is the middle one on purpose. It is left out of the row at the left,
    // and participant 2 moves up to the second place at 74 instead of leaving a gap.
    auto zero = Participant(0), one = Participant(1), two = Participant(2);
    BeLocal(one);
    GiveAvatar(zero);
    GiveAvatar(one);
    GiveAvatar(two);
    state_->RenderPlayersHUD();
    const auto small = ImagesOf(HudMedia().PlayerIcons);
    ASSERT_EQ(small.size(), 2u);
    EXPECT_FLOAT_EQ(small[0].X, 2);
    EXPECT_FLOAT_EQ(small[1].X, 74);
    EXPECT_FLOAT_EQ(small[0].Y, 240 - 25 - 3);
    const auto large = ImagesOf(HudMedia().PlayerIconsLarge);
    ASSERT_EQ(large.size(), 1u);
    // The local panel starts at 213, the same left edge the later tests pass to DrawClientInfo.
    EXPECT_FLOAT_EQ(large[0].X, 320 - 107);
    EXPECT_EQ(large[0].Frame, 1);
}

TEST_F(PanelTest, BarsByCase)
{
    struct PanelCase {
        const char* what;
        bool local, alive, remoteStats;
        THudPlayerPanel values;
        std::vector<float> fillWidths;  // health first, then armour
        bool deadOverlay;
    };
    // The default values fill the bar completely. The variants change only what they name, so
    // health 50 is half of the default maximum.
    THudPlayerPanel full;
    THudPlayerPanel armoured;
    armoured.Health = 50;
    armoured.Armour = 25;
    THudPlayerPanel overfull;
    overfull.Health = 150;
    THudPlayerPanel noMaximum;
    noMaximum.MaxHealth = 0;
    // A remote panel is 65 wide: bar width 65 - (18 + 2) - 10 = 35, fill 35 - 8 = 27.
    const std::vector<PanelCase> cases = {
        {"alive, full health", false, true, true, full, {27}, false},
        {"armour adds a bar", false, true, true, armoured, {13.5f, 6.75f}, false},
        {"health above the maximum", false, true, true, overfull, {40.5f}, false},
        {"maximum health 0", false, true, true, noMaximum, {0}, false},
        {"dead", false, false, true, full, {0}, true},
        {"remote stats hidden", false, true, false, full, {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        device_->Calls.clear();
        auto participant = Participant(0);
        if (c.alive) GiveAvatar(participant);
        HudServices().PlayerPanel = [&](const TEntity&) { return std::optional<THudPlayerPanel>(c.values); };
        state_->_showRemotePlayerStatsHUD = c.remoteStats ? 1 : 0;
        state_->DrawClientInfo(2, 65, participant);
        std::vector<float> widths;
        for (const auto& fill : Fills()) widths.push_back(fill.Width);
        EXPECT_EQ(widths, c.fillWidths);
        EXPECT_EQ(ImagesOf(HudMedia().DeadText).size(), c.deadOverlay ? 1u : 0u);
        const auto icon = ImagesOf(HudMedia().PlayerIcons);
        ASSERT_EQ(icon.size(), 1u);
        // The icon of a dead player is drawn darkened, with red at 64 instead of 255.
        EXPECT_EQ(icon[0].State.Red, c.alive ? 255 : 64);
        // Participant(0) is made anew for each case, so the client, its entities and the player
        // list are cleared first; otherwise the earlier case's player would still be there.
        CurrentNetwork().ClientList.Remove(participant.get());
        for (const auto& entity : EntityList.ToVector()) entity->Dispose();
        PlayerList.Clear();
    }
}

TEST_F(PanelTest, ArmourLiftsTheWeaponRow)
{
    auto local = Participant(0);
    BeLocal(local);
    GiveAvatar(local);
    THudPlayerPanel values;
    // The function reads values at each call, so the armour set further down shows in the second
    // draw without installing it again.
    HudServices().PlayerPanel = [&](const TEntity&) { return std::optional<THudPlayerPanel>(values); };
    state_->DrawClientInfo(213, 105, local);
    const auto plain = ImagesOf(HudMedia().EmptyWeaponIcon);
    ASSERT_EQ(plain.size(), 6u);
    device_->Calls.clear();
    values.Armour = 10;
    state_->DrawClientInfo(213, 105, local);
    const auto lifted = ImagesOf(HudMedia().EmptyWeaponIcon);
    ASSERT_EQ(lifted.size(), 6u);
    // The armour bar takes its room below the weapons, so the row moves up by 10 pixels. Y grows
    // downwards, hence plain minus lifted. The slots stand 11 apart: a 9 pixel icon and a gap of
    // 2.
    EXPECT_FLOAT_EQ(plain[0].Y - lifted[0].Y, 10);
    EXPECT_FLOAT_EQ(lifted[1].X - lifted[0].X, 11);
}

TEST_F(PanelTest, AmmunitionOfTheActiveSlot)
{
    HudMedia().InfiniteSymbol = TestImage(7, 5);
    // Each role gets a picture of its own, since the drawn calls are told apart by picture.
    const auto ammoIcon = TestImage(5, 5), modifierIcon = TestImage(6, 6), hudIcon = TestImage(9, 9),
               outline = TestImage(9, 9);
    auto local = Participant(0);
    BeLocal(local);
    GiveAvatar(local);
    struct AmmoCase {
        const char* what;
        bool unlimited, reloading, weaponHasAmmoIcon, modifier;
        bool symbol;
        const Ref<TImage>* icon;  // the ammunition icon drawn, or null
    };
    // The symbol needs unlimited ammunition, no reload in progress and a weapon with an ammunition
    // icon, so the melee row stays without it although it is unlimited. A modifier's icon replaces
    // the weapon's own and is not drawn next to it.
    const std::vector<AmmoCase> cases = {
        {"plain", false, false, true, false, false, &ammoIcon},
        {"unlimited shows the symbol", true, false, true, false, true, &ammoIcon},
        {"reloading hides the symbol", true, true, true, false, false, &ammoIcon},
        {"a melee weapon shows no text", true, false, false, false, false, nullptr},
        {"the modifier's icon wins", false, false, true, true, false, &modifierIcon},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        THudPlayerPanel values;
        values.ActiveSlot = 1;
        values.Reloading = c.reloading;
        THudWeaponSlot& slot = values.Slots[1];
        slot.Present = true;
        slot.HudIcon = hudIcon;
        slot.HudIconOutline = outline;
        slot.UnlimitedAmmo = c.unlimited;
        slot.AmmoIcon = c.weaponHasAmmoIcon ? ammoIcon : nullptr;
        slot.ModifierAmmoIcon = c.modifier ? modifierIcon : nullptr;
        HudServices().PlayerPanel = [&](const TEntity&) { return std::optional<THudPlayerPanel>(values); };
        device_->Calls.clear();
        state_->DrawClientInfo(213, 105, local);
        EXPECT_EQ(ImagesOf(HudMedia().InfiniteSymbol).size(), c.symbol ? 1u : 0u);
        const std::size_t drawnAmmo = ImagesOf(ammoIcon).size(), drawnModifier = ImagesOf(modifierIcon).size();
        // Compares addresses: the case points at one of the two icons above, or at nothing, and
        // exactly that one must be drawn.
        EXPECT_EQ(drawnAmmo, c.icon == &ammoIcon ? 1u : 0u);
        EXPECT_EQ(drawnModifier, c.icon == &modifierIcon ? 1u : 0u);
        EXPECT_EQ(ImagesOf(hudIcon).size(), 1u);
        const auto outlined = ImagesOf(outline);
        ASSERT_FALSE(outlined.empty()) << "the active slot is outlined";
        EXPECT_EQ(outlined[0].State.Blue, 53);
        // One of the six slots holds the weapon; the other five show the empty icon.
        EXPECT_EQ(ImagesOf(HudMedia().EmptyWeaponIcon).size(), 5u);
    }
}

// A bubble the score panels would cover goes just below them; one beside them, below them or
// with no panels shown stays.
TEST(HudRules, ABubbleKeepsClearOfTheScorePanels)
{
    // Left, top, right and bottom edge, so the panels end at y 30.
    const THudRect panels{100, -3, 220, 30};
    const struct {
        const char* what;
        THudRect bubble, panels;
        float top;
    } cases[] = {
        {"under them", {120, 10, 200, 50}, panels, 30 + BUBBLE_PANEL_GAP},
        {"reaching in from the left", {40, -20, 101, 5}, panels, 30 + BUBBLE_PANEL_GAP},
        {"beside them", {20, 10, 100, 50}, panels, 10},
        {"just below them", {120, 30, 200, 70}, panels, 30},
        {"no panels", {-20, -20, 20, 20}, {}, -20},
    };
    for (const auto& c : cases) EXPECT_FLOAT_EQ(BubbleTopClearOf(c.bubble, c.panels), c.top) << c.what;
}

}  // namespace
