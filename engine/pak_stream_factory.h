#pragma once
// The "pak" stream scheme: "pak::Bin\Graphics\GUI\cursor.png" is served by the first active
// archive of PakFileList that holds the path (letter case and "/" or "\" do not matter),
// else by a loose disk file of that path; in developer mode a disk file wins first. Disk
// files are only looked for inside the program's folder.
#include "platform/stream.h"

class TPAKStreamFactory : public TStreamFactory {
public:
    std::shared_ptr<TStream> CreateStream(const std::string& url, const std::string& scheme, const std::string& path,
                                          bool readable, bool writeable) override;
};

// Creates the one factory and registers it with the platform; later calls do nothing.
void InstallPakStreamFactory();
