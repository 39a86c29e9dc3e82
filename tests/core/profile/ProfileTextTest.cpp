// SPDX-License-Identifier: Apache-2.0
// The in-memory profile text after edits: an edit renews the header index only around the lines it
// changed, so after every edit the text must read exactly as the same bytes read anew. Each case
// starts from a content with awkward line ends and applies a chain of edits whose texts make and
// break headers and line ends at the edges of the changed bytes.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "core/profile/ProfileText.h"

namespace lorvane {
namespace {

using Edit = std::function<void(ProfileText&)>;

const char* const kSections[] = {"S", "T", "U", "new", "x", "S2", ""};
const char* const kKeys[] = {"k", "a", "b", "[x", "x"};

// Compares every section and key the cases use between the edited text and a fresh reading.
void ExpectReadsAsFresh(const ProfileText& edited, const std::string& what) {
    const ProfileText fresh(edited.Content());
    for (const char* section : kSections) {
        EXPECT_EQ(edited.SectionLines(section), fresh.SectionLines(section))
            << what << ", section " << section;
        for (const char* key : kKeys) {
            EXPECT_EQ(edited.Value(section, key), fresh.Value(section, key))
                << what << ", section " << section << ", key " << key;
        }
    }
}

TEST(ProfileTextEdits, AnEditedTextReadsAsTheSameBytesReadAnew) {
    const std::vector<std::string> contents = {
        "",
        "[S]\r\nk=1\r\n\r\n[T]\r\na=2\r\n",
        "[S]\nk=1\n[T]\na=2",
        "[S]\rk=1\r\r[T]\ra=2\r",
        "  [S] tail\r\n;c\r\nbare\r\n[T\r\n\t[U]\r\nb=3",
        "k=0\r\n[S]\r\n[S]\r\nk=dup\r\n",
        "[S]\r\n[x=1\r\nk=1\r\n",
    };
    const std::vector<std::pair<const char*, Edit>> edits = {
        {"value in place", [](ProfileText& t) { t.SetValue("S", "k", "changed"); }},
        {"key line made a header", [](ProfileText& t) { t.SetValue("S", "[x", "2]"); }},
        {"value with a header in it",
         [](ProfileText& t) { t.SetValue("S", "k", "v\r\n[T]\r\nk=from-value"); }},
        {"value ending in CR before LF", [](ProfileText& t) { t.SetValue("S", "k", "v\r"); }},
        {"new key", [](ProfileText& t) { t.SetValue("T", "b", "4"); }},
        {"new section", [](ProfileText& t) { t.SetValue("new", "k", "5"); }},
        {"section lines with headers",
         [](ProfileText& t) {
             t.SetSectionLines("S", {"a=1", "[x]\r\nk=6", "[S2"});
         }},
        {"section lines emptied", [](ProfileText& t) { t.SetSectionLines("T", {}); }},
        {"section lines of a missing section",
         [](ProfileText& t) {
             t.SetSectionLines("U", {"k=7", "plain"});
         }},
        {"section removed", [](ProfileText& t) { t.RemoveSection("S"); }},
        {"line joined to a header",
         [](ProfileText& t) { t.SetSectionLines("x", {"k=8\r\n\r\n[T]\r\na=9"}); }},
        {"header removed again", [](ProfileText& t) { t.RemoveSection("T"); }},
    };
    for (std::size_t start = 0; start < contents.size(); ++start) {
        ProfileText text(contents[start]);
        ExpectReadsAsFresh(text, "content " + std::to_string(start));
        for (const auto& [name, edit] : edits) {
            edit(text);
            ExpectReadsAsFresh(text, "content " + std::to_string(start) + " after " + name);
        }
    }
}

// SectionKeys is the one-walk reading of many keys: the first entry of each key holds what Value
// reads for it, and bare lines, comments, blank lines and other sections are left out.
TEST(ProfileTextSectionKeys, ListTheSectionsKeysAsValueReadsThem) {
    const ProfileText text(
        "k=outside\r\n[s]\r\n ; comment\r\n  Name = \"quoted \" \r\nbare\r\n\r\n"
        "name=second\r\nEmpty=\r\n[t]\r\nk=other\r\n[S]\r\nk=later section\r\n");
    const std::vector<ProfileKeyValue> keys = text.SectionKeys("S");
    std::vector<std::pair<std::string, std::string>> read;
    for (const ProfileKeyValue& entry : keys)
        read.emplace_back(entry.key, entry.value);
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Name", "quoted "}, {"name", "second"}, {"Empty", ""}};
    EXPECT_EQ(read, expected);
    EXPECT_EQ(text.Value("s", "NAME"), std::optional<std::string_view>("quoted "));
    EXPECT_TRUE(text.SectionKeys("missing").empty());
    // A value looked up among them as Value finds it: the first of two, in any case, the name
    // trimmed.
    EXPECT_EQ(FindKeyValue(keys, "NAME"), std::optional<std::string_view>("quoted "));
    EXPECT_EQ(FindKeyValue(keys, " empty "), std::optional<std::string_view>(""));
    EXPECT_EQ(FindKeyValue(keys, "k"), std::nullopt);
}

// The whole-text walk: each header, then its key lines as Value reads them, in file order; lines
// before the first header, comments, bare and blank lines left out; a repeated section again.
TEST(ProfileTextWalk, HandsOutEachHeaderAndItsKeysInFileOrder) {
    const ProfileText text(
        "k=outside\r\n[ s ]\r\n ; comment\r\n  Name = \"quoted \" \r\nbare\r\n\r\n"
        "[t]\n[S]\rk=later\r=empty key");
    std::vector<std::string> walked;
    text.ForEachHeaderAndKey([&](const ProfileSectionLine& line) {
        walked.push_back(line.kind == LineKind::Header
                             ? "[" + std::string(line.sectionName) + "]"
                             : std::string(line.sectionName) + ":" + std::string(line.key) + "=" +
                                   std::string(line.value));
    });
    const std::vector<std::string> expected = {"[s]", "s:Name=quoted ", "[t]",
                                               "[S]", "S:k=later",      "S:=empty key"};
    EXPECT_EQ(walked, expected);
}

}  // namespace
}  // namespace lorvane
