// SPDX-License-Identifier: Apache-2.0
// The one style of every JSON object lorvane-cli prints as its result: indented by two spaces,
// keys in the order made, text that is no UTF-8 replaced. A station's stream of units is the one
// exception: one object a line (JSON Lines), so that a reader can act on each line as it comes.
#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace lorvane::cli {

inline std::string JsonText(const nlohmann::ordered_json& object) {
    return object.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

}  // namespace lorvane::cli
