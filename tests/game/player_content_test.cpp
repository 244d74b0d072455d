// The shipped player content: four avatars whose heads hold every shipped weapon's walking and
// firing poses in all eight directions, the shared pictures, and the kerb of the courtyard that
// an avatar walking south from the start jumps down.
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/image.h"
#include "game/game_hud_media.h"
#include "game/hud_layout.h"
#include "game/objective.h"
#include "game/player_media.h"
#include "platform/graphics/null_graphics.h"
#include "player_test_support.h"
#include "world/camera.h"
#include "world/directions.h"

#include <cmath>
#include <filesystem>

namespace {

// These tests hold the content on disk against what the player code asks of it, then draw with it.
// The first ones look up animations, sounds and muzzle offsets by the names and numbers in the
// weapon definitions, and one walks an avatar over a real map. The later ones install the media,
// put a TRecordingGraphics in the place of the screen and tell from the recorded calls which
// pictures were drawn. The media and the current graphics are shared state: they have to be set
// before a player is rendered, and the drawing tests reset them at their end.
class PlayerContentTest : public PlayerTest {
protected:
    // As a member it is built before SetUp runs and lasts until after TearDown, so paths such as
    // Bin/Audio and names such as pak::Bin can be read throughout a test.
    TShippedContentFolder content_;
};

// Goes through avatars, directions and weapons and asks for each animation by the name put
// together from them, so one missing picture is reported with its avatar, weapon or direction.
TEST_F(PlayerContentTest, EveryAvatarHoldsEveryShippedWeaponInEveryDirection)
{
    LoadWeaponDefinitions();
    // ForEach over an empty list would check nothing and still pass, so the size is settled before
    // the loops.
    ASSERT_GE(WeaponList.Count(), 3u);
    const TPlayerMedia media = ReadPlayerMedia();
    for (int avatar = 0; avatar < TPlayerMedia::AVATAR_COUNT; ++avatar) {
        // An assertion rather than an expectation, because the lines below dereference these
        // pointers.
        ASSERT_TRUE(media.Heads[avatar] && media.Legs[avatar] && media.Gibs[avatar]) << avatar;
        for (const auto& direction : DirectionNames) {
            // The legs' walk does not depend on the weapon, so it is looked up once for a
            // direction and stays outside the weapon loop.
            EXPECT_TRUE(media.Legs[avatar]->FindAnimation("walk_" + direction)) << avatar << direction;
            WeaponList.ForEach([&](const Ref<TWeapon>& weapon) {
                // The scale is a factor of the holder's speed: in PlayerMovementTest a weapon with
                // 0.5 halves it, so 0 would leave no speed at all.
                EXPECT_GT(weapon->Settings_Speed_Scale, 0) << weapon->Settings_Name << " would stop its holder";
                // The setting is joined straight to the direction. Unlike "walk_" above, any
                // separator has to be part of the setting itself.
                EXPECT_TRUE(media.Heads[avatar]->FindAnimation(weapon->Animations_Avatar_Walk + direction))
                    << weapon->Settings_Name << " " << direction;
                EXPECT_TRUE(media.Heads[avatar]->FindAnimation(weapon->Animations_Avatar_Fire + direction))
                    << weapon->Settings_Name << " " << direction;
            });
        }
        for (const char* part : {"head", "meat", "limbs"}) EXPECT_TRUE(media.Gibs[avatar]->FindAnimation(part));
    }
    EXPECT_TRUE(media.Blood && media.Splat && media.Splat->FindAnimation("main"));
    EXPECT_TRUE(media.Flashlight && media.BubbleArrow);
    ASSERT_TRUE(media.BubbleBorders);
    // The pieces are drawn one by one, and the bubble test below counts nine draws of this image.
    EXPECT_EQ(media.BubbleBorders->FrameCount, 9);
    ASSERT_TRUE(media.SpawnBegin);
    // The spawn test below finds the avatar hidden at frame 3 and the effect over at EndFrame, so
    // the end has to lie beyond 3 for both to hold.
    EXPECT_GT(media.SpawnBegin->EndFrame, 3);
    // A missing image counts as 0 frames, which fails the comparison instead of dereferencing
    // null.
    EXPECT_EQ(BuffIconImage() ? BuffIconImage()->FrameCount : 0, 15) << "one per snack";
    // Only the presence of the files is checked, they are not decoded. The path is relative to the
    // working directory.
    for (const char* sound : {"die", "spawn", "hurt_1", "hurt_2", "hurt_3"})
        EXPECT_TRUE(std::filesystem::exists(std::string("Bin/Audio/SFX/Objects/Avatars/") + sound + ".wav"));
}

// Shots, muzzle flashes and the aimbot's sight lines leave from the avatar's position plus the
// weapon's muzzle offset: in every direction that point is in the avatar's picture, by the body
// and ahead of it, where the drawn weapon points, not off in a corner of the frame.
TEST_F(PlayerContentTest, EveryShippedWeaponFiresFromBeforeTheBodyInEveryDirection)
{
    LoadWeaponDefinitions();
    const TPlayerMedia media = ReadPlayerMedia();
    ASSERT_TRUE(media.Heads[0]);
    // Avatar 0's frame is the measure for every weapon; the other avatars' sizes are not looked
    // at.
    const float frameWidth = static_cast<float>(media.Heads[0]->Width), frameHeight = static_cast<float>(media.Heads[0]->Height);
    // A bare player that is never initialised: only the collision box it is constructed with is
    // read.
    TPlayer holder;
    // Where the body stands: the middle of the top of its collision box.
    const float bodyX = static_cast<float>(holder.CollisionBoxX) + static_cast<float>(holder.CollisionBoxWidth) / 2;
    const float bodyY = static_cast<float>(holder.CollisionBoxY);
    WeaponList.ForEach([&](const Ref<TWeapon>& weapon) {
        // The offsets, DirectionAngles and DirectionNames share one index, so an offset list in
        // another order would put the muzzle behind the body and fail.
        for (std::size_t i = 0; i < 8; ++i) {
            const float x = weapon->Settings_Muzzle_Offset_X[i], y = weapon->Settings_Muzzle_Offset_Y[i];
            const float radians = static_cast<float>(DirectionAngles[i]) * 3.14159265f / 180.0f;
            // Projects the way from body to muzzle onto the facing vector (sin, -cos), as y grows
            // downwards. At angle 0, a muzzle 10 pixels above the body gives -(-10) * 1 = 10,
            // which is ahead; one 10 pixels below gives -10.
            const float ahead = (x - bodyX) * std::sin(radians) - (y - bodyY) * std::cos(radians);
            // The frame is half open: x equal to its width is already outside. A muzzle exactly
            // level with the body sideways has ahead 0 and fails too.
            EXPECT_TRUE(x >= 0 && x < frameWidth && y >= 0 && y < frameHeight && std::hypot(x - bodyX, y - bodyY) < 24 && ahead > 0)
                << weapon->Settings_Name << " facing " << DirectionNames[i] << " fires from " << x << "," << y;
        }
    });
}

// Takes the avatar from the map's own start and holds south until the first jump, so both a moved
// start and a changed kerb show up here.
TEST_F(PlayerContentTest, WalkingSouthFromTheCourtyardsStartJumpsItsKerb)
{
    // The host flag is on only while the map loads. The walk itself runs as a client moving its
    // own avatar.
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\courtyard.map");
    CurrentNetwork().SetIsServer(0);
    Ref<TEntity> start;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        // ForEach cannot be left early, so the test for an empty start keeps the first match and
        // passes over later ones.
        if (!start && TypeIdOf(*entity)->Name() == "TPlayerStart") start = entity;
    });
    ASSERT_TRUE(start);
    // The box position is only a placeholder: X, Y and the layer are overwritten from the start
    // right below.
    auto player = OwnAvatarWithBoxAt(0, 0);
    player->X = start->X;
    player->Y = start->Y;
    player->LayerIndex = start->LayerIndex;
    // The remembered position moves along with the avatar, so the first update does not see the
    // way from the placeholder to the start as movement.
    player->_lastFrameX = player->X;
    player->_lastFrameY = player->Y;
    // Separates a start that is itself blocked from a kerb that is not jumped; both would
    // otherwise end with no jump.
    EXPECT_EQ(player->CanMoveTo(player->X, player->Y), 1) << "the start is free";
    player->_moveBotDown = 1;
    int jumps = 0;
    // At most 600 updates of 20 ms, which is 12 seconds of walking. The loop ends at the first
    // jump, so a landing and a second jump are not counted.
    for (int i = 0; i < 600 && jumps == 0; ++i) {
        now_ += 20;
        player->Update();
        jumps += player->_jumping;
    }
    EXPECT_EQ(jumps, 1) << "stopped at y " << player->Y;
}

