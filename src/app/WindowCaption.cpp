// The windows' caption with the bench it runs on.
#include "app/WindowCaption.h"

#include "core/form/Messages.h"

namespace lorvane {

QString WindowCaption(const QString& caption, platform::Backend& backend) {
    const platform::BenchControl* bench = backend.Bench();
    if (bench == nullptr)
        return caption;
    const std::string text =
        MessageText(MessageId::BenchCaption, {caption.toStdString(), bench->Folder().string()});
    return QString::fromStdString(text);
}

}  // namespace lorvane
