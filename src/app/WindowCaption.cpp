// The windows' caption with the bench it runs on.
#include "app/WindowCaption.h"

namespace lorvane {

namespace {

constexpr const char* kBenchCaptionFormat = "%1 — 模拟台 %2";

}  // namespace

QString WindowCaption(const QString& caption, platform::Backend& backend) {
    const platform::BenchControl* bench = backend.Bench();
    if (bench == nullptr)
        return caption;
    return QString::fromUtf8(kBenchCaptionFormat)
        .arg(caption, QString::fromStdString(bench->Folder().string()));
}

}  // namespace lorvane
