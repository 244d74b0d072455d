/*
 * Makes Ed25519 keys, keeps them in files, signs update archives and decides whether an offered
 * archive is accepted. Keys and signatures are handled as raw bytes held in strings; hex appears
 * only in the key files. Making keys, signing and checking each start libsodium first, so their
 * callers need no set-up call. A check goes from sizes to signature to archive header, so the
 * header parser sees only bytes that the matching private key signed.
 */
#include "net/updater_signature.h"

#include "engine/pak_archive_format.h"
#include "platform/stream.h"
#include "platform/text.h"

#include <cstdio>
#include <fcntl.h>
#include <sodium.h>
#include <stdexcept>
#include <unistd.h>

namespace {

void StartSodium()
{
    // sodium_init returns 1 when the library is already running, so repeated calls do no harm;
    // only a negative result is a failure.
    if (sodium_init() < 0) throw std::runtime_error("The signature library could not be started.");
}

const unsigned char* Bytes(const std::string& text) { return reinterpret_cast<const unsigned char*>(text.data()); }

bool WriteWhole(int fd, const std::string& text)
{
    std::size_t written = 0;
    while (written < text.size()) {
        // write may take fewer bytes than asked: if 100 of 129 are taken, the next round offers
        // the last 29. Ending on 0 as well as on -1 keeps the loop from spinning.
        const ssize_t moved = write(fd, text.data() + written, text.size() - written);
        if (moved <= 0) return false;
        written += static_cast<std::size_t>(moved);
    }
    return true;
}

}  // namespace

std::string& UpdatePublicKey()
{
    // Built on the first call, so it exists however early start-up code asks for it.
    static std::string key;
    return key;
}

TUpdateKeyPair MakeUpdateKeyPair()
{
    StartSodium();
    TUpdateKeyPair pair;
    pair.Public.resize(crypto_sign_PUBLICKEYBYTES);
    pair.Private.resize(crypto_sign_SECRETKEYBYTES);
    crypto_sign_keypair(reinterpret_cast<unsigned char*>(pair.Public.data()),
                        reinterpret_cast<unsigned char*>(pair.Private.data()));
    return pair;
}

std::string UpdatePublicKeyOf(const std::string& privateKey)
{
    StartSodium();
    // libsodium takes a bare pointer and reads a fixed number of bytes, so a shorter string would
    // be read past its end.
    if (privateKey.size() != crypto_sign_SECRETKEYBYTES) throw std::runtime_error("The key is not a private key.");
    std::string key(crypto_sign_PUBLICKEYBYTES, '\0');
    crypto_sign_ed25519_sk_to_pk(reinterpret_cast<unsigned char*>(key.data()), Bytes(privateKey));
    return key;
}

std::string ReadUpdateKeyFile(const std::string& path, std::size_t keyBytes)
{
    std::string hex;
    if (path.empty() || !LoadText(path, hex)) return "";
    // WriteUpdateKeyFile ends the text with a newline, which would otherwise leave the decoder's
    // end short of the text's end.
    hex = Trim(hex);
    std::string key(keyBytes, '\0');
    std::size_t decoded = 0;
    const char* end = nullptr;
    // The whole text must be exactly one key. For a 32-byte key that is 64 hex digits: fewer fail
    // the decoded count, more do not fit the buffer, and a stray character stops the decoder
    // early.
    if (sodium_hex2bin(reinterpret_cast<unsigned char*>(key.data()), key.size(), hex.c_str(), hex.size(), nullptr,
                       &decoded, &end) != 0 ||
        decoded != keyBytes || end != hex.c_str() + hex.size())
        return "";
    return key;
}

bool WriteUpdateKeyFile(const std::string& path, const std::string& key, bool isPrivate)
{
    // Two digits a byte and one place for the terminating zero that sodium_bin2hex writes: a
    // 32-byte key takes 65 characters, the last of which then becomes the newline.
    std::string hex(key.size() * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), Bytes(key), key.size());
    hex.back() = '\n';
    const std::string part = path + ".part";
    // O_EXCL refuses a name that exists, so a part file left by an interrupted write has to go
    // first.
    unlink(part.c_str());
    const int fd = open(part.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, isPrivate ? 0600 : 0644);
    if (fd < 0) return false;
    const bool written = WriteWhole(fd, hex);
    // close can report a late write error, so it counts as well. The rename comes last and
    // replaces the old key in one step; a failure before it leaves the old file as it was.
    const bool closed = close(fd) == 0;
    if (!written || !closed || std::rename(part.c_str(), path.c_str()) != 0) {
        unlink(part.c_str());
        return false;
    }
    return true;
}

std::string SignUpdate(const uint8_t* bytes, std::size_t size, const std::string& privateKey)
{
    StartSodium();
    if (privateKey.size() != crypto_sign_SECRETKEYBYTES) throw std::runtime_error("The signing key is not a private key.");
    std::string signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr, bytes, size, Bytes(privateKey));
    return signature;
}

std::string CheckUpdateArchive(const uint8_t* bytes, std::size_t size, const std::string& signature,
                               const std::string& publicKey, int32_t offeredVersion)
{
    StartSodium();
    if (publicKey.size() != crypto_sign_PUBLICKEYBYTES) return "the game holds no key to check updates with";
    if (signature.size() != crypto_sign_BYTES) return "its signature is missing or not a signature";
    if (crypto_sign_verify_detached(Bytes(signature), bytes, size, Bytes(publicKey)) != 0)
        return "its signature does not match";

    TMemoryStream stream(bytes, static_cast<int64_t>(size));
    TPakArchiveHeader header;
    std::string problem;
    // Starts as Corrupt so that a read exception, which is swallowed below, ends in a refusal.
    TPakReadResult read = TPakReadResult::Corrupt;
    try {
        read = ReadPakArchiveHeader(stream, header, problem);
    } catch (const TStreamReadException&) {
    }
    if (read != TPakReadResult::Ok) return "it is not an update archive";
    if (header.Entries.empty()) return "it holds no files";
    // Compared as text: an offer of 120 needs exactly "120", and "0120" is refused.
    if (header.PakVersion != std::to_string(offeredVersion))
        return "it is released as version \"" + header.PakVersion + "\", not " + std::to_string(offeredVersion);
    return "";
}
