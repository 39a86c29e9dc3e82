// SPDX-License-Identifier: Apache-2.0
// The checks of lorvane-cli's option values, which refuse a value in the program's language
// (CLI11's own checks answer in English).
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string_view>

#include <CLI/CLI.hpp>

namespace lorvane::cli {

// A file that exists and is no folder, its name read as UTF-8 on every system (CLI11 makes a path
// of the narrow string, which on Windows is not UTF-8).
CLI::Validator ExistingFile();

// A whole number from `first` to `last`, in decimal digits.
CLI::Validator NumberFrom(std::size_t first, std::size_t last);

// A whole number above 0.
CLI::Validator PositiveNumber();

// One of `words`, spelled exactly.
CLI::Validator OneOf(std::initializer_list<std::string_view> words);

}  // namespace lorvane::cli
