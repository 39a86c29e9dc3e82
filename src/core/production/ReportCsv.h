// SPDX-License-Identifier: Apache-2.0
// A job's report for the customer's records: every unit as one CSV line (RFC 4180, CR LF line
// ends, UTF-8), under a header line. lorvane-cli's `report --csv` and the Production window's
// export write it.
#pragma once

#include <string>
#include <vector>

#include "core/production/ProductionJob.h"

namespace lorvane {

std::string ReportCsv(const Job& job, const std::vector<UnitRecord>& units);

}  // namespace lorvane
