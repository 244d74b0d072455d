#pragma once
// Image INI files: the picture, its frame layout, depth bias, animations and multilayer
// frames. Descriptions are cached by path, so entities sharing an image read its INI once.
#include "engine/ini_file.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class TImageConfig : public TINIFile {
public:
    std::string Image_URL;
    int32_t Image_FrameWidth = 0;
    int32_t Image_FrameHeight = 0;
    int32_t Image_FrameHSpace = 0;
    int32_t Image_FrameVSpace = 0;
    int32_t Image_Flags = -1;
    int32_t Image_DepthBias = 0;
    std::vector<std::string> MultiLayerFrames_FrameList;
    std::vector<std::string> Animation_AnimationList;

    // Fills this object from the cache, or loads the file and caches this object; full 1
    // keeps a separate entry. An unreadable file raises TStreamReadException and caches nothing.
    void LoadWithCaching(const std::string& path, int full);
};

extern std::map<std::string, std::shared_ptr<TImageConfig>> ImageConfigCache;
