// SPDX-License-Identifier: Apache-2.0
// The station's local journal of units whose result could not reach the store: a chip that was
// written and verified while the store was unreachable must not end as "the station stopped during
// the unit". Each unit waits here, durably (the file is replaced whole, flushed, at every change),
// until the store is back and takes it; a station that starts again stores what its last run left.
//
// The file is text, one unit a line: the store's address, then the unit's fields, each
// %-escaped (every byte outside printable ASCII, the blank and % as %XX) and separated by blanks.
#pragma once

#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

#include "core/production/ProductionStore.h"
#include "core/profile/ProfileStore.h"

namespace lorvane {

struct JournalReplay {
    // Stored now, as they were verified or failed.
    std::vector<UnitRecord> stored;
    // Refused by the store: another start of the station's name spoiled them first.
    std::vector<UnitRecord> refused;
    // The store failed again: these still wait.
    std::size_t waiting = 0;
    StoreStatus status;
};

class UnitJournal {
  public:
    // The journal in `file` (its folder exists), for units of the store at `storeAddress` (a file
    // may hold units of other stores, which stay).
    UnitJournal(ProfileStore& files, std::filesystem::path file, std::string storeAddress);

    // Keeps the unit until the store takes it; false when the file cannot be written.
    bool Keep(const UnitRecord& unit);
    // The units of this store that wait.
    std::vector<UnitRecord> Waiting() const;
    // Hands the waiting units to the store, oldest first, and keeps those it could not take.
    JournalReplay StoreWaiting(ProductionStore& store);

  private:
    struct Entry {
        std::string storeAddress;
        UnitRecord unit;
    };
    std::vector<Entry> Read() const;
    bool Write(const std::vector<Entry>& entries);

    ProfileStore& files_;
    std::filesystem::path file_;
    std::string storeAddress_;
};

// The journal's file for a station name: <folder>/journal-<name %-escaped>.txt.
std::filesystem::path UnitJournalFile(const std::filesystem::path& folder,
                                      const std::string& stationName);

// One line of the journal and back; exposed for tests. Empty when the line is not a unit.
std::string JournalLine(const std::string& storeAddress, const UnitRecord& unit);
bool ParseJournalLine(const std::string& line, std::string& storeAddress, UnitRecord& unit);

}  // namespace lorvane
