#pragma once
// "-compile" signs the update file it packs (net/updater_signature.h) with the private key
// named by TBuildCommands::UpdateSigningKey, and writes the signature beside it as the same
// name + ".sig". No key, no release: the key is read before anything is built.
#include <string>

// The private key; throws TBuildFailure when none is set or the file holds none.
std::string LoadUpdateSigningKey();
// Throws TBuildFailure when the file cannot be read or the signature cannot be written.
void SignUpdateFile(const std::string& file, const std::string& privateKey);
