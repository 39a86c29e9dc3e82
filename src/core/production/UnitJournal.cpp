// SPDX-License-Identifier: Apache-2.0
// The journal's file format and its replay.
#include "core/production/UnitJournal.h"

#include <charconv>
#include <optional>
#include <utility>

#include "core/text/FormattedText.h"

namespace lorvane {

namespace {

// A journal holds a handful of units; a file beyond this is not one.
constexpr std::size_t kJournalLimit = 16 * 1024 * 1024;
// The format's first field, so that a later format is not misread.
constexpr const char* kFormat = "unit1";

// Every field of a journal line passes through here, so the result holds neither a blank nor a
// line end, the two bytes the file uses as separators. "A 1%" becomes "A%201%25". A literal "%"
// becomes "%25", which keeps the lone "%" free to mean an empty field.
std::string Escaped(std::string_view text) {
    std::string escaped;
    if (text.empty())
        return "%";  // an empty field is "%" alone, so that fields never vanish
    for (const char c : text) {
        const unsigned char byte = static_cast<unsigned char>(c);
        if (byte > 0x20 && byte < 0x7F && c != '%')
            escaped.push_back(c);
        else
            escaped += FormattedText("%%%02X", byte);
    }
    return escaped;
}

// Reverses Escaped and returns nothing for a malformed escape, which makes ParseJournalLine reject
// the whole line. The lone "%" must be tested first, because the loop would take it for an escape
// cut short.
std::optional<std::string> Unescaped(std::string_view field) {
    if (field == "%")
        return std::string();
    std::string text;
    for (std::size_t i = 0; i < field.size(); ++i) {
        if (field[i] != '%') {
            text.push_back(field[i]);
            continue;
        }
        unsigned value = 0;
        // Both digits must lie within the field: "%41" has size 3 and passes at i = 0, while "%4"
        // has size 2 and is refused before from_chars could read past its end.
        if (i + 2 >= field.size())
            return std::nullopt;
        const auto [end, error] =
            std::from_chars(field.data() + i + 1, field.data() + i + 3, value, 16);
        // from_chars also succeeds after a single digit, as in "%4G", so the end pointer must show
        // that both characters were used.
        if (error != std::errc() || end != field.data() + i + 3)
            return std::nullopt;
        text.push_back(static_cast<char>(value));
        i += 2;
    }
    return text;
}

// The whole text must be the number: "12x", an empty text and a value too large for the type's
// range all return false.
template <typename Number>
bool NumberOf(const std::string& text, Number& number) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::string JournalLine(const std::string& storeAddress, const UnitRecord& unit) {
    // The order of this list is the file format: ParseJournalLine finds each field by its index
    // and expects exactly 21 of them. A field added, removed or moved here needs the same change
    // there, and another kFormat so that lines already on disk are not misread.
    const std::vector<std::string> fields{
        kFormat,
        storeAddress,
        std::to_string(unit.id),
        std::to_string(unit.jobId),
        unit.station,
        std::to_string(unit.runId),
        unit.operatorName,
        unit.serialNumber ? std::to_string(*unit.serialNumber) : std::string(),
        unit.serial,
        NameOf(unit.outcome),
        unit.reason,
        unit.port,
        unit.instanceId,
        std::to_string(unit.chipType),
        unit.chipName,
        unit.firmware,
        unit.recordBefore,
        unit.recordAfter,
        unit.startedAt,
        unit.endedAt,
        unit.hookNote,
    };
    std::string line;
    for (const std::string& field : fields)
        line.append(line.empty() ? "" : " ").append(Escaped(field));
    return line;
}

// Splits at blanks first and unescapes each piece after that, so a blank inside a value, still
// "%20" at this point, does not split it. The outputs are assigned only after every check has
// passed; on false the caller's storeAddress and unit are unchanged.
bool ParseJournalLine(const std::string& line, std::string& storeAddress, UnitRecord& unit) {
    std::vector<std::string> fields;
    std::size_t start = 0;
    while (start <= line.size()) {
        const std::size_t end = line.find(' ', start);
        // For the last field end is npos, and substr cuts the resulting huge length to what is
        // left of the line.
        const std::optional<std::string> field =
            Unescaped(std::string_view(line).substr(start, end - start));
        if (!field)
            return false;
        fields.push_back(*field);
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    if (fields.size() != 21 || fields[0] != kFormat)
        return false;
    UnitRecord parsed;
    unsigned chipType = 0;
    const std::optional<UnitOutcome> outcome = OutcomeNamed(fields[9]);
    // chipType is parsed as a wider unsigned and limited to 0xFF, so that a value such as 256 is
    // refused rather than narrowed to 0 by the cast below.
    if (!NumberOf(fields[2], parsed.id) || !NumberOf(fields[3], parsed.jobId) ||
        !NumberOf(fields[5], parsed.runId) || !NumberOf(fields[13], chipType) || chipType > 0xFF ||
        !outcome)
        return false;
    // An empty field means that the unit has no serial number, which differs from the number 0;
    // any other text must be a number.
    if (!fields[7].empty()) {
        std::uint64_t number = 0;
        if (!NumberOf(fields[7], number))
            return false;
        parsed.serialNumber = number;
    }
    storeAddress = fields[1];
    parsed.station = fields[4];
    parsed.operatorName = fields[6];
    parsed.serial = fields[8];
    parsed.outcome = *outcome;
    parsed.reason = fields[10];
    parsed.port = fields[11];
    parsed.instanceId = fields[12];
    parsed.chipType = static_cast<std::uint8_t>(chipType);
    parsed.chipName = fields[14];
    parsed.firmware = fields[15];
    parsed.recordBefore = fields[16];
    parsed.recordAfter = fields[17];
    parsed.startedAt = fields[18];
    parsed.endedAt = fields[19];
    parsed.hookNote = fields[20];
    unit = std::move(parsed);
    return true;
}

// '%' is escaped too, so different names do not meet in one file: "a b" gives "a%20b", while a
// station really called "a%20b" gives "a%2520b".
std::filesystem::path UnitJournalFile(const std::filesystem::path& folder,
                                      const std::string& stationName) {
    // The name's every byte beyond letters, digits, '-' and '_' escaped: no separator, no dot.
    std::string name;
    for (const char c : stationName) {
        const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                           (c >= '0' && c <= '9') || c == '-' || c == '_';
        name += plain ? std::string(1, c) : FormattedText("%%%02X", static_cast<unsigned char>(c));
    }
    return folder / ("journal-" + name + ".txt");
}

// Only a reference to files is held, so the store must outlive the journal.
UnitJournal::UnitJournal(ProfileStore& files, std::filesystem::path file, std::string storeAddress)
    : files_(files), file_(std::move(file)), storeAddress_(std::move(storeAddress)) {}

// Returns the entries of all stores in file order, which is the order in which Keep appended them.
// A failed read gives an empty list, and a line that does not parse is skipped without stopping
// the rest.
std::vector<UnitJournal::Entry> UnitJournal::Read() const {
    std::vector<Entry> entries;
    const FileReadResult read = files_.ReadFile(file_, kJournalLimit);
    if (!read.Read())
        return entries;
    std::size_t start = 0;
    while (start < read.bytes.size()) {
        const std::size_t end = read.bytes.find('\n', start);
        const std::string line = read.bytes.substr(start, end - start);
        Entry entry;
        if (ParseJournalLine(line, entry.storeAddress, entry.unit))
            entries.push_back(std::move(entry));
        // Reached when the last line has no line end; after a closing line end, start equals the
        // size and the loop ends by itself.
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return entries;
}

bool UnitJournal::Write(const std::vector<Entry>& entries) {
    // With nothing to keep and no file there is nothing to do, so no empty journal is created. An
    // existing file is still replaced by an empty one, which removes its last units.
    if (entries.empty() && !files_.FileExists(file_))
        return true;
    std::string content;
    for (const Entry& entry : entries)
        content += JournalLine(entry.storeAddress, entry.unit) + "\n";
    return files_.ReplaceFile(file_, content);
}

// Rewrites the whole file with the unit at its end, entries of other stores included. Reading and
// writing are separate steps with no lock here, so calls on one file must come one after another.
bool UnitJournal::Keep(const UnitRecord& unit) {
    std::vector<Entry> entries = Read();
    entries.push_back(Entry{storeAddress_, unit});
    return Write(entries);
}

std::vector<UnitRecord> UnitJournal::Waiting() const {
    std::vector<UnitRecord> units;
    for (const Entry& entry : Read()) {
        if (entry.storeAddress == storeAddress_)
            units.push_back(entry.unit);
    }
    return units;
}

// After the first store failure the remaining units are kept without being tried. If A is stored
// and B fails, with C still to come, stored holds A, waiting is 2, and B and C stay in the file in
// their order. Entries of other stores are kept but not counted.
JournalReplay UnitJournal::StoreWaiting(ProductionStore& store) {
    JournalReplay replay;
    std::vector<Entry> kept;
    for (Entry& entry : Read()) {
        if (entry.storeAddress != storeAddress_ || !replay.status.Ok()) {
            // The address is compared before the move below, which may leave entry.storeAddress
            // without its text.
            replay.waiting += entry.storeAddress == storeAddress_ ? 1 : 0;
            kept.push_back(std::move(entry));
            continue;
        }
        const StoreStatus recorded = store.RecordUnit(entry.unit);
        if (recorded.Ok()) {
            replay.stored.push_back(entry.unit);
        } else if (recorded.problem == StoreProblem::UnitNotOwned) {
            // A refused unit leaves the journal like a stored one, and replay.status stays Ok, so
            // the loop goes on to the next unit.
            replay.refused.push_back(entry.unit);
        } else {
            replay.status = recorded;
            ++replay.waiting;
            kept.push_back(std::move(entry));
        }
    }
    // If no unit was stored or refused, no entry has left the list and the file is not rewritten.
    // The rewrite comes after the store has taken the units, so a stop before it leaves them in
    // the journal to be handed over again.
    if (!replay.stored.empty() || !replay.refused.empty())
        Write(kept);
    return replay;
}

}  // namespace lorvane
