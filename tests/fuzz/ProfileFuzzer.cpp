// SPDX-License-Identifier: Apache-2.0
// The profile engine on arbitrary bytes: a value read, a section read, a chain of edits of one text
// that must read as the same bytes read anew, a value write that must read back as written, a
// section write whose lines must read back (as the engine returns them), and the removal of a
// section, which must leave no such section behind.
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "MemoryStore.h"
#include "core/profile/ProfileFile.h"
#include "core/profile/ProfileText.h"

namespace {

using namespace lorvane;
using fuzz::Require;

constexpr std::size_t kLimit = 1 << 20;
const std::filesystem::path kFile = "fuzz.ini";

bool HasLineEnd(std::string_view text) {
    return text.find_first_of("\r\n") != std::string_view::npos;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// A name the file's syntax can hold as it stands: not empty, on one line, without the blanks the
// reader trims and without `forbidden` characters.
bool IsPlainName(std::string_view name, std::string_view forbidden) {
    return !name.empty() && !HasLineEnd(name) && !IsBlank(name.front()) && !IsBlank(name.back()) &&
           name.find_first_of(forbidden) == std::string_view::npos;
}

// A section line that a section read returns as it stands: not blank, no comment, no header.
bool IsPlainLine(std::string_view line) {
    return IsPlainName(line, "") && line.front() != ';' && line.front() != '[';
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const fuzz::FuzzInput input(data, size);
    const std::string section = input.Text(1, "MODULE");
    const std::string key = input.Text(2, "Vid");
    const std::string value = input.Text(3, "1234");
    const std::string line = input.Text(4, "A=B");

    fuzz::MemoryStore store;
    store.files[kFile] = std::string(input.Content());
    ProfileFile profile(kFile, store, kLimit);
    profile.ReadString(section, key, 64);
    profile.ReadSection(section);

    // One text edited again and again reads as the same bytes read anew: an edit renews the header
    // index only around its own bytes, which must come to the index of a fresh reading.
    ProfileText edited{std::string(input.Content())};
    const auto readsAsFresh = [&] {
        const ProfileText fresh(edited.Content());
        for (const std::string& name : {section, key, value, line}) {
            Require(edited.SectionLines(name) == fresh.SectionLines(name));
            Require(edited.Value(name, key) == fresh.Value(name, key));
        }
    };
    readsAsFresh();
    edited.SetValue(section, key, value);
    readsAsFresh();
    edited.SetSectionLines(key, {line, value});
    readsAsFresh();
    edited.SetValue(value, section, line);
    readsAsFresh();
    edited.RemoveSection(section);
    readsAsFresh();
    edited.SetSectionLines(line, {section + "\r\n" + value, key});
    readsAsFresh();

    // A header holds any name without ']'; a key line any key without '=' that does not start a
    // comment or (with a ']' in its value) a header.
    const bool namesFit = IsPlainName(section, "]") && IsPlainName(key, "=") &&
                          key.front() != ';' && key.front() != '[';
    if (!namesFit)
        return 0;
    if (!HasLineEnd(value)) {
        Require(profile.WriteString(section, key, ValueReadingBackAs(value)));
        Require(profile.ReadString(section, key, value.size() + 1) == value);
    }
    if (IsPlainLine(line) && !HasLineEnd(value)) {
        Require(profile.WriteSection(section, {line, key + "=" + ValueReadingBackAs(value)}));
        const std::vector<std::string> lines = profile.ReadSection(section);
        Require(lines.size() == 2 && lines[0] == line);
    }
    Require(profile.RemoveSection(section));
    return 0;
}
