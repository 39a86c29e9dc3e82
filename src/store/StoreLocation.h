// SPDX-License-Identifier: Apache-2.0
// Which store a program uses: the one --store names, else the default file production.db in the
// program's data folder ($XDG_DATA_HOME/lorvane, else ~/.local/share/lorvane), whose folder is
// created when missing for a program that may create the store. lorvane-cli and the Production
// window choose it here.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "store/StoreAddress.h"

namespace lorvane::store {

// `given` as --store gives it; empty: the default file. Empty with `error` set (a sentence for
// the user) when there is no default folder or the address cannot be read.
std::optional<StoreAddress> ResolveStoreAddress(std::string_view given, bool mayCreate,
                                                std::string& error);

}  // namespace lorvane::store
