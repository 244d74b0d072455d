// The message box's pages and typing, and the chat window's input and scrolling.
#include "engine/console/console.h"
#include "engine/graphics/graphics_setup.h"
#include "engine/graphics/text_tags.h"
#include "engine/input/key_bindings.h"
#include "engine/input/key_input.h"
#include "game/chat_message.h"
#include "game/game_hud_media.h"
#include "game_test_support.h"
#include "platform/graphics/null_graphics.h"
#include "platform/input/input_device.h"

#include <filesystem>

namespace {

// Fixture for the message box and the chat window. It builds on GameTest, whose state_ and now_
// the tests drive by hand: one UpdateMessageBox or RenderChatMessages call stands for one tick,
// and time moves only when a test adds to now_. The key tables, the drawing device, the virtual
// resolution, the console font and the chat messages are global, so what SetUp or a test changes
// there is put back or cleared in TearDown.
class MessageBoxTest : public GameTest {
protected:
    void SetUp() override
    {
        GameTest::SetUp();
        InitializeKeyTables();
        UnBindAll();
        GameEngine->Delta = 1.0f;
        previousGraphics_ = CurrentGraphicsDevice();
        SetCurrentGraphics(std::make_shared<TRecordingGraphics>(800, 600));
        // The game's resolution is the window's: one virtual pixel is one window pixel.
        std::swap(savedVirtualWidth_, VirtualWidth);
        // The saved members start at 0, so one swap both keeps the old size and leaves the global
        // at 0. TearDown then only has to assign the values back.
        std::swap(savedVirtualHeight_, VirtualHeight);
    }
    void TearDown() override
    {
        UnBindAll();
        SetCurrentGraphics(previousGraphics_);
        VirtualWidth = savedVirtualWidth_;
        VirtualHeight = savedVirtualHeight_;
        TConsole::_font = savedFont_;
        // The message list is static and would carry one test's chat lines into the next, where
        // line counts and front() are checked.
        TChatMessage::Messages.clear();
        GameTest::TearDown();
    }

    // Ticks of the box until it is fully open.
    void OpenFully()
    {
        // The limit of 20 ticks turns a box that never opens into a failure instead of an endless
        // loop.
        for (int i = 0; i < 20 && state_->_messageBoxState == TGameState::MESSAGE_BOX_OPENING; ++i)
            state_->UpdateMessageBox();
        // A failed ASSERT leaves only this helper; the calling test goes on with its next line.
        ASSERT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_OPENED);
    }
    void Interact()
    {
        // The key hit alone changes nothing in the box; the tick after it is what acts on the
        // press.
        HitKey("interact");
        state_->UpdateMessageBox();
    }
    std::string Revealed() const
    {
        // The character index is used as a count: the first that many characters of the page text
        // are the ones already typed out.
        return state_->_messageBoxText.substr(0, static_cast<std::size_t>(state_->_messageBoxCharIndex));
    }
    // The shipped console font, read from the source tree's content.
    static void UseContentConsoleFont()
    {
        // The font is looked up relative to the program folder and the working directory, so both
        // point at the content while it loads and go back straight afterwards. The font itself
        // stays in TConsole::_font until TearDown.
        const std::string savedFolder = ProgramFolder();
        const auto savedPath = std::filesystem::current_path();
        ProgramFolder() = DROVASK_CONTENT_DIR;
        std::filesystem::current_path(DROVASK_CONTENT_DIR);
        InstallPakStreamFactory();
        TConsole::_font = LoadFont("pak::Bin\\Fonts\\Console\\font.ini");
        std::filesystem::current_path(savedPath);
        ProgramFolder() = savedFolder;
    }

    std::shared_ptr<TGraphicsDevice> previousGraphics_;
    int savedVirtualWidth_ = 0, savedVirtualHeight_ = 0;
    // Taken when the fixture is constructed, before a test body can load another console font, so
    // it holds the font to restore.
    Ref<TBitmapFont> savedFont_ = TConsole::_font;
};

