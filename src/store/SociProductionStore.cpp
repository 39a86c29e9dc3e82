// SPDX-License-Identifier: Apache-2.0
// The production store's SQL. Every statement is the same on both engines except the type of the
// generated row ids. Texts from chips and files (Latin-1 bytes in the core) are stored as UTF-8;
// the profile is stored as hexadecimal text, byte for byte.
#include "store/SociProductionStore.h"

#include <soci/soci.h>

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <utility>

#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"
#include "core/text/TextNumbers.h"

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

constexpr const char* kSqliteId = "INTEGER PRIMARY KEY";
constexpr const char* kPostgresqlId = "BIGSERIAL PRIMARY KEY";

// The time a writer waits for another station's transaction on the SQLite file.
constexpr int kSqliteBusyMilliseconds = 10000;
// Two stations may create the schema of a fresh server at once; one of them then retries.
constexpr int kSchemaAttempts = 3;

constexpr const char* kJobColumns =
    "id, name, chip_name, profile_layout, profile_hex, serial_prefix, serial_first, serial_width,"
    " serial_last, next_number, created_at, closed_at";
constexpr const char* kUnitColumns =
    "id, job_id, station, serial_number, serial, outcome, reason, port, instance_id, chip_type,"
    " chip_name, firmware, record_before, record_after, started_at, ended_at";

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

std::string HexOfBytes(std::string_view bytes) {
    return HexText(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
}

// Runs a query whose rows land in the variables `bind` exchanges (intos, then uses), calling
// `onRow` after each fetched row. The exchanges must be made before the statement is prepared.
template <typename Bind, typename OnRow>
void ForEachRow(soci::session& sql, const std::string& query, Bind bind, OnRow onRow) {
    soci::statement statement(sql);
    bind(statement);
    statement.alloc();
    statement.prepare(query);
    statement.define_and_bind();
    statement.execute();
    while (statement.fetch())
        onRow();
}

StoreStatus Problem(StoreProblem problem, std::string message) {
    return StoreStatus{problem, std::move(message)};
}

// The columns of one job row, bound for a statement's fetches.
struct JobRow {
    long long id = 0;
    std::string name, chipName, layout, profileHex, prefix;
    long long first = 0, width = 0, last = 0, next = 0;
    std::string createdAt, closedAt;
    soci::indicator closedIndicator = soci::i_null;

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
    }
    Job ToJob() const {
        Job job;
        job.id = id;
        job.plan.name = name;
        job.plan.chipName = ToLatin1(chipName);
        job.plan.profileLayout = layout == LayoutName(ConfigLayout::Compact) ? ConfigLayout::Compact
                                                                             : ConfigLayout::Full;
        job.plan.profile = BytesOfHexText(profileHex);
        job.plan.serials.prefix = ToLatin1(prefix);
        job.plan.serials.first = static_cast<std::uint64_t>(first);
        job.plan.serials.width = static_cast<std::uint32_t>(width);
        job.plan.serials.last = static_cast<std::uint64_t>(last);
        job.nextNumber = static_cast<std::uint64_t>(next);
        job.createdAt = createdAt;
        job.closedAt = closedIndicator == soci::i_ok ? closedAt : std::string();
        return job;
    }
};

struct UnitRow {
    long long id = 0, jobId = 0;
    std::string station;
    long long serialNumber = 0;
    soci::indicator serialIndicator = soci::i_null;
    std::string serial, outcome, reason, port, instanceId;
    long long chipType = 0;
    std::string chipName, firmware, recordBefore, recordAfter, startedAt, endedAt;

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
    }
    UnitRecord ToUnit() const {
        UnitRecord unit;
        unit.id = id;
        unit.jobId = jobId;
        unit.station = station;
        if (serialIndicator == soci::i_ok)
            unit.serialNumber = static_cast<std::uint64_t>(serialNumber);
        unit.serial = ToLatin1(serial);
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
        return unit;
    }
};

// The values of a unit's row as the statements bind them.
struct UnitValues {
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
          id(unit.id) {}

    std::string station, serial, outcome, reason, port, instanceId;
    long long chipType;
    std::string chipName, firmware, recordBefore, recordAfter, startedAt, endedAt;
    long long jobId, id;
};

// Inserts the unit's row and returns its id. Without a number the unit took no serial: its
// serial_number is NULL and its serial empty.
long long InsertUnit(soci::session& sql, UnitValues& values, std::optional<long long> number) {
    long long numberValue = number.value_or(0);
    soci::indicator numberIndicator = number ? soci::i_ok : soci::i_null;
    std::string serial = number ? values.serial : std::string();
    long long id = 0;
    sql << "INSERT INTO production_unit (job_id, station, serial_number, serial, outcome,"
           " reason, port, instance_id, chip_type, chip_name, firmware, record_before,"
           " record_after, started_at, ended_at)"
           " VALUES (:job, :station, :number, :serial, :outcome, :reason, :port, :instance,"
           " :type, :chip, :firmware, :before, :after, :started, :ended) RETURNING id",
        soci::use(values.jobId), soci::use(values.station), soci::use(numberValue, numberIndicator),
        soci::use(serial), soci::use(values.outcome), soci::use(values.reason),
        soci::use(values.port), soci::use(values.instanceId), soci::use(values.chipType),
        soci::use(values.chipName), soci::use(values.firmware), soci::use(values.recordBefore),
        soci::use(values.recordAfter), soci::use(values.startedAt), soci::use(values.endedAt),
        soci::into(id);
    return id;
}

}  // namespace