// Which of the player's pictures the recorded calls drew.
struct TDrawnPictures {
    bool Legs = false, Head = false, SpawnBottom = false, SpawnTop = false, DebugRect = false;
};

// Legs and head are looked for among avatar 0's pictures, so the player under test has to wear
// avatar 0. Pictures are told apart by pointer, so the media must be the same objects the player
// draws from.
TDrawnPictures Drawn(const TRecordingGraphics& graphics, const TPlayerMedia& media)
{
    TDrawnPictures drawn;
    const auto is = [](const TDrawCall& call, const Ref<TImage>& image) {
        // A picture that is missing from the media matches no call and therefore reads as not
        // drawn.
        return image && call.Kind == TDrawKind::Image && call.Image == image->_image.get();
    };
    for (const auto& call : graphics.Calls) {
        drawn.Legs |= is(call, media.Legs[0]);
        drawn.Head |= is(call, media.Heads[0]);
        drawn.SpawnBottom |= is(call, media.SpawnBottom);
        drawn.SpawnTop |= is(call, media.SpawnTop);
        // A rectangle carries no picture to compare, so it is recognised by its size alone.
        drawn.DebugRect |= call.Kind == TDrawKind::Rect && call.Width == 320 && call.Height == 240;
    }
    return drawn;
}

