// SPDX-License-Identifier: Apache-2.0
// The status line (control 1022): the one channel through which commands report. ShowStatus
// shows a message of the message table as "操作状态:<message>", replacing the line's text.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "core/form/FormControls.h"
#include "core/form/Messages.h"

namespace lorvane {

// "操作状态:" (or its English rendering) before every message.
inline std::string_view StatusPrefix() {
    return MessageTemplate(MessageId::StatusPrefix);
}
// The message the status line starts with.
inline std::string_view StatusReadyMessage() {
    return MessageTemplate(MessageId::StatusReady);
}
inline constexpr std::size_t kStatusMessageCapacity = 511;
inline constexpr std::size_t kStatusLineCapacity = 599;

// The status line text for a formatted message: the message is cut to 511 bytes, the whole line
// to 599, never inside a UTF-8 character.
std::string StatusLineText(std::string_view message);

// Adds `note` to the message on the status line, after "；" ("; " in English); shows it alone on
// an empty line.
void AppendToStatus(FormControls& form, std::string_view note);

// Shows a message of the message table, its placeholders filled from `arguments` (UTF-8; texts
// that come from a chip, its name say, are converted with Latin1ToUtf8).
void ShowStatus(FormControls& form, MessageId id,
                std::initializer_list<std::string_view> arguments = {});

}  // namespace lorvane
