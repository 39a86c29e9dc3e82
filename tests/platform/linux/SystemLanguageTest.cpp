// SPDX-License-Identifier: Apache-2.0
// The default language ID from the locale variables and their precedence.
#include "platform/linux/SystemLanguage.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace lorvane::platform {
namespace {

TEST(SystemLanguageTest, LocaleNamesMapToLanguageIds) {
    struct Case {
        const char* locale;
        std::uint16_t langId;
    };
    // Only the part before "." or "@" counts, so "zh_HK@stroke" still gives 0x0C04. The territory
    // must match whole: "zh_CNX" gets 0x0409, as does "zh" with no territory.
    const Case cases[] = {
        {"zh_CN.UTF-8", 0x0804}, {"zh_CN", 0x0804},
        {"zh_TW.Big5", 0x0404},  {"zh_HK@stroke", 0x0C04},
        {"zh_SG.GBK", 0x1004},   {"zh", 0x0409},
        {"zh_CNX", 0x0409},      {"en_US.UTF-8", 0x0409},
        {"C", 0x0409},           {"", 0x0409},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.locale);
        EXPECT_EQ(LangIdFromLocale(test.locale), test.langId);
    }
}

TEST(SystemLanguageTest, LcAllThenLcMessagesThenLangDecide) {
    struct Case {
        const char* lcAll;  // nullptr: unset
        const char* lcMessages;
        const char* lang;
        std::uint16_t langId;
    };
    // A variable that is set decides even when its locale is not Chinese: "C" in LC_ALL gives
    // 0x0409 although the other two say zh_CN.
    const Case cases[] = {
        {"zh_TW.UTF-8", "zh_CN.UTF-8", "zh_CN.UTF-8", 0x0404},
        {"C", "zh_CN.UTF-8", "zh_CN.UTF-8", 0x0409},
        {"", "zh_CN.UTF-8", "en_US.UTF-8", 0x0804},
        {nullptr, nullptr, "zh_HK.UTF-8", 0x0C04},
        {nullptr, "", "zh_SG", 0x1004},
        {nullptr, nullptr, nullptr, 0x0409},
    };
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    for (const Case& test : cases) {
        const char* values[] = {test.lcAll, test.lcMessages, test.lang};
        // Every case sets or unsets all three variables, since the environment belongs to the
        // process and a value from the case before would otherwise decide this one.
        for (int i = 0; i < 3; ++i) {
            if (values[i] != nullptr) {
                setenv(names[i], values[i], 1);
            } else {
                unsetenv(names[i]);
            }
        }
        // An unset variable shows as "-" in a failure message.
        SCOPED_TRACE(testing::Message() << (test.lcAll ? test.lcAll : "-") << " / "
                                        << (test.lcMessages ? test.lcMessages : "-") << " / "
                                        << (test.lang ? test.lang : "-"));
        EXPECT_EQ(SystemDefaultLangId(), test.langId);
    }
}

TEST(SystemLanguageTest, TheTextsAreChineseUnderAChineseOrNoLanguageAndEnglishElse) {
    struct Case {
        const char* locale;
        Language language;
    };
    // Unlike the language ID, a bare "zh" is enough here, and "C" and "POSIX" also choose Chinese.
    // The language part must be exactly "zh", so "zhx_CN" is English.
    const Case cases[] = {
        {"zh_CN.UTF-8", Language::Chinese},
        {"zh_TW.Big5", Language::Chinese},
        {"zh_HK@stroke", Language::Chinese},
        {"zh", Language::Chinese},
        {"C", Language::Chinese},
        {"C.UTF-8", Language::Chinese},
        {"POSIX", Language::Chinese},
        {"en_US.UTF-8", Language::English},
        {"de_DE", Language::English},
        {"en", Language::English},
        {"zhx_CN", Language::English},
        {"Chinese", Language::English},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.locale);
        EXPECT_EQ(MessageLanguageFromLocale(test.locale), test.language);
    }

    // The same precedence as the language ID; no locale at all chooses no language.
    const char* names[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
    // Clears the locale of the machine running the test, which would otherwise decide the first
    // check.
    for (const char* name : names)
        unsetenv(name);
    EXPECT_EQ(SystemMessageLanguage(), Language::Chinese);
    // From here variables are added from the weakest to the strongest while the earlier ones stay
    // set. Each new one flips the expected language, so a wrong precedence fails.
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(SystemMessageLanguage(), Language::English);
    setenv("LC_MESSAGES", "zh_CN.UTF-8", 1);
    EXPECT_EQ(SystemMessageLanguage(), Language::Chinese);
    setenv("LC_ALL", "de_DE.UTF-8", 1);
    EXPECT_EQ(SystemMessageLanguage(), Language::English);
    // Tests that run later in this process must not see these values.
    for (const char* name : names)
        unsetenv(name);
}

}  // namespace
}  // namespace lorvane::platform