// Renders one player at frame 3, at frame 4 and at the effect's end, then as host. The calls are
// cleared before each further render, or earlier pictures would be counted again.
TEST_F(PlayerContentTest, TheSpawnEffectHidesTheFirstFramesAndAServerDrawsNothing)
{
    SetPlayerMedia(ReadPlayerMedia());
    // Refers to the installed media instead of reading it a second time, since a second reading
    // would have other pointers and Drawn would find nothing.
    const TPlayerMedia& media = LoadPlayerMedia();
    auto graphics = std::make_shared<TRecordingGraphics>(640, 480);
    SetCurrentGraphics(graphics);
    auto player = GiveAvatar(Participant(0));
    player->Initialize();

    player->_spawnFrame = 3;
    player->Render();
    auto drawn = Drawn(*graphics, media);
    EXPECT_TRUE(drawn.SpawnBottom && drawn.SpawnTop);
    EXPECT_FALSE(drawn.Legs || drawn.Head) << "hidden during the first four frames";
    EXPECT_FALSE(drawn.DebugRect);

    graphics->Calls.clear();
    // The first frame at which the avatar shows, with the effect still running around it.
    player->_spawnFrame = 4;
    NetworkConfig().Game_DrawDebug = 1;
    player->Render();
    NetworkConfig().Game_DrawDebug = 0;
    drawn = Drawn(*graphics, media);
    EXPECT_TRUE(drawn.Legs && drawn.Head && drawn.SpawnBottom);
    EXPECT_TRUE(drawn.DebugRect);

    graphics->Calls.clear();
    // EndFrame itself already lies past the effect: the last frame drawn comes before it.
    player->_spawnFrame = media.SpawnBegin->EndFrame;
    player->Render();
    drawn = Drawn(*graphics, media);
    EXPECT_TRUE(drawn.Legs && drawn.Head);
    EXPECT_FALSE(drawn.SpawnBottom || drawn.SpawnTop) << "the effect has ended";

    // Nothing about the player changes after the render that just drew legs and head, so the empty
    // list comes from the host role alone.
    BeHost();
    graphics->Calls.clear();
    player->Render();
    player->RenderHUD();
    player->RenderLighting();
    EXPECT_TRUE(graphics->Calls.empty());
    RenderEntityList.Clear();
    // Done after the last use of media, which refers to what is replaced here.
    SetPlayerMedia(TPlayerMedia());
    SetCurrentGraphics(nullptr);
}

