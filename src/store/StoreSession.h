// SPDX-License-Identifier: Apache-2.0
// The SOCI session on a store's engine. On Linux SOCI loads the engine's back end by its name at
// run time (NamedBackendSession.cpp); the Windows build links the back ends statically and starts
// the session from the back end's factory (LinkedBackendSession.cpp).
#pragma once

#include <soci/soci.h>

#include <memory>
#include <string>

#include "store/StoreAddress.h"

namespace lorvane::store {

// Throws what SOCI throws when the engine refuses the connection.
std::unique_ptr<soci::session> OpenStoreSession(StoreEngine engine, const std::string& connection);

}  // namespace lorvane::store
