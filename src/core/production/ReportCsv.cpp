// SPDX-License-Identifier: Apache-2.0
// The report's columns and the quoting of a field.
#include "core/production/ReportCsv.h"

#include <string_view>

#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"

namespace lorvane {

namespace {

// A spreadsheet takes a cell that starts with one of these for a formula, and a chip's name or
// firmware text is the chip's to choose: such a field gets a leading apostrophe, which the
// spreadsheet shows the text behind.
bool ReadsAsFormula(const std::string& text) {
    return !text.empty() && std::string_view("=+-@\t\r").find(text.front()) != std::string::npos;
}

// One CSV field (RFC 4180): quoted when it holds a comma, a quote or a line break.
std::string CsvField(const std::string& field) {
    const std::string text = ReadsAsFormula(field) ? "'" + field : field;
    if (text.find_first_of(",\"\r\n") == std::string::npos)
        return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"')
            quoted.push_back('"');
        quoted.push_back(c);
    }
    return quoted + "\"";
}

}  // namespace

std::string ReportCsv(const Job& job, const std::vector<UnitRecord>& units) {
    std::string csv =
        "job,station,serial,outcome,reason,port,instance_id,chip_type,chip_name,firmware,"
        "record_before,record_after,started_at,ended_at\r\n";
    for (const UnitRecord& unit : units) {
        const std::string fields[] = {job.plan.name,
                                      unit.station,
                                      unit.serialNumber ? Latin1ToUtf8(unit.serial) : std::string(),
                                      NameOf(unit.outcome),
                                      unit.reason,
                                      unit.port,
                                      unit.instanceId,
                                      FormattedText("0x%02X", unit.chipType),
                                      Latin1ToUtf8(unit.chipName),
                                      Latin1ToUtf8(unit.firmware),
                                      unit.recordBefore,
                                      unit.recordAfter,
                                      unit.startedAt,
                                      unit.endedAt};
        std::string line;
        for (std::size_t i = 0; i < std::size(fields); ++i) {
            // Appended in two steps: GCC 12's release build reports a false -Wrestrict error on
            // the chained +. A comma before every field but the first, empty ones included.
            if (i > 0)
                line += ',';
            line += CsvField(fields[i]);
        }
        csv += line + "\r\n";
    }
    return csv;
}

}  // namespace lorvane
