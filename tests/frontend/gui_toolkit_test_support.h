#pragma once
// The second widget toolkit's tests: the menu test program (window 800 x 600, the recording
// drawing device, simulated keys and mouse, a hand-stepped clock) with the toolkit's shipped
// fonts and pictures mounted and an empty control list.
#include "frontend/toolkit/gui_control.h"
#include "frontend/toolkit/gui_window.h"
#include "menu_test_support.h"

class TGUIToolkitTest : public TMenuTest {
protected:
    static constexpr int MOUSE_LEFT = 1;

    void SetUp() override
    {
        TMenuTest::SetUp();
        LoadShippedToolkitMedia();
        GUIControls.Clear();
        GUIModalWindow = nullptr;
        EmulateResolution(800, 600, 0);
    }
    void TearDown() override
    {
        for (const auto& control : GUIControls.ToVector()) control->Dispose();
        GUIModalWindow = nullptr;
        TMenuTest::TearDown();
    }

    // The toolkit's pictures and fonts in an archive of their own, made once per process.
    static void LoadShippedToolkitMedia()
    {
        static std::shared_ptr<TPakFile> archive;
        MountContentFolders(archive, {"Bin/Graphics/GUI", "Bin/Fonts/GUI"});
    }

    void MoveMouse(int x, int y) { graphics_->SetMouse(x, y); }
    // The left button goes down (or up) before the next pass.
    void PressMouse()
    {
        KeyHit(MOUSE_LEFT);
        input_->KeyEvent(MOUSE_LEFT, true);
        PollInput();
    }
    void ReleaseMouse()
    {
        input_->KeyEvent(MOUSE_LEFT, false);
        PollInput();
    }
    // One toolkit pass ms milliseconds after the last; the hits it saw are then forgotten.
    void Pass(int ms = 16)
    {
        clock_ += ms;
        TGUIManager::Update();
        PollInput();
    }
    // A click at a point: press, one pass, release, one pass.
    void ClickAt(int x, int y)
    {
        MoveMouse(x, y);
        PressMouse();
        Pass();
        ReleaseMouse();
        Pass();
    }
};
