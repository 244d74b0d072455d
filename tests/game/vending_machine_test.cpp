// The vending machines: the food panel's codes and keypad, the falling snack, the soda panel's
// press and release, what the host sells for which vend, and who may send a vend.
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "game/objects/vending_machine.h"
#include "game/objects/vending_panels.h"
#include "net/send_authority.h"
#include "player_test_support.h"

#include <functional>

namespace {

// Key codes shared by the bindings made in SetUp and the presses in the tests. A code pressed
// without its binding would reach no panel action, so a new key has to be added here, in SetUp and
// in TearDown.
enum TVendKey { VEND_UP = 38, VEND_DOWN = 40, VEND_LEFT = 37, VEND_RIGHT = 39, VEND_INTERACT = 69, VEND_ESCAPE = 27 };

class VendingMachineTest : public PlayerTest {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the bindings and panel fields below are laid over
        // the game it prepares.
        PlayerTest::SetUp();
        for (const auto& [code, action] : std::vector<std::pair<int, const char*>>{{VEND_UP, "up"},
                                                                                   {VEND_DOWN, "down"},
                                                                                   {VEND_LEFT, "left"},
                                                                                   {VEND_RIGHT, "right"},
                                                                                   {VEND_INTERACT, "interact"},
                                                                                   {VEND_ESCAPE, "escape"}})
            BindKey(code, action);
        // The selection and the cursors are static, so they outlive a panel and would carry over
        // from one test to the next. Here -1 in CursorY makes the first update snap the cursor to
        // its target, and -1 in SelectedSnack means that no snack is chosen.
        TSodaVendingMachineUI::SelectedSoda = 0;
        TSodaVendingMachineUI::CursorY = -1.0f;
        TFoodVendingMachineUI::KeypadButton = 0;
        TFoodVendingMachineUI::SelectedSnack = -1;
        TFoodVendingMachineUI::TypedCode.clear();
    }
    void TearDown() override
    {
        // Key state is shared between tests, and a failed assertion can leave a test with a key
        // still down. Each key is therefore released before its binding goes.
        for (int code : {VEND_UP, VEND_DOWN, VEND_LEFT, VEND_RIGHT, VEND_INTERACT, VEND_ESCAPE}) {
            ReleaseKeyCode(code);
            UnBindKey(code);
        }
        // The shared pointer to the open panel is dropped while the game behind it still exists,
        // before the base fixture takes that down.
        OpenInGameUI.reset();
        PlayerTest::TearDown();
    }

    // A panel of the machine, fully open on this client.
    template <class Panel, class Machine>
    std::shared_ptr<Panel> OpenPanelOf(const Ref<Machine>& machine)
    {
        auto panel = std::make_shared<Panel>();
        panel->VendingMachine = machine;
        panel->Open(0, 0, 10, 10, nullptr);
        // Setting the state by hand skips the opening phase, so the very next update already
        // handles keys.
        panel->State = TInGameUI::STATE_OPENED;
        return panel;
    }
    // One panel update with the key held, then one with it let go.
    static void Tap(TInGameUI& panel, int code)
    {
        // The release gets an update of its own because panels act on both edges: the soda panel
        // buys on the press and closes on the release. One tap therefore moves animations on by
        // two updates, which is where the soda cursor's 6 (twice 3) comes from.
        PressKeyCode(code);
        panel.InternalUpdate();
        ReleaseKeyCode(code);
        panel.InternalUpdate();
    }
    static int VendsQueued()
    {
        // Counts the vends lying in the current network's event list without removing them, so the
        // number is cumulative. A test that compares several cases has to clear the list in
        // between.
        int count = 0;
        for (const auto& event : CurrentNetwork().WorldEvents)
            count += event->ID == TVendingMachine::WORLD_EVENT_ID_VEND ? 1 : 0;
        return count;
    }
    // A vend event for the machine as a client writes it.
    static Ref<TWorldEvent> VendEvent(const Ref<TEntity>& machine, int index, int client)
    {
        auto event = TWorldEvent::Create(TVendingMachine::WORLD_EVENT_ID_VEND, machine);
        event->Stream->WriteByte(static_cast<uint8_t>(index));
        event->Stream->WriteByte(static_cast<uint8_t>(client));
        // Writing leaves the position behind the second byte. Rewinding lets the receiver read the
        // index and then the client from the start.
        event->Stream->Seek(0);
        return event;
    }
    static int Button(const char* label)
    {
        // Looks a key up by its label so that the cases can be written as they are typed. The
        // result is the key's position from 0 to 9, the number PressButton takes, or -1 if no key
        // has that label.
        for (int i = 0; i < 10; ++i)
            if (std::string(TFoodVendingMachineUI::KEYPAD[i].Label) == label) return i;
        return -1;
    }
    // One in-game update 16 ms later: the open panel, then the message box, in the tick's order.
    void Tick()
    {
        now_ += 16;
        // The local copy holds a share of the panel, so it stays alive to the end of its own
        // Update even if that call clears OpenInGameUI.
        if (const auto panel = OpenInGameUI) panel->Update(1.0f);
        state_->UpdateMessageBox();
    }
    void TickFor(int64_t ms)
    {
        // The end is fixed once and Tick moves now_ towards it in steps of 16, so the time is
        // rounded up to whole ticks: 1000 ms takes 63 ticks and passes 1008 ms, while 2000 ms is
        // exactly 125 ticks.
        for (const int64_t end = now_ + ms; now_ < end;) Tick();
    }
    // A one-line message box, open with its text typed out.
    void ReadMessageBox()
    {
        state_->OpenMessageBox("The machine hums.", -1, nullptr);
        TickFor(2000);
        // A failed ASSERT leaves this helper but not its caller, so callers have to check
        // HasFatalFailure themselves.
        ASSERT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_OPENED);
    }
};

