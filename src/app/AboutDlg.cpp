// The About dialog's template and construction.
#include "app/AboutDlg.h"

#include <QLabel>
#include <QPushButton>

namespace lorvane {

namespace {

constexpr int kAboutWidth = 171;
constexpr int kAboutHeight = 78;
constexpr int kIconPixels = 32;
constexpr ControlId kIconId = 2;
constexpr ControlId kOkButtonId = 1;

const char* const kAboutCaption = "关于 Lorvane";

constexpr ControlTemplate kAboutControls[] = {
    {kIconId, WidgetKind::Icon, "", kNoStyle, {14, 14, 21, 20}},
    {kNoControlId, WidgetKind::Label, "Lorvane，V1.1", kNoStyle, {42, 14, 119, 8}},
    {kNoControlId,
     WidgetKind::Label,
     "ZOQ USB转串口芯片的USB标识配置工具",
     kNoStyle,
     {42, 27, 125, 8}},
    {kNoControlId, WidgetKind::Label, "Linux版，Qt 6界面", kNoStyle, {42, 40, 119, 8}},
    {kOkButtonId, WidgetKind::Button, "确定", kTabStop, {114, 57, 50, 14}},
};

}  // namespace

CAboutDlg::CAboutDlg(const QIcon& icon, QWidget* parent) : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(kAboutCaption));
    setFont(DialogFont());
    const BaseUnits units = MeasureBaseUnits(font());
    setFixedSize(ToPixels({0, 0, kAboutWidth, kAboutHeight}, units).size());
    m_controls = std::make_unique<DialogControls>(*this, kAboutControls, units);
    m_controls->FitTexts();
    m_controls->Get<QLabel>(kIconId)->setPixmap(icon.pixmap(kIconPixels, kIconPixels));
    auto* ok = m_controls->Get<QPushButton>(kOkButtonId);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

CAboutDlg::~CAboutDlg() = default;

}  // namespace lorvane
