/*
 * Loads the private key and signs a finished update file with it. The caller carries the key from
 * one function to the other, so it can be loaded long before there is a file to sign. Failures
 * found here are thrown as TBuildFailure.
 */
#include "tools/build_tools/update_signing.h"

#include "net/updater_signature.h"
#include "platform/stream.h"
#include "tools/build_tools/build_commands.h"
#include "tools/build_tools/build_output.h"

#include <vector>

std::string LoadUpdateSigningKey()
{
    const std::string& path = BuildCommands().UpdateSigningKey;
    if (path.empty())
        throw TBuildFailure("No update signing key: set DROVASK_UPDATE_SIGNING_KEY to the private key file.");
    std::string key = ReadUpdateKeyFile(path, UPDATE_PRIVATE_KEY_BYTES);
    // An empty string is how ReadUpdateKeyFile reports failure.
    if (key.empty()) throw TBuildFailure("Unable to read the update signing key \"" + path + "\".");
    return key;
}

void SignUpdateFile(const std::string& file, const std::string& privateKey)
{
    PrintLine("Signing update file...");
    std::vector<uint8_t> bytes;
    if (!LoadBytes(file, bytes)) throw TBuildFailure("Unable to read the update file \"" + file + "\".");
    // The signature covers the bytes just read, so the file must be complete before this call.
    const std::string signature = SignUpdate(bytes.data(), bytes.size(), privateKey);
    const std::string signatureFile = file + UPDATE_SIGNATURE_SUFFIX;
    if (!SaveBytes(signatureFile, signature.data(), signature.size()))
        throw TBuildFailure("Unable to write the signature \"" + signatureFile + "\".");
}
