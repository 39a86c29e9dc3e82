// SPDX-License-Identifier: Apache-2.0
// The core's texts as Qt texts and back: UTF-8 string views to QString, and the CR LF that ends
// the lines of the core's multi-line texts (panes, questions) to the LF at which Qt's widgets
// break lines.
#pragma once

#include <QString>
#include <string>
#include <string_view>

#include "core/form/Messages.h"

namespace lorvane {

inline QString Utf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The message's text in the selected language, its placeholders unfilled.
inline QString MessageString(MessageId id) {
    return Utf8(MessageTemplate(id));
}

// A multi-line UTF-8 text with its CR LF turned into LF.
inline QString LfLines(std::string_view text) {
    return Utf8(text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// A widget's multi-line text with its LF turned into CR LF, in UTF-8.
inline std::string CrLfLines(const QString& text) {
    return QString(text).replace(QStringLiteral("\n"), QStringLiteral("\r\n")).toStdString();
}

}  // namespace lorvane
