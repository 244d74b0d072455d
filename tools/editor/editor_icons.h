#pragma once
// The editor's icons from "pak::Bin\Graphics\Editor\".
#include <memory>
#include <string>

class TPixmap;

// The tool bar's strip: "toolbar\0.png", "toolbar\1.png" ... side by side, 16 pixels each,
// for as many as exist.
std::shared_ptr<TPixmap> LoadEditorToolbarStrip();
// An icon of the editor's folder ("folder.png", "file.png"); null when it is missing.
std::shared_ptr<TPixmap> LoadEditorIcon(const std::string& name);
// An icon of the menus ("menu\" + name); null when it is missing.
std::shared_ptr<TPixmap> LoadEditorMenuIcon(const std::string& name);
