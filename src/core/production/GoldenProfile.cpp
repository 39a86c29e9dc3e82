// SPDX-License-Identifier: Apache-2.0
// Reading the golden profile from memory with the .cfg reader, and
// building a unit's record through the form mapping, so that a station writes exactly what the
// window's Load and Write would.
#include "core/production/GoldenProfile.h"

#include <optional>
#include <string>

#include "core/form/ControlIds.h"
#include "core/form/FormMapping.h"
#include "core/form/InMemoryForm.h"
#include "core/profile/ConfigFile.h"
#include "core/profile/ProfileText.h"
#include "core/record/ChipProperty.h"

namespace lorvane {

namespace {

// The keys only a full-layout file holds.
constexpr ConfigKey kFullOnlyKeys[] = {ConfigKey::BCD, ConfigKey::Attributes, ConfigKey::CFG,
                                       ConfigKey::MAU};

// Two layouts meet here: fileLayout says how the profile's text is read, while Record is the
// layout of the chip's record. The form between them lets a profile of one layout fill a record of
// the other.
template <typename Record>
bool BuildThroughForm(std::string_view profile, ConfigLayout fileLayout, std::string_view serial,
                      Record& record) {
    InMemoryForm form;
    if (fileLayout == ConfigLayout::Full) {
        ConfigRecord fromFile;
        // A profile that cannot be read ends the build before `record` is touched.
        if (!ReadConfigText(std::string(profile), fromFile).read)
            return false;
        ShowConfigRecord(form, fromFile);
    } else {
        CompactConfigRecord fromFile;
        if (!ReadConfigText(std::string(profile), fromFile).read)
            return false;
        ShowConfigRecord(form, fromFile);
    }
    // Set after the profile is shown, so that the unit's serial and the checked box stand whatever
    // the profile held for them.
    form.SetText(ControlIds::kSerialEdit, serial);
    form.SetChecked(ControlIds::kSerialCheck, true);
    return CollectConfigRecord(form, record) == CollectResult::Collected;
}

}  // namespace

// Reports no failure of its own: without a ChipType value chipName stays empty, and PlanJob
// refuses the job for that.
GoldenProfileFamily DescribeGoldenProfile(std::string_view profile) {
    const ProfileText text{std::string(profile)};
    GoldenProfileFamily family;
    const std::optional<std::string_view> chipName =
        text.Value(kConfigSection, KeyName(ConfigKey::ChipType));
    if (chipName)
        family.chipName = chipName->substr(0, ChipPropertyLayout::kChipNameSize);
    // Replaces the struct's default of Full. One of the four keys is enough to turn it back, so a
    // profile with CFG but no BCD, Attributes or MAU is still read as full.
    family.layout = ConfigLayout::Compact;
    for (const ConfigKey key : kFullOnlyKeys) {
        if (text.Value(kConfigSection, KeyName(key)))
            family.layout = ConfigLayout::Full;
    }
    return family;
}

// The overload chosen by the record's type fixes the layout collected into; fileLayout is passed
// separately because it may differ.
bool BuildUnitRecord(std::string_view profile, ConfigLayout fileLayout, std::string_view serial,
                     ConfigRecord& record) {
    return BuildThroughForm(profile, fileLayout, serial, record);
}

// A full-layout profile asking for 300 mA can be read, yet fails here when the form is collected,
// as the compact record stops at 255.
bool BuildUnitRecord(std::string_view profile, ConfigLayout fileLayout, std::string_view serial,
                     CompactConfigRecord& record) {
    return BuildThroughForm(profile, fileLayout, serial, record);
}

}  // namespace lorvane
