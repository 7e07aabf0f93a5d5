/*
 * Compares whole hexadecimal digests with known ones, for messages from empty to a million bytes.
 */
#include "common/sha256.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::string digest_of(const std::string& text) {
    // Passes the string's own size, so the length does not depend on a terminating NUL.
    return sha256_hex(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

// The published test vectors, and lengths around the padding's block boundary.
TEST(Sha256, GivesThePublishedDigests) {
    EXPECT_EQ(digest_of(""), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    EXPECT_EQ(digest_of("abc"), "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // 56 bytes: with the 0x80 byte and the 8-byte length that makes 65, so the padding spills into
    // a second block.
    EXPECT_EQ(digest_of("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
              "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1");
    EXPECT_EQ(digest_of("abcdefghbcdefghicdefghijdefghijkefghijklfghijklmghijklmnhijklmnoijklmnopjklmnopqklmnopqrlmnopqrsmnopqrstnopqrstu"),
              "cf5b16a778af8380036ce59e7b0492370b249b11e8f07a51afac45037afee9d1");
    EXPECT_EQ(digest_of(std::string(1000000, 'a')), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0");
    // 55 + 1 + 8 = 64, the longest message that fits one block.
    EXPECT_EQ(digest_of(std::string(55, 'a')), "9f4390f8d30c2dd92ec9f095b65e2b9ae9b0a925a5258e241c9f1e910f734318");
    // The message fills a block, so the padding takes one of its own.
    EXPECT_EQ(digest_of(std::string(64, 'a')), "ffe054fe7ae0cb6dc65c3af9b61d5209f439851db43d0ba5997337df154668eb");
}

}  // namespace
