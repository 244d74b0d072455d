// The menu input queries and the element base: the animated rectangle, drawing at a
// transition amount, and leaving a screen.
#include "engine/input/joy_keys.h"
#include "frontend/menus/menu_input.h"
#include "engine/input_test_support.h"
#include "menu_test_support.h"

namespace {

// Checks menu elements and input queries directly, mostly without a running menu screen. The
// rectangle cases fix the slide that an element makes as its transition amount goes from 0 to 1,
// and the fade test then shows which of drawing and updating follows that slide. The other tests
// cover how an action name is matched to keys and how an element leaves its screen.
class MenuElementTest : public TMenuTest {};

// The element's resting rectangle, the transition amount, and the position expected at that
// amount. The size is expected to stay unchanged throughout.
struct TDeltaRectCase {
    const char* name;
    float x, y, w, h, amount;
    float expectX, expectY;
};

TEST_F(MenuElementTest, DeltaRectSlidesFromTheNearerEdge)
{
    // The offset is a full screen, 320 or 240, times (1 - amount): at 0.5 an x of 100 becomes 100
    // - 160 = -60. Nearness is relative to the screen size: a centre at (40, 30) is 40/320 =
    // 30/240 = 0.125 from both edges, which is the tie.
    const TDeltaRectCase cases[] = {
        {"left half, at the start", 100, 100, 20, 20, 0, -220, 100},
        {"left half, half way", 100, 100, 20, 20, 0.5f, -60, 100},
        {"in place at 1", 100, 100, 20, 20, 1, 100, 100},
        {"centre exactly at GW/2 comes from the left", 150, 110, 20, 20, 0, -170, 110},
        {"a tie goes sideways (left)", 30, 20, 20, 20, 0, -290, 20},
        {"a tie goes sideways (right)", 270, 20, 20, 20, 0, 590, 20},
        {"near the top comes from above", 150, 10, 20, 20, 0, 150, -230},
        {"a low element comes from below", 100, 200, 20, 20, 0, 100, 440},
        {"a low element half way", 100, 200, 20, 20, 0.5f, 100, 320},
    };
    for (const auto& c : cases) {
        TMenuElement element;
        element.X = c.x, element.Y = c.y, element.Width = c.w, element.Height = c.h;
        float x, y, w, h;
        element.CalculateDeltaRect(c.amount, x, y, w, h);
        EXPECT_FLOAT_EQ(x, c.expectX) << c.name;
        EXPECT_FLOAT_EQ(y, c.expectY) << c.name;
        EXPECT_EQ(w, c.w) << c.name;
        EXPECT_EQ(h, c.h) << c.name;
    }
}

TEST_F(MenuElementTest, MenuActionsAnswerThroughTheirBindingOrTheirFixedKey)
{
    // Key 87 is added beside the fixed key for "up", not in place of it: the cases below expect 38
    // to work as well.
    KeyBindings[87] = "up";         // W
    KeyBindings[69] = "interact";   // E
    KeyBindings[230] = "right";     // stick to the right
    auto stick = std::make_shared<TFakeJoysticks>();
    input_->SetJoysticks(stick);
    ResetJoyKeys();

    struct TInputCase {
        const char* name;
        int key;
        const char* action;
        int down;
    };
    // The "UP" case also shows that action names are matched without regard to case.
    const TInputCase cases[] = {
        {"bound key", 87, "up", 1},
        {"fallback up", 38, "UP", 1},
        {"fallback down", 40, "down", 1},
        {"fallback left", 37, "left", 1},
        {"fallback right", 39, "right", 1},
        {"fallback fire", 32, "fire", 1},
        {"a key of another action", 40, "up", 0},
        {"bound non-menu action", 69, "interact", 1},
        {"no fallback outside the menu actions", 32, "interact", 0},
    };
    for (const auto& c : cases) {
        // A tap is already over when it is queried, so it tests the hit query; the hold after it
        // tests the down query.
        Tap(c.key);
        EXPECT_EQ(GUIBindedKeyHit(c.action), c.down) << c.name;
        Hold(c.key);
        EXPECT_EQ(GUIBindedKeyDown(c.action), c.down) << c.name;
        // Released before the next case, or a key still held could answer for that case's action.
        Release(c.key);
        EXPECT_EQ(GUIBindedKeyDown(c.action), 0) << c.name << " let go";
    }

    // The stick reaches "right" through binding 230, and only at exactly full deflection in this
    // query.
    stick->axes[static_cast<int>(TJoyAxis::X)] = 0.99f;
    EXPECT_EQ(GUIBindedKeyDown("right"), 0) << "a stick short of full deflection is not held";
    stick->axes[static_cast<int>(TJoyAxis::X)] = 1.0f;
    EXPECT_EQ(GUIBindedKeyDown("right"), 1);
}

TEST_F(MenuElementTest, FadingElementIsDrawnInPlaceButUpdatedAlongTheSlide)
{
    // Records the position that RenderInternal and UpdateInternal pass on, which is where the
    // transition shows.
    class TProbe : public TMenuElement {
    public:
        int Render(float, float x, float y, float, float) override
        {
            drawnAt = {x, y};
            return 0;
        }
        int Update(float, float x, float y, float, float) override
        {
            updatedAt = {x, y};
            return 0;
        }
        std::pair<float, float> drawnAt, updatedAt;
    };
    auto probe = std::make_shared<TProbe>();
    probe->X = 100, probe->Y = 100, probe->Width = 20, probe->Height = 20;
    probe->UseFade = 1;
    probe->RenderInternal(0.5f);
    probe->UpdateInternal(0.5f);
    EXPECT_EQ(probe->drawnAt, std::make_pair(100.0f, 100.0f));
    EXPECT_EQ(probe->updatedAt, std::make_pair(-60.0f, 100.0f));
    // The transition amount scales the alpha, here to 0.425, in place of moving the picture.
    EXPECT_FLOAT_EQ(graphics_->State().Alpha, 0.5f * 0.85f);

    probe->UseFade = 0;
    probe->RenderInternal(0.5f);
    // Without the fade, drawing takes the same slid position that updating had: 100 - 320 * 0.5 =
    // -60.
    EXPECT_EQ(probe->drawnAt, std::make_pair(-60.0f, 100.0f));
}

TEST_F(MenuElementTest, DisposingLeavesTheScreenAndIsHarmlessWithoutOne)
{
    TMenuScreen screen;
    auto element = PlaceMenuElement(std::make_shared<TMenuElement>(), 0, 0, 10, 10, &screen);
    EXPECT_EQ(element->Parent, &screen);
    // The test's own pointer keeps the element alive after the screen drops it, so it can still be
    // inspected and disposed again.
    element->Dispose();
    EXPECT_EQ(element->Parent, nullptr);
    EXPECT_TRUE(screen.Elements.IsEmpty());
    element->Dispose();
    EXPECT_TRUE(screen.Elements.IsEmpty());
}

}  // namespace
