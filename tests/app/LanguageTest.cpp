// SPDX-License-Identifier: Apache-2.0
// The window's language: under a locale whose language is not Chinese the main dialog, its
// toolbar, the About and Devices windows show the English texts; under zh_* and C the program's own
// Chinese ones; --lang overrides the locale. The language is chosen as the program chooses it.
#include <QAction>
#include <QLabel>
#include <QTest>
#include <QToolBar>
#include <cstdlib>
#include <optional>

#include "DialogFixture.h"
#include "app/AboutDlg.h"
#include "app/DevicesWindow.h"
#include "platform/Backend.h"
#include "platform/PortLibraryFile.h"
#include "platform/linux/LinuxHostSystem.h"

using namespace lorvane;
using namespace lorvane::testing;

namespace {

// The texts one window shows, in one language.
struct WindowTexts {
    // Compared right after Start(), so it also shows that a configuration has been read by then.
    const char* status;
    const char* readButton;
    const char* autoIncrement;
    const char* refresh;
    const char* aboutCaption;
    const char* aboutVersion;
    const char* devicesCaption;
};

// Both tables are filled by position and must follow the field order of WindowTexts. The version
// is joined in by the preprocessor's literal, so a new version needs no change here.
constexpr WindowTexts kChinese = {
    "操作状态:读取配置成功",      "读取配置", "序列号自增", "刷新设备", "关于 Lorvane",
    "Lorvane，V" LORVANE_VERSION, "设备管理"};
constexpr WindowTexts kEnglish = {
    "Status: Configuration read", "Read",   "Auto SN", "Refresh", "About Lorvane",
    "Lorvane, V" LORVANE_VERSION, "Devices"};

}  // namespace

// Lets QVariant, and with it a test column, carry the optional. The macro has to stand outside any
// namespace.
Q_DECLARE_METATYPE(std::optional<Language>)

class LanguageTest : public QObject {
    Q_OBJECT

  private slots:
    void windowFollowsTheLocaleUnlessLangChooses_data();
    void windowFollowsTheLocaleUnlessLangChooses();
    // QtTest calls this after each row, even a failed one, so neither the selected language nor
    // LC_ALL reaches the next row.
    void cleanup() {
        SelectLanguage(Language::Chinese);
        unsetenv("LC_ALL");
    }
};

void LanguageTest::windowFollowsTheLocaleUnlessLangChooses_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<std::optional<Language>>("asked");
    QTest::addColumn<bool>("english");
    // An empty optional stands for a start without --lang; the last two rows ask for the opposite
    // of what their locale gives.
    QTest::newRow("en_US") << "en_US.UTF-8" << std::optional<Language>() << true;
    QTest::newRow("de_DE") << "de_DE.UTF-8" << std::optional<Language>() << true;
    QTest::newRow("zh_CN") << "zh_CN.UTF-8" << std::optional<Language>() << false;
    QTest::newRow("C") << "C" << std::optional<Language>() << false;
    QTest::newRow("zh_CN --lang en") << "zh_CN.UTF-8" << std::optional(Language::English) << true;
    QTest::newRow("en_US --lang zh") << "en_US.UTF-8" << std::optional(Language::Chinese) << false;
}

void LanguageTest::windowFollowsTheLocaleUnlessLangChooses() {
    QFETCH(QString, locale);
    QFETCH(std::optional<Language>, asked);
    QFETCH(bool, english);
    const WindowTexts& expected = english ? kEnglish : kChinese;

    // LC_ALL outranks LANG and the other LC_ variables, so the tester's own settings cannot decide
    // the result. It is set before the host is created and asked.
    setenv("LC_ALL", locale.toUtf8().constData(), 1);
    platform::LinuxHostSystem host(platform::SimulatedPortLibraryFile());
    SelectLanguage(platform::ChosenLanguage(asked, host));

    // Built only after the language is selected. The options keep their default ID 0x0409 even in
    // the Chinese rows, so the window texts cannot come from that ID.
    DialogOnBench bench;
    QVERIFY(bench.Start());
    QCOMPARE(bench.Text(ControlIds::kStatusLine), QString::fromUtf8(expected.status));
    QCOMPARE(bench.Text(ControlIds::kReadButton), QString::fromUtf8(expected.readButton));
    QCOMPARE(bench.Text(ControlIds::kAutoIncrementCheck),
             QString::fromUtf8(expected.autoIncrement));
    // The field labels and combo items are English in both languages.
    QCOMPARE(bench.Text(ControlIds::kSerialCheck), QStringLiteral("Serial String"));
    const QList<QAction*> actions = bench.dialog->ToolBar()->actions();
    QVERIFY(!actions.isEmpty());
    QCOMPARE(actions.first()->text(), QString::fromUtf8(expected.refresh));

    // This window and the devices window below are declared after the bench, so they are destroyed
    // before the dialog passed to them.
    CAboutDlg about(QIcon(), bench.dialog.get());
    QCOMPARE(about.windowTitle(), QString::fromUtf8(expected.aboutCaption));
    QStringList labels;
    for (QLabel* label : about.findChildren<QLabel*>())
        labels << label->text();
    // contains() matches a whole label, not a part of one; the joined list shows what was there on
    // failure.
    QVERIFY2(labels.contains(QString::fromUtf8(expected.aboutVersion)),
             qPrintable(labels.join(QStringLiteral(" | "))));

    DevicesWindow devices(*bench.backend, bench.dialog.get());
    QCOMPARE(devices.windowTitle(), QString::fromUtf8(expected.devicesCaption));
}

QTEST_MAIN(LanguageTest)
#include "LanguageTest.moc"