TEST_F(VendingMachineTest, TheKeypadTypesCodesAndSelectsOnlyValidOnes)
{
    // With this much score, the error expected for '>' comes from having no snack selected and not
    // from the price.
    state_->_score = 100000;
    struct TCodeCase {
        const char* Name;
        std::vector<const char*> Keys;
        TPanelFeedback LastFeedback;
        const char* Code;
        int Selected;
        const char* Shown;
    };
    // A valid code is a letter and then a digit, and its snack index is row * 5 + digit - 1. B2
    // gives 1 * 5 + 1 = 6 and C5 gives 2 * 5 + 4 = 14. Typing a well-placed key counts as a
    // success even when the finished code names no snack.
    const TCodeCase cases[] = {
        {"B2 is Unlimited Ammo", {"B", "2"}, TPanelFeedback::Success, "B2", 6, "Unlimited Ammo"},
        {"C5 is the last snack", {"C", "5"}, TPanelFeedback::Success, "C5", 14, "Infinite Health"},
        {"two letters are no code", {"A", "B"}, TPanelFeedback::Success, "AB", -1, "Invalid Item"},
        {"no snack to buy", {"A", "B", ">"}, TPanelFeedback::Error, "AB", -1, "Invalid Item"},
        {"a third key starts anew", {"B", "2", "C"}, TPanelFeedback::Success, "C", -1, ""},
        {"a digit first", {"2", "B"}, TPanelFeedback::Success, "2B", -1, "Invalid Item"},
        {"< on an empty code", {"<"}, TPanelFeedback::Error, "", -1, ""},
        {"< takes the last back", {"A", "1", "<"}, TPanelFeedback::Success, "A", -1, ""},
    };
    for (const auto& c : cases) {
        // Code and selection are static, so a new panel alone would still show what the case
        // before it typed.
        TFoodVendingMachineUI::TypedCode.clear();
        TFoodVendingMachineUI::SelectedSnack = -1;
        TFoodVendingMachineUI panel;
        TPanelFeedback feedback = TPanelFeedback::None;
        // Each press overwrites the feedback, so the case is judged by its last key. In "no snack
        // to buy" the two letters succeed and '>' then fails.
        for (const char* key : c.Keys) feedback = panel.PressButton(Button(key));
        EXPECT_EQ(feedback, c.LastFeedback) << c.Name;
        EXPECT_EQ(TFoodVendingMachineUI::TypedCode, c.Code) << c.Name;
        EXPECT_EQ(TFoodVendingMachineUI::SelectedSnack, c.Selected) << c.Name;
        EXPECT_EQ(panel.SelectionText(), c.Shown) << c.Name;
        // No case may start a vend: the one that presses '>' has no valid snack to drop.
        EXPECT_EQ(panel._vendingItem, 0) << c.Name;
    }
}