TEST_F(MessageBoxTest, SevenLinesShowThreeAtATimeAndInteractFinishesTypingFirst)
{
    BindKey(69, "interact");
    // Both "~n" and a literal backslash followed by n break a line, which makes seven lines here.
    // Only the first three go into the text at once.
    state_->OpenMessageBox("one~ntwo~nthree\\nfour~nfive~nsix~nseven", -1, nullptr);
    EXPECT_EQ(state_->_messageBoxLines.size(), 7u);
    EXPECT_EQ(state_->_messageBoxText, "one\ntwo\nthree");
    OpenFully();

    // The first character comes at 41 ms. The next wait counts from that moment: 40 ms more is not
    // enough, and the one after it makes 41 again, so "on" shows.
    now_ += 41;
    state_->UpdateMessageBox();
    EXPECT_EQ(Revealed(), "o");
    now_ += 40;
    state_->UpdateMessageBox();
    EXPECT_EQ(Revealed(), "o") << "a character comes only after more than 40 ms";
    now_ += 1;
    state_->UpdateMessageBox();
    EXPECT_EQ(Revealed(), "on");

    // Pages add up rather than replace each other: the text keeps the earlier lines and grows by
    // up to three, so the last page adds only "seven".
    const std::vector<std::string> pages = {"one\ntwo\nthree", "one\ntwo\nthree\nfour\nfive\nsix",
                                            "one\ntwo\nthree\nfour\nfive\nsix\nseven"};
    for (std::size_t page = 0; page < pages.size(); ++page) {
        SCOPED_TRACE(page);
        // Each page takes two presses. The first completes the typing, the second brings the next
        // lines, or starts closing when there are none left.
        Interact();
        EXPECT_EQ(Revealed(), pages[page]) << "interact while typing reveals the page";
        EXPECT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_OPENED);
        Interact();
        if (page + 1 < pages.size()) {
            EXPECT_EQ(state_->_messageBoxText, pages[page + 1]);
            EXPECT_EQ(Revealed(), pages[page]) << "the new lines type out";
        }
    }
    EXPECT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_CLOSING);
    // A closing box still counts as open; it stops counting only once the closing ticks have run
    // out.
    EXPECT_EQ(state_->IsMessageBoxOpen(), 1);
    for (int i = 0; i < 20; ++i) state_->UpdateMessageBox();
    EXPECT_EQ(state_->IsMessageBoxOpen(), 0);
}

TEST_F(MessageBoxTest, AnEmptyTextClosesAtTheFirstInteract)
{
    BindKey(69, "interact");
    state_->OpenMessageBox("", 2, nullptr);
    EXPECT_TRUE(state_->_messageBoxLines.empty());
    EXPECT_EQ(state_->_messageBoxIcon, 2);
    OpenFully();
    // With no lines there is no typing to finish, so the press that would normally reveal the page
    // closes the box at once.
    Interact();
    EXPECT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_CLOSING);
}

// An open box holds the interact key: before the engine has measured a step it still opens
// and closes, at the nominal pace.
TEST_F(MessageBoxTest, OpensAndClosesBeforeTheEngineMeasuredAStep)
{
    BindKey(69, "interact");
    // Overrides the step of 1 from SetUp. A movement scaled by a plain 0 would leave the box
    // opening forever.
    GameEngine->Delta = 0;
    state_->OpenMessageBox("", -1, nullptr);
    OpenFully();
    Interact();
    for (int i = 0; i < 10 && state_->_messageBoxState == TGameState::MESSAGE_BOX_CLOSING; ++i)
        state_->UpdateMessageBox();
    EXPECT_EQ(state_->_messageBoxState, TGameState::MESSAGE_BOX_CLOSED);
}

TEST_F(MessageBoxTest, KeyPlaceholdersNameTheLowestBoundKey)
{
    // Key 70 is bound first and with a capital letter, so the expected E (key 69) shows that the
    // lowest code wins, not the binding order, and that action names match in any case. The
    // unbound "jump" keeps its placeholder.
    BindKey(70, "Interact");
    BindKey(69, "interact");
    state_->OpenMessageBox("Press [key:interact] to open, [key:jump] to jump", -1, nullptr);
    EXPECT_EQ(state_->_messageBoxText, "Press E to open, [key:jump] to jump");
}

