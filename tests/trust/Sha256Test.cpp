/*
 * Checks TSha256 against a table of known digests, feeding each message once whole and once in
 * pieces, then checks that reading HexDigest midway leaves the running hash able to take more
 * bytes.
 */
#include "trust/Sha256.h"

#include <gtest/gtest.h>
#include <string>

namespace {

struct TKnownHash {
    std::string Bytes;
    std::string Hex;
};

// FIPS 180-2's examples, and a message that ends exactly on a block.
const TKnownHash kKnownHashes[] = {
    {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
    {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
    {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
     "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
    {std::string(64, 'a'), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb"},
    {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
};

class Sha256Known : public testing::TestWithParam<TKnownHash> {};

TEST_P(Sha256Known, GivesTheStandardsHashWhetherTheBytesComeWholeOrInPieces) {
    const TKnownHash& known = GetParam();
    TSha256 whole;
    whole.Update(known.Bytes);
    EXPECT_EQ(whole.HexDigest(), known.Hex);

    // Pieces of every size from 1 to 97 bytes cross the blocks' edges.
    TSha256 pieces;
    std::string_view rest = known.Bytes;
    // After 97 the size wraps to 1, since 97 % 97 + 1 = 1. The empty message skips the loop, so
    // its digest is taken with no Update at all.
    for (std::size_t size = 1; !rest.empty(); size = size % 97 + 1) {
        pieces.Update(rest.substr(0, size));
        // substr clamps an overlong size but remove_prefix does not: 64 bytes leave 9 after pieces
        // 1 to 10, when size is 11.
        rest.remove_prefix(std::min(size, rest.size()));
    }
    EXPECT_EQ(pieces.HexDigest(), known.Hex);
}

INSTANTIATE_TEST_SUITE_P(Table, Sha256Known, testing::ValuesIn(kKnownHashes));

TEST(Sha256, AskingForTheHashMidwayLetsMoreBytesFollow) {
    TSha256 hash;
    hash.Update("ab");
    EXPECT_EQ(hash.HexDigest(), "fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603");
    hash.Update("c");
    // Index 1 must stay the "abc" row.
    EXPECT_EQ(hash.HexDigest(), kKnownHashes[1].Hex);
    EXPECT_EQ(hash.HexDigest(), kKnownHashes[1].Hex);
}

} // namespace
