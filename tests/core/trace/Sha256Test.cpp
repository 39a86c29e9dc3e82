// SPDX-License-Identifier: Apache-2.0
// SHA-256 against the known answers of FIPS 180-4's examples, with the input fed whole and in
// uneven pieces that cross the 64-byte blocks and the padding's 56-byte boundary.
#include "core/trace/Sha256.h"

#include <gtest/gtest.h>

#include <string>

#include "core/text/TextNumbers.h"

namespace lorvane {
namespace {

std::string HashOf(const std::string& text, std::size_t piece) {
    Sha256 hash;
    for (std::size_t at = 0; at < text.size(); at += piece) {
        const std::string part = text.substr(at, piece);
        hash.Update({reinterpret_cast<const std::uint8_t*>(part.data()), part.size()});
    }
    const Sha256Digest digest = hash.Finish();
    return HexText(digest.data(), digest.size());
}

TEST(Sha256, GivesTheKnownDigests) {
    struct Case {
        std::string text;
        const char* digest;
    };
    const Case cases[] = {
        {"", "E3B0C44298FC1C149AFBF4C8996FB92427AE41E4649B934CA495991B7852B855"},
        {"abc", "BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"},
        // 56 bytes: the padding needs a second block.
        {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
         "248D6A61D20638B8E5C026930C3E6039A33CE45964FF2167F6ECEDD419DB06C1"},
        {std::string(1000000, 'a'),
         "CDC76E5C9914FB9281A1C7E284D73E67F1809A48A497200E046D39CCC7112CD0"},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.text.substr(0, 60));
        for (const std::size_t piece : {std::size_t{1000000}, std::size_t{1}, std::size_t{63}}) {
            EXPECT_EQ(HashOf(test.text, piece), test.digest) << piece;
        }
    }
}

}  // namespace
}  // namespace lorvane
