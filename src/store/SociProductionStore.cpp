// SPDX-License-Identifier: Apache-2.0
// The production store's SQL. Every statement is the same on both engines except the type of the
// generated row ids. Texts from chips and files (Latin-1 bytes in the core) are stored as UTF-8;
// the profile is stored as hexadecimal text, byte for byte.
#include "store/SociProductionStore.h"

#include <soci/soci.h>

#include <array>
#include <exception>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "core/form/Messages.h"
#include "core/text/Latin1.h"
#include "core/text/TextNumbers.h"
#include "store/StoreSession.h"

namespace lorvane::store {

namespace {

// The schema of version 1. "{id}" stands for the engine's generated row id.
constexpr std::array<const char*, 4> kSchemaVersion1{
    "CREATE TABLE production_job ("
    " id {id},"
    " name TEXT NOT NULL UNIQUE,"
    " chip_name TEXT NOT NULL,"
    " profile_layout TEXT NOT NULL,"
    " profile_hex TEXT NOT NULL,"
    " serial_prefix TEXT NOT NULL,"
    " serial_first BIGINT NOT NULL,"
    " serial_width BIGINT NOT NULL,"
    " serial_last BIGINT NOT NULL,"
    " next_number BIGINT NOT NULL,"
    " created_at TEXT NOT NULL,"
    " closed_at TEXT)",
    "CREATE TABLE production_unit ("
    " id {id},"
    " job_id BIGINT NOT NULL REFERENCES production_job (id),"
    " station TEXT NOT NULL,"
    " serial_number BIGINT,"
    " serial TEXT NOT NULL,"
    " outcome TEXT NOT NULL,"
    " reason TEXT NOT NULL,"
    " port TEXT NOT NULL,"
    " instance_id TEXT NOT NULL,"
    " chip_type BIGINT NOT NULL,"
    " chip_name TEXT NOT NULL,"
    " firmware TEXT NOT NULL,"
    " record_before TEXT NOT NULL,"
    " record_after TEXT NOT NULL,"
    " started_at TEXT NOT NULL,"
    " ended_at TEXT NOT NULL,"
    // The engine's own guard: a serial number appears at most once in a job.
    " UNIQUE (job_id, serial_number))",
    "CREATE INDEX production_unit_by_station ON production_unit (job_id, station, outcome)",
    "INSERT INTO lorvane_schema (version) VALUES (1)",
};

// From version 1 to 2: serial plans in hexadecimal or from a list; every unit with the run (the
// lease) that took it, its operator and its line equipment's note; station leases; job events.
// Columns are added with defaults, so the units and jobs of version 1 stay as they were.
constexpr std::array<const char*, 10> kSchemaVersion2{
    "ALTER TABLE production_job ADD COLUMN serial_base BIGINT NOT NULL DEFAULT 10",
    // The customer's serials, one a line; empty for a counter.
    "ALTER TABLE production_job ADD COLUMN serial_list TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE production_unit ADD COLUMN run_id BIGINT",
    "ALTER TABLE production_unit ADD COLUMN operator_name TEXT NOT NULL DEFAULT ''",
    "ALTER TABLE production_unit ADD COLUMN hook_note TEXT NOT NULL DEFAULT ''",
    "CREATE TABLE production_lease ("
    " id {id},"
    " job_id BIGINT NOT NULL REFERENCES production_job (id),"
    " station TEXT NOT NULL,"
    " host TEXT NOT NULL,"
    " process BIGINT NOT NULL,"
    " operator_name TEXT NOT NULL,"
    " started_at TEXT NOT NULL,"
    // Seconds by the store's own clock, so that stations on hosts with skewed clocks agree.
    " heartbeat BIGINT NOT NULL,"
    " ended_at TEXT)",
    "CREATE INDEX production_lease_by_station ON production_lease (job_id, station)",
    "CREATE TABLE production_event ("
    " id {id},"
    " job_id BIGINT NOT NULL REFERENCES production_job (id),"
    " kind TEXT NOT NULL,"
    " who TEXT NOT NULL,"
    " host TEXT NOT NULL,"
    " station TEXT NOT NULL,"
    " happened_at TEXT NOT NULL,"
    " detail TEXT NOT NULL)",
    "CREATE INDEX production_event_by_job ON production_event (job_id)",
    "INSERT INTO lorvane_schema (version) VALUES (2)",
};

// SQLite makes a column of exactly this type its row id and fills it when an insert leaves it out.
// On the server the sequence behind BIGSERIAL does the same, so the inserts name no id and read it
// back with RETURNING.
constexpr const char* kSqliteId = "INTEGER PRIMARY KEY";
constexpr const char* kPostgresqlId = "BIGSERIAL PRIMARY KEY";

// The time a writer waits for another station's transaction on the SQLite file.
constexpr int kSqliteBusyMilliseconds = 10000;
// Two stations may create the schema of a fresh server at once; one of them then retries.
constexpr int kSchemaAttempts = 3;

// The order here is a contract with JobRow::Bind, since SOCI matches fetched columns to variables
// by position, not by name. The two columns of version 2 stand at the end. A new column goes at
// the same place in both.
constexpr const char* kJobColumns =
    "id, name, chip_name, profile_layout, profile_hex, serial_prefix, serial_first, serial_width,"
    " serial_last, next_number, created_at, closed_at, serial_base, serial_list";
// Tied in the same way to the order in UnitRow::Bind. Two neighbours of one type that change
// places here would land in each other's fields without an error.
constexpr const char* kUnitColumns =
    "id, job_id, station, serial_number, serial, outcome, reason, port, instance_id, chip_type,"
    " chip_name, firmware, record_before, record_after, started_at, ended_at, run_id,"
    " operator_name, hook_note";

// Whole seconds since 1970, cast to a 64-bit integer so that they fit the heartbeat column and a
// long long.
constexpr const char* kSqliteClock = "SELECT CAST(strftime('%s', 'now') AS BIGINT)";
// clock_timestamp() moves on within a transaction, whereas now() stands still at its start.
// StartRun may wait for another start before it asks, and must then see the time after the wait.
constexpr const char* kPostgresqlClock =
    "SELECT CAST(EXTRACT(EPOCH FROM clock_timestamp()) AS BIGINT)";
// Gives 0 or 1, and does not fail on an empty store, as a SELECT on the missing table would. A
// failed statement would spoil the whole transaction on the server.
constexpr const char* kSqliteHasSchema =
    "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'lorvane_schema'";
// Looks at the current schema alone, so a table of the same name in another schema of the database
// does not count as this store's.
constexpr const char* kPostgresqlHasSchema =
    "SELECT COUNT(*) FROM information_schema.tables"
    " WHERE table_schema = current_schema() AND table_name = 'lorvane_schema'";

// Fills in the engine's id type: " id {id}," becomes " id BIGSERIAL PRIMARY KEY," on the server.
// The first marker alone is replaced, which is enough while a statement creates at most one table.
// A statement without the marker comes back unchanged.
std::string WithIdType(std::string statement, StoreEngine engine) {
    const std::string marker = "{id}";
    const std::size_t at = statement.find(marker);
    if (at != std::string::npos)
        statement.replace(at, marker.size(),
                          engine == StoreEngine::Sqlite ? kSqliteId : kPostgresqlId);
    return statement;
}

// Back to the core's bytes; a text another program stored that is no Latin-1 stays as it is.
std::string ToLatin1(const std::string& text) {
    return Utf8ToLatin1(text).value_or(text);
}

// Written as hexadecimal because the profile is raw bytes, and a text column on the server takes
// neither a zero byte nor a sequence that is invalid in its encoding. JobRow::ToJob turns the text
// back with BytesOfHexText.
std::string HexOfBytes(std::string_view bytes) {
    return HexText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Runs a query whose rows land in the variables `bind` exchanges (intos, then uses), calling
// `onRow` after each fetched row. The exchanges must be made before the statement is prepared.
template <typename Bind, typename OnRow>
void ForEachRow(soci::session& sql, const std::string& query, Bind bind, OnRow onRow) {
    // The variables belong to the caller and are overwritten by each fetch, so `onRow` has to copy
    // what it wants to keep. They must stay in place until this function returns, because the
    // statement holds references to them.
    soci::statement statement(sql);
    bind(statement);
    statement.alloc();
    statement.prepare(query);
    statement.define_and_bind();
    // Executed without asking for data, so that the first fetch below delivers the first row. With
    // execute(true) the first row would already be fetched here and the loop would pass over it. A
    // query without rows never calls `onRow`.
    statement.execute();
    while (statement.fetch())
        onRow();
}

// Builds the status of a refusal. Inside Guarded a refusal is returned, not thrown, so it keeps
// its own problem kind and does not turn into EngineFailed.
StoreStatus Problem(StoreProblem problem, std::string message) {
    return StoreStatus{problem, std::move(message)};
}

// The columns of one job row, bound for a statement's fetches.
struct JobRow {
    // One JobRow serves a whole query: each fetch overwrites these fields and ToJob copies them
    // out. The integers are long long, the type bound for the BIGINT columns.
    long long id = 0;
    std::string name, chipName, layout, profileHex, prefix;
    long long first = 0, width = 0, last = 0, next = 0;
    std::string createdAt, closedAt;
    // closed_at is the one column of a job that may be NULL. SOCI throws when it fetches a NULL
    // into a variable without an indicator, so any further column that allows NULL needs one as
    // well.
    soci::indicator closedIndicator = soci::i_null;
    long long base = kDecimalSerials;
    std::string list;

    // Registers the fields in the order of kJobColumns. The statement keeps references to them, so
    // the row must neither move nor go away while rows are fetched. Parameters of the query are
    // exchanged after this call.
    void Bind(soci::statement& statement) {
        statement.exchange(soci::into(id));
        statement.exchange(soci::into(name));
        statement.exchange(soci::into(chipName));
        statement.exchange(soci::into(layout));
        statement.exchange(soci::into(profileHex));
        statement.exchange(soci::into(prefix));
        statement.exchange(soci::into(first));
        statement.exchange(soci::into(width));
        statement.exchange(soci::into(last));
        statement.exchange(soci::into(next));
        statement.exchange(soci::into(createdAt));
        statement.exchange(soci::into(closedAt, closedIndicator));
        statement.exchange(soci::into(base));
        statement.exchange(soci::into(list));
    }
    // Makes an independent Job from the row fetched last. Chip name, prefix and serial list go
    // back from UTF-8 to the core's Latin-1; the job's own name is taken as stored.
    Job ToJob() const {
        Job job;
        job.id = id;
        job.plan.name = name;
        job.plan.chipName = ToLatin1(chipName);
        // Any text other than the name of the compact layout is read as Full, an unknown one
        // included.
        job.plan.profileLayout = layout == LayoutName(ConfigLayout::Compact) ? ConfigLayout::Compact
                                                                             : ConfigLayout::Full;
        job.plan.profile = BytesOfHexText(profileHex);
        job.plan.serials.prefix = ToLatin1(prefix);
        // The store has signed 64-bit columns and the plan unsigned numbers; CreateJob casts the
        // other way, so a value comes back as it was given.
        job.plan.serials.first = static_cast<std::uint64_t>(first);
        job.plan.serials.width = static_cast<std::uint32_t>(width);
        job.plan.serials.last = static_cast<std::uint64_t>(last);
        job.nextNumber = static_cast<std::uint64_t>(next);
        job.createdAt = createdAt;
        // An open job has NULL here and gets an empty closing time, which is how a Job shows that
        // it is open.
        job.closedAt = closedIndicator == soci::i_ok ? closedAt : std::string();
        job.plan.serials.base = static_cast<std::uint32_t>(base);
        // ParseSerialList demands this second argument; its content is not used here. The text is
        // what ListText wrote when the job was created.
        std::vector<std::size_t> lines;
        job.plan.serials.list = ParseSerialList(ToLatin1(list), lines);
        return job;
    }
};

// The counterpart of JobRow for units, used in the same way: bound once, overwritten by each
// fetch, copied out by ToUnit.
struct UnitRow {
    long long id = 0, jobId = 0;
    std::string station;
    long long serialNumber = 0;
    // serial_number is NULL for a unit that took no serial, and run_id for the units of version 1.
    // These two columns therefore carry indicators; the others are NOT NULL.
    soci::indicator serialIndicator = soci::i_null;
    std::string serial, outcome, reason, port, instanceId;
    long long chipType = 0;
    std::string chipName, firmware, recordBefore, recordAfter, startedAt, endedAt;
    long long runId = 0;
    soci::indicator runIndicator = soci::i_null;
    std::string operatorName, hookNote;

    // Follows kUnitColumns position by position. ListUnits adds its parameters after this call, as
    // ForEachRow expects the fetched variables first.
    void Bind(soci::statement& statement) {
        statement.exchange(soci::into(id));
        statement.exchange(soci::into(jobId));
        statement.exchange(soci::into(station));
        statement.exchange(soci::into(serialNumber, serialIndicator));
        statement.exchange(soci::into(serial));
        statement.exchange(soci::into(outcome));
        statement.exchange(soci::into(reason));
        statement.exchange(soci::into(port));
        statement.exchange(soci::into(instanceId));
        statement.exchange(soci::into(chipType));
        statement.exchange(soci::into(chipName));
        statement.exchange(soci::into(firmware));
        statement.exchange(soci::into(recordBefore));
        statement.exchange(soci::into(recordAfter));
        statement.exchange(soci::into(startedAt));
        statement.exchange(soci::into(endedAt));
        statement.exchange(soci::into(runId, runIndicator));
        statement.exchange(soci::into(operatorName));
        statement.exchange(soci::into(hookNote));
    }
    // Copies the fetched row into a record of its own, with the texts that come from the chip
    // turned back to Latin-1.
    UnitRecord ToUnit() const {
        UnitRecord unit;
        unit.id = id;
        unit.jobId = jobId;
        unit.station = station;
        // Without a number the optional stays empty, which keeps "took no serial" apart from a
        // serial number of 0.
        if (serialIndicator == soci::i_ok)
            unit.serialNumber = static_cast<std::uint64_t>(serialNumber);
        unit.serial = ToLatin1(serial);
        // An outcome this program does not know is read as Fail, so it cannot be mistaken for a
        // passed unit.
        unit.outcome = OutcomeNamed(outcome).value_or(UnitOutcome::Fail);
        unit.reason = reason;
        unit.port = port;
        unit.instanceId = instanceId;
        unit.chipType = static_cast<std::uint8_t>(chipType);
        unit.chipName = ToLatin1(chipName);
        unit.firmware = ToLatin1(firmware);
        unit.recordBefore = recordBefore;
        unit.recordAfter = recordAfter;
        unit.startedAt = startedAt;
        unit.endedAt = endedAt;
        // Rows from before version 2 have no run and get 0.
        unit.runId = runIndicator == soci::i_ok ? runId : 0;
        unit.operatorName = operatorName;
        unit.hookNote = hookNote;
        return unit;
    }
};

// The values of a unit's row as the statements bind them.
struct UnitValues {
    // A snapshot of the unit in the types SOCI binds, with the chip's texts converted to UTF-8.
    // Changes made to the unit afterwards are not seen, so the unit has to be complete before this
    // is built. The object must outlive the statement that binds its fields.
    explicit UnitValues(const UnitRecord& unit)
        : station(unit.station),
          serial(Latin1ToUtf8(unit.serial)),
          outcome(NameOf(unit.outcome)),
          reason(unit.reason),
          port(unit.port),
          instanceId(unit.instanceId),
          chipType(unit.chipType),
          chipName(Latin1ToUtf8(unit.chipName)),
          firmware(Latin1ToUtf8(unit.firmware)),
          recordBefore(unit.recordBefore),
          recordAfter(unit.recordAfter),
          startedAt(unit.startedAt),
          endedAt(unit.endedAt),
          jobId(unit.jobId),
          id(unit.id),
          runId(unit.runId),
          operatorName(unit.operatorName),
          hookNote(unit.hookNote) {}

    // The bound types are plain strings and long long, so the outcome is kept by its name and chip
    // type and ids are widened. The names in the store therefore have to stay the same for old
    // rows to be read back.
    std::string station, serial, outcome, reason, port, instanceId;
    long long chipType;
    std::string chipName, firmware, recordBefore, recordAfter, startedAt, endedAt;
    long long jobId, id, runId;
    std::string operatorName, hookNote;
};

// Inserts the unit's row and returns its id. Without a number the unit took no serial: its
// serial_number is NULL.
long long InsertUnit(soci::session& sql, UnitValues& values, std::optional<long long> number) {
    // When the indicator says NULL this 0 is not stored. That matters for UNIQUE (job_id,
    // serial_number): several NULLs do not collide with each other, but two zeros in one job
    // would.
    long long numberValue = number.value_or(0);
    soci::indicator numberIndicator = number ? soci::i_ok : soci::i_null;
    // A unit that took no serial has none, but a check keeps the serial the chip holds.
    std::string serial = values.serial;
    // Filled by RETURNING in the same statement, so no second query has to find the new row.
    long long id = 0;
    // The parameters are bound by position: the order of the use() calls has to follow the
    // placeholders, whatever those are called. A column added here needs its name, its placeholder
    // and its use() at the same place.
    sql << "INSERT INTO production_unit (job_id, station, serial_number, serial, outcome,"
           " reason, port, instance_id, chip_type, chip_name, firmware, record_before,"
           " record_after, started_at, ended_at, run_id, operator_name, hook_note)"
           " VALUES (:job, :station, :number, :serial, :outcome, :reason, :port, :instance,"
           " :type, :chip, :firmware, :before, :after, :started, :ended, :run, :operator,"
           " :note) RETURNING id",
        soci::use(values.jobId), soci::use(values.station), soci::use(numberValue, numberIndicator),
        soci::use(serial), soci::use(values.outcome), soci::use(values.reason),
        soci::use(values.port), soci::use(values.instanceId), soci::use(values.chipType),
        soci::use(values.chipName), soci::use(values.firmware), soci::use(values.recordBefore),
        soci::use(values.recordAfter), soci::use(values.startedAt), soci::use(values.endedAt),
        soci::use(values.runId), soci::use(values.operatorName), soci::use(values.hookNote),
        soci::into(id);
    return id;
}

// The engine's text as one line: SOCI appends the statement it ran, with the values bound to it
// (a record's bytes), after "while preparing" or "while executing"; that part is cut, and the
// line breaks and tabs of the server's own text become single spaces.
std::string OneLineEngineMessage(std::string_view text) {
    // A phrase that does not occur gives npos, and substr then keeps the whole text. If more than
    // one occurs, the text ends at the earliest, as each pass can just shorten it.
    for (const char* context : {"while preparing", "while executing", "while fetching"})
        text = text.substr(0, text.find(context));
    std::string line;
    for (const char c : text) {
        // Runs of blanks become one space and leading ones vanish. For example "ERROR:  bad", a
        // line break and " while executing ..." is first cut before "while", then becomes "ERROR:
        // bad " and finally loses its last space.
        const bool blank = c == '\n' || c == '\r' || c == '\t' || c == ' ';
        if (!blank)
            line.push_back(c);
        else if (!line.empty() && line.back() != ' ')
            line.push_back(' ');
    }
    while (!line.empty() && line.back() == ' ')
        line.pop_back();
    return line;
}

// The serial plan's list as the job row keeps it.
std::string ListText(const SerialPlan& plan) {
    // Each serial is followed by a line break, the last one included, so A1 and A2 give two full
    // lines. An empty list gives an empty text, the same value the column has by default.
    std::string text;
    for (const std::string& serial : plan.list)
        text.append(Latin1ToUtf8(serial)).push_back('\n');
    return text;
}

// Gives "A1, A2" for two serials and an empty text for none. The result is already UTF-8 and goes
// into an event's detail as it is.
std::string Joined(const std::vector<std::string>& serials) {
    std::string text;
    for (const std::string& serial : serials)
        text.append(text.empty() ? "" : ", ").append(Latin1ToUtf8(serial));
    return text;
}

}  // namespace

// Just keeps the address and the session. Open passes no session, and Connect has to succeed
// before any method that runs SQL is called.
SociProductionStore::SociProductionStore(StoreAddress address, std::unique_ptr<soci::session> sql)
    : address_(std::move(address)), sql_(std::move(sql)) {}

// Defined here, where soci/soci.h has made the session a complete type, which unique_ptr needs in
// order to delete it.
SociProductionStore::~SociProductionStore() = default;

// The border between exceptions and statuses: the store's statements run inside `work`, and an
// exception from SOCI comes out as EngineFailed. A transaction opened inside `work` is destroyed
// on the way out, which rolls it back unless it was committed. The same happens when `work`
// returns a refusal before the commit, so several methods simply return early.
template <typename Work>
StoreStatus SociProductionStore::Guarded(Work work) {
    try {
        return work();
    } catch (const std::exception& error) {
        // The message names the store by its display form, not by the connection string, and the
        // engine's own text goes through WithoutPasswords, because it may repeat parts of the
        // connection.
        return Problem(
            StoreProblem::EngineFailed,
            address_.shown + ": " + WithoutPasswords(OneLineEngineMessage(error.what())));
    }
}

// Opens a new session in the mode of the last Connect. The schema is not checked again; Open did
// that.
StoreStatus SociProductionStore::Reconnect() {
    return Connect(readOnly_);
}

StoreStatus SociProductionStore::Connect(bool readOnly) {
    // Remembered before the attempt, so that Reconnect repeats this mode even when the attempt
    // fails.
    readOnly_ = readOnly;
    return Guarded([&]() {
        std::string connection = address_.connection;
        if (readOnly && address_.engine == StoreEngine::Sqlite)
            connection += " readonly=1";
        // The new session is opened first and then replaces the old one. If opening throws, the
        // old session stays where it was.
        sql_ = OpenStoreSession(address_.engine, connection);
        if (address_.engine == StoreEngine::Sqlite) {
            soci::session& sql = *sql_;
            // Outside any transaction: WAL keeps readers and the writer apart, synchronous FULL
            // makes a committed unit survive a power cut. A reader leaves the file as it is.
            if (!readOnly) {
                std::string mode;
                sql << "PRAGMA journal_mode=WAL", soci::into(mode);
                sql << "PRAGMA synchronous=FULL";
            }
            // SQLite leaves foreign keys unchecked unless each connection asks for them, so this
            // is repeated for every new session. Without it the REFERENCES clauses of the schema
            // would have no effect.
            sql << "PRAGMA foreign_keys=ON";
            sql << "PRAGMA busy_timeout=" + std::to_string(kSqliteBusyMilliseconds);
        } else {
            // The server's notices (a table that exists already) are no news to a station.
            *sql_ << "SET client_min_messages TO WARNING";
            if (readOnly)
                *sql_ << "SET SESSION CHARACTERISTICS AS TRANSACTION READ ONLY";
        }
        return StoreStatus{};
    });
}

std::unique_ptr<SociProductionStore> SociProductionStore::Open(const StoreAddress& address,
                                                               StoreOpening opening,
                                                               StoreStatus& status) {
    if (address.engine == StoreEngine::Sqlite && opening != StoreOpening::CreateWhenMissing) {
        // Opening a missing SQLite file for writing would create an empty one, so its absence is
        // noticed before connecting. A check that itself fails counts as missing too. A server has
        // no such file; PrepareSchema finds out there whether the store exists.
        std::error_code error;
        if (!std::filesystem::exists(address.file, error)) {
            status = Problem(StoreProblem::NoStore,
                             MessageText(MessageId::StoreNotFound, {address.shown}));
            return nullptr;
        }
    }
    std::unique_ptr<SociProductionStore> store(new SociProductionStore(address, nullptr));
    const bool readOnly = opening == StoreOpening::ReadOnly;
    status = store->Connect(readOnly);
    if (!status.Ok())
        return nullptr;
    // A reader may neither write nor create, CreateWhenMissing may do both, and the remaining way
    // of opening may bring an old schema up to date but not start a new one.
    status = store->PrepareSchema(!readOnly, opening == StoreOpening::CreateWhenMissing);
    if (readOnly && status.problem == StoreProblem::SchemaOutdated) {
        // An older store is brought up to date by a writer first; a reader then reads it. A
        // file that cannot be written stays outdated, and says so.
        const StoreStatus outdated = status;
        // Three steps: reconnect as a writer, upgrade without the right to create, reconnect as a
        // reader. The last step matters because the caller asked for a reader, and because
        // Reconnect repeats the mode of the last Connect. If any step fails the caller gets the
        // first status, not that of the failed step.
        status = store->Connect(false);
        if (status.Ok())
            status = store->PrepareSchema(true, false);
        if (status.Ok())
            status = store->Connect(true);
        if (!status.Ok())
            status = outdated;
    }
    if (!status.Ok())
        return nullptr;
    return store;
}

// Brings the schema up to date in one transaction, so a failure halfway leaves the store at the
// version it had. Both engines roll back CREATE and ALTER statements along with the rest.
StoreStatus SociProductionStore::PrepareSchema(bool mayWrite, bool mayCreate) {
    StoreStatus status;
    for (int attempt = 0; attempt < kSchemaAttempts; ++attempt) {
        status = Guarded([&]() {
            soci::session& sql = *sql_;
            soci::transaction transaction(sql);
            long long tables = 0;
            sql << (address_.engine == StoreEngine::Sqlite ? kSqliteHasSchema
                                                           : kPostgresqlHasSchema),
                soci::into(tables);
            // Returned before anything is created, so a store opened without the right to create
            // is left untouched.
            if (tables == 0 && !mayCreate)
                return Problem(StoreProblem::NoStore,
                               MessageText(MessageId::StoreNotFound, {address_.shown}));
            if (tables == 0)
                sql << "CREATE TABLE lorvane_schema (version BIGINT NOT NULL)";
            // The table gets one row for each step that ran, and the highest is the version in
            // force. MAX over an empty table still yields one row, holding NULL; a table created a
            // moment ago therefore reads as version 0.
            long long version = 0;
            soci::indicator indicator = soci::i_null;
            sql << "SELECT MAX(version) FROM lorvane_schema", soci::into(version, indicator);
            if (indicator != soci::i_ok)
                version = 0;
            // Checked before any step runs, since this program cannot know what a later schema
            // demands. kSchemaVersion has to match the number the last step inserts: if a step
            // wrote a higher one, the next opening would be refused here.
            if (version > kSchemaVersion) {
                return Problem(StoreProblem::NewerSchema,
                               MessageText(MessageId::StoreSchemaNewer,
                                           {address_.shown, std::to_string(version),
                                            std::to_string(kSchemaVersion)}));
            }
            if (version < kSchemaVersion && !mayWrite) {
                return Problem(StoreProblem::SchemaOutdated,
                               MessageText(MessageId::StoreSchemaOutdated,
                                           {address_.shown, std::to_string(version),
                                            std::to_string(kSchemaVersion)}));
            }
            // The steps are separate conditions, not alternatives, and run in order. Version 0
            // satisfies both and gets the rows 1 and 2; version 1 skips the first and gets the
            // second. A further step goes below with its own condition and ends with the insert of
            // its version.
            if (version < 1) {
                for (const char* statement : kSchemaVersion1)
                    sql << WithIdType(statement, address_.engine);
            }
            if (version < 2) {
                for (const char* statement : kSchemaVersion2)
                    sql << WithIdType(statement, address_.engine);
            }
            transaction.commit();
            return StoreStatus{};
        });
        // A refusal would be the same next time and is returned at once. An engine failure is
        // tried again: a station that lost the race to create the tables was rolled back, and on
        // the next attempt finds them there. After the last attempt the last failure is returned.
        if (status.problem != StoreProblem::EngineFailed)
            return status;
    }
    return status;
}

// Has no guard of its own: an engine failure is thrown, to be caught by the Guarded of the calling
// method. Heartbeats are written and judged by this clock alone, while the times in the text
// columns come from the caller.
long long SociProductionStore::ClockSeconds() {
    long long now = 0;
    *sql_ << (address_.engine == StoreEngine::Sqlite ? kSqliteClock : kPostgresqlClock),
        soci::into(now);
    return now;
}

// Opens no transaction but writes inside the caller's, so the change and its event are committed
// together or not at all. Failures are thrown to the caller's Guarded.
void SociProductionStore::AddEvent(long long jobId, JobEventKind kind, const EventOrigin& origin,
                                   const std::string& detail) {
    // The values are copied into local variables that live until the statement has run, and the
    // kind is stored by its name, which ListEvents translates back.
    std::string kindName = NameOf(kind);
    std::string who = origin.who, host = origin.host, station = origin.station, at = origin.at;
    std::string what = detail;
    *sql_ << "INSERT INTO production_event (job_id, kind, who, host, station, happened_at, detail)"
             " VALUES (:job, :kind, :who, :host, :station, :at, :detail)",
        soci::use(jobId), soci::use(kindName), soci::use(who), soci::use(host), soci::use(station),
        soci::use(at), soci::use(what);
}

// Stores the plan and its Created event in one transaction.
StoreStatus SociProductionStore::CreateJob(const JobPlan& plan, const EventOrigin& origin) {
    return Guarded([&]() {
        soci::session& sql = *sql_;
        soci::transaction transaction(sql);
        std::string name = plan.name;
        // Asked first so that the usual case gets a clear message. If two stations pass this check
        // at the same time, the UNIQUE name still lets one insert through, and the other ends as
        // EngineFailed.
        long long existing = 0;
        sql << "SELECT COUNT(*) FROM production_job WHERE name = :name", soci::use(name),
            soci::into(existing);
        if (existing > 0)
            return Problem(StoreProblem::JobExists,
                           MessageText(MessageId::StoreJobExists, {plan.name}));
        std::string chipName = Latin1ToUtf8(plan.chipName);
        std::string layout(LayoutName(plan.profileLayout));
        std::string profileHex = HexOfBytes(plan.profile);
        std::string prefix = Latin1ToUtf8(plan.serials.prefix);
        long long first = static_cast<long long>(plan.serials.first);
        long long width = plan.serials.width;
        long long last = static_cast<long long>(plan.serials.last);
        long long base = plan.serials.base;
        std::string list = ListText(plan.serials);
        std::string created = origin.at;
        long long id = 0;
        // `first` is bound twice, as serial_first and as next_number, so the first serial taken is
        // the plan's first. closed_at is left out and stays NULL, which makes the job open.
        sql << "INSERT INTO production_job (name, chip_name, profile_layout, profile_hex,"
               " serial_prefix, serial_first, serial_width, serial_last, next_number, created_at,"
               " serial_base, serial_list)"
               " VALUES (:name, :chip, :layout, :profile, :prefix, :first, :width, :last, :next,"
               " :created, :base, :list) RETURNING id",
            soci::use(name), soci::use(chipName), soci::use(layout), soci::use(profileHex),
            soci::use(prefix), soci::use(first), soci::use(width), soci::use(last),
            soci::use(first), soci::use(created), soci::use(base), soci::use(list), soci::into(id);
        // The event refers to the job by its id, so the job's row has to be inserted before it.
        AddEvent(id, JobEventKind::Created, origin, "");
        transaction.commit();
        return StoreStatus{};
    });
}

// Jobs come in the order of their ids. If the engine fails midway, the rows read so far remain in
// the value, so the status has to be checked first.
StoreResult<std::vector<Job>> SociProductionStore::ListJobs() {
    StoreResult<std::vector<Job>> result;
    result.status = Guarded([&]() {
        JobRow row;
        ForEachRow(
            *sql_, std::string("SELECT ") + kJobColumns + " FROM production_job ORDER BY id",
            [&](soci::statement& statement) { row.Bind(statement); },
            [&]() { result.value.push_back(row.ToJob()); });
        return StoreStatus{};
    });
    return result;
}

// Names are unique, so at most one row arrives. There is no transaction here: CloseJob and
// ReopenJob call this on the same session inside theirs and see their own uncommitted change.
StoreResult<Job> SociProductionStore::FindJob(std::string_view name) {
    StoreResult<Job> result;
    result.status = Guarded([&]() {
        JobRow row;
        // SOCI binds a std::string variable, not a string_view, and this copy has to live until
        // the rows are fetched.
        std::string wanted(name);
        bool found = false;
        ForEachRow(
            *sql_, std::string("SELECT ") + kJobColumns + " FROM production_job WHERE name = :name",
            [&](soci::statement& statement) {
                row.Bind(statement);
                statement.exchange(soci::use(wanted));
            },
            [&]() {
                result.value = row.ToJob();
                found = true;
            });
        if (!found)
            return Problem(StoreProblem::NoSuchJob,
                           MessageText(MessageId::StoreNoJobNamed, {wanted}));
        return StoreStatus{};
    });
    return result;
}

// Closes a job once: a second call is refused and keeps the first closing time.
StoreStatus SociProductionStore::CloseJob(std::string_view name, const EventOrigin& origin) {
    return Guarded([&]() {
        std::string wanted(name);
        std::string at = origin.at;
        soci::transaction transaction(*sql_);
        // The condition on closed_at makes the check and the change one statement, so of two
        // stations closing the same job one changes a row and the other changes none.
        soci::statement statement = (sql_->prepare << "UPDATE production_job SET closed_at = :at"
                                                      " WHERE name = :name AND closed_at IS NULL",
                                     soci::use(at), soci::use(wanted));
        statement.execute(true);
        if (statement.get_affected_rows() == 0) {
            // No row changed means either that there is no such job, which FindJob reports itself,
            // or that it is closed already. Both returns leave without a commit.
            const StoreResult<Job> job = FindJob(name);
            if (!job.Ok())
                return job.status;
            return Problem(StoreProblem::JobClosed,
                           MessageText(MessageId::StoreJobAlreadyClosed, {wanted}));
        }
        // Runs in the open transaction; the job's id is needed for the event.
        const StoreResult<Job> job = FindJob(name);
        AddEvent(job.value.id, JobEventKind::Closed, origin, "");
        transaction.commit();
        return StoreStatus{};
    });
}

// The reverse of CloseJob. The counter is left alone, so a reopened job goes on with the next
// number it had not yet handed out.
StoreStatus SociProductionStore::ReopenJob(std::string_view name, const EventOrigin& origin) {
    return Guarded([&]() {
        std::string wanted(name);
        soci::transaction transaction(*sql_);
        soci::statement statement =
            (sql_->prepare << "UPDATE production_job SET closed_at = NULL"
                              " WHERE name = :name AND closed_at IS NOT NULL",
             soci::use(wanted));
        statement.execute(true);
        // Needed in both cases: it tells a missing job from an open one and supplies the id for
        // the event. It just reads, so the count asked for below is still that of the update.
        const StoreResult<Job> job = FindJob(name);
        if (!job.Ok())
            return job.status;
        if (statement.get_affected_rows() == 0)
            return Problem(StoreProblem::JobOpen, MessageText(MessageId::StoreJobOpen, {wanted}));
        AddEvent(job.value.id, JobEventKind::Reopened, origin, "");
        transaction.commit();
        return StoreStatus{};
    });
}

StoreResult<std::vector<JobEvent>> SociProductionStore::ListEvents(std::int64_t jobId) {
    StoreResult<std::vector<JobEvent>> result;
    result.status = Guarded([&]() {
        // std::int64_t may be long or long long, depending on the platform. The methods here bind
        // long long and copy their arguments into it.
        long long job = jobId;
        std::string kind, who, host, station, at, detail;
        ForEachRow(
            *sql_,
            "SELECT kind, who, host, station, happened_at, detail FROM production_event"
            " WHERE job_id = :job ORDER BY id",
            [&](soci::statement& statement) {
                statement.exchange(soci::into(kind));
                statement.exchange(soci::into(who));
                statement.exchange(soci::into(host));
                statement.exchange(soci::into(station));
                statement.exchange(soci::into(at));
                statement.exchange(soci::into(detail));
                statement.exchange(soci::use(job));
            },
            [&]() {
                // A kind a newer Lorvane added is shown as the nearest this one knows.
                result.value.push_back(
                    JobEvent{JobEventKindNamed(kind).value_or(JobEventKind::Created),
                             EventOrigin{who, host, station, at}, detail});
            });
        return StoreStatus{};
    });
    return result;
}

// Reads the serials of the station's units that are still Taken, then marks the same rows Spoiled.
// It relies on the caller's transaction having written the job's row before: a take has to write
// that row too, so none can add a unit between the two statements. The counter does not go back,
// so spoiled numbers are not handed out again.
SpoiledUnits SociProductionStore::SpoilTaken(long long jobId, const std::string& station,
                                             const std::string& reason, const std::string& at) {
    SpoiledUnits spoiled;
    std::string taken = NameOf(UnitOutcome::Taken);
    std::string spoiledName = NameOf(UnitOutcome::Spoiled);
    std::string serial;
    std::string stationName = station;
    ForEachRow(
        *sql_,
        "SELECT serial FROM production_unit"
        " WHERE job_id = :job AND station = :station AND outcome = :taken ORDER BY id",
        [&](soci::statement& statement) {
            statement.exchange(soci::into(serial));
            statement.exchange(soci::use(jobId));
            statement.exchange(soci::use(stationName));
            statement.exchange(soci::use(taken));
        },
        [&]() { spoiled.serials.push_back(ToLatin1(serial)); });
    std::string why = reason, when = at;
    *sql_ << "UPDATE production_unit SET outcome = :spoiled, reason = :reason, ended_at = :at"
             " WHERE job_id = :job AND station = :station AND outcome = :taken",
        soci::use(spoiledName), soci::use(why), soci::use(when), soci::use(jobId),
        soci::use(stationName), soci::use(taken);
    return spoiled;
}

// Gives the station a fresh lease, provided no other run holds a live one, and spoils what an
// earlier run left Taken. Everything happens in one transaction, so a refused or failed start
// changes neither leases nor units.
StoreResult<StationRun> SociProductionStore::StartRun(const StationLeaseRequest& request,
                                                      std::string_view spoilReason) {
    StoreResult<StationRun> result;
    result.status = Guarded([&]() {
        soci::session& sql = *sql_;
        soci::transaction transaction(sql);
        long long jobId = request.jobId;
        // A write on the job's row first: starts of one job queue here (the row lock on the
        // server, the write lock of the file), so two starts of one name cannot both see it free.
        soci::statement lock = (sql.prepare << "UPDATE production_job SET next_number = next_number"
                                               " WHERE id = :job",
                                soci::use(jobId));
        lock.execute(true);
        if (lock.get_affected_rows() == 0)
            return Problem(StoreProblem::NoSuchJob, MessageText(MessageId::StoreNoSuchJob));
        // Read after the job's row is held, because the wait for it may have taken a while and a
        // time from before would judge leases wrongly.
        const long long now = ClockSeconds();
        // The oldest heartbeat that still counts as live. With a lease of 60 seconds and a clock
        // at 1000, a heartbeat of 940 is live and one of 939 has run out.
        long long liveSince = now - kLeaseSeconds;
        std::string station = request.station;
        std::string host;
        long long process = 0;
        sql << "SELECT host, process FROM production_lease WHERE job_id = :job"
               " AND station = :station AND ended_at IS NULL AND heartbeat >= :since",
            soci::use(jobId), soci::use(station), soci::use(liveSince), soci::into(host),
            soci::into(process);
        // A live lease does not stand in the way if it belongs to this host and to the process the
        // request names as ended; the station need not wait for it to run out. Without a row the
        // comparison means nothing, and got_data() below decides.
        const bool endedHere = host == request.host && process == request.endedProcess;
        // got_data() speaks of the last query on the session, so no other statement may come
        // between the SELECT and this line.
        if (sql.got_data() && !endedHere) {
            transaction.rollback();
            result.value.holderHost = host;
            result.value.holderProcess = process;
            return Problem(StoreProblem::StationRunning,
                           MessageText(MessageId::StoreStationRunning,
                                       {request.station, host, std::to_string(process)}));
        }
        std::string at = request.at;
        // Whatever lease is still open by now has run out or belongs to the ended process. Ending
        // it makes RenewRun and a take of that run fail with LeaseLost, should it still be at
        // work.
        sql << "UPDATE production_lease SET ended_at = :at"
               " WHERE job_id = :job AND station = :station AND ended_at IS NULL",
            soci::use(at), soci::use(jobId), soci::use(station);
        result.value.spoiled = SpoilTaken(jobId, station, std::string(spoilReason), at);
        std::string leaseHost = request.host, operatorName = request.operatorName;
        long long leaseProcess = request.process;
        long long runId = 0;
        // The first heartbeat is the time read above, so the lease is live from the start and
        // holds off other starts until it runs out or is ended.
        sql << "INSERT INTO production_lease (job_id, station, host, process, operator_name,"
               " started_at, heartbeat) VALUES (:job, :station, :host, :process, :operator,"
               " :at, :now) RETURNING id",
            soci::use(jobId), soci::use(station), soci::use(leaseHost), soci::use(leaseProcess),
            soci::use(operatorName), soci::use(at), soci::use(now), soci::into(runId);
        // The event's detail lists the serials spoiled by this start and is empty when there were
        // none.
        AddEvent(jobId, JobEventKind::StationStarted,
                 EventOrigin{request.operatorName, request.host, request.station, request.at},
                 Joined(result.value.spoiled.serials));
        transaction.commit();
        // Handed over after the commit, so a start whose commit fails does not report a lease the
        // store does not have.
        result.value.runId = runId;
        return StoreStatus{};
    });
    return result;
}

// Moves the lease's heartbeat on. What counts is whether the lease was ended, not how old it is:
// one that ran out but was not taken over by another start can still be renewed. Being a single
// statement, it needs no transaction.
StoreStatus SociProductionStore::RenewRun(std::int64_t runId) {
    return Guarded([&]() {
        long long run = runId;
        long long now = ClockSeconds();
        soci::statement statement = (sql_->prepare << "UPDATE production_lease SET heartbeat = :now"
                                                      " WHERE id = :run AND ended_at IS NULL",
                                     soci::use(now), soci::use(run));
        statement.execute(true);
        if (statement.get_affected_rows() == 0) {
            return Problem(StoreProblem::LeaseLost, MessageText(MessageId::StoreLeaseLost));
        }
        return StoreStatus{};
    });
}

// May be called again for the same run: a lease that is already ended gives Ok without a second
// event and keeps its first ending time.
StoreStatus SociProductionStore::EndRun(std::int64_t runId, const EventOrigin& origin) {
    return Guarded([&]() {
        long long run = runId;
        std::string at = origin.at;
        soci::transaction transaction(*sql_);
        soci::statement statement = (sql_->prepare << "UPDATE production_lease SET ended_at = :at"
                                                      " WHERE id = :run AND ended_at IS NULL",
                                     soci::use(at), soci::use(run));
        statement.execute(true);
        if (statement.get_affected_rows() == 0)
            return StoreStatus{};
        // The caller knows the run alone, so the job for the event is read from the lease.
        long long jobId = 0;
        *sql_ << "SELECT job_id FROM production_lease WHERE id = :run", soci::use(run),
            soci::into(jobId);
        AddEvent(jobId, JobEventKind::StationStopped, origin, "");
        transaction.commit();
        return StoreStatus{};
    });
}

// Frees a station whose run is gone, without starting a new one: leases that have run out are
// ended and units still Taken are spoiled. The spoiled serials are returned to the caller.
StoreResult<SpoiledUnits> SociProductionStore::ReleaseStation(std::int64_t jobId,
                                                              std::string_view station,
                                                              std::string_view spoilReason,
                                                              const EventOrigin& origin) {
    StoreResult<SpoiledUnits> result;
    result.status = Guarded([&]() {
        soci::session& sql = *sql_;
        soci::transaction transaction(sql);
        long long job = jobId;
        // The same write on the job's row as in StartRun, so a release and a start of one station
        // follow each other instead of overlapping.
        sql << "UPDATE production_job SET next_number = next_number WHERE id = :job",
            soci::use(job);
        long long liveSince = ClockSeconds() - kLeaseSeconds;
        std::string name(station);
        std::string host;
        long long process = 0;
        sql << "SELECT host, process FROM production_lease WHERE job_id = :job"
               " AND station = :station AND ended_at IS NULL AND heartbeat >= :since",
            soci::use(job), soci::use(name), soci::use(liveSince), soci::into(host),
            soci::into(process);
        // A live lease always refuses here; unlike in StartRun there is no exception for an ended
        // process. Nothing has been changed by then but the counter set to itself, and that is
        // rolled back.
        if (sql.got_data()) {
            return Problem(
                StoreProblem::StationRunning,
                MessageText(MessageId::StoreStationRunning, {name, host, std::to_string(process)}));
        }
        std::string at = origin.at;
        sql << "UPDATE production_lease SET ended_at = :at"
               " WHERE job_id = :job AND station = :station AND ended_at IS NULL",
            soci::use(at), soci::use(job), soci::use(name);
        result.value = SpoilTaken(job, name, std::string(spoilReason), at);
        // The event is to name the station that was released, which may be another than the one
        // the request came from; who, host and time stay as given.
        EventOrigin released = origin;
        released.station = name;
        AddEvent(job, JobEventKind::UnitsReleased, released, Joined(result.value.serials));
        transaction.commit();
        return StoreStatus{};
    });
    return result;
}

// A batch of one. Ok without a number means that the job has none left, so the caller has to look
// at both the status and the value. On success the unit carries its serial and its row id.
StoreResult<std::optional<std::uint64_t>> SociProductionStore::TakeSerial(const Job& job,
                                                                          UnitRecord& unit) {
    UnitStoreCall call{UnitStoreCall::Kind::TakeSerial, &job, &unit, {}, {}};
    UnitStoreCall* const calls[] = {&call};
    CommitUnitCalls(calls);
    return {call.status, call.taken};
}

StoreStatus SociProductionStore::RecordUnit(UnitRecord& unit) {
    // No job is passed, as recording works from the unit alone.
    UnitStoreCall call{UnitStoreCall::Kind::RecordUnit, nullptr, &unit, {}, {}};
    UnitStoreCall* const calls[] = {&call};
    CommitUnitCalls(calls);
    return call.status;
}

// Runs several takes and records in one transaction, so that a batch costs one commit. A refused
// call keeps its own status and does not stop the others; an engine failure undoes the whole
// batch. Calls do not see each other's changes to a unit, so taking a serial and recording that
// same unit belong in separate batches.
void SociProductionStore::CommitUnitCalls(std::span<UnitStoreCall* const> calls) {
    // Each call works on a copy of its unit, which replaces the unit once the transaction is
    // committed: a unit whose transaction was lost must not show a serial or a row id it does
    // not have.
    std::vector<UnitRecord> changed;
    // Entry i belongs to call i. The room is set aside at once so that the records are not moved
    // as more are added.
    changed.reserve(calls.size());
    const StoreStatus engine = Guarded([&]() {
        // A unit's outcome logged alone is one statement, atomic on its own: it needs no
        // transaction around it, which costs a server two round trips more.
        const bool oneStatement =
            calls.size() == 1 && calls[0]->kind == UnitStoreCall::Kind::RecordUnit;
        std::optional<soci::transaction> transaction;
        if (!oneStatement)
            transaction.emplace(*sql_);
        for (UnitStoreCall* const call : calls) {
            UnitRecord& unit = changed.emplace_back(*call->unit);
            // Clears what an earlier attempt with the same call may have left.
            call->taken.reset();
            call->status = call->kind == UnitStoreCall::Kind::TakeSerial
                               ? TakeSerialIn(*call->job, unit, call->taken)
                               : RecordUnitIn(unit);
        }
        // Nothing has been written back to the callers' units yet. If the commit throws, Guarded
        // turns that into the status the loop below hands to every call.
        if (transaction)
            transaction->commit();
        return StoreStatus{};
    });
    for (std::size_t i = 0; i < calls.size(); ++i) {
        UnitStoreCall& call = *calls[i];
        // With the transaction lost, calls that had gone well are failed too. `changed` may then
        // be shorter than `calls`, so it is not touched in this branch.
        if (!engine.Ok()) {
            call.status = engine;
            call.taken.reset();
        } else if (call.status.Ok()) {
            *call.unit = std::move(changed[i]);
        }
    }
}

// Hands out the next number and inserts the unit's row as Taken, in the caller's transaction.
// Whether the job is open and where its counter stands come from the store, so a Job read some
// time ago will do; just its id, name and serial plan are used.
StoreStatus SociProductionStore::TakeSerialIn(const Job& job, UnitRecord& unit,
                                              std::optional<std::uint64_t>& taken) {
    // A refusal returns before anything is changed, so the calls committed with it stand.
    soci::session& sql = *sql_;
    long long jobId = job.id;
    long long run = unit.runId;
    long long live = 0;
    // A run whose lease was ended gets no more serials, as its station may already belong to
    // another run.
    sql << "SELECT COUNT(*) FROM production_lease WHERE id = :run AND ended_at IS NULL",
        soci::use(run), soci::into(live);
    if (live == 0)
        return Problem(StoreProblem::LeaseLost, MessageText(MessageId::StoreLeaseLost));
    long long number = 0;
    // One statement counts the row up and says which number it handed out; concurrent
    // stations queue on the row's lock, and a station that dies holds none.
    sql << "UPDATE production_job SET next_number = next_number + 1"
           " WHERE id = :id AND closed_at IS NULL AND next_number <= serial_last"
           " RETURNING next_number - 1",
        soci::use(jobId), soci::into(number);
    // No row came back: the job is closed or its numbers are used up, and closed_at tells which.
    // Used up is no problem but Ok with `taken` left empty.
    if (!sql.got_data()) {
        std::string closedAt;
        soci::indicator closed = soci::i_null;
        sql << "SELECT closed_at FROM production_job WHERE id = :id", soci::use(jobId),
            soci::into(closedAt, closed);
        if (closed == soci::i_ok)
            return Problem(StoreProblem::JobClosed,
                           MessageText(MessageId::StationJobClosed, {job.plan.name}));
        return StoreStatus{};
    }
    // These fields have to be set before UnitValues copies the unit, or the row would be inserted
    // without them.
    unit.jobId = job.id;
    unit.outcome = UnitOutcome::Taken;
    unit.serialNumber = static_cast<std::uint64_t>(number);
    unit.serial = SerialText(job.plan.serials, *unit.serialNumber);
    UnitValues values(unit);
    // The row and the counter's step belong to one transaction, so a number that was counted has a
    // row that accounts for it.
    unit.id = InsertUnit(sql, values, number);
    taken = unit.serialNumber;
    return StoreStatus{};
}

// Writes a unit's outcome. Either path runs exactly one statement, on which CommitUnitCalls relies
// when it leaves out the transaction.
StoreStatus SociProductionStore::RecordUnitIn(UnitRecord& unit) {
    soci::session& sql = *sql_;
    UnitValues values(unit);
    // An id other than 0 means that a take has already inserted the row. The update touches the
    // columns that become known at the end; serial, chip data, first record and starting time stay
    // as they were at the take.
    if (unit.id != 0) {
        // The row changes only while the unit is still Taken by this run, so a run that lost its
        // lease cannot undo another's spoiling.
        std::string taken = NameOf(UnitOutcome::Taken);
        soci::statement statement =
            (sql.prepare << "UPDATE production_unit SET outcome = :outcome, reason = :reason,"
                            " port = :port, record_after = :after, ended_at = :ended,"
                            " hook_note = :note"
                            " WHERE id = :id AND outcome = :taken AND run_id = :run",
             soci::use(values.outcome), soci::use(values.reason), soci::use(values.port),
             soci::use(values.recordAfter), soci::use(values.endedAt), soci::use(values.hookNote),
             soci::use(values.id), soci::use(taken), soci::use(values.runId));
        statement.execute(true);
        // No row matched: the unit was recorded before, was spoiled in the meantime, or belongs to
        // another run. The stored outcome stays as it is.
        if (statement.get_affected_rows() == 0) {
            return Problem(StoreProblem::UnitNotOwned,
                           MessageText(MessageId::StoreUnitNotOwned, {Latin1ToUtf8(unit.serial)}));
        }
        return StoreStatus{};
    }
    // A unit without a row took no serial, such as a check or a failure before the take; its row
    // is inserted complete, with NULL as its number.
    unit.id = InsertUnit(sql, values, std::nullopt);
    return StoreStatus{};
}

// Changes the note alone, whatever the unit's outcome, so it can follow after the outcome is
// recorded. A row of another run does not match and is left as it is.
StoreStatus SociProductionStore::NoteHook(const UnitRecord& unit) {
    return Guarded([&]() {
        long long id = unit.id, run = unit.runId;
        std::string note = unit.hookNote;
        *sql_ << "UPDATE production_unit SET hook_note = :note WHERE id = :id AND run_id = :run",
            soci::use(note), soci::use(id), soci::use(run);
        return StoreStatus{};
    });
}

// Tells whether a unit of this job passed with this serial. It compares the text and not the
// number, so rows without a number count as well.
StoreResult<bool> SociProductionStore::HoldsPassedSerial(std::int64_t jobId,
                                                         std::string_view serial) {
    StoreResult<bool> result;
    result.status = Guarded([&]() {
        long long job = jobId;
        // Serials are stored as UTF-8, so the one looked for has to be converted before the
        // comparison.
        std::string wanted = Latin1ToUtf8(serial);
        std::string pass = NameOf(UnitOutcome::Pass);
        long long count = 0;
        *sql_ << "SELECT COUNT(*) FROM production_unit"
                 " WHERE job_id = :job AND serial = :serial AND outcome = :pass",
            soci::use(job), soci::use(wanted), soci::use(pass), soci::into(count);
        result.value = count > 0;
        return StoreStatus{};
    });
    return result;
}

// Counts by outcome and works out how many numbers are left. The names in the SQL are written out
// and have to match those NameOf gives. COALESCE turns the NULL that SUM gives for a job without
// units into 0.
StoreResult<JobCounts> SociProductionStore::CountUnits(const Job& job) {
    StoreResult<JobCounts> result;
    result.status = Guarded([&]() {
        long long jobId = job.id;
        // A failed unit that had taken a serial counts twice, as failed and as a spoiled serial.
        // One pass, one fail with a number and one fail without give 1 passed, 2 failed and 1
        // spoiled serial.
        long long passed = 0, failed = 0, spoiled = 0, inProgress = 0;
        *sql_ << "SELECT"
                 " COALESCE(SUM(CASE WHEN outcome = 'PASS' THEN 1 ELSE 0 END), 0),"
                 " COALESCE(SUM(CASE WHEN outcome = 'FAIL' THEN 1 ELSE 0 END), 0),"
                 " COALESCE(SUM(CASE WHEN serial_number IS NOT NULL"
                 "  AND outcome IN ('FAIL', 'SPOILED') THEN 1 ELSE 0 END), 0),"
                 " COALESCE(SUM(CASE WHEN outcome = 'TAKEN' THEN 1 ELSE 0 END), 0)"
                 " FROM production_unit WHERE job_id = :job",
            soci::use(jobId), soci::into(passed), soci::into(failed), soci::into(spoiled),
            soci::into(inProgress);
        long long next = 0, last = 0;
        *sql_ << "SELECT next_number, serial_last FROM production_job WHERE id = :job",
            soci::use(jobId), soci::into(next), soci::into(last);
        result.value.passed = static_cast<std::size_t>(passed);
        result.value.failed = static_cast<std::size_t>(failed);
        result.value.spoiledSerials = static_cast<std::size_t>(spoiled);
        result.value.inProgress = static_cast<std::size_t>(inProgress);
        // Compared before subtracting, as a counter past its end would wrap to a huge unsigned
        // value. Numbers 100 to 101 with next at 100 leave 2; with next at 102 they leave 0.
        result.value.left = next > last ? 0 : static_cast<std::uint64_t>(last - next + 1);
        return StoreStatus{};
    });
    return result;
}

// With 0 for `newest` the result is every unit, oldest first. Otherwise it is that many, newest
// first: of five units, asking for 2 gives the fifth and then the fourth.
StoreResult<std::vector<UnitRecord>> SociProductionStore::ListUnits(std::int64_t jobId,
                                                                    std::size_t newest) {
    StoreResult<std::vector<UnitRecord>> result;
    result.status = Guarded([&]() {
        long long job = jobId;
        long long limit = static_cast<long long>(newest);
        UnitRow row;
        std::string query =
            std::string("SELECT ") + kUnitColumns + " FROM production_unit WHERE job_id = :job";
        query += newest == 0 ? " ORDER BY id" : " ORDER BY id DESC LIMIT :limit";
        ForEachRow(
            *sql_, query,
            [&](soci::statement& statement) {
                row.Bind(statement);
                statement.exchange(soci::use(job));
                // Bound just when the query has the :limit placeholder, since the parameters must
                // match the placeholders in number and order.
                if (newest != 0)
                    statement.exchange(soci::use(limit));
            },
            [&]() { result.value.push_back(row.ToUnit()); });
        return StoreStatus{};
    });
    return result;
}

}  // namespace lorvane::store