SociProductionStore::SociProductionStore(StoreAddress address, std::unique_ptr<soci::session> sql)
    : address_(std::move(address)), sql_(std::move(sql)) {}

SociProductionStore::~SociProductionStore() = default;

template <typename Work>
StoreStatus SociProductionStore::Guarded(Work work) {
    try {
        return work();
    } catch (const std::exception& error) {
        std::string message = error.what();
        while (!message.empty() && message.back() == '\n')
            message.pop_back();
        return Problem(StoreProblem::EngineFailed,
                       address_.shown + ": " + WithoutPasswords(message));
    }
}

std::unique_ptr<SociProductionStore> SociProductionStore::Open(const StoreAddress& address,
                                                               StoreStatus& status) {
    std::unique_ptr<SociProductionStore> store(new SociProductionStore(address, nullptr));
    status = store->Guarded([&]() {
        const char* backend = address.engine == StoreEngine::Sqlite ? "sqlite3" : "postgresql";
        store->sql_ = std::make_unique<soci::session>(backend, address.connection);
        if (address.engine == StoreEngine::Sqlite) {
            soci::session& sql = *store->sql_;
            // Outside any transaction: WAL keeps readers and the writer apart, synchronous FULL
            // makes a committed unit survive a power cut.
            std::string mode;
            sql << "PRAGMA journal_mode=WAL", soci::into(mode);
            sql << "PRAGMA synchronous=FULL";
            sql << "PRAGMA foreign_keys=ON";
            sql << "PRAGMA busy_timeout=" + std::to_string(kSqliteBusyMilliseconds);
        } else {
            // The server's notices (a table that exists already) are no news to a station.
            *store->sql_ << "SET client_min_messages TO WARNING";
        }
        return StoreStatus{};
    });
    if (!status.Ok())
        return nullptr;
    status = store->PrepareSchema();
    if (!status.Ok())
        return nullptr;
    return store;
}

StoreStatus SociProductionStore::PrepareSchema() {
    StoreStatus status;
    for (int attempt = 0; attempt < kSchemaAttempts; ++attempt) {
        status = Guarded([&]() {
            soci::session& sql = *sql_;
            soci::transaction transaction(sql);
            sql << "CREATE TABLE IF NOT EXISTS lorvane_schema (version BIGINT NOT NULL)";
            long long version = 0;
            soci::indicator indicator = soci::i_null;
            sql << "SELECT MAX(version) FROM lorvane_schema", soci::into(version, indicator);
            if (indicator == soci::i_ok && version > kSchemaVersion) {
                return Problem(StoreProblem::NewerSchema,
                               FormattedText("%s: the store has schema version %lld, made by a "
                                             "newer Lorvane; this one knows version %lld",
                                             address_.shown.c_str(), version, kSchemaVersion));
            }
            if (indicator != soci::i_ok) {
                for (const char* statement : kSchemaVersion1)
                    sql << WithIdType(statement, address_.engine);
            }
            transaction.commit();
            return StoreStatus{};
        });
        if (status.Ok() || status.problem == StoreProblem::NewerSchema)
            return status;
    }
    return status;
}

StoreStatus SociProductionStore::CreateJob(const JobPlan& plan, std::string_view createdAt) {
    return Guarded([&]() {
        soci::session& sql = *sql_;
        soci::transaction transaction(sql);
        std::string name = plan.name;
        long long existing = 0;
        sql << "SELECT COUNT(*) FROM production_job WHERE name = :name", soci::use(name),
            soci::into(existing);
        if (existing > 0)
            return Problem(StoreProblem::JobExists, "a job named " + plan.name + " exists");
        std::string chipName = Latin1ToUtf8(plan.chipName);
        std::string layout(LayoutName(plan.profileLayout));
        std::string profileHex = HexOfBytes(plan.profile);
        std::string prefix = Latin1ToUtf8(plan.serials.prefix);
        long long first = static_cast<long long>(plan.serials.first);
        long long width = plan.serials.width;
        long long last = static_cast<long long>(plan.serials.last);
        std::string created(createdAt);
        sql << "INSERT INTO production_job (name, chip_name, profile_layout, profile_hex,"
               " serial_prefix, serial_first, serial_width, serial_last, next_number, created_at)"
               " VALUES (:name, :chip, :layout, :profile, :prefix, :first, :width, :last, :next,"
               " :created)",
            soci::use(name), soci::use(chipName), soci::use(layout), soci::use(profileHex),
            soci::use(prefix), soci::use(first), soci::use(width), soci::use(last),
            soci::use(first), soci::use(created);
        transaction.commit();
        return StoreStatus{};
    });
}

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

