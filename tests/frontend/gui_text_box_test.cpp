// The toolkit's text box: typing, backspace, selections, the length limit, Enter by style,
// taking the keyboard with a press, and caret keys with their repeat.
#include "frontend/toolkit/gui_text_box.h"
#include "frontend/toolkit/gui_text_edit.h"
#include "gui_toolkit_test_support.h"
#include "platform/text.h"

namespace {

using GUITextBoxTest = TGUIToolkitTest;

// Each row runs on a bare TTextEdit, with no window, mouse or clock, so the editing rules are
// checked apart from the box that uses them.
TEST(GUITextEdit, TypingAndBackspaceOverTextAndSelections)
{
    struct TEditCase {
        const char* name;
        std::u32string text;
        // A caret equal to selectionStart means nothing is selected; otherwise the selection lies
        // between the two, whichever is greater. A maxLength of 0 or -1 sets no limit.
        int caret, selectionStart, maxLength;
        std::u32string typed;  // U'\b' is a backspace
        std::u32string after;
        int caretAfter;
    };
    // In a full text the last character goes before the new one is put in at the caret. With a
    // limit of 3, "abc" loses its c; d typed at caret 3 then gives "abd", and typed at caret 1
    // gives "adb". Dropping after the insertion would turn the first of these back into "abc".
    const TEditCase cases[] = {
        {"typing at the caret", U"ac", 1, 1, -1, U"b", U"abc", 2},
        {"full at MaxLength: the last character makes room", U"abc", 3, 3, 3, U"d", U"abd", 3},
        {"full with the caret inside", U"abc", 1, 1, 3, U"d", U"adb", 2},
        {"MaxLength 0 is no limit", U"abc", 3, 3, 0, U"de", U"abcde", 5},
        {"MaxLength -1 is no limit", U"abc", 3, 3, -1, U"de", U"abcde", 5},
        {"a selection to the end is replaced, nothing more", U"hello", 5, 2, -1, U"X", U"heX", 3},
        {"a selection from the end backwards", U"hello", 2, 5, -1, U"X", U"heX", 3},
        {"backspace removes the selection only", U"hello", 1, 4, -1, U"\b", U"ho", 1},
        {"backspace over a selection reaching the end", U"hello", 3, 5, -1, U"\b", U"hel", 3},
        {"backspace before the caret", U"abc", 2, 2, -1, U"\b", U"ac", 1},
        {"backspace at the start", U"abc", 0, 0, -1, U"\b", U"abc", 0},
        {"a caret left past the end is held to it", U"ab", 9, 9, -1, U"c", U"abc", 3},
    };
    for (const auto& c : cases) {
        TTextEdit edit;
        edit.Text = c.text;
        edit.Caret = c.caret;
        edit.SelectionStart = c.selectionStart;
        edit.MaxLength = c.maxLength;
        for (const char32_t character : c.typed) {
            // Type is for characters to insert, so the backspace in a row's typed text has to be
            // sent to its own method.
            if (character == U'\b')
                edit.Backspace();
            else
                edit.Type(character);
        }
        EXPECT_EQ(CodePointsToUtf8(edit.Text), CodePointsToUtf8(c.after)) << c.name;
        EXPECT_EQ(edit.Caret, c.caretAfter) << c.name;
        // An edit has to bring the selection's start along with the caret; if it moved only the
        // caret, the next key would replace text the user never selected.
        EXPECT_FALSE(edit.HasSelection()) << c.name;
    }
}

TEST(GUITextEdit, CaretMovesByCharacterAndLine)
{
    TTextEdit edit;
    // The lines start at 0, 5 and 8, and the text ends at 12. From column 3 the first step down is
    // held to the end of "ef", at 7; the next keeps column 2, giving 8 + 2 = 10, so the earlier
    // column 3 is not remembered.
    edit.Text = U"abcd\nef\nghij";
    edit.Caret = edit.SelectionStart = 3;
    edit.MoveDown();
    EXPECT_EQ(edit.Caret, 7) << "to the end of the shorter line below";
    edit.MoveDown();
    EXPECT_EQ(edit.Caret, 10);
    edit.MoveDown();
    EXPECT_EQ(edit.Caret, 12) << "below the last line is the end";
    // From 12, column 4, the steps up go to 7 (the end of "ef"), then to column 2 of the first
    // line, then to 0.
    edit.MoveUp();
    edit.MoveUp();
    edit.MoveUp();
    EXPECT_EQ(edit.Caret, 0) << "above the first line is the start";
    edit.MoveLeft();
    EXPECT_EQ(edit.Caret, 0);
    edit.MoveRight();
    EXPECT_EQ(edit.Caret, 1);
}

TEST_F(GUITextBoxTest, PressTakesTheKeyboardAndTypedKeysEditByStyle)
{
    for (const int style : {TTextBox::STYLE_SINGLE_LINE, TTextBox::STYLE_MULTI_LINE}) {
        // Both rounds put their boxes at the same places, so the first round's boxes must leave
        // the list before the second round clicks there.
        GUIControls.Clear();
        auto box = TTextBox::Create(10, 10, 200, 20, nullptr, style);
        auto other = TTextBox::Create(10, 100, 200, 20, nullptr, style);
        // The other box starts with the keyboard, so the press has to take it away as well as give
        // it to the box clicked.
        other->_active = 1;
        Type("typed before the press");
        box->Text = "ab";
        // The box spans x from 10 to 210, so 205 is inside it but well to the right of "ab", which
        // puts the caret at the end, 2.
        ClickAt(205, 15);
        EXPECT_EQ(box->_active, 1);
        EXPECT_EQ(other->_active, 0) << "only one box is active";
        EXPECT_EQ(box->Text, "ab") << "keys typed before the press are discarded";
        EXPECT_EQ(box->_carrotPosition, 2) << "the caret goes where the mouse is";

        // The backspace takes back the d, leaving the e after "abc" in a single-line box and after
        // the new line in the other.
        Type("c\rd\be");
        Pass();
        const std::string typed = style == TTextBox::STYLE_MULTI_LINE ? "abc\ne" : "abce";
        EXPECT_EQ(box->Text, typed) << "Enter makes a line only in a box of several lines";
        Type("\t");
        Pass();
        EXPECT_EQ(box->Text, typed) << "control keys type nothing";
        EXPECT_EQ(other->Text, "");
    }
}

TEST_F(GUITextBoxTest, DraggingSelectsFromWhereThePressBegan)
{
    auto box = TTextBox::Create(10, 10, 300, 20, nullptr, TTextBox::STYLE_SINGLE_LINE);
    box->Text = "hello world";
    // Just inside the border is where the text begins, so the press lands before the first
    // character and anchors the selection at 0.
    MoveMouse(10 + box->_borderSize, 15);
    PressMouse();
    Pass();
    EXPECT_EQ(box->_selectionStart, 0);
    // The button is still down from PressMouse, so this pass extends the selection instead of
    // starting another; 305 is still inside the box, which ends at 310.
    MoveMouse(305, 15);
    Pass();
    EXPECT_EQ(box->_carrotPosition, 11) << "the caret follows the mouse while the button is down";
    ReleaseMouse();
    Pass();
    Type("X");
    Pass();
    EXPECT_EQ(box->Text, "X") << "the whole selection, and no character more, was replaced";
}

TEST_F(GUITextBoxTest, ArrowKeysRepeatEveryHundredMilliseconds)
{
    auto box = TTextBox::Create(10, 10, 300, 60, nullptr, TTextBox::STYLE_MULTI_LINE);
    box->Text = "abcdef";
    box->_active = 1;
    // Both are set together, since moving the caret alone would leave a selection.
    box->_carrotPosition = box->_selectionStart = 6;
    constexpr int KEY_LEFT = 37;
    input_->KeyEvent(KEY_LEFT, true);
    Pass(16);
    EXPECT_EQ(box->_carrotPosition, 5) << "the first step comes at once";
    // This makes 50 ms since the first step, too soon for a repeat; the next pass makes it 100 and
    // the caret moves to 4.
    Pass(50);
    EXPECT_EQ(box->_carrotPosition, 5);
    Pass(50);
    EXPECT_EQ(box->_carrotPosition, 4) << "then one every 100 ms while held";
    input_->KeyEvent(KEY_LEFT, false);
    // Long enough for two repeats, so a caret still at 4 shows that releasing the key stopped
    // them.
    Pass(200);
    EXPECT_EQ(box->_carrotPosition, 4);

    // The box keeps its text, its caret at 4 and the keyboard. "abcdef" is a single line, so an Up
    // that was obeyed would move the caret to 0.
    box->Style = TTextBox::STYLE_SINGLE_LINE;
    constexpr int KEY_UP = 38;
    input_->KeyEvent(KEY_UP, true);
    Pass();
    EXPECT_EQ(box->_carrotPosition, 4) << "up and down only move in a box of several lines";
    input_->KeyEvent(KEY_UP, false);
}

}  // namespace
