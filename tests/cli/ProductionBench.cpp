// SPDX-License-Identifier: Apache-2.0
// The production tests' benches and log checks.
#include "ProductionBench.h"

#include <map>
#include <set>
#include <thread>

#include "CliRunner.h"
#include "support/GoldenProfiles.h"
#include "support/TempFolder.h"

namespace lorvane::cli::test {

namespace fs = std::filesystem;

const fs::path kTemplate = LORVANE_BENCH_TEMPLATE;

// Reads the whole file again about every 20 ms, so a program may still be writing it meanwhile.
// With a limit of zero it returns false without reading even once.
bool WaitForText(const fs::path& file, const std::string& text, std::chrono::milliseconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        if (ReadFile(file).find(text) != std::string::npos)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
}

void MakeEmptyBench(const fs::path& bench) {
    fs::create_directories(bench);
    fs::copy(kTemplate / "ZOQDRV", bench / "ZOQDRV", fs::copy_options::recursive);
}

fs::path WriteQx62Golden(const fs::path& folder) {
    const fs::path file = folder / "golden.cfg";
    WriteBytes(file, lorvane::testing::kFullGolden);
    return file;
}

// A job or unit list that cannot be read yields the store's own message, so a caller comparing
// with "" sees that too.
std::string CheckJobLog(ProductionStore& store, const std::string& jobName) {
    const StoreResult<Job> job = store.FindJob(jobName);
    if (!job.Ok())
        return job.status.message;
    const StoreResult<std::vector<UnitRecord>> units = store.ListUnits(job.value.id, 0);
    if (!units.Ok())
        return units.status.message;
    std::map<std::uint64_t, int> unitsOfNumber;
    std::set<std::string> passSerials;
    std::string problems;
    for (const UnitRecord& unit : units.value) {
        if (unit.outcome == UnitOutcome::Taken)
            problems += "unit " + std::to_string(unit.id) + " is still unconfirmed; ";
        // A unit that took no number from the counter has no part in the checks below.
        if (!unit.serialNumber)
            continue;
        ++unitsOfNumber[*unit.serialNumber];
        if (unit.outcome == UnitOutcome::Pass && !passSerials.insert(unit.serial).second)
            problems += "serial " + unit.serial + " passed twice; ";
    }
    const SerialPlan& plan = job.value.plan.serials;
    for (std::uint64_t number = plan.first; number < job.value.nextNumber; ++number) {
        // Looking up a missing number adds it with a count of 0, so after this loop the map holds
        // the whole handed-out range and the size check below sees just the strays. With first 0,
        // nextNumber 3 and units on 0, 1 and 7, number 2 is reported as on 0 units, and the map's
        // size of 4 against 3 reveals the 7.
        if (unitsOfNumber[number] != 1)
            problems += "number " + std::to_string(number) + " is on " +
                        std::to_string(unitsOfNumber[number]) + " units; ";
    }
    if (unitsOfNumber.size() != job.value.nextNumber - plan.first)
        problems += "a unit holds a number the counter never handed out; ";
    return problems;
}

}  // namespace lorvane::cli::test