// Renders the whole HUD twice with the same listed player, first as client and then as host, and
// counts the bubble's pictures.
TEST_F(PlayerContentTest, TheBubbleIsDrawnAboveEveryPlayerOnClientsOnly)
{
    SetPlayerMedia(ReadPlayerMedia());
    const TPlayerMedia& media = LoadPlayerMedia();
    GameEngine->_hudFont = LoadFont("pak::Bin\\Fonts\\hud.ini");
    ASSERT_TRUE(GameEngine->_hudFont);
    auto graphics = std::make_shared<TRecordingGraphics>(640, 480);
    SetCurrentGraphics(graphics);
    auto participant = Participant(0);
    participant->_username = "Ann";
    CurrentNetwork().ClientList.AddLast(participant);
    auto player = GiveAvatar(participant);
    player->Initialize();
    player->_lastMessageText = "hello";
    // The message has to be fresh: from 10 seconds of age on, the bubble text leaves it out.
    player->_lastMessageTimer = now_;
    const auto bubbleParts = [&] {
        int borders = 0, arrows = 0;
        for (const auto& call : graphics->Calls) {
            if (call.Image == media.BubbleBorders->_image.get()) ++borders;
            if (call.Image == media.BubbleArrow->_image.get()) ++arrows;
        }
        return std::make_pair(borders, arrows);
    };
    // A synchronised client whose map render listed the player: the HUD draws each listed
    // entity's HUD part.
    CurrentNetwork().SyncStateReceived = 1;
    CurrentNetwork().LastReceiveTime = now_;
    RenderEntityList.AddLast(player);
    state_->RenderHUD();
    EXPECT_EQ(bubbleParts(), std::make_pair(9, 1)) << "nine border pieces and the arrow";

    graphics->Calls.clear();
    // The player stays in RenderEntityList, so only the change of role can empty the HUD.
    BeHost();
    state_->RenderHUD();
    EXPECT_TRUE(graphics->Calls.empty());
    SetPlayerMedia(TPlayerMedia());
    SetCurrentGraphics(nullptr);
}

