#pragma once
// A recording drawing device installed for one test, with the virtual-resolution globals
// reset before and after.
#include "engine/graphics/draw_helpers.h"
#include "engine/graphics/graphics_setup.h"
#include "platform/clock.h"
#include "platform/graphics/null_graphics.h"

#include <gtest/gtest.h>

#include <memory>

class GraphicsTest : public ::testing::Test {
protected:
    GraphicsTest() { Reset(); }
    ~GraphicsTest() override
    {
        Reset();
        SetGraphicsOpener(nullptr);
        SetClockSource(nullptr);
    }

    // Makes the recording device current as a window of the given size with the virtual
    // resolution set as the set-up does it.
    TRecordingGraphics& Window(int width, int height, int virtualWidth, int virtualHeight)
    {
        device = std::make_shared<TRecordingGraphics>(width, height);
        SetCurrentGraphics(device);
        WindowWidth = width;
        WindowHeight = height;
        GraphicsDriverName = "opengl";
        EmulateResolution(virtualWidth, virtualHeight, 0);
        return *device;
    }

    std::shared_ptr<TRecordingGraphics> device;

private:
    static void Reset()
    {
        VirtualWidth = VirtualHeight = WindowWidth = WindowHeight = 0;
        GraphicsDriverName.clear();
        GlewInitialised = 0;
        GraphicsEngineExists = 0;
        ConfiguredGraphicsDriver.clear();
        CameraOriginX = CameraOriginY = 0;
        MultiplyBlendActive = 0;
        SetCurrentGraphics(nullptr);
    }
};