TEST_F(VendingMachineTest, TheKeypadCursorMovesByRowsAndStaysOnTheKeypad)
{
    struct TMoveCase {
        int From;
        const char* Direction;
        int To;
    };
    // Keys 0 to 8 form three rows of three, and key 9 is the wide one below them. Up and down
    // change the index by 3 and stay put when there is no row further on. The last row leads down
    // to 9 from any column, and up from 9 goes to the middle, 7. Left and right step by index, so
    // right from 2 goes on to 3 in the next row.
    const TMoveCase cases[] = {
        {9, "up", 7},    {8, "up", 5},     {4, "up", 1},     {2, "up", 2},    {0, "up", 0},
        {1, "down", 4},  {7, "down", 9},   {8, "down", 9},   {9, "down", 9},  {0, "left", 0},
        {3, "left", 2},  {9, "right", 9},  {2, "right", 3},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TFoodVendingMachineUI::MoveOnKeypad(c.From, c.Direction), c.To) << c.From << " " << c.Direction;
}

TEST_F(VendingMachineTest, ABoughtSnackFallsAndIsSentOnlyOnceItHasDroppedBelow300)
{
    auto avatar = OwnAvatarWithBoxAt(40, 40);
    auto machine = NewEntity<TFoodVendingMachine>();
    auto panel = OpenPanelOf<TFoodVendingMachineUI>(machine);
    // Exactly the price of snack 6, as the host test shows where 6000 becomes 1000. This also
    // covers the boundary where the score just suffices.
    state_->_score = 5000;
    // B is one to the right of A; 2 is under B.
    Tap(*panel, VEND_RIGHT);
    Tap(*panel, VEND_INTERACT);
    Tap(*panel, VEND_DOWN);
    Tap(*panel, VEND_INTERACT);
    ASSERT_EQ(TFoodVendingMachineUI::TypedCode, "B2");
    // The cursor is still on "2", button 4, so two steps down take it through 7 to 9.
    Tap(*panel, VEND_DOWN);
    Tap(*panel, VEND_DOWN);
    EXPECT_EQ(TFoodVendingMachineUI::KeypadButton, 9) << "the wide '>' key";
    Tap(*panel, VEND_INTERACT);
    // The flag marks a snack on its way down. Buying starts the fall, and the vend event follows
    // only at its end.
    ASSERT_EQ(panel->_vendingItem, 1);
    EXPECT_EQ(panel->_vendingItemX, 65) << "column 2";
    EXPECT_NEAR(panel->_vendingItemY, 72, 0.05f) << "row B, sinking from the first update on";

    // Escape is held through the whole fall to show that it neither cancels a paid-for snack nor
    // closes the panel early.
    PressKeyCode(VEND_ESCAPE);
    int updates = 0;
    // The queue is checked before each update, so the update that sends the vend also ends the
    // loop and is not counted as too early. The cap of 1000 turns a snack that never lands into a
    // failure instead of a hang.
    while (panel->State == TInGameUI::STATE_OPENED && updates < 1000) {
        EXPECT_EQ(VendsQueued(), 0) << "nothing is sent while the snack falls";
        panel->InternalUpdate();
        ++updates;
    }
    ReleaseKeyCode(VEND_ESCAPE);
    EXPECT_GT(panel->_vendingItemY, 300);
    EXPECT_GT(updates, 50) << "it hangs a while before it drops";
    EXPECT_EQ(panel->State, TInGameUI::STATE_CLOSING);
    ASSERT_EQ(VendsQueued(), 1);
    // The first byte is the snack index and the second the buying participant, the same layout
    // that VendEvent writes.
    EXPECT_EQ(LastEventBytes(), (std::vector<uint8_t>{6, 0})) << "snack 6 for this machine's participant 0";
    EXPECT_EQ(TFoodVendingMachineUI::TypedCode, "B2") << "kept for the next opening";
}

TEST_F(VendingMachineTest, EscapeClosesTheFoodPanelAndArrowKeysActOnThePressOnly)
{
    auto machine = NewEntity<TFoodVendingMachine>();
    auto panel = OpenPanelOf<TFoodVendingMachineUI>(machine);
    PressKeyCode(VEND_RIGHT);
    // Five updates with the key down move the cursor one step, from 0 to 1. Acting on the held key
    // would have carried it further.
    for (int held = 0; held < 5; ++held) panel->InternalUpdate();
    ReleaseKeyCode(VEND_RIGHT);
    panel->InternalUpdate();
    EXPECT_EQ(TFoodVendingMachineUI::KeypadButton, 1);
    Tap(*panel, VEND_ESCAPE);
    EXPECT_EQ(panel->State, TInGameUI::STATE_CLOSING);
}