TEST_F(MessageBoxTest, TypedBracketsAreShownAndEnterSends)
{
    BindKey(84, "say");
    PressKey("say");
    // Drawing the chat also handles its input: this call sees the held key, opens the line and
    // disables the game's input.
    state_->RenderChatMessages(5, 500, 533, 55);
    ReleaseKey("say");
    ASSERT_EQ(state_->_chatWindowInvisible, 0);
    EXPECT_EQ(GameEngine->_inputDisabled, 1);

    CurrentInput().CharEvent(8);  // nothing to remove
    // Character 8 is backspace and takes away the x, leaving "[b]hi". The line is kept escaped, so
    // typed brackets show as text instead of starting a tag.
    for (const char c : std::string("[b]hix")) CurrentInput().CharEvent(c);
    CurrentInput().CharEvent(8);
    state_->RenderChatMessages(5, 500, 533, 55);
    EXPECT_EQ(state_->_chatInput, EscapeBBCode("[b]hi"));

    // Character 13 is Enter. The next draw sends the line, empties and hides it, and gives the
    // input back to the game.
    CurrentInput().CharEvent(13);
    state_->RenderChatMessages(5, 500, 533, 55);
    EXPECT_EQ(state_->_chatWindowInvisible, 1);
    EXPECT_EQ(GameEngine->_inputDisabled, 0);
    EXPECT_TRUE(state_->_chatInput.empty());
    ASSERT_FALSE(TChatMessage::Messages.empty());
    EXPECT_EQ(TChatMessage::Messages.front()->Message, EscapeBBCode("[b]hi"));
    EXPECT_EQ(TChatMessage::InputText, EscapeBBCode("[b]hi"));
}

// A letter bound to "down" is typed into the chat line and does not scroll; the arrow scrolls.
TEST_F(MessageBoxTest, LettersBoundToActionsAreTypedIntoTheChatLine)
{
    BindKey(84, "say");
    BindKey(83, "down");
    PressKey("say");
    state_->RenderChatMessages(5, 500, 533, 55);
    ReleaseKey("say");
    ASSERT_EQ(state_->_chatWindowInvisible, 0);

    state_->_chatScrollOffset = 10;
    // A real keystroke gives both a key event and a character, so both are sent. The offset must
    // stay at 10 although key 83 is bound to "down".
    CurrentInput().KeyEvent(83, true);
    CurrentInput().CharEvent('s');
    state_->RenderChatMessages(5, 500, 533, 55);
    CurrentInput().KeyEvent(83, false);
    EXPECT_EQ(state_->_chatInput, "s");
    EXPECT_FLOAT_EQ(state_->_chatScrollOffset, 10);

    // Key 40 is the down arrow, which types no character. One draw with it held moves the offset
    // from 10 to 8.
    CurrentInput().KeyEvent(40, true);
    state_->RenderChatMessages(5, 500, 533, 55);
    CurrentInput().KeyEvent(40, false);
    EXPECT_FLOAT_EQ(state_->_chatScrollOffset, 8);
}

TEST_F(MessageBoxTest, SayDoesNotOpenTheChatUnderTheSubMenu)
{
    BindKey(84, "say");
    PressKey("say");
    // The key is already down when the sub menu appears, so it is the menu flag that keeps the
    // chat hidden.
    state_->_showingSubMenu = 1;
    state_->RenderChatMessages(5, 500, 533, 55);
    EXPECT_EQ(state_->_chatWindowInvisible, 1);
    ReleaseKey("say");
}

TEST_F(MessageBoxTest, ScrolledBackFarTheViewHoldsItsLines)
{
    UseContentConsoleFont();
    ASSERT_TRUE(TConsole::_font);
    for (int i = 0; i < 15; ++i) TChatMessage::Create("line " + std::to_string(i), -1, -1, 0);
    state_->RenderChatMessages(5, 500, 533, 55);
    const float lineHeight = static_cast<float>(TConsole::_font->TextHeight(" ", 1));
    ASSERT_GT(lineHeight, 0);
    ASSERT_EQ(state_->_chatMessageLines.size(), 15u);
    EXPECT_EQ(state_->_chatMessageLines.front(), TChatMessage::Messages.front()->GetDisplayText());
    // The height kept from the last draw is fifteen lines plus 4 pixels.
    EXPECT_FLOAT_EQ(state_->_oldChatMessageFullTextHeight, lineHeight * 15 + 4);

    struct ScrollCase {
        float before, after;
    };
    // At 40 the view is far enough back to be held: a new line raises the offset by one line
    // height, so the same lines stay in sight. At 32 and below a new message brings the view back
    // to the newest line, offset 0. The messages are not cleared between cases, so each case adds
    // one to a longer list.
    const std::vector<ScrollCase> cases = {{40, 40 + lineHeight}, {32, 0}, {10, 0}, {0, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.before);
        state_->_chatScrollOffset = c.before;
        TChatMessage::Create("news", -1, -1, 0);
        state_->RenderChatMessages(5, 500, 533, 55);
        EXPECT_FLOAT_EQ(state_->_chatScrollOffset, c.after);
    }
}

}  // namespace
