// On a client the shown score counts toward the host's a little each frame. What the client
// decides with the shared score (the death banner's checkpoint, an object's prompt, a panel's
// price, a script's checks) is judged against the score as it will stand, not the count.
#include "engine/graphics/bitmap_font.h"
#include "engine/graphics/graphics_setup.h"
#include "game/game_hud_media.h"
#include "game/game_mode.h"
#include "game/interactive_entity.h"
#include "game/objects/vending_machine.h"
#include "game/objects/vending_panels.h"
#include "game_test_support.h"
#include "platform/graphics/null_graphics.h"
#include "script/natives/native_game_state.h"
#include "script/script_thread.h"
#include "support/glyph_font.h"

namespace {

// A score the client shows, and the part of the host's score it has yet to count.
struct TPendingScore {
    const char* What;
    int32_t Shown, ToAdd;
    bool CoversPrice;
};
// For a price: a death's cost still being counted down leaves the score below it while the
// count still shows more; a gain still being counted up reaches it exactly while the count
// still shows 0.
std::vector<TPendingScore> PendingScoresAround(int32_t price)
{
    return {{"a death's cost still counting down", price + 560, -1000, false},
            {"a gain still counting up", 0, price, true}};
}

class ClientScoreBannerTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        savedDriver_ = GraphicsDriverName;
        GraphicsDriverName = "opengl";  // the drawing helpers draw only for a real driver
        previousGraphics_ = CurrentGraphicsDevice();
        SetCurrentGraphics(device_);
        EmulateResolution(320, 240, 0);
        savedMedia_ = HudMedia();
        HudMedia() = THudMedia();
        HudMedia().GeneralFont = font_;
    }
    void TearDown() override
    {
        HudMedia() = savedMedia_;
        SetCurrentGraphics(previousGraphics_);
        GraphicsDriverName = savedDriver_;
        GameTest::TearDown();
    }

    // The lines the HUD font drew, outline copies (black) left out.
    std::vector<std::string> DrawnLines() const
    {
        std::vector<std::string> lines;
        float lineY = -1;
        for (const auto& call : device_->Calls) {
            if (call.Kind != TDrawKind::Image || call.Image != font_->Image->_image.get()) continue;
            if (call.State.Red == 0 && call.State.Green == 0 && call.State.Blue == 0) continue;
            if (lines.empty() || call.Y != lineY) lines.emplace_back();
            lineY = call.Y;
            lines.back() += static_cast<char>(call.Frame + 1);
        }
        return lines;
    }

    std::shared_ptr<TBitmapFont> font_ = SixPixelGlyphFont();
    std::shared_ptr<TRecordingGraphics> device_ = std::make_shared<TRecordingGraphics>(320, 240);
    std::shared_ptr<TGraphicsDevice> previousGraphics_;
    std::string savedDriver_;
    THudMedia savedMedia_;
};

TEST_F(ClientScoreBannerTest, TheDeathBannerJudgesTheCheckpointByTheScoreAsItWillStand)
{
    constexpr int32_t PRICE = 500;
    BeLocal(Participant(0));  // dead, and nobody else alive
    CurrentNetwork().LastReceiveTime = now_;
    auto chamber = NewEntity<TInteractiveEntity>();
    chamber->InteractPrice = PRICE;
    state_->_checkpointSpawnChamber = chamber;
    const std::vector<std::string> respawn = {"You Are Dead", "Respawning at checkpoint ..."};
    const std::vector<std::string> teamDead = {"Your Team Is Dead", "Waiting for server ..."};
    auto cases = PendingScoresAround(PRICE);
    cases.push_back({"all of it shown, exactly the price", PRICE, 0, true});
    cases.push_back({"all of it shown, one short", PRICE - 1, 0, false});
    for (const TPendingScore& c : cases) {
        SCOPED_TRACE(c.What);
        state_->_score = c.Shown;
        state_->_scoreToAdd = c.ToAdd;
        device_->Calls.clear();
        state_->RenderInternalHUD();
        EXPECT_EQ(DrawnLines(), c.CoversPrice ? respawn : teamDead);
    }
}

class ClientScoreDecisionsTest : public GameFolderTest {
protected:
    void SetUp() override
    {
        GameFolderTest::SetUp();
        NativeGameState().InGame = InGameState;
        TFoodVendingMachineUI::SelectedSnack = -1;
    }
    void TearDown() override
    {
        TFoodVendingMachineUI::SelectedSnack = -1;
        NativeGameState().InGame = nullptr;
        GameFolderTest::TearDown();
    }
};

TEST_F(ClientScoreDecisionsTest, EveryPriceIsJudgedByTheScoreAsItWillStand)
{
    auto local = Participant(0);
    BeLocal(local);
    const auto player = GiveAvatar(local);
    WriteFile("modes/judge.mc", R"(
var enough = 0;
var covered = 0;
function Judge() {
    enough = HasEnoughScore(500);
    covered = 0;
    if (GetScore() >= 500) covered = 1;
}
)");
    state_->ChangeGameMode("modes/judge.mc");
    ASSERT_TRUE(state_->_gameMode && state_->_gameMode->_scriptThread) << TCompiler::GetError();
    TScriptThread& script = *state_->_gameMode->_scriptThread;
    auto scriptJudges = [&](const char* variable) {
        script.Invoke("Judge", 0);
        return script.GetVariableInteger(variable) == 1;
    };
    auto gate = NewEntity<TInteractiveEntity>();
    gate->InteractPrice = 500;
    auto food = NewEntity<TFoodVendingMachine>();
    auto panel = std::make_shared<TFoodVendingMachineUI>();
    panel->VendingMachine = food;
    constexpr int32_t SNACK = 1;
    constexpr int32_t VEND_BUTTON = 9;  // ">"
    ASSERT_EQ(std::string(TFoodVendingMachineUI::KEYPAD[VEND_BUTTON].Label), ">");

    struct TScoreDecision {
        const char* What;
        int32_t Price;
        std::function<bool()> Affords;
    };
    const std::vector<TScoreDecision> decisions = {
        {"the game state's HasEnoughScore", 500, [&] { return state_->HasEnoughScore(500) == 1; }},
        {"a script's HasEnoughScore", 500, [&] { return scriptJudges("enough"); }},
        {"a script comparing GetScore", 500, [&] { return scriptJudges("covered"); }},
        {"an object's prompt", 500, [&] { return gate->PromptFor(player) != "I need 500 points to use this!"; }},
        {"the food machine's vend button", SNACKS[SNACK].Price,
         [&] {
             TFoodVendingMachineUI::SelectedSnack = SNACK;
             panel->_vendingItem = 0;
             return panel->PressButton(VEND_BUTTON) == TPanelFeedback::Vend;
         }},
    };
    for (const TScoreDecision& decision : decisions) {
        for (const TPendingScore& pending : PendingScoresAround(decision.Price)) {
            SCOPED_TRACE(std::string(decision.What) + ", " + pending.What);
            state_->_score = pending.Shown;
            state_->_scoreToAdd = pending.ToAdd;
            EXPECT_EQ(decision.Affords(), pending.CoversPrice);
            EXPECT_EQ(state_->_score, pending.Shown) << "the shown count runs on as it did";
        }
    }
}

}  // namespace
