// Every text the core shows or logs, each declared once with its id: the status-line messages of
// the commands, the status line's own prefix, the install question and the debug log line. A text
// may hold placeholders (%s, %d) that MessageText fills in order. The window and lorvane-cli never
// compare these texts: the commands' outcomes tell what happened.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace lorvane {

enum class MessageId {
    StatusPrefix,
    StatusReady,
    LibraryLoadFailed,
    EnumeratedDevice,
    InvalidSelection,
    ChipNotConfigurable,
    NoDeviceSelected,
    PortOpenFailed,
    PortHeldBy,
    PortNotOpened,
    PortListSeparator,
    ReadFailed,
    ReadSucceeded,
    FormDataError,
    WriteFailed,
    WriteSucceeded,
    DefaultsFailed,
    DefaultsLoaded,
    VidEmpty,
    PidEmpty,
    BcdEmpty,
    PowerEmpty,
    PowerOutOfRange,
    SerialTooLong,
    VerifyReadFailed,
    VerifyMismatch,
    SaveCollectFailed,
    SaveCreateFailed,
    SaveChipTypeFailed,
    SaveVidFailed,
    SavePidFailed,
    SaveBcdFailed,
    SavePowerFailed,
    SaveAttributesFailed,
    SaveCfgFailed,
    SaveSnFailed,
    SaveProdFailed,
    SaveMauFailed,
    Saved,
    Loaded,
    LoadFailed,
    LoadedOtherFamily,
    GenerationFailed,
    InstallQuestion,
    ListChanged,
    CloseWithEdits,
    DevicesLeftOut,
    PortsLeftOut,
    DevicesAndPortsLeftOut,
};

struct MessageRow {
    MessageId id;
    std::string_view chinese;
};

// In the order of MessageId, one row an id.
inline constexpr MessageRow kMessages[] = {
    {MessageId::StatusPrefix, "操作状态:"},
    {MessageId::StatusReady, "就绪"},
    {MessageId::LibraryLoadFailed, "加载DLL文件失败！"},
    {MessageId::EnumeratedDevice, "枚举到第%d个设备:%s"},
    {MessageId::InvalidSelection, "无效的选择"},
    {MessageId::ChipNotConfigurable, "%s芯片不支持配置"},
    {MessageId::NoDeviceSelected, "未选择设备"},
    // Followed by what each port answered (PortHeldBy, PortNotOpened).
    {MessageId::PortOpenFailed, "串口打开失败,获取数据失败!%s"},
    {MessageId::PortHeldBy, "%s 被占用 (%s, 进程 %s)"},
    {MessageId::PortNotOpened, "%s 无法打开"},
    {MessageId::PortListSeparator, "，"},
    {MessageId::ReadFailed, "读取失败请重试"},
    {MessageId::ReadSucceeded, "读取配置成功"},
    {MessageId::FormDataError, "从界面获取数据出错"},
    {MessageId::WriteFailed, "写配置数据出错"},
    {MessageId::WriteSucceeded, "写入配置成功"},
    {MessageId::DefaultsFailed, "加载默认配置值失败"},
    {MessageId::DefaultsLoaded, "加载默认配置值"},
    {MessageId::VidEmpty, "VID不能为空"},
    {MessageId::PidEmpty, "PID不能为空"},
    {MessageId::BcdEmpty, "BCD不能为空"},
    {MessageId::PowerEmpty, "power不能为空"},
    {MessageId::PowerOutOfRange, "power必须在0到510之间"},
    {MessageId::SerialTooLong, "序列号超过%s个字符,芯片无法完整保存"},
    {MessageId::VerifyReadFailed, "写入后读取配置失败,无法校验"},
    {MessageId::VerifyMismatch, "写入校验失败,芯片中的配置与写入的不一致"},
    {MessageId::SaveCollectFailed, "从界面获取参数出错!"},
    {MessageId::SaveCreateFailed, "创建配置文件失败!"},
    {MessageId::SaveChipTypeFailed, "保存ChipType数据至配置文件出错!"},
    {MessageId::SaveVidFailed, "保存Vid数据至配置文件出错!"},
    {MessageId::SavePidFailed, "保存Pid数据至配置文件出错!"},
    {MessageId::SaveBcdFailed, "保存BCD数据至配置文件出错!"},
    {MessageId::SavePowerFailed, "保存Power数据至配置文件出错!"},
    {MessageId::SaveAttributesFailed, "保存Attributes数据至配置文件出错!"},
    {MessageId::SaveCfgFailed, "保存CFG数据至配置文件出错!"},
    {MessageId::SaveSnFailed, "保存SN数据至配置文件出错!"},
    {MessageId::SaveProdFailed, "保存PROD数据至配置文件出错!"},
    {MessageId::SaveMauFailed, "保存MAU数据至配置文件出错!"},
    {MessageId::Saved, "保存配置成功!"},
    {MessageId::Loaded, "加载配置成功!"},
    {MessageId::LoadFailed, "加载配置失败!"},
    {MessageId::LoadedOtherFamily, "加载配置成功!配置文件用于%s芯片,当前芯片为%s"},
    {MessageId::GenerationFailed, "生成新驱动失败！"},
    {MessageId::InstallQuestion,
     "驱动修改已完成，只支持32位操作系統，如需要支持64位，需要给驱动做微软数字签名。\r\n"
     "現在是否立刻安装?"},
    {MessageId::ListChanged, "设备列表已更新,表单中未写入的修改已保留"},
    {MessageId::CloseWithEdits, "配置已修改，尚未写入芯片或保存到文件，是否关闭?"},
    // Added to the status line after a rebuild that found more than the tables hold.
    {MessageId::DevicesLeftOut, "另有%d个设备未列出"},
    {MessageId::PortsLeftOut, "另有%d个端口未列出"},
    {MessageId::DevicesAndPortsLeftOut, "另有%d个设备和%d个端口未列出"},
};

consteval bool RowsFollowTheIds() {
    for (std::size_t i = 0; i < std::size(kMessages); ++i) {
        if (static_cast<std::size_t>(kMessages[i].id) != i)
            return false;
    }
    return true;
}
static_assert(RowsFollowTheIds(), "kMessages holds one row per MessageId, in the enum's order");

// The message's text (UTF-8) as it stands, placeholders included.
constexpr std::string_view MessageTemplate(MessageId id) {
    return kMessages[static_cast<std::size_t>(id)].chinese;
}

// The message with each placeholder (%s or %d) replaced by the next argument; a placeholder
// without an argument is left out, any other '%' stays as it is.
std::string MessageText(MessageId id, std::initializer_list<std::string_view> arguments = {});

}  // namespace lorvane