TEST_F(VendingMachineTest, TheSodaPanelBuysOnThePressAndClosesOnTheRelease)
{
    auto avatar = OwnAvatarWithBoxAt(40, 40);
    auto machine = NewEntity<TSodaVendingMachine>();
    auto panel = OpenPanelOf<TSodaVendingMachineUI>(machine);
    // Covers less than the 2500 of the last soda, so the first attempt to buy it has to fail.
    state_->_score = 2000;

    panel->InternalUpdate();
    // SetUp left CursorY at -1, so this first update puts the cursor straight on the target of
    // soda 0 instead of sliding there.
    EXPECT_EQ(TSodaVendingMachineUI::CursorY, TSodaVendingMachineUI::CursorTargetY(0)) << "snapped at first";
    Tap(*panel, VEND_UP);
    EXPECT_EQ(TSodaVendingMachineUI::SelectedSoda, 3) << "up from the first wraps to the last";
    // Selecting soda 3 moves the target down the panel, and the tap's two updates bring the cursor
    // 3 closer each.
    EXPECT_EQ(TSodaVendingMachineUI::CursorY, TSodaVendingMachineUI::CursorTargetY(0) + 6) << "3 a step towards it";
    Tap(*panel, VEND_INTERACT);
    EXPECT_EQ(VendsQueued(), 0) << "2500 is not covered: the error, nothing sent";
    EXPECT_EQ(panel->State, TInGameUI::STATE_OPENED) << "and the release does not close";

    state_->_score = 2500;
    PressKeyCode(VEND_INTERACT);
    panel->InternalUpdate();
    ASSERT_EQ(VendsQueued(), 1) << "sent on the press";
    EXPECT_EQ(LastEventBytes(), (std::vector<uint8_t>{3, 0}));
    EXPECT_EQ(panel->State, TInGameUI::STATE_OPENED);
    // The release has to close because a vend was sent on the press. With the score at 0, a panel
    // that checked the price again at this point would stay open.
    state_->_score = 0;  // the host has charged it meanwhile
    ReleaseKeyCode(VEND_INTERACT);
    panel->InternalUpdate();
    EXPECT_EQ(panel->State, TInGameUI::STATE_CLOSING) << "the release after a sent vend closes";

    // Down from soda 3 would change the selection if the key were taken. Update is called here
    // rather than InternalUpdate, so the panel's state decides whether keys are handled.
    PressKeyCode(VEND_DOWN);
    panel->Update(1);
    EXPECT_EQ(TSodaVendingMachineUI::SelectedSoda, 3) << "a closing panel takes no keys";
}

