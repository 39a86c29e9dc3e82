// Save: the form, collected in the selected device's layout, into a chosen .cfg file. Load: a
// chosen file into the form, or an emptied form when the choice is cancelled. Every outcome is one
// message on the status line.
#include "core/commands/ConfigFileCommands.h"

#include <string>

#include "core/commands/SelectedChip.h"
#include "core/family/ChipFamily.h"
#include "core/form/ConfigFileMessages.h"
#include "core/form/FormMapping.h"
#include "core/form/StatusLine.h"
#include "core/profile/ConfigFile.h"
#include "core/text/Latin1.h"

namespace lorvane {
namespace {

constexpr std::string_view kConfigFileExtension = "cfg";

using namespace ConfigFileMessages;

struct KeyFailureMessage {
    ConfigKey key;
    const char* text;
};

// A save that failed at a key names that key.
constexpr KeyFailureMessage kKeyFailureMessages[] = {
    {ConfigKey::ChipType, "保存ChipType数据至配置文件出错!"},
    {ConfigKey::Vid, "保存Vid数据至配置文件出错!"},
    {ConfigKey::Pid, "保存Pid数据至配置文件出错!"},
    {ConfigKey::BCD, "保存BCD数据至配置文件出错!"},
    {ConfigKey::Power, "保存Power数据至配置文件出错!"},
    {ConfigKey::Attributes, "保存Attributes数据至配置文件出错!"},
    {ConfigKey::CFG, "保存CFG数据至配置文件出错!"},
    {ConfigKey::SN, "保存SN数据至配置文件出错!"},
    {ConfigKey::PROD, "保存PROD数据至配置文件出错!"},
    {ConfigKey::MAU, "保存MAU数据至配置文件出错!"},
};

const char* MessageOf(const ConfigWriteResult& result) {
    switch (result.outcome) {
        case ConfigWriteOutcome::Written:
            return kSavedMessage;
        case ConfigWriteOutcome::CreationFailed:
            return kCreateFailedMessage;
        case ConfigWriteOutcome::KeyFailed:
            break;
    }
    for (const KeyFailureMessage& entry : kKeyFailureMessages) {
        if (entry.key == result.failedKey)
            return entry.text;
    }
    return kCreateFailedMessage;
}

template <typename Record>
void SaveInLayout(FormControls& form, FileChooser& files, ProfileStore& store,
                  const ChipProperty& chip) {
    const std::string chipName = chip.ChipName();
    const std::optional<std::filesystem::path> file =
        files.ChooseSaveFile(Latin1ToUtf8(chipName), kConfigFileExtension);
    if (!file)
        return;

    // Collected before the file is touched; the collector's own message gives way to this one.
    Record record;
    if (!CollectConfigRecord(form, record)) {
        ShowStatus(form, "%s", kCollectFailedMessage);
        return;
    }
    ShowStatus(form, "%s", MessageOf(WriteConfigFile(*file, chipName, record, store)));
}

template <typename Record>
void LoadInLayout(FormControls& form, FileChooser& files, ProfileStore& store) {
    Record record;
    const std::optional<std::filesystem::path> file = files.ChooseOpenFile(kConfigFileExtension);
    if (file)
        ReadConfigFile(*file, record, store);
    ShowStatus(form, "%s", file ? kLoadedMessage : kLoadFailedMessage);
    // Also after a cancelled choice: the all-zero record empties the form.
    ShowConfigRecord(form, record);
}

}  // namespace

ConfigFileCommands::ConfigFileCommands(FormControls& form, DeviceTreeModel& tree,
                                       FileChooser& files, ProfileStore& store)
    : form_(form), tree_(tree), files_(files), store_(store) {}

void ConfigFileCommands::OnSaveConfig() {
    const ChipProperty* chip = SelectedChip(form_, tree_);
    if (chip == nullptr)
        return;
    if (DefaultsAndFileLayout(chip->ChipType()) == ConfigLayout::Compact)
        SaveInLayout<CompactConfigRecord>(form_, files_, store_, *chip);
    else
        SaveInLayout<ConfigRecord>(form_, files_, store_, *chip);
}

void ConfigFileCommands::OnLoadConfig() {
    const ChipProperty* chip = SelectedChip(form_, tree_);
    if (chip == nullptr)
        return;
    if (DefaultsAndFileLayout(chip->ChipType()) == ConfigLayout::Compact)
        LoadInLayout<CompactConfigRecord>(form_, files_, store_);
    else
        LoadInLayout<ConfigRecord>(form_, files_, store_);
}

}  // namespace lorvane
