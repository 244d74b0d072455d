#pragma once
// Signed self-updates. The publisher signs the whole update file with Ed25519 (libsodium's
// detached form) and ships the 64-byte signature beside it as the file's name + ".sig". The
// version an archive is released as is its pak header's PakVersion, inside the signed
// bytes, so an old signed release cannot be offered as a newer one. Key files hold one key
// as hex text: 32 bytes public, 64 bytes private (written readable by the owner only).
#include <cstddef>
#include <cstdint>
#include <string>

inline constexpr std::size_t UPDATE_PUBLIC_KEY_BYTES = 32;
inline constexpr std::size_t UPDATE_PRIVATE_KEY_BYTES = 64;
inline constexpr std::size_t UPDATE_SIGNATURE_BYTES = 64;
inline constexpr const char* UPDATE_SIGNATURE_SUFFIX = ".sig";

// The public key (raw bytes) this game accepts updates from; set at start-up from the key
// the game was built with. Empty: no update is accepted.
std::string& UpdatePublicKey();

struct TUpdateKeyPair {
    std::string Public;   // raw bytes
    std::string Private;  // raw bytes
};
TUpdateKeyPair MakeUpdateKeyPair();
// The public half of a private key.
std::string UpdatePublicKeyOf(const std::string& privateKey);

// The raw key from a key file of hex text; "" when the file cannot be read or holds no key
// of exactly that many bytes.
std::string ReadUpdateKeyFile(const std::string& path, std::size_t keyBytes);
// Writes the key as hex text through a file beside it; a private key file is readable by the
// owner only from its creation. False when it cannot be written.
bool WriteUpdateKeyFile(const std::string& path, const std::string& key, bool isPrivate);

// The detached signature of the bytes with the private key (raw bytes).
std::string SignUpdate(const uint8_t* bytes, std::size_t size, const std::string& privateKey);

// "" when the bytes are an update archive signed with the public key and released as the
// version offered; otherwise why they are refused.
std::string CheckUpdateArchive(const uint8_t* bytes, std::size_t size, const std::string& signature,
                               const std::string& publicKey, int32_t offeredVersion);
