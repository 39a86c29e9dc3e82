// SPDX-License-Identifier: Apache-2.0
// How a harness reads its input: the first part (up to the first NUL byte) is the file's content,
// as the seed files from the test fixtures are; the parts after it, separated by NUL bytes, are
// the harness's further texts (section and key names, a value, a chip name), with defaults for
// the ones the input leaves out.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace lorvane::fuzz {

// A property the harness checks: its failure is a finding, reported as a crash.
inline void Require(bool condition) {
    if (!condition)
        std::abort();
}

class FuzzInput {
  public:
    FuzzInput(const std::uint8_t* data, std::size_t size)
        : bytes_(reinterpret_cast<const char*>(data), size) {
        std::size_t start = 0;
        for (;;) {
            const std::size_t end = bytes_.find('\0', start);
            parts_.push_back(bytes_.substr(start, end - start));
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
    }

    std::string_view Content() const { return parts_[0]; }
    // Part `index` (1 is the first after the content), or `fallback` when there is none.
    std::string Text(std::size_t index, std::string_view fallback) const {
        return std::string(index < parts_.size() ? parts_[index] : fallback);
    }

  private:
    std::string_view bytes_;
    std::vector<std::string_view> parts_;
};

}  // namespace lorvane::fuzz