// However long it is held, the press that opened a panel, or one that the message box took,
// buys nothing in the panel; the next press does.
TEST_F(VendingMachineTest, APressThePanelOrTheMessageBoxTookBuysNothingTheNextPressDoes)
{
    GameEngine->Delta = 1.0f;
    auto avatar = OwnAvatarWithBoxAt(40, 40);
    auto soda = NewEntity<TSodaVendingMachine>();
    auto food = NewEntity<TFoodVendingMachine>();
    struct TPanelCase {
        const char* Name;
        Ref<TVendingMachine> Machine;
        // The presses the panel acted on: sodas sent, or keys typed (the cursor starts on "A").
        std::function<int()> Presses;
    };
    // The two panels show a press in different ways. A soda press queues a vend at once, while a
    // food press with the cursor on "A" adds one letter to the code, so either count goes from 0
    // to 1.
    const TPanelCase panels[] = {
        {"soda", soda, [] { return VendsQueued(); }},
        {"food", food, [] { return static_cast<int>(TFoodVendingMachineUI::TypedCode.size()); }},
    };
    struct TPressCase {
        const char* Name;
        // Ends with the panel opening and the key down from a press that is not the panel's.
        std::function<void(TVendingMachine&)> PressAndOpen;
    };
    const TPressCase presses[] = {
        {"the press that opened the panel",
         [&](TVendingMachine& machine) {
             // The key goes down before the panel exists, so the panel's first updates already
             // find it held.
             PressKeyCode(VEND_INTERACT);
             machine.Interact(avatar);
         }},
        {"the press that closed the message box, down as the panel opens",
         [&](TVendingMachine& machine) {
             ReadMessageBox();
             PressKeyCode(VEND_INTERACT);
             // Long enough for the press to close the box. The key stays down, so the panel opened
             // next meets a press that has already been used.
             TickFor(1000);
             ASSERT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_CLOSED);
             machine.Interact(avatar);
         }},
        {"a press that closed the message box over the open panel",
         [&](TVendingMachine& machine) {
             machine.Interact(avatar);
             // The panel is given time to open fully before the box comes up over it. The press
             // then falls to the box while the panel beneath is ready for keys.
             TickFor(1000);
             ReadMessageBox();
             PressKeyCode(VEND_INTERACT);
         }},
    };
    for (const auto& panel : panels) {
        for (const auto& press : presses) {
            const std::string name = std::string(panel.Name) + ", " + press.Name;
            // Refilled for each case so that a count of 0 can't come from a score too low to buy.
            state_->_score = 10000;
            TFoodVendingMachineUI::TypedCode.clear();
            CurrentNetwork().WorldEvents.clear();
            press.PressAndOpen(*panel.Machine);
            // A failed ASSERT inside PressAndOpen only returns from that lambda or helper. Without
            // this check the case would go on from a half-made setup.
            if (HasFatalFailure()) return;
            ASSERT_EQ(OpenInGameUI, panel.Machine->_activeUI) << name;

            // The key is still down for these 63 ticks, which covers the rest of the opening and,
            // in the third case, the closing of the message box.
            TickFor(1000);
            ASSERT_EQ(OpenInGameUI->State, TInGameUI::STATE_OPENED) << name;
            EXPECT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_CLOSED) << name;
            EXPECT_EQ(panel.Presses(), 0) << name << ": held well past the opening";

            ReleaseKeyCode(VEND_INTERACT);
            // The release needs a tick of its own, or the panel would never see the key up and
            // could not tell the next press from the old one.
            Tick();
            EXPECT_EQ(panel.Presses(), 0) << name << ": let go";
            PressKeyCode(VEND_INTERACT);
            Tick();
            EXPECT_EQ(panel.Presses(), 1) << name << ": a new press";
            ReleaseKeyCode(VEND_INTERACT);
            // The panel is dropped without waiting for it to close, so the next case starts with
            // none open.
            OpenInGameUI.reset();
        }
    }
}

// One press of Escape does one thing: the press that closes a panel opens no in-game menu,
// whenever the in-game tick reads its hit, and the next press opens the menu.
TEST_F(VendingMachineTest, TheEscapePressThatClosesAPanelOpensNoMenuTheNextPressDoes)
{
    int menusOpened = 0;
    // The menu is replaced by a counter, so the test sees how often it would open without building
    // one.
    InGameMenuServices().OpenSubMenu = [&] { ++menusOpened; };
    // The whole in-game tick: the open panel, then Escape for the menu.
    const auto update = [&] {
        now_ += 16;
        state_->Update();
    };
    // The panel alone, until it has closed and gone.
    const auto panelUntilGone = [&] {
        // Tick updates the panel and the message box but does not run the in-game check for
        // Escape. The hit thus stays unread while the panel closes, and the two later taps hand it
        // to that check afterwards. The loop is bounded in case the panel never goes.
        for (int i = 0; i < 100 && OpenInGameUI; ++i) Tick();
    };
    struct TPanelCase {
        const char* Name;
        std::function<std::shared_ptr<TInGameUI>()> Open;
    };
    const TPanelCase panels[] = {
        {"food", [&] { return OpenPanelOf<TFoodVendingMachineUI>(NewEntity<TFoodVendingMachine>()); }},
        {"soda", [&] { return OpenPanelOf<TSodaVendingMachineUI>(NewEntity<TSodaVendingMachine>()); }},
    };
    struct TTapCase {
        const char* Name;
        std::function<void()> Tap;
    };
    const TTapCase taps[] = {
        {"a tap over six ticks",
         [&] {
             PressKeyCode(VEND_ESCAPE);
             for (int i = 0; i < 6; ++i) update();
             ReleaseKeyCode(VEND_ESCAPE);
             // The ticks after the release let the closing run to its end, so the checks below
             // find the panel gone.
             for (int i = 0; i < 30; ++i) update();
         }},
        {"the tick reads the hit once the panel has gone, the key still down",
         [&] {
             PressKeyCode(VEND_ESCAPE);
             panelUntilGone();
             update();
             ReleaseKeyCode(VEND_ESCAPE);
             update();
         }},
        {"the tick reads the hit once the panel has gone and the key was let go",
         [&] {
             PressKeyCode(VEND_ESCAPE);
             panelUntilGone();
             ReleaseKeyCode(VEND_ESCAPE);
             update();
         }},
    };
    for (const auto& panel : panels) {
        for (const auto& tap : taps) {
            SCOPED_TRACE(std::string(panel.Name) + ", " + tap.Name);
            menusOpened = 0;
            // The press at the end of the previous case left this at 1, which would make the game
            // believe a menu is already showing.
            state_->_showingSubMenu = 0;
            // Holding a share of the panel keeps its State readable after OpenInGameUI has let go
            // of it.
            const auto open = panel.Open();
            tap.Tap();
            EXPECT_EQ(open->State, TInGameUI::STATE_CLOSED);
            EXPECT_EQ(OpenInGameUI, nullptr);
            EXPECT_EQ(menusOpened, 0);
            EXPECT_EQ(state_->_showingSubMenu, 0);

            PressKeyCode(VEND_ESCAPE);
            update();
            ReleaseKeyCode(VEND_ESCAPE);
            update();
            EXPECT_EQ(menusOpened, 1) << "the next press";
            EXPECT_EQ(state_->_showingSubMenu, 1);
        }
    }
}

