// SPDX-License-Identifier: Apache-2.0
// The profile engine against the Win32 profile functions of the system it runs on (under Wine,
// Wine's): the same reads of the same files give the same values and lines, and the same writes
// to the same files give the same bytes. Windows, and Wine more so, rewrites a file on every
// write; the write cases are files on which that changes nothing else (no blank lines, no
// comments), where both must agree byte for byte.
#include <windows.h>

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "core/profile/ProfileFile.h"
#include "platform/RealFiles.h"
#include "support/TempFolder.h"

namespace lorvane {
namespace {

constexpr DWORD kBufferSize = 4096;

std::string Win32Read(const std::filesystem::path& file, const char* section, const char* key,
                      DWORD size) {
    std::string buffer(kBufferSize, '\0');
    const DWORD length =
        GetPrivateProfileStringA(section, key, "", buffer.data(), size, file.string().c_str());
    buffer.resize(length);
    return buffer;
}

std::vector<std::string> Win32Section(const std::filesystem::path& file, const char* section) {
    std::string buffer(kBufferSize, '\0');
    const DWORD length =
        GetPrivateProfileSectionA(section, buffer.data(), kBufferSize, file.string().c_str());
    std::vector<std::string> lines;
    for (std::size_t at = 0; at < length;) {
        const std::size_t end = buffer.find('\0', at);
        lines.push_back(buffer.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

struct ReadCase {
    const char* label;
    const char* content;
    const char* section;
    const char* key;
    // Where the engine reads differently on purpose (see the cases).
    bool sameSectionLines = true;
    bool sameCutValue = true;
};

void PrintTo(const ReadCase& c, std::ostream* out) {
    *out << c.label;
}

const ReadCase kReadCases[] = {
    {"CaseOfNames", "[Module]\r\nvid=1A2B\r\n", "MODULE", "VID"},
    // Wine's section read rebuilds the line as key=value; the engine returns it as it stands
    // (trimmed), so the INF rewriting writes the maker's lines back unchanged.
    {"BlanksAroundNamesAndValue", "[ MODULE ]\r\n  Vid  =  1A2B  \r\n", "MODULE", "Vid", false},
    {"DoubleQuotes", "[M]\r\nPROD=\"Quoted text\"\r\n", "M", "PROD"},
    // Wine cuts a value in single quotes before it removes them; the engine takes the first
    // characters of the unquoted value, as it does for double quotes and Wine does too.
    {"SingleQuotes", "[M]\r\nPROD='x y'\r\n", "M", "PROD", true, false},
    {"FirstOfTwoKeys", "[M]\r\nSN=first\r\nSN=second\r\n", "M", "SN"},
    {"FirstOfTwoSections", "[M]\r\nSN=1\r\n[M]\r\nSN=2\r\n", "M", "SN"},
    {"LfOnly", "[M]\nSN=lf\nPID=2\n", "M", "PID"},
    {"LastLineWithoutEnd", "[M]\r\nSN=end", "M", "SN"},
    {"TextAfterTheHeader", "[M] trailing\r\nSN=5\r\n", "M", "SN"},
    {"CommentIsNoKey", "[M]\r\n;SN=commented\r\nSN=real\r\n", "M", "SN"},
    {"MissingKey", "[M]\r\nSN=1\r\n", "M", "PID"},
    {"MissingSection", "[M]\r\nSN=1\r\n", "X", "SN"},
    {"EqualsInTheValue", "[M]\r\nMAU=a=b\r\n", "M", "MAU"},
};

class Win32ProfileRead : public ::testing::TestWithParam<ReadCase> {};

TEST_P(Win32ProfileRead, GivesTheSameValueAndSectionLines) {
    const ReadCase& c = GetParam();
    TempFolder folder;
    const auto file = folder / "read.cfg";
    WriteBytes(file, c.content);
    ProfileFile profile(file, platform::RealFiles(), kBufferSize);
    EXPECT_EQ(profile.ReadString(c.section, c.key, kBufferSize - 1),
              Win32Read(file, c.section, c.key, kBufferSize));
    EXPECT_EQ(profile.ReadString(c.section, c.key, 3) == Win32Read(file, c.section, c.key, 4),
              c.sameCutValue);
    EXPECT_EQ(profile.ReadSection(c.section) == Win32Section(file, c.section), c.sameSectionLines);
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32ProfileRead, ::testing::ValuesIn(kReadCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct WriteCase {
    const char* label;
    const char* content;  // null: no file
    const char* section;
    const char* key;
    const char* value;
};

void PrintTo(const WriteCase& c, std::ostream* out) {
    *out << c.label;
}

const WriteCase kWriteCases[] = {
    {"CreatesTheFile", nullptr, "MODULE", "Vid", "1A2B"},
    {"ReplacesAValueInPlace", "[MODULE]\r\nVid=FFFF\r\nPid=0001\r\n", "module", "VID", "1A2B"},
    {"AddsAKeyToTheSection", "[MODULE]\r\nVid=FFFF\r\n[Other]\r\nx=1\r\n", "MODULE", "Pid", "0002"},
    {"AddsASectionAtTheEnd", "[Other]\r\nx=1\r\n", "MODULE", "SN", "0001"},
};

class Win32ProfileWrite : public ::testing::TestWithParam<WriteCase> {};

TEST_P(Win32ProfileWrite, GivesTheSameBytes) {
    const WriteCase& c = GetParam();
    TempFolder folder;
    const auto ours = folder / "ours.cfg";
    const auto theirs = folder / "theirs.cfg";
    if (c.content != nullptr) {
        WriteBytes(ours, c.content);
        WriteBytes(theirs, c.content);
    }
    ProfileFile profile(ours, platform::RealFiles(), kBufferSize);
    ASSERT_TRUE(profile.WriteString(c.section, c.key, c.value));
    ASSERT_TRUE(WritePrivateProfileStringA(c.section, c.key, c.value, theirs.string().c_str()));
    EXPECT_EQ(ReadBytes(ours), ReadBytes(theirs));
}

INSTANTIATE_TEST_SUITE_P(Cases, Win32ProfileWrite, ::testing::ValuesIn(kWriteCases),
                         [](const auto& info) { return std::string(info.param.label); });

}  // namespace
}  // namespace lorvane
