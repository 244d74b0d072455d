// Signed self-updates: which archives pass the check, and the key files.
#include "net/updater_signature.h"
#include "update_archives.h"

#include "support/temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Hands the string over as raw bytes and a size; the result is the reason for a refusal, or an
// empty string when the archive passes.
std::string CheckArchive(const std::string& bytes, const std::string& signature, const std::string& publicKey,
                         int32_t version)
{
    return CheckUpdateArchive(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), signature, publicKey,
                              version);
}

TEST(UpdaterSignatureTest, OnlyTheReleaseSignedWithTheGamesKeyPasses)
{
    // Two unrelated pairs: the checks below use publisher.Public, so a signature made with
    // stranger.Private is well formed but must not match.
    const TUpdateKeyPair publisher = MakeUpdateKeyPair();
    const TUpdateKeyPair stranger = MakeUpdateKeyPair();
    const std::string archive = UpdateArchiveBytes({{"Drovask", "#!/bin/sh\n"}, {"data\\game.dat", "data"}}, 324);
    const std::string signature = SignedBy(archive, publisher.Private);
    std::string flipped = archive;
    // Flipping one bit keeps the archive's size, so the refusal has to come from the signature.
    flipped[flipped.size() - 3] ^= 0x20;
    const std::string empty;
    const std::string noFiles = UpdateArchiveBytes({}, 324);
    // Carries 325 in its header while the check below asks for 324. It is signed with the right
    // key, so a matching signature alone must not be enough.
    const std::string releasedAs325 = UpdateArchiveBytes({{"Drovask", "#!/bin/sh\n"}}, 325);

    struct TCheckCase {
        const char* name;
        std::string archive;
        std::string signature;
        std::string publicKey;
        std::string refusal;  // "" when it passes
    };
    // The archives that are wrong in themselves are signed with the publisher's key, so they get
    // past the signature and reach the check they are about. A signature cut to 63 bytes is
    // refused in other words than a whole one that does not match.
    const TCheckCase cases[] = {
        {"the signed archive", archive, signature, publisher.Public, ""},
        {"one flipped byte", flipped, signature, publisher.Public, "its signature does not match"},
        {"another key's signature", archive, SignedBy(archive, stranger.Private), publisher.Public,
         "its signature does not match"},
        {"a cut signature", archive, signature.substr(0, 63), publisher.Public,
         "its signature is missing or not a signature"},
        {"no signature", archive, "", publisher.Public, "its signature is missing or not a signature"},
        {"an empty archive, signed", empty, SignedBy(empty, publisher.Private), publisher.Public,
         "it is not an update archive"},
        {"an archive without files, signed", noFiles, SignedBy(noFiles, publisher.Private), publisher.Public,
         "it holds no files"},
        {"another release offered as 324", releasedAs325, SignedBy(releasedAs325, publisher.Private), publisher.Public,
         "it is released as version \"325\", not 324"},
        {"a game built without a key", archive, signature, "", "the game holds no key to check updates with"},
    };
    for (const TCheckCase& c : cases) EXPECT_EQ(CheckArchive(c.archive, c.signature, c.publicKey, 324), c.refusal) << c.name;
}

TEST(UpdaterSignatureTest, KeyFilesHoldHexTextAndThePrivateOneIsTheOwnersAlone)
{
    TTempDir dir;
    const TUpdateKeyPair pair = MakeUpdateKeyPair();
    ASSERT_TRUE(WriteUpdateKeyFile("update.pub", pair.Public, false));
    ASSERT_TRUE(WriteUpdateKeyFile("update.key", pair.Private, true));
    EXPECT_EQ(ReadUpdateKeyFile("update.pub", UPDATE_PUBLIC_KEY_BYTES), pair.Public);
    EXPECT_EQ(ReadUpdateKeyFile("update.key", UPDATE_PRIVATE_KEY_BYTES), pair.Private);
    EXPECT_EQ(UpdatePublicKeyOf(pair.Private), pair.Public);
    // Compared for equality, so an extra bit for the group or for others fails the test just as a
    // missing owner bit does.
    EXPECT_EQ(fs::status("update.key").permissions(), fs::perms::owner_read | fs::perms::owner_write);
    EXPECT_EQ(ReadWholeFile("update.pub").size(), 2 * UPDATE_PUBLIC_KEY_BYTES + 1) << "hex digits and a line end";

    struct TBadKeyFile {
        const char* name;
        std::string text;
    };
    // Each text breaks a different rule: 62 digits still make whole bytes, but too few; 64 letters
    // g have the right length but are no hex digits; the private key's file is good hex of the
    // wrong length.
    const TBadKeyFile bad[] = {
        {"too short", ReadWholeFile("update.pub").substr(0, 62)},
        {"not hex", std::string(64, 'g')},
        {"a private key read as public", ReadWholeFile("update.key")},
        {"empty", ""},
    };
    for (const TBadKeyFile& b : bad) {
        WriteWholeFile("bad.pub", b.text);
        EXPECT_EQ(ReadUpdateKeyFile("bad.pub", UPDATE_PUBLIC_KEY_BYTES), "") << b.name;
    }
    // A missing file gives the same empty string as a bad one, so a caller cannot tell the two
    // apart.
    EXPECT_EQ(ReadUpdateKeyFile("missing.pub", UPDATE_PUBLIC_KEY_BYTES), "");
}

}  // namespace
