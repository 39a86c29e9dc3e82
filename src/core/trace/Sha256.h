// SPDX-License-Identifier: Apache-2.0
// SHA-256 (FIPS 180-4), for the fingerprint of the port library a trace was recorded with: bytes
// go in piece by piece, the 32-byte digest comes out once.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace lorvane {

using Sha256Digest = std::array<std::uint8_t, 32>;

class Sha256 {
  public:
    void Update(std::span<const std::uint8_t> bytes);
    // The digest of everything given; the object is spent afterwards.
    Sha256Digest Finish();

  private:
    void Compress(const std::uint8_t* block);

    std::array<std::uint32_t, 8> state_ = {0x6a09e667, 0xbb67ae85, 0x3c6ef372, 0xa54ff53a,
                                           0x510e527f, 0x9b05688c, 0x1f83d9ab, 0x5be0cd19};
    std::array<std::uint8_t, 64> block_{};
    std::size_t blockUsed_ = 0;
    std::uint64_t totalBytes_ = 0;
};

}  // namespace lorvane
