// The menus are driven by keys alone: a mouse button bound to a menu action (the shipped
// bindings put "fire" on the left button) neither selects nor moves anything in a menu or a
// dialog, while a key in its place does.
#include "frontend/menus/input_dialog.h"
#include "frontend/menus/menu_button.h"
#include "frontend/menus/menu_check_box.h"
#include "frontend/menus/menu_combo.h"
#include "frontend/menus/menu_list.h"
#include "frontend/menus/menu_slider.h"
#include "frontend/menus/message_box_dialog.h"
#include "menu_test_support.h"

#include <functional>

namespace {

// Mouse buttons and keys share one code space: these values index KeyBindings and go through the
// same Hold and Release as the key codes below.
constexpr int MOUSE_LEFT = 1, MOUSE_RIGHT = 2, MOUSE_MIDDLE = 3;
constexpr int KEY_SPACE = 32, KEY_RIGHT_ARROW = 39, KEY_DOWN_ARROW = 40;

// Every case builds its menu from nothing, presses one code and then asks whether the menu
// reacted. ShowWidgets supplies the screen, which the dialog cases put their dialog over, and
// PressFor supplies the press.
class MenuPointerButtons : public TMenuTest {
protected:
    // A screen of a button, a check box, a list of two rows, a chooser of two and a slider, in
    // that focus order, past its slide-in; the focus on the first.
    struct TWidgets {
        Ref<TMenuScreen> Screen;
        Ref<TButtonMenuElement> Button;
        Ref<TCheckBoxMenuElement> CheckBox;
        Ref<TListMenuElement> List;
        Ref<TComboMenuElement> Combo;
        Ref<TSliderMenuElement> Slider;
    };
    TWidgets ShowWidgets()
    {
        TWidgets widgets;
        widgets.Screen = std::make_shared<TMenuScreen>();
        TMenuScreen* screen = widgets.Screen.get();
        widgets.Button = TButtonMenuElement::Create("Go", 10, 10, 99, 16, screen);
        widgets.CheckBox = TCheckBoxMenuElement::Create("Sound", 10, 30, 99, 16, screen);
        widgets.List = TListMenuElement::Create(10, 50, 150, 60, screen);
        widgets.List->AddColumn("Action", 1.0f);
        for (const char* caption : {"Fire", "Up"}) {
            auto row = std::make_shared<TMenuListRow>();
            row->Cells = {caption};
            widgets.List->AddItem(row);
        }
        widgets.Combo = TComboMenuElement::Create(10, 120, 159, 17, screen);
        for (const char* choice : {"One", "Two"}) widgets.Combo->AddItem(choice, nullptr);
        widgets.Slider = TSliderMenuElement::Create(10, 140, 159, 12, screen);
        widgets.Screen->Activate(1);
        // 720 ms in steps of 16 is 45 updates, just past the 700 ms a screen change takes.
        // Navigation is ignored before that.
        StepFor(720);
        return widgets;
    }
    // The code held down over half a second of updates, then let go.
    void PressFor(int code)
    {
        // The press gives one hit on the first update and then stays held for 31 updates, so it
        // serves widgets that act on a hit and those that act while a key is down. The hold also
        // outlasts a button's 300 ms flash, after which its action is posted.
        Hold(code);
        StepFor(496);
        Release(code);
        StepFor(96);
    }
};

TEST_F(MenuPointerButtons, AButtonBoundToAMenuActionDoesNothingInMenusWhereAKeyActs)
{
    struct TCase {
        const char* what;
        const char* action;
        int button;
        // Stays unbound in both runs, so its effect can't come from a binding.
        int key;
        // Sets the menu up and gives what tells that it acted.
        std::function<std::function<bool()>()> prepare;
    };
    // The returned check drains the queue, so it can be asked only once per press. It holds its
    // own reference to the element, because the rest of what ShowWidgets returned is dropped by
    // then.
    const auto actionFrom = [](const Ref<TMenuElement>& element) {
        return [element] { return CountEvents(DrainMenuEvents(), MENU_EVENT_ACTION, element.get()) > 0; };
    };
    const TCase cases[] = {
        {"a focused button", "fire", MOUSE_LEFT, KEY_SPACE, [&] { return actionFrom(ShowWidgets().Button); }},
        {"a focused check box", "fire", MOUSE_LEFT, KEY_SPACE,
         [&] {
             auto check = ShowWidgets().CheckBox;
             // Activation puts the focus on the button, so a case about another widget has to move
             // it once the screen is up.
             TMenuScreen::FocusElement(check);
             return std::function<bool()>([check] { return check->Checked != 0; });
         }},
        {"a focused list", "fire", MOUSE_LEFT, KEY_SPACE,
         [&] {
             auto list = ShowWidgets().List;
             TMenuScreen::FocusElement(list);
             return actionFrom(list);
         }},
        {"the focus", "down", MOUSE_RIGHT, KEY_DOWN_ARROW,
         [&] {
             auto button = ShowWidgets().Button;
             return std::function<bool()>([button] { return TMenuScreen::FocusedElement != button; });
         }},
        {"a focused chooser", "right", MOUSE_MIDDLE, KEY_RIGHT_ARROW,
         [&] {
             auto combo = ShowWidgets().Combo;
             TMenuScreen::FocusElement(combo);
             // With two choices an even number of steps would wrap back to 0. The hold sends a
             // single key-down, which moves the index from 0 to 1.
             return std::function<bool()>([combo] { return combo->SelectedIndex != 0; });
         }},
        {"a focused slider", "right", MOUSE_LEFT, KEY_RIGHT_ARROW,
         [&] {
             auto slider = ShowWidgets().Slider;
             TMenuScreen::FocusElement(slider);
             // Takes 0.5 as the slider's starting value: the button's run passes only if the value
             // is still exactly that.
             return std::function<bool()>([slider] { return slider->Value != 0.5f; });
         }},
        {"a message box's answer", "fire", MOUSE_LEFT, KEY_SPACE,
         [&] {
             ShowWidgets();
             auto box = TMessageBoxMenuDialog::Create("Sure?", "", {"Yes", "No"}, 0);
             StepFor(224);
             // The dialog has gone by the time this is asked, as it closes in little more than 400
             // ms. The captured reference keeps it readable, with Closing still 1.
             return std::function<bool()>([box] { return box->Closing == 1; });
         }},
        {"a message box's choice", "right", MOUSE_RIGHT, KEY_RIGHT_ARROW,
         [&] {
             ShowWidgets();
             auto box = TMessageBoxMenuDialog::Create("Sure?", "", {"Yes", "No"}, 0);
             StepFor(224);
             return std::function<bool()>([box] { return box->SelectedIndex != 0; });
         }},
        {"an input dialog's line", "down", MOUSE_LEFT, KEY_DOWN_ARROW,
         [&] {
             ShowWidgets();
             auto dialog = TMessageBoxInputDialog::CreateInputDialog("Password?", "");
             StepFor(224);
             return std::function<bool()>([dialog] { return dialog->SelectedGadget != 0; });
         }},
    };
    for (const TCase& menuCase : cases) {
        // The button's run must leave the menu alone and the key's run must change it. The second
        // shows that the check can detect a reaction at all.
        for (const int code : {menuCase.button, menuCase.key}) {
            // All 18 runs share one fixture, so the focus, screens and dialogs of the run before
            // have to be dropped here.
            TMenuScreen::ResetMenuSystem();
            for (auto& binding : KeyBindings) binding.clear();
            KeyBindings[static_cast<std::size_t>(menuCase.button)] = menuCase.action;
            const auto acted = menuCase.prepare();
            // Setting up may post events of its own; dropping them leaves only what the press
            // causes for the check to count.
            DrainMenuEvents();
            PressFor(code);
            EXPECT_EQ(acted(), code == menuCase.key)
                << menuCase.what << ", " << IdentFromKey(code) << (code == menuCase.key ? "" : " bound to ")
                << (code == menuCase.key ? "" : menuCase.action);
        }
    }
}

}  // namespace