// The score and objective panels are drawn over the players' bubbles: a bubble they would cover
// stands just below them instead, one clear of them stays where it is without them.
TEST_F(PlayerContentTest, ABubbleTheScorePanelsWouldCoverStandsBelowThem)
{
    SetPlayerMedia(ReadPlayerMedia());
    const TPlayerMedia& media = LoadPlayerMedia();
    // HudMedia is shared and is overwritten below, so a copy is kept and put back at the end.
    const THudMedia savedHud = HudMedia();
    HudMedia().ScorePanel = LoadAnimImage("pak::Bin\\Graphics\\HUD\\score_bg.png", 3, 3, 0, 0, 0);
    HudMedia().ScorePanelFull = LoadAnimImage("pak::Bin\\Graphics\\HUD\\score_bg_full.png", 3, 3, 0, 0, 0);
    HudMedia().ScoreFont = LoadFont("pak::Bin\\Fonts\\HUD\\score.ini");
    HudMedia().GeneralFont = LoadFont("pak::Bin\\Fonts\\HUD\\general.ini");
    GameEngine->_hudFont = LoadFont("pak::Bin\\Fonts\\hud.ini");
    ASSERT_TRUE(HudMedia().ScorePanel && HudMedia().ScorePanelFull && HudMedia().ScoreFont && HudMedia().GeneralFont);
    ASSERT_TRUE(GameEngine->_hudFont);
    // The bubble is drawn in window pixels, twice the game's here; boxes are in game pixels.
    auto graphics = std::make_shared<TRecordingGraphics>(640, 480);
    SetCurrentGraphics(graphics);
    // The recording screen is 640 by 480, so one game pixel covers two window pixels. This is why
    // the bubble's boxes are scaled by 0.5 and the panels' by 1.
    EmulateResolution(320, 240, 0);
    const auto boxOf = [&](const std::vector<const TImage*>& images, float scale) {
        // Starts inside out, so the first matching call sets all four sides. If nothing matches,
        // X0 stays greater than X1, which the assertion on the panels below relies on.
        THudRect box{1e9f, 1e9f, -1e9f, -1e9f};
        for (const auto& call : graphics->Calls)
            for (const TImage* image : images)
                if (call.Kind == TDrawKind::Image && call.Image == image->_image.get()) {
                    box.X0 = std::min(box.X0, call.X * scale), box.Y0 = std::min(box.Y0, call.Y * scale);
                    box.X1 = std::max(box.X1, (call.X + static_cast<float>(image->Width)) * scale);
                    box.Y1 = std::max(box.Y1, (call.Y + static_cast<float>(image->Height)) * scale);
                }
        return box;
    };
    auto participant = Participant(0);
    CurrentNetwork().ClientList.AddLast(participant);
    BeLocal(participant);
    auto player = GiveAvatar(participant);
    player->Initialize();
    CurrentNetwork().SyncStateReceived = 1;
    CurrentNetwork().LastReceiveTime = now_;
    RenderEntityList.AddLast(player);
    state_->_interactableText = "Your weapon does not need more ammo!";
    // With the camera at the origin, a case's x and y are also the player's place on the screen.
    CameraRenderX = CameraRenderY = 0;
    const struct {
        const char* what;
        float x, y;
        bool covered;
    } cases[] = {
        {"at the top in the middle", 128, 4, true},
        {"at the top on the left", 0, 4, false},
        {"in the middle", 128, 120, false},
    };
    // Each case draws the HUD twice at one place: without panels to learn where the bubble stands
    // by itself, then with them to see where it went.
    for (const auto& c : cases) {
        player->X = c.x, player->Y = c.y;
        state_->_currentObjective = nullptr;
        state_->_showScoreHud = 0;
        graphics->Calls.clear();
        state_->RenderHUD();
        const THudRect alone = boxOf({media.BubbleBorders.get()}, 0.5f);
        state_->_currentObjective = TObjective::Create();
        state_->_currentObjective->Description = "Reach the goal";
        state_->_showScoreHud = 1;
        graphics->Calls.clear();
        state_->RenderHUD();
        const THudRect bubble = boxOf({media.BubbleBorders.get()}, 0.5f);
        const THudRect panels = boxOf({HudMedia().ScorePanel.get(), HudMedia().ScorePanelFull.get()}, 1);
        // Fails if no panel was drawn, in which case the comparisons below would hold for nothing.
        ASSERT_LT(panels.X0, panels.X1) << c.what;
        // Checks the case itself: the bubble's own place must really collide with the panels
        // exactly where the table says covered.
        EXPECT_EQ(BubbleTopClearOf(alone, panels) != alone.Y0, c.covered) << c.what;
        // Asked again for the final place, the function has to leave it alone, so the move was far
        // enough.
        EXPECT_EQ(BubbleTopClearOf(bubble, panels), bubble.Y0) << c.what << ": nothing covers the bubble";
        // The gap is in window pixels and is halved for the game pixels of the boxes.
        EXPECT_FLOAT_EQ(bubble.Y0, c.covered ? panels.Y1 + BUBBLE_PANEL_GAP / 2 : alone.Y0) << c.what;
        // The bubble gives way downwards only, never sideways.
        EXPECT_FLOAT_EQ(bubble.X0, alone.X0) << c.what;
    }
    HudMedia() = savedHud;
    RenderEntityList.Clear();
    SetPlayerMedia(TPlayerMedia());
    SetCurrentGraphics(nullptr);
}

}  // namespace
