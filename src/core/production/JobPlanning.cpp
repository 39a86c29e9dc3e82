// SPDX-License-Identifier: Apache-2.0
// Planning a job: the name, the family, the serial plan's checks, the probe write of the first
// serial.
#include "core/production/JobPlanning.h"

#include <algorithm>

#include "core/family/ChipFamily.h"
#include "core/family/ChipNames.h"
#include "core/form/Messages.h"
#include "core/production/GivenNames.h"
#include "core/production/GoldenProfile.h"
#include "core/production/UnitReasons.h"
#include "core/text/FormattedText.h"
#include "core/text/Latin1.h"

namespace lorvane {

namespace {

JobPlanResult Refused(JobPlanResult result, JobPlanProblem problem, std::string message) {
    result.problem = problem;
    result.message = std::move(message);
    return result;
}

// The plan's serials as given: the counter, or the list read from its file.
SerialPlan SerialsOf(const JobRequest& request, std::vector<std::size_t>& listLines) {
    if (request.serialList)
        return SerialPlan(ParseSerialList(*request.serialList, listLines));
    // A prefix beyond Latin-1 keeps its UTF-8 bytes, which the plan's check refuses.
    return SerialPlan(Utf8ToLatin1(request.serialPrefix).value_or(request.serialPrefix),
                      request.serialFirst, request.serialWidth,
                      request.serialLast.value_or(LargestSerialNumber(
                          std::min(request.serialWidth, kMaxSerialWidth), request.serialBase)),
                      request.serialBase);
}

std::string SerialPlanMessage(const SerialPlan& serials, const SerialPlanCheck& check,
                              const std::vector<std::size_t>& listLines, ConfigLayout layout) {
    const std::string capacity = std::to_string(SerialCapacity(layout));
    if (serials.IsList() && check.line > 0) {
        const std::string& serial = serials.list[check.line - 1];
        const std::string line = std::to_string(listLines[check.line - 1]);
        if (check.problem == SerialPlanProblem::DoesNotFit) {
            return MessageText(MessageId::SerialListDoesNotFit,
                               {serial, line, std::to_string(serial.size()), capacity});
        }
        // A serial refused for its characters is shown with them escaped.
        std::string shown;
        for (const char c : serial)
            shown += c >= 0x20 && c <= 0x7E
                         ? std::string(1, c)
                         : FormattedText("\\x%02x", static_cast<unsigned char>(c));
        return MessageText(SerialPlanProblemMessage(check.problem), {shown, line});
    }
    return MessageText(SerialPlanProblemMessage(check.problem),
                       {std::to_string(SerialLength(serials)), capacity});
}

}  // namespace

JobPlanResult PlanJob(const JobRequest& request) {
    JobPlanResult result;
    if (const std::optional<std::string> problem =
            GivenNameProblem(MessageId::GivenJobName, request.name))
        return Refused(result, JobPlanProblem::BadName, *problem);
    const GoldenProfileFamily family = DescribeGoldenProfile(request.profile);
    if (family.chipName.empty())
        return Refused(result, JobPlanProblem::NoChipFamily,
                       MessageText(MessageId::JobNoChipFamily));
    const std::string shownFamily = Latin1ToUtf8(family.chipName);
    const std::optional<std::uint8_t> chipType = ChipTypeNamed(family.chipName);
    if (!chipType) {
        return Refused(result, JobPlanProblem::UnknownFamily,
                       MessageText(MessageId::JobUnknownFamily, {shownFamily}));
    }
    const std::optional<ConfigLayout> chipLayout = ReadWriteLayout(*chipType);
    if (!chipLayout) {
        return Refused(result, JobPlanProblem::NotConfigurable,
                       MessageText(MessageId::JobFamilyNotConfigurable, {shownFamily}));
    }
    std::vector<std::size_t> listLines;
    result.plan = JobPlan{request.name, family.chipName, family.layout, request.profile,
                          SerialsOf(request, listLines)};
    const SerialPlan& serials = result.plan.serials;
    if (request.serialList && serials.list.empty())
        return Refused(result, JobPlanProblem::SerialPlan, MessageText(MessageId::SerialListEmpty));
    // The serial must fit the block the chip's record holds, whatever layout the file was in.
    const SerialPlanCheck check = CheckSerialPlan(serials, *chipLayout);
    if (check.problem != SerialPlanProblem::None) {
        return Refused(result, JobPlanProblem::SerialPlan,
                       SerialPlanMessage(serials, check, listLines, *chipLayout));
    }
    // A profile that leaves a required field empty, or a power the family cannot hold, would fail
    // every unit.
    ConfigRecord fullProbe;
    CompactConfigRecord compactProbe;
    const std::string probeSerial = SerialText(serials, serials.first);
    const bool complete =
        family.layout == ConfigLayout::Full
            ? BuildUnitRecord(result.plan.profile, family.layout, probeSerial, fullProbe)
            : BuildUnitRecord(result.plan.profile, family.layout, probeSerial, compactProbe);
    if (!complete) {
        return Refused(result, JobPlanProblem::ProfileIncomplete,
                       UnitReasonText(UnitReasonCode(UnitFailure::ProfileIncomplete)));
    }
    return result;
}

}  // namespace lorvane
