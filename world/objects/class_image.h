#pragma once
// The images map objects show: a class's default image, loaded through the image-INI loader
// on the first request for its path and shared by every later object (also when it could not
// be loaded, so a missing file is reported once).
#include <memory>
#include <string>

class TImage;

std::shared_ptr<TImage> ClassImage(const std::string& path);
