#pragma once
// The intro: the numbered images "pak::Bin\Graphics\Menus\Intro\<n>.png" one after another,
// each fading in, held, and fading out, then the main menu. Without images, or for a game
// started on a map, it hands over to the main menu at once.
#include "engine/core/engine_state.h"

#include <cstdint>
#include <string>
#include <vector>

class TImage;

class TPreviewEntryState : public TState {
public:
    static constexpr int DURATION = 5000;
    static constexpr float ALPHA_INCREMENT = 0.01f;

    TPreviewEntryState();

    std::string _autoMap;
    int _currentIndex = 0;
    float _alpha = 0;
    int _fadingIn = 1;
    int64_t _StartTime = 0;

    int Update() override;
    int Render() override;
    int Activate() override;

    static std::vector<Ref<TImage>>& IntroImages();
    // Forgets the loaded images so the next intro reads them again (tests).
    static void ResetIntroImages();

private:
    void ShowMainMenu();
};
