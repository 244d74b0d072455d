#pragma once
// The configuration and process state that sounds and music read. Until the configuration
// object and the engine object exist, the start-up fills this in and keeps it current.

struct TSoundSettings {
    float BGMVolume = 1.0f;         // "Audio:BGM_Volume"
    float SFXVolume = 1.0f;         // "Audio:SFX_Volume"
    int IsServer = 0;               // "Game:IsServer": this process is a server
    bool GameEngineExists = false;  // a game engine object exists (false in the map editor)
    int ServerFlag = 0;             // 1 while this process hosts the game
};

TSoundSettings& SoundSettings();
