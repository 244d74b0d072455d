// The shipped player content: four avatars whose heads hold every shipped weapon's walking and
// firing poses in all eight directions, the shared pictures, and the kerb of the test map that
// an avatar walking south from the start jumps down.
#include "engine/core/game_engine.h"
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/image.h"
#include "game/player_media.h"
#include "platform/graphics/null_graphics.h"
#include "player_test_support.h"
#include "world/directions.h"

#include <cmath>
#include <filesystem>

namespace {

class PlayerContentTest : public PlayerTest {
protected:
    TShippedContentFolder content_;
};

TEST_F(PlayerContentTest, EveryAvatarHoldsEveryShippedWeaponInEveryDirection)
{
    LoadWeaponDefinitions();
    ASSERT_GE(WeaponList.Count(), 3u);
    const TPlayerMedia media = ReadPlayerMedia();
    for (int avatar = 0; avatar < TPlayerMedia::AVATAR_COUNT; ++avatar) {
        ASSERT_TRUE(media.Heads[avatar] && media.Legs[avatar] && media.Gibs[avatar]) << avatar;
        for (const auto& direction : DirectionNames) {
            EXPECT_TRUE(media.Legs[avatar]->FindAnimation("walk_" + direction)) << avatar << direction;
            WeaponList.ForEach([&](const Ref<TWeapon>& weapon) {
                EXPECT_GT(weapon->Settings_Speed_Scale, 0) << weapon->Settings_Name << " would stop its holder";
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
    EXPECT_EQ(media.BubbleBorders->FrameCount, 9);
    ASSERT_TRUE(media.SpawnBegin);
    EXPECT_GT(media.SpawnBegin->EndFrame, 3);
    EXPECT_EQ(BuffIconImage() ? BuffIconImage()->FrameCount : 0, 15) << "one per snack";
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
    const float frameWidth = static_cast<float>(media.Heads[0]->Width), frameHeight = static_cast<float>(media.Heads[0]->Height);
    TPlayer holder;
    // Where the body stands: the middle of the top of its collision box.
    const float bodyX = static_cast<float>(holder.CollisionBoxX) + static_cast<float>(holder.CollisionBoxWidth) / 2;
    const float bodyY = static_cast<float>(holder.CollisionBoxY);
    WeaponList.ForEach([&](const Ref<TWeapon>& weapon) {
        for (std::size_t i = 0; i < 8; ++i) {
            const float x = weapon->Settings_Muzzle_Offset_X[i], y = weapon->Settings_Muzzle_Offset_Y[i];
            const float radians = static_cast<float>(DirectionAngles[i]) * 3.14159265f / 180.0f;
            const float ahead = (x - bodyX) * std::sin(radians) - (y - bodyY) * std::cos(radians);
            EXPECT_TRUE(x >= 0 && x < frameWidth && y >= 0 && y < frameHeight && std::hypot(x - bodyX, y - bodyY) < 24 && ahead > 0)
                << weapon->Settings_Name << " facing " << DirectionNames[i] << " fires from " << x << "," << y;
        }
    });
}

TEST_F(PlayerContentTest, WalkingSouthFromTheTestMapsStartJumpsItsKerb)
{
    BeHost();
    state_->LoadMap("pak::Bin\\Maps\\test.map");
    CurrentNetwork().SetIsServer(0);
    Ref<TEntity> start;
    EntityList.ForEach([&](const Ref<TEntity>& entity) {
        if (!start && TypeIdOf(*entity)->Name() == "TPlayerStart") start = entity;
    });
    ASSERT_TRUE(start);
    auto player = OwnAvatarWithBoxAt(0, 0);
    player->X = start->X;
    player->Y = start->Y;
    player->LayerIndex = start->LayerIndex;
    player->_lastFrameX = player->X;
    player->_lastFrameY = player->Y;
    EXPECT_EQ(player->CanMoveTo(player->X, player->Y), 1) << "the start is free";
    player->_moveBotDown = 1;
    int jumps = 0;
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

TDrawnPictures Drawn(const TRecordingGraphics& graphics, const TPlayerMedia& media)
{
    TDrawnPictures drawn;
    const auto is = [](const TDrawCall& call, const Ref<TImage>& image) {
        return image && call.Kind == TDrawKind::Image && call.Image == image->_image.get();
    };
    for (const auto& call : graphics.Calls) {
        drawn.Legs |= is(call, media.Legs[0]);
        drawn.Head |= is(call, media.Heads[0]);
        drawn.SpawnBottom |= is(call, media.SpawnBottom);
        drawn.SpawnTop |= is(call, media.SpawnTop);
        drawn.DebugRect |= call.Kind == TDrawKind::Rect && call.Width == 320 && call.Height == 240;
    }
    return drawn;
}

TEST_F(PlayerContentTest, TheSpawnEffectHidesTheFirstFramesAndAServerDrawsNothing)
{
    SetPlayerMedia(ReadPlayerMedia());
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
    player->_spawnFrame = 4;
    NetworkConfig().Game_DrawDebug = 1;
    player->Render();
    NetworkConfig().Game_DrawDebug = 0;
    drawn = Drawn(*graphics, media);
    EXPECT_TRUE(drawn.Legs && drawn.Head && drawn.SpawnBottom);
    EXPECT_TRUE(drawn.DebugRect);

    graphics->Calls.clear();
    player->_spawnFrame = media.SpawnBegin->EndFrame;
    player->Render();
    drawn = Drawn(*graphics, media);
    EXPECT_TRUE(drawn.Legs && drawn.Head);
    EXPECT_FALSE(drawn.SpawnBottom || drawn.SpawnTop) << "the effect has ended";

    BeHost();
    graphics->Calls.clear();
    player->Render();
    player->RenderHUD();
    player->RenderLighting();
    EXPECT_TRUE(graphics->Calls.empty());
    RenderEntityList.Clear();
    SetPlayerMedia(TPlayerMedia());
    SetCurrentGraphics(nullptr);
}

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
    BeHost();
    state_->RenderHUD();
    EXPECT_TRUE(graphics->Calls.empty());
    SetPlayerMedia(TPlayerMedia());
    SetCurrentGraphics(nullptr);
}

}  // namespace
