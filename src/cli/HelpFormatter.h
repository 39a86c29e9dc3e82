// SPDX-License-Identifier: Apache-2.0
// lorvane-cli's help layout: CLI11's, with its headings and labels from the message table and its
// columns aligned by the width a terminal gives the text (a Chinese character takes two columns
// and three bytes), so that the help reads the same in both languages.
#pragma once

#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

namespace lorvane::cli {

// The columns a terminal gives UTF-8 text: two for a wide (East Asian) character, one for others.
std::size_t TerminalColumns(std::string_view utf8);

class HelpFormatter : public CLI::Formatter {
  public:
    HelpFormatter();

    std::string make_option(const CLI::Option* option, bool isPositional) const override;
    std::string make_subcommand(const CLI::App* command) const override;

  private:
    // One entry of a list: `name` in the first column, `description` beside it (below it when the
    // name fills the column), each of its lines indented to the second column.
    std::string Entry(const std::string& name, const std::string& description) const;
};

}  // namespace lorvane::cli
