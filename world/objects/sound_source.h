#pragma once
// Map sound: a sound source loops an effect whose volume falls off with its distance from the
// centre of the view; a music source loops a track the same way over half the distances and
// ducks the map's background music as the view comes near. Both are silent in a server
// process and while this machine's participant has no avatar.
#include "world/entity.h"

#include <cstdint>
#include <memory>
#include <string>

class TAudioChannel;
class TSound;

class TSoundSource : public TEntity {
public:
    TSoundSource();

    void Save(TStream& stream) const override;
    void Load(TStream& stream) override;
    // In the map editor: the icon and, while selected, the two distances as discs.
    void Render() override;
    void Update() override;
    void Dispose() override;

    int32_t EditorEnabled = 1;
    std::string EditorName = "Sound Source";
    int32_t _minimumDistance = 50;
    int32_t _maximumDistance = 200;
    std::string _soundPath;
    std::shared_ptr<TSound> _sound;
    std::shared_ptr<TAudioChannel> _channel;

protected:
    // Nothing plays in a server process, without a local avatar or without a sound.
    bool Audible() const;
    float ListenerDistance() const;
};

class TBGMSoundSource : public TSoundSource {
public:
    TBGMSoundSource();

    void Update() override;
};
