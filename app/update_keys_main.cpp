// Build-time maker of the self-update key pair (cmake/UpdateKeys.cmake):
//   drovask-update-keys <public key file> <private key file>
// Makes a new pair when there is no private key yet; with one there, writes its public half
// again. An existing private key is never replaced: updates signed with it must keep
// verifying.
#include "net/updater_signature.h"
#include "platform/filesystem.h"

#include <iostream>

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::cerr << "usage: drovask-update-keys <public key file> <private key file>\n";
        return 2;
    }
    const std::string publicFile = argv[1], privateFile = argv[2];
    for (const std::string& file : {publicFile, privateFile}) {
        const std::string folder = ExtractDir(file);
        if (!folder.empty()) CreateDir(folder, true);
    }
    std::string privateKey;
    if (FileType(privateFile) != FILETYPE_NONE) {
        privateKey = ReadUpdateKeyFile(privateFile, UPDATE_PRIVATE_KEY_BYTES);
        if (privateKey.empty()) {
            std::cerr << "drovask-update-keys: " << privateFile << " holds no private update key; move it away to make a new pair\n";
            return 1;
        }
    } else {
        privateKey = MakeUpdateKeyPair().Private;
        if (!WriteUpdateKeyFile(privateFile, privateKey, true)) {
            std::cerr << "drovask-update-keys: unable to write " << privateFile << "\n";
            return 1;
        }
        std::cout << "drovask-update-keys: new private update key in " << privateFile << "\n";
    }
    if (!WriteUpdateKeyFile(publicFile, UpdatePublicKeyOf(privateKey), false)) {
        std::cerr << "drovask-update-keys: unable to write " << publicFile << "\n";
        return 1;
    }
    return 0;
}