TEST_F(VendingMachineTest, UsingAMachineOpensItsPanelOnlyOnTheUsersOwnMachine)
{
    auto own = OwnAvatarWithBoxAt(40, 40);
    auto other = PlayerWithBoxAt(1, 80, 40);
    auto soda = NewEntity<TSodaVendingMachine>();
    // Another participant's avatar using the machine must not put a panel on this client's screen.
    soda->Interact(other);
    EXPECT_FALSE(OpenInGameUI);
    soda->Interact(own);
    ASSERT_TRUE(OpenInGameUI);
    EXPECT_EQ(OpenInGameUI, soda->_activeUI);
    EXPECT_TRUE(std::dynamic_pointer_cast<TSodaVendingMachineUI>(OpenInGameUI));

    auto food = NewEntity<TFoodVendingMachine>();
    // The soda panel is still open here, and the food panel takes its place instead of waiting for
    // it to close.
    food->Interact(own);
    EXPECT_TRUE(std::dynamic_pointer_cast<TFoodVendingMachineUI>(OpenInGameUI)) << "one panel at a time";
    // Using the machine costs nothing. The score is charged for the vend itself.
    EXPECT_EQ(food->InteractPrice, 0);

    // Full health rules out the soda machine, whose goods heal, but not the food machine, whose
    // snacks give buffs.
    own->_health = own->_maxHealth;
    EXPECT_EQ(soda->CanInteract(own), 0);
    EXPECT_EQ(soda->PromptFor(own), "My health is full!");
    EXPECT_EQ(food->CanInteract(own), 1);
}

