// SPDX-License-Identifier: Apache-2.0
// The windows' caption with the bench it runs on.
#include "app/WindowCaption.h"

#include "app/QtText.h"

namespace lorvane {

QString WindowCaption(const QString& caption, platform::Backend& backend) {
    return Utf8(platform::WindowCaption(caption.toStdString(), backend));
}

}  // namespace lorvane