StoreResult<Job> SociProductionStore::FindJob(std::string_view name) {
    StoreResult<Job> result;
    result.status = Guarded([&]() {
        JobRow row;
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
            return Problem(StoreProblem::NoSuchJob, "no job named " + wanted);
        return StoreStatus{};
    });
    return result;
}

StoreStatus SociProductionStore::CloseJob(std::string_view name, std::string_view closedAt) {
    return Guarded([&]() {
        std::string wanted(name);
        std::string at(closedAt);
        soci::statement statement = (sql_->prepare << "UPDATE production_job SET closed_at = :at"
                                                      " WHERE name = :name AND closed_at IS NULL",
                                     soci::use(at), soci::use(wanted));
        statement.execute(true);
        if (statement.get_affected_rows() == 0) {
            const StoreResult<Job> job = FindJob(name);
            if (!job.Ok())
                return job.status;
            return Problem(StoreProblem::JobClosed, "job " + wanted + " is already closed");
        }
        return StoreStatus{};
    });
}

StoreResult<std::optional<std::uint64_t>> SociProductionStore::TakeSerial(const Job& job,
                                                                          UnitRecord& unit) {
    StoreResult<std::optional<std::uint64_t>> result;
    result.status = Guarded([&]() {
        soci::session& sql = *sql_;
        soci::transaction transaction(sql);
        long long jobId = job.id;
        long long number = 0;
        // One statement counts the row up and says which number it handed out; concurrent
        // stations queue on the row's lock, and a station that dies holds none.
        sql << "UPDATE production_job SET next_number = next_number + 1"
               " WHERE id = :id AND closed_at IS NULL AND next_number <= serial_last"
               " RETURNING next_number - 1",
            soci::use(jobId), soci::into(number);
        if (!sql.got_data()) {
            std::string closedAt;
            soci::indicator closed = soci::i_null;
            sql << "SELECT closed_at FROM production_job WHERE id = :id", soci::use(jobId),
                soci::into(closedAt, closed);
            transaction.rollback();
            if (closed == soci::i_ok)
                return Problem(StoreProblem::JobClosed, "job " + job.plan.name + " is closed");
            return StoreStatus{};
        }
        unit.jobId = job.id;
        unit.outcome = UnitOutcome::Taken;
        unit.serialNumber = static_cast<std::uint64_t>(number);
        unit.serial = SerialText(job.plan.serials, *unit.serialNumber);
        UnitValues values(unit);
        const long long id = InsertUnit(sql, values, number);
        transaction.commit();
        unit.id = id;
        result.value = unit.serialNumber;
        return StoreStatus{};
    });
    return result;
}

StoreStatus SociProductionStore::RecordUnit(UnitRecord& unit) {
    return Guarded([&]() {
        soci::session& sql = *sql_;
        UnitValues values(unit);
        if (unit.id != 0) {
            // One statement, atomic on its own.
            sql << "UPDATE production_unit SET outcome = :outcome, reason = :reason, port = :port,"
                   " record_after = :after, ended_at = :ended WHERE id = :id",
                soci::use(values.outcome), soci::use(values.reason), soci::use(values.port),
                soci::use(values.recordAfter), soci::use(values.endedAt), soci::use(values.id);
            return StoreStatus{};
        }
        // One statement, atomic on its own.
        const long long id = InsertUnit(sql, values, std::nullopt);
        unit.id = id;
        return StoreStatus{};
    });
}

StoreResult<std::size_t> SociProductionStore::SpoilUnconfirmed(std::int64_t jobId,
                                                               std::string_view station,
                                                               std::string_view reason,
                                                               std::string_view at) {
    StoreResult<std::size_t> result;
    result.status = Guarded([&]() {
        long long job = jobId;
        std::string stationName(station), why(reason), when(at);
        std::string spoiled = NameOf(UnitOutcome::Spoiled);
        std::string taken = NameOf(UnitOutcome::Taken);
        soci::transaction transaction(*sql_);
        soci::statement statement =
            (sql_->prepare << "UPDATE production_unit SET outcome = :spoiled, reason = :reason,"
                              " ended_at = :at"
                              " WHERE job_id = :job AND station = :station AND outcome = :taken",
             soci::use(spoiled), soci::use(why), soci::use(when), soci::use(job),
             soci::use(stationName), soci::use(taken));
        statement.execute(true);
        result.value = static_cast<std::size_t>(statement.get_affected_rows());
        transaction.commit();
        return StoreStatus{};
    });
    return result;
}

StoreResult<JobCounts> SociProductionStore::CountUnits(const Job& job) {
    StoreResult<JobCounts> result;
    result.status = Guarded([&]() {
        long long jobId = job.id;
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
        result.value.left = next > last ? 0 : static_cast<std::uint64_t>(last - next + 1);
        return StoreStatus{};
    });
    return result;
}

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
                if (newest != 0)
                    statement.exchange(soci::use(limit));
            },
            [&]() { result.value.push_back(row.ToUnit()); });
        return StoreStatus{};
    });
    return result;
}

}  // namespace lorvane::store
