// Reading the golden profile from memory through the profile engine and the .cfg reader, and
// building a unit's record through the form mapping, so that a station writes exactly what the
// window's Load and Write would.
#include "core/production/GoldenProfile.h"

#include <filesystem>
#include <optional>

#include "core/form/ControlIds.h"
#include "core/form/FormMapping.h"
#include "core/form/InMemoryForm.h"
#include "core/profile/ConfigFile.h"
#include "core/profile/ProfileStore.h"
#include "core/profile/ProfileText.h"
#include "core/record/ChipProperty.h"

namespace lorvane {

namespace {

// A profile store that holds one file's bytes under every name and refuses writes.
class ProfileInMemory : public ProfileStore {
  public:
    explicit ProfileInMemory(std::string_view content) : content_(content) {}

    FileReadResult ReadFile(const std::filesystem::path&, std::size_t maxBytes) override {
        if (content_.size() > maxBytes)
            return FileReadResult{FileReadOutcome::TooLarge, {}};
        return FileReadResult{FileReadOutcome::Read, content_};
    }
    bool FileExists(const std::filesystem::path&) override { return true; }
    bool ReplaceFile(const std::filesystem::path&, std::string_view) override { return false; }
    std::optional<std::filesystem::path> CreateTemporaryFile(
        const std::filesystem::path&) override {
        return std::nullopt;
    }
    bool MoveFileOver(const std::filesystem::path&, const std::filesystem::path&) override {
        return false;
    }
    bool RemoveFile(const std::filesystem::path&) override { return false; }

  private:
    std::string content_;
};

// The name the profile is read under; the store answers every name alike.
const std::filesystem::path kProfileName = "golden.cfg";

// The keys only a full-layout file holds.
constexpr ConfigKey kFullOnlyKeys[] = {ConfigKey::BCD, ConfigKey::Attributes, ConfigKey::CFG,
                                       ConfigKey::MAU};

template <typename Record>
bool BuildThroughForm(std::string_view profile, ConfigLayout fileLayout, std::string_view serial,
                      Record& record) {
    ProfileInMemory store(profile);
    InMemoryForm form;
    if (fileLayout == ConfigLayout::Full) {
        ConfigRecord fromFile;
        ReadConfigFile(kProfileName, fromFile, store);
        ShowConfigRecord(form, fromFile);
    } else {
        CompactConfigRecord fromFile;
        ReadConfigFile(kProfileName, fromFile, store);
        ShowConfigRecord(form, fromFile);
    }
    form.SetText(ControlIds::kSerialEdit, serial);
    form.SetChecked(ControlIds::kSerialCheck, true);
    return CollectConfigRecord(form, record) == CollectResult::Collected;
}

}  // namespace

GoldenProfileFamily DescribeGoldenProfile(std::string_view profile) {
    const ProfileText text{std::string(profile)};
    GoldenProfileFamily family;
    const std::optional<std::string_view> chipName =
        text.Value(kConfigSection, KeyName(ConfigKey::ChipType));
    if (chipName)
        family.chipName = chipName->substr(0, ChipPropertyLayout::kChipNameSize);
    family.layout = ConfigLayout::Compact;
    for (const ConfigKey key : kFullOnlyKeys) {
        if (text.Value(kConfigSection, KeyName(key)))
            family.layout = ConfigLayout::Full;
    }
    return family;
}

bool BuildUnitRecord(std::string_view profile, ConfigLayout fileLayout, std::string_view serial,
                     ConfigRecord& record) {
    return BuildThroughForm(profile, fileLayout, serial, record);
}

bool BuildUnitRecord(std::string_view profile, ConfigLayout fileLayout, std::string_view serial,
                     CompactConfigRecord& record) {
    return BuildThroughForm(profile, fileLayout, serial, record);
}

}  // namespace lorvane
