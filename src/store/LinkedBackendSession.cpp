// SPDX-License-Identifier: Apache-2.0
// The store's session through a back end linked into the program (see StoreSession.h).
#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include "store/StoreSession.h"

namespace lorvane::store {

std::unique_ptr<soci::session> OpenStoreSession(StoreEngine engine, const std::string& connection) {
    const soci::backend_factory& backend =
        engine == StoreEngine::Sqlite ? *soci::factory_sqlite3() : *soci::factory_postgresql();
    return std::make_unique<soci::session>(backend, connection);
}

}  // namespace lorvane::store