TEST_F(VendingMachineTest, TheHostSellsOnlyWhatTheScoreCoversToAParticipantWithAnAvatar)
{
    BeHost();
    auto buyer = PlayerWithBoxAt(1, 40, 40);
    CurrentNetwork().ClientList.AddLast(Participant(2));  // no avatar
    auto soda = NewEntity<TSodaVendingMachine>();
    auto food = NewEntity<TFoodVendingMachine>();
    struct TVendCase {
        const char* Name;
        bool Food;
        int Index;
        int Client;
        int32_t Score;
        int32_t ScoreAfter;
        float HealthAfter;
        const char* Buff;
    };
    // The cases sit on the edges. Indices 4 and 15 are one past the last soda and snack, and 2499
    // is one short of soda 3, which at 2500 leaves 0 and heals 50 to 150. A refused vend must
    // leave score, health and buff as they were.
    const TVendCase cases[] = {
        {"soda 4 is none", false, 4, 1, 10000, 10000, 50, nullptr},
        {"snack 15 is none", true, 15, 1, 10000, 10000, 50, nullptr},
        {"no avatar", false, 0, 2, 10000, 10000, 50, nullptr},
        {"no such participant", false, 0, 9, 10000, 10000, 50, nullptr},
        {"score short", false, 3, 1, 2499, 2499, 50, nullptr},
        {"soda 3", false, 3, 1, 2500, 0, 150, nullptr},
        {"snack B2", true, 6, 1, 6000, 1000, 50, "TUnlimitedAmmoBuff"},
        {"snack short", true, 14, 1, 9999, 9999, 50, nullptr},
    };
    for (const auto& c : cases) {
        // A sale changes the buyer, so each case starts from the same state. The maximum of 200
        // leaves room for the 100 that soda 3 heals.
        buyer->_maxHealth = 200;
        buyer->_health = 50;
        buyer->_buff.reset();
        state_->_score = c.Score;
        // The two machines have different types, so both sides are converted to the common base
        // for the conditional to have one type.
        const Ref<TVendingMachine> machine = c.Food ? Ref<TVendingMachine>(food) : Ref<TVendingMachine>(soda);
        machine->RecieveWorldEvent(VendEvent(machine, c.Index, c.Client));
        // Score, health and buff are compared only after the events raised by the sale have been
        // applied.
        ApplyEvents();
        EXPECT_EQ(state_->_score, c.ScoreAfter) << c.Name;
        EXPECT_EQ(buyer->_health, c.HealthAfter) << c.Name;
        if (!c.Buff) {
            EXPECT_FALSE(buyer->_buff) << c.Name;
            continue;
        }
        ASSERT_TRUE(buyer->_buff) << c.Name;
        // The buff is held through a base pointer, so its type is compared by the name of the
        // object's runtime type.
        EXPECT_EQ(TTypeId::ForObject(*buyer->_buff)->Name(), c.Buff) << c.Name;
        EXPECT_EQ(buyer->_buff->Duration, 15000) << c.Name;
        EXPECT_EQ(buyer->_buff->ItemFrame, 6) << c.Name;
    }
}

TEST_F(VendingMachineTest, SnacksCarryTheirRowsModifierAndDuration)
{
    // Index 11 is row C, digit 2, since 2 * 5 + 1 = 11. The cast gives null for a buff of another
    // type, so the assertion checks the type before the fields are read.
    const auto halfDamage = std::dynamic_pointer_cast<TReduceDamageBuff>(SnackBuff(11));
    ASSERT_TRUE(halfDamage);
    EXPECT_EQ(halfDamage->Modifier, 0.5f);
    EXPECT_EQ(halfDamage->Duration, 30000);
    const auto speed = std::dynamic_pointer_cast<TIncreaseSpeedBuff>(SnackBuff(12));
    ASSERT_TRUE(speed);
    EXPECT_EQ(speed->Modifier, 2.0f);
    // Each of the 15 codes from A1 to C5 must yield a buff, or a paid snack would give the buyer
    // nothing.
    for (int index = 0; index < 15; ++index) EXPECT_TRUE(SnackBuff(index)) << index;
}

TEST_F(VendingMachineTest, AParticipantMayVendOnlyForItself)
{
    auto sender = Participant(1);
    auto soda = NewEntity<TSodaVendingMachine>();
    auto food = NewEntity<TFoodVendingMachine>();
    for (const Ref<TEntity>& machine : {Ref<TEntity>(soda), Ref<TEntity>(food)}) {
        // An empty string means the event is accepted, and other text is the reason for refusing
        // it. The last argument of VendEvent is the buyer, which must match the sender's 1.
        EXPECT_EQ(WorldEventRefusal(*VendEvent(machine, 2, 1), *sender), "");
        EXPECT_NE(WorldEventRefusal(*VendEvent(machine, 2, 0), *sender), "") << "for another participant";
        auto shortEvent = TWorldEvent::Create(TVendingMachine::WORLD_EVENT_ID_VEND, machine);
        // Only the index is written. An event that ends before the buyer must be refused rather
        // than taken for the sender's own.
        shortEvent->Stream->WriteByte(2);
        EXPECT_NE(WorldEventRefusal(*shortEvent, *sender), "") << "no buyer at all";
        auto use = TWorldEvent::Create(TInteractiveEntity::WORLD_EVENT_ID_INTERACT, machine);
        // The byte names the sender itself, yet the event is still refused: a client may not send
        // this kind of event even on its own behalf.
        use->Stream->WriteByte(1);
        EXPECT_NE(WorldEventRefusal(*use, *sender), "") << "the use is the host's";
    }
}

}  // namespace
