// SPDX-License-Identifier: Apache-2.0
// The store's session through a back end that SOCI loads by name (see StoreSession.h).
#include "store/StoreSession.h"

namespace lorvane::store {

std::unique_ptr<soci::session> OpenStoreSession(StoreEngine engine, const std::string& connection) {
    return std::make_unique<soci::session>(engine == StoreEngine::Sqlite ? "sqlite3" : "postgresql",
                                           connection);
}

}  // namespace lorvane::store
