// SPDX-License-Identifier: Apache-2.0
// Every text the user reads, each declared once with its id and in both languages: the status-line
// messages of the commands, the status line's own prefix, the install question and the debug log
// line, and the window's check boxes, buttons, toolbar, captions and dialogs. A text may hold
// placeholders (%s, %d) that MessageText fills in order; both renderings hold the same ones. The
// window and lorvane-cli never compare these texts: the commands' outcomes tell what happened.
//
// The Chinese texts are the program's own and the default; a program selects English once at start
// (from the locale or its --lang option), before it shows anything.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace lorvane {

// The program's name: the caption of its windows and message boxes, the same in every language.
inline constexpr const char* kProgramCaption = "Lorvane";

// Each value is the index of the id's row in kMessages: StatusPrefix is 0, StatusReady 1,
// LibraryLoadFailed 2. MessageTemplate indexes the table with it, so an id and its row are
// inserted, moved or removed together, at the same place in both lists.
enum class MessageId {
    // The English text ends with a space and the Chinese one with its colon, so the message
    // follows directly, with no separator added by the code that joins them.
    StatusPrefix,
    StatusReady,
    LibraryLoadFailed,
    LibraryMissingHelp,
    LibraryOfferBench,
    LibraryTrySimulate,
    StartOnBenchButton,
    QuitButton,
    // Takes the device's number, then its text. %d is filled just as %s is: MessageText accepts
    // text alone, so the number has to be converted before the call.
    EnumeratedDevice,
    InvalidSelection,
    ChipNotConfigurable,
    NoDeviceSelected,
    // The placeholder follows the exclamation mark without a space in both languages, so the
    // argument brings its own leading space or separator. Without an argument the message simply
    // ends at the mark.
    PortOpenFailed,
    DeviceBusy,
    // Three arguments, the port first and the process last: "COM3", "term" and "412" give "COM3 is
    // in use (term, process 412)".
    PortHeldBy,
    PortNotOpened,
    // The English separator carries its own trailing space and the Chinese one is a full-width
    // comma without any, so joining code adds no space.
    PortListSeparator,
    ReadFailed,
    ReadSucceeded,
    FormDataError,
    WriteFailed,
    // The English text tells the user that the configuration was verified too, so it fits only
    // after the read-back comparison whose failures are VerifyReadFailed and VerifyMismatch.
    WriteSucceeded,
    DefaultsFailed,
    DefaultsLoaded,
    // CollectHexWord takes this id from the field's HexWordField. The VID is checked first and
    // collecting stops at the first empty edit, so with both VID and PID empty this message alone
    // is shown.
    VidEmpty,
    PidEmpty,
    // Belongs to the full layout: kCompactHexFields leaves bcdDevice out, so collecting a compact
    // record does not check that edit.
    BcdEmpty,
    PowerEmpty,
    // The argument is the upper limit as decimal text, which CollectNumbers takes from the
    // record's layout; the lower limit 0 is written into the text itself.
    PowerOutOfRange,
    // The argument is the number of characters the chip can keep, not the serial or its length.
    SerialTooLong,
    // Here the chip's content after the write is unknown, because nothing could be read back;
    // VerifyMismatch is for a read that worked and returned something else.
    VerifyReadFailed,
    VerifyMismatch,
    SaveCollectFailed,
    SaveCreateFailed,
    // From here to SaveMauFailed each key of the configuration file has its own message with the
    // key's name inside the text and no placeholder, so a further key needs a further id and row.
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
    // Like LoadSerialTooLong, it opens with the words of LoadFailed and so replaces that message
    // instead of following it. It speaks of the file's value, where PowerOutOfRange speaks of the
    // form's.
    LoadPowerOutOfRange,
    LoadSerialTooLong,
    // A success message with a remark: the file was loaded. The file's chip comes first and the
    // present chip second; both are %s, so the compile-time checks cannot notice swapped
    // arguments.
    LoadedOtherFamily,
    GenerationFailed,
    // Holds a CR LF before the closing question, so it needs a place that can show more than one
    // line.
    InstallQuestion,
    InstallSucceeded,
    // The argument is the exit code, given as text. InstallerNotRun takes the installer instead,
    // since a program that did not start or end normally has no exit code to show.
    InstallFailed,
    InstallerNotRun,
    ListChanged,
    CloseWithEdits,
    // Devices alone, ports alone and both together have separate ids, so that no note has to
    // report a count of 0. The combined text takes the devices first: "3" and "2" give "3 more
    // devices and 2 more ports not listed".
    DevicesLeftOut,
    PortsLeftOut,
    DevicesAndPortsLeftOut,
    // Joining ReadSucceeded and DevicesLeftOut with it, for 3 devices, gives "Configuration read;
    // 3 more devices not listed" in English.
    NoteSeparator,
    // The window's own texts.
    FlowControlCheck,
    // The Chinese texts of this box and of the four buttons after it also stand as labels in
    // kLabelledControls. ShownLabel takes the shown text from here, while the label stays the
    // control's name, so rewording a row here leaves the label as it was.
    AutoIncrementCheck,
    ReadButton,
    WriteButton,
    RestoreButton,
    GenerateDriverButton,
    RefreshDevicesCommand,
    LoadConfigCommand,
    SaveConfigCommand,
    DeviceManagerCommand,
    AboutCommand,
    ProductionModeCommand,
    // The '&' marks the menu's access key and is not shown; both languages keep the letter A, the
    // Chinese text by adding it in parentheses.
    AboutMenuItem,
    AboutCaption,
    AboutVersion,
    AboutDescription,
    // Names the Linux edition with Qt; the Win32 edition has its own id next, so neither text
    // needs a placeholder.
    AboutPlatform,
    AboutPlatformWindows,
    OkButton,
    BenchCaption,
    DevicesCaption,
    DevicesDeviceColumn,
    DevicesManufacturerColumn,
    DevicesInstanceIdColumn,
    DevicesPortColumn,
    DevicesDriverColumn,
    UnknownUsbDevice,
    OtherSerialPorts,
    // The argument is the largest delay allowed, in milliseconds, not the value found in the
    // description.
    BenchWriteDelayTooLong,
    // The Production window's texts (ProductionPresenter and the windows that draw it).
    ProductionCaption,
    ProductionJobLabel,
    // The argument is the job's name. The result is for display: with its suffix it no longer
    // equals the name, so it cannot serve to look the job up.
    ProductionClosedJob,
    ProductionStore,
    ProductionNoStore,
    ProductionNewJobTitle,
    ProductionNewJobName,
    ProductionProfileFile,
    ProductionBrowse,
    ProductionSerialPrefix,
    ProductionSerialFirst,
    ProductionSerialWidth,
    ProductionSerialLast,
    // Tells the user that the last number may stay empty and then is the largest the digits allow:
    // with 4 digits, 9999.
    ProductionSerialLastHint,
    ProductionCreateJob,
    ProductionStationLabel,
    ProductionIncludePresent,
    // The key is written into the text, here F5 and in the next one F6, so a change of the
    // shortcuts has to reach both renderings.
    ProductionStart,
    ProductionStop,
    ProductionWaiting,
    ProductionIdle,
    // Four counts in a fixed order, passed, failed, spoiled and left: "12", "1", "0" and "87" fill
    // them from left to right.
    ProductionCounts,
    ProductionNextSerial,
    // Stands in place of ProductionNextSerial when no serial is left; it has a dash where the
    // serial would be and takes no argument.
    ProductionPlanUsedUp,
    ProductionExport,
    // In a Qt file dialog's filter the pattern is read from the parentheses, so "*.cfg" has to
    // survive a translation unchanged.
    ProductionProfileFilter,
    ProductionChooseJob,
    ProductionJobIsClosed,
    ProductionNameTheStation,
    ProductionNameTheJob,
    ProductionBadSerialNumbers,
    ProductionCannotReadProfile,
    ProductionJobNotCreated,
    ProductionJobCreated,
    ProductionStarted,
    // Begins with its own "; " because it continues ProductionStarted: with 2 chips present and 3
    // spoiled the line reads "Station started; 2 chips already plugged in; 3 chips of the
    // interrupted run counted as spoiled".
    ProductionSpoiledAtStart,
    ProductionStopping,
    ProductionStopped,
    ProductionStoppedBecause,
    ProductionExported,
    ProductionExportFailed,
    ProductionTimeColumn,
    ProductionSerialColumn,
    ProductionPortColumn,
    ProductionChipColumn,
    ProductionResultColumn,
    // The second argument is the port, in both languages.
    ProductionProgramming,
    ProductionNoSuchJob,
    ProductionOperator,
    ProductionSpoiledSerial,
    ProductionSetBoardAside,
    ProductionSound,
    ProductionStationHint,
    ProductionVerifyOnly,
    ProductionCheckPass,
    ProductionAlreadyProgrammed,
    // This and the next three texts cover an outage of the store: it is being retried, no chip is
    // started meanwhile, a log entry waits to be stored, and the store is back.
    ProductionStoreUnreachable,
    ProductionNoChipUntilBack,
    ProductionLogPending,
    ProductionStoreBack,
    ProductionCannotStart,
    // lorvane-cli produce's progress line and stop summary.
    StationProgress,
    // Takes the station, then the passed and the failed count. StationProgress has two names
    // before its counts and the next serial after them, so the two argument lists are not
    // interchangeable.
    StationSummary,
    // Why a production unit failed, in a technician's words (UnitReasons.h).
    UnitNotSupported,
    UnitWrongFamily,
    UnitNoLayout,
    // The argument is the most characters the chip takes, as in SerialTooLong.
    UnitSerialDoesNotFit,
    // The same trouble has three ids by stage, this one, UnitWriteNoPortOpens and
    // UnitVerifyNoPortOpens, so that the technician can tell whether it came up at the write, at
    // the check or apart from both.
    UnitNoPortOpens,
    UnitReadFailed,
    UnitPlanUsedUp,
    UnitProfileIncomplete,
    UnitWriteNoPortOpens,
    UnitWriteFailed,
    UnitVerifyNoPortOpens,
    UnitVerifyReadFailed,
    // Arguments are the byte's position, the value written and the value read back, in that order.
    UnitVerifyMismatch,
    UnitStationStopped,
    UnitDeviceBusy,
    UnitReleased,
    // Shaped like UnitVerifyMismatch, but the second argument is the golden profile's byte and the
    // third the chip's, since this text compares against the profile and not against a write.
    UnitCheckDiffers,
    UnitCheckSerialNotPassed,
};

// MessageTemplate tests for English and gives Chinese otherwise. A third language therefore needs
// a member in MessageRow, a case there and a comparison in BothRenderingsTakeTheSameArguments.
enum class Language { Chinese, English };

// One message in both languages. The views refer to string literals, which live as long as the
// program, so what MessageTemplate returns can be kept without a copy.
struct MessageRow {
    // Not needed for the lookup, which goes by position; it is here so that RowsFollowTheIds can
    // compare the position with the id.
    MessageId id;
    std::string_view chinese;
    std::string_view english;
};

// In the order of MessageId, one row an id.
inline constexpr MessageRow kMessages[] = {
    {MessageId::StatusPrefix, "操作状态:", "Status: "},
    {MessageId::StatusReady, "就绪", "Ready"},
    {MessageId::LibraryLoadFailed, "加载DLL文件失败！", "Loading the port library failed!"},
    // Beside LibraryLoadFailed on the real system: what is missing and where it goes. The
    // placeholder is the library's file name.
    {MessageId::LibraryMissingHelp,
     "未能加载芯片厂商的端口库 %s。要连接真实芯片，请把它安装到系统的库路径（例如 "
     "/usr/local/lib）并运行 ldconfig，见 README 的“Real hardware”一节。",
     "The maker's port library %s could not be loaded. To work with real chips, install it in "
     "the system's library path (for example /usr/local/lib) and run ldconfig; see \"Real "
     "hardware\" in the README."},
    {MessageId::LibraryOfferBench, "也可以在模拟台上启动，不连接芯片试用本程序。",
     "You can also start on the simulated bench and try the program without chips."},
    {MessageId::LibraryTrySimulate, "不连接芯片试用：在命令前加 --simulate（模拟台）。",
     "To try it without chips, add --simulate (the simulated bench)."},
    {MessageId::StartOnBenchButton, "在模拟台上启动", "Start on the simulated bench"},
    {MessageId::QuitButton, "退出", "Quit"},
    {MessageId::EnumeratedDevice, "枚举到第%d个设备:%s", "Enumerated device %d: %s"},
    {MessageId::InvalidSelection, "无效的选择", "Invalid selection"},
    {MessageId::ChipNotConfigurable, "%s芯片不支持配置",
     "The %s chip does not support configuration"},
    {MessageId::NoDeviceSelected, "未选择设备", "No device selected"},
    // Followed by what each port answered (PortHeldBy, PortNotOpened).
    {MessageId::PortOpenFailed, "串口打开失败,获取数据失败!%s",
     "The serial port did not open, no data read!%s"},
    // Another program's command keeps the device.
    {MessageId::DeviceBusy, "设备正忙,请稍后重试!", "The device is busy; try again later!"},
    {MessageId::PortHeldBy, "%s 被占用 (%s, 进程 %s)", "%s is in use (%s, process %s)"},
    {MessageId::PortNotOpened, "%s 无法打开", "%s cannot be opened"},
    {MessageId::PortListSeparator, "，", ", "},
    {MessageId::ReadFailed, "读取失败请重试", "Reading failed, please try again"},
    {MessageId::ReadSucceeded, "读取配置成功", "Configuration read"},
    {MessageId::FormDataError, "从界面获取数据出错", "The form's data could not be taken"},
    {MessageId::WriteFailed, "写配置数据出错", "Writing the configuration data failed"},
    {MessageId::WriteSucceeded, "写入配置成功", "Configuration written and verified"},
    {MessageId::DefaultsFailed, "加载默认配置值失败", "Loading the default configuration failed"},
    {MessageId::DefaultsLoaded, "加载默认配置值", "Default configuration loaded"},
    {MessageId::VidEmpty, "VID不能为空", "VID must not be empty"},
    {MessageId::PidEmpty, "PID不能为空", "PID must not be empty"},
    {MessageId::BcdEmpty, "BCD不能为空", "BCD must not be empty"},
    {MessageId::PowerEmpty, "power不能为空", "Power must not be empty"},
    {MessageId::PowerOutOfRange, "power必须在0到%s之间", "Power must be between 0 and %s"},
    {MessageId::SerialTooLong, "序列号超过%s个字符,芯片无法完整保存",
     "The serial number is longer than %s characters; the chip cannot keep all of it"},
    {MessageId::VerifyReadFailed, "写入后读取配置失败,无法校验",
     "Reading the configuration back after the write failed; it could not be verified"},
    {MessageId::VerifyMismatch, "写入校验失败,芯片中的配置与写入的不一致",
     "Verification failed: the configuration in the chip differs from the one written"},
    {MessageId::SaveCollectFailed, "从界面获取参数出错!",
     "The form's parameters could not be taken!"},
    {MessageId::SaveCreateFailed, "创建配置文件失败!", "Creating the configuration file failed!"},
    {MessageId::SaveChipTypeFailed, "保存ChipType数据至配置文件出错!",
     "Saving ChipType to the configuration file failed!"},
    {MessageId::SaveVidFailed, "保存Vid数据至配置文件出错!",
     "Saving Vid to the configuration file failed!"},
    {MessageId::SavePidFailed, "保存Pid数据至配置文件出错!",
     "Saving Pid to the configuration file failed!"},
    {MessageId::SaveBcdFailed, "保存BCD数据至配置文件出错!",
     "Saving BCD to the configuration file failed!"},
    {MessageId::SavePowerFailed, "保存Power数据至配置文件出错!",
     "Saving Power to the configuration file failed!"},
    {MessageId::SaveAttributesFailed, "保存Attributes数据至配置文件出错!",
     "Saving Attributes to the configuration file failed!"},
    {MessageId::SaveCfgFailed, "保存CFG数据至配置文件出错!",
     "Saving CFG to the configuration file failed!"},
    {MessageId::SaveSnFailed, "保存SN数据至配置文件出错!",
     "Saving SN to the configuration file failed!"},
    {MessageId::SaveProdFailed, "保存PROD数据至配置文件出错!",
     "Saving PROD to the configuration file failed!"},
    {MessageId::SaveMauFailed, "保存MAU数据至配置文件出错!",
     "Saving MAU to the configuration file failed!"},
    {MessageId::Saved, "保存配置成功!", "Configuration saved!"},
    {MessageId::Loaded, "加载配置成功!", "Configuration loaded!"},
    {MessageId::LoadFailed, "加载配置失败!", "Loading the configuration failed!"},
    // A loaded file's value that the selected chip's layout cannot hold: the key and its limit.
    {MessageId::LoadPowerOutOfRange, "加载配置失败!配置文件中的Power必须在0到%s之间",
     "Loading the configuration failed! The file's Power must be between 0 and %s"},
    {MessageId::LoadSerialTooLong, "加载配置失败!配置文件中的SN超过%s个字符",
     "Loading the configuration failed! The file's SN is longer than %s characters"},
    {MessageId::LoadedOtherFamily, "加载配置成功!配置文件用于%s芯片,当前芯片为%s",
     "Configuration loaded! The file is for a %s chip, this chip is a %s"},
    {MessageId::GenerationFailed, "生成新驱动失败！", "Generating the new driver failed!"},
    {MessageId::InstallQuestion,
     "驱动修改已完成。修改后的INF与驱动包的数字签名不再相符，64位Windows 10和11只安装已签名的驱动："
     "测试时可开启测试签名模式，正式使用请向厂商索取为新ID签名的驱动包。\r\n"
     "現在是否立刻安装?",
     "The driver has been modified. A rewritten INF no longer matches the package's digital "
     "signature, and 64-bit Windows 10 and 11 install signed drivers only: for testing, turn on "
     "test signing; for use, ask the maker for a package signed for the new IDs.\r\n"
     "Install it now?"},
    // The installer was waited for: its exit code decides, and a failure shows it.
    {MessageId::InstallSucceeded, "驱动安装程序已成功结束(退出代码0)",
     "The driver installer finished successfully (exit code 0)"},
    {MessageId::InstallFailed, "驱动安装失败,安装程序的退出代码为%d",
     "Installing the driver failed: the installer's exit code is %d"},
    {MessageId::InstallerNotRun, "驱动安装程序%s未能启动或未正常结束",
     "The driver installer %s could not be started or did not end normally"},
    {MessageId::ListChanged, "设备列表已更新,表单中未写入的修改已保留",
     "The device list changed; the edits not yet written stay in the form"},
    {MessageId::CloseWithEdits, "配置已修改，尚未写入芯片或保存到文件，是否关闭?",
     "The configuration was changed and is neither written to the chip nor saved to a file. "
     "Close?"},
    // Added to the status line after a rebuild that found more than the tables hold.
    {MessageId::DevicesLeftOut, "另有%d个设备未列出", "%d more devices not listed"},
    {MessageId::PortsLeftOut, "另有%d个端口未列出", "%d more ports not listed"},
    {MessageId::DevicesAndPortsLeftOut, "另有%d个设备和%d个端口未列出",
     "%d more devices and %d more ports not listed"},
    // Between a message and a note added to it.
    {MessageId::NoteSeparator, "；", "; "},
    {MessageId::FlowControlCheck, "CDC模式下启用(CTS/RTS)硬件流控",
     "CTS/RTS flow control in CDC mode"},
    {MessageId::AutoIncrementCheck, "序列号自增", "Auto SN"},
    {MessageId::ReadButton, "读取配置", "Read"},
    {MessageId::WriteButton, "写入配置", "Write"},
    {MessageId::RestoreButton, "恢复默认值", "Defaults"},
    {MessageId::GenerateDriverButton, "生成新驱动", "New driver"},
    {MessageId::RefreshDevicesCommand, "刷新设备", "Refresh"},
    {MessageId::LoadConfigCommand, "加载配置", "Load"},
    {MessageId::SaveConfigCommand, "保存配置", "Save"},
    {MessageId::DeviceManagerCommand, "设备管理", "Devices"},
    {MessageId::AboutCommand, "关于", "About"},
    {MessageId::ProductionModeCommand, "生产模式", "Production"},
    {MessageId::AboutMenuItem, "关于 Lorvane(&A)...", "&About Lorvane..."},
    {MessageId::AboutCaption, "关于 Lorvane", "About Lorvane"},
    // The placeholder is the program's version.
    {MessageId::AboutVersion, "Lorvane，V%s", "Lorvane, V%s"},
    {MessageId::AboutDescription, "ZOQ USB转串口芯片的USB标识配置工具",
     "USB identity of ZOQ USB-to-serial chips"},
    {MessageId::AboutPlatform, "Linux版，Qt 6界面", "Linux edition, Qt 6 interface"},
    {MessageId::AboutPlatformWindows, "Windows版，Win32界面", "Windows edition, Win32 interface"},
    {MessageId::OkButton, "确定", "OK"},
    // The main dialog's caption on a bench: the caption, then the bench's folder.
    {MessageId::BenchCaption, "%s — 模拟台 %s", "%s — bench %s"},
    {MessageId::DevicesCaption, "设备管理", "Devices"},
    {MessageId::DevicesDeviceColumn, "USB设备 / 串口", "USB device / serial port"},
    {MessageId::DevicesManufacturerColumn, "制造商", "Manufacturer"},
    {MessageId::DevicesInstanceIdColumn, "实例ID", "Instance ID"},
    {MessageId::DevicesPortColumn, "端口", "Port"},
    {MessageId::DevicesDriverColumn, "驱动", "Driver"},
    {MessageId::UnknownUsbDevice, "(未知USB设备)", "(unknown USB device)"},
    {MessageId::OtherSerialPorts, "其他串口", "Other serial ports"},
    // A bench device whose description is invalid, in the Devices window.
    {MessageId::BenchWriteDelayTooLong, "描述无效:WriteDelay超过%s毫秒",
     "Invalid description: WriteDelay is above %s ms"},
    {MessageId::ProductionCaption, "生产模式", "Production"},
    {MessageId::ProductionJobLabel, "任务:", "Job:"},
    {MessageId::ProductionClosedJob, "%s（已关闭）", "%s (closed)"},
    {MessageId::ProductionStore, "数据库: %s", "Database: %s"},
    {MessageId::ProductionNoStore, "无法打开数据库: %s", "The database cannot be opened: %s"},
    {MessageId::ProductionNewJobTitle, "新建任务", "New job"},
    {MessageId::ProductionNewJobName, "任务名称:", "Job name:"},
    {MessageId::ProductionProfileFile, "配置文件:", "Configuration file:"},
    {MessageId::ProductionBrowse, "浏览…", "Browse…"},
    {MessageId::ProductionSerialPrefix, "序列号前缀:", "Serial prefix:"},
    {MessageId::ProductionSerialFirst, "起始号:", "First:"},
    {MessageId::ProductionSerialWidth, "位数:", "Digits:"},
    {MessageId::ProductionSerialLast, "结束号:", "Last:"},
    {MessageId::ProductionSerialLastHint, "（空: 位数的最大值）",
     "(empty: the largest the digits allow)"},
    {MessageId::ProductionCreateJob, "创建任务", "Create job"},
    {MessageId::ProductionStationLabel, "工位:", "Station:"},
    {MessageId::ProductionIncludePresent, "也处理已插入的芯片",
     "Also program the chips already plugged in"},
    {MessageId::ProductionStart, "开始 (F5)", "Start (F5)"},
    {MessageId::ProductionStop, "停止 (F6)", "Stop (F6)"},
    {MessageId::ProductionWaiting, "等待芯片…", "Waiting for a chip…"},
    {MessageId::ProductionIdle, "未运行", "Not running"},
    {MessageId::ProductionCounts, "通过 %s    失败 %s    作废 %s    剩余 %s",
     "Passed %s    Failed %s    Spoiled %s    Left %s"},
    {MessageId::ProductionNextSerial, "下一个序列号: %s", "Next serial: %s"},
    {MessageId::ProductionPlanUsedUp, "下一个序列号: —（序列号已用完）",
     "Next serial: — (the serials are used up)"},
    {MessageId::ProductionExport, "导出报告 CSV…", "Export report CSV…"},
    {MessageId::ProductionProfileFilter, "配置文件 (*.cfg)", "Configuration files (*.cfg)"},
    {MessageId::ProductionChooseJob, "请选择任务", "Please choose a job"},
    {MessageId::ProductionJobIsClosed, "任务已关闭", "The job is closed"},
    {MessageId::ProductionNameTheStation, "请输入工位名称", "Please enter the station's name"},
    {MessageId::ProductionNameTheJob, "请输入任务名称", "Please enter the job's name"},
    {MessageId::ProductionBadSerialNumbers, "起始号和结束号须为十进制数",
     "First and last must be decimal numbers"},
    {MessageId::ProductionCannotReadProfile, "无法读取配置文件 %s",
     "The configuration file %s cannot be read"},
    {MessageId::ProductionJobNotCreated, "无法创建任务: %s", "The job cannot be created: %s"},
    {MessageId::ProductionJobCreated, "已创建任务 %s", "Job %s created"},
    {MessageId::ProductionStarted, "工位已启动; 已插入的芯片 %s 个",
     "Station started; %s chips already plugged in"},
    {MessageId::ProductionSpoiledAtStart, "; 上次中断的 %s 个芯片记为作废",
     "; %s chips of the interrupted run counted as spoiled"},
    {MessageId::ProductionStopping, "正在完成当前芯片, 然后停止…",
     "Finishing the current chip, then stopping…"},
    {MessageId::ProductionStopped, "工位已停止", "Station stopped"},
    {MessageId::ProductionStoppedBecause, "工位已停止: %s", "Station stopped: %s"},
    {MessageId::ProductionExported, "报告已导出: %s", "Report exported: %s"},
    {MessageId::ProductionExportFailed, "无法导出报告: %s", "The report cannot be exported: %s"},
    {MessageId::ProductionTimeColumn, "时间", "Time"},
    {MessageId::ProductionSerialColumn, "序列号", "Serial"},
    {MessageId::ProductionPortColumn, "端口", "Port"},
    {MessageId::ProductionChipColumn, "芯片", "Chip"},
    {MessageId::ProductionResultColumn, "结果", "Result"},
    {MessageId::ProductionProgramming, "正在写入 %s（端口 %s）…", "Programming %s on %s…"},
    {MessageId::ProductionNoSuchJob, "没有名为 %s 的任务", "There is no job named %s"},
    {MessageId::ProductionOperator, "操作员:", "Operator:"},
    {MessageId::ProductionSpoiledSerial, "作废的序列号: %s", "Spoiled serial: %s"},
    {MessageId::ProductionSetBoardAside, "请把这块板放到一边", "Set this board aside"},
    {MessageId::ProductionSound, "提示音", "Sound"},
    {MessageId::ProductionStationHint, "（空: 主机名-编号）", "(empty: host name and a number)"},
    {MessageId::ProductionVerifyOnly, "只校验（不写入）", "Verify only (no write)"},
    {MessageId::ProductionCheckPass, "校验通过 %s", "CHECK PASS %s"},
    {MessageId::ProductionAlreadyProgrammed, "已编程 %s", "Already programmed %s"},
    {MessageId::ProductionStoreUnreachable, "数据库无法连接，正在重试…",
     "The store is unreachable, retrying…"},
    {MessageId::ProductionNoChipUntilBack, "数据库恢复前不开始新的芯片",
     "No chip is started until it is back"},
    {MessageId::ProductionLogPending, "记录待存: 数据库恢复后保存",
     "Log pending: stored when the store is back"},
    {MessageId::ProductionStoreBack, "数据库已恢复", "The store is back"},
    {MessageId::ProductionCannotStart, "无法启动工位: %s", "The station cannot start: %s"},
    {MessageId::StationProgress, "%s @ %s: 通过 %s，失败 %s，下一个 %s — 等待芯片（Ctrl-C 停止）",
     "%s @ %s: %s passed, %s failed, next %s - waiting for a chip (Ctrl-C stops)"},
    {MessageId::StationSummary, "工位 %s: 通过 %s，失败 %s。", "Station %s: %s passed, %s failed."},
    {MessageId::UnitNotSupported, "芯片不支持配置", "The chip does not support configuration"},
    {MessageId::UnitWrongFamily, "芯片型号不对（本任务用于 %s）",
     "Wrong chip type (this job is for %s)"},
    {MessageId::UnitNoLayout, "芯片类型 %s 没有配置格式",
     "Chip type %s has no configuration layout"},
    {MessageId::UnitSerialDoesNotFit, "序列号放不进芯片（最多 %s 个字符）",
     "The serial does not fit the chip (%s characters at most)"},
    {MessageId::UnitNoPortOpens, "芯片的端口都打不开", "No port of the chip opens"},
    {MessageId::UnitReadFailed, "读取芯片失败", "Reading the chip failed"},
    {MessageId::UnitPlanUsedUp, "序列号已用完", "The serials are used up"},
    {MessageId::UnitProfileIncomplete, "配置文件缺少必填项或超出范围",
     "The golden profile leaves a required field empty or out of range"},
    {MessageId::UnitWriteNoPortOpens, "写入时芯片的端口打不开",
     "No port of the chip opens for the write"},
    {MessageId::UnitWriteFailed, "写入芯片失败", "Writing the chip failed"},
    {MessageId::UnitVerifyNoPortOpens, "校验时芯片的端口打不开",
     "No port of the chip opens for the check"},
    {MessageId::UnitVerifyReadFailed, "校验时读回芯片失败", "Reading the chip back failed"},
    {MessageId::UnitVerifyMismatch, "芯片里的内容与写入的不一致（第 %s 字节: 写入 %s，读回 %s）",
     "The chip does not hold what was written (byte %s: wrote %s, read %s)"},
    {MessageId::UnitStationStopped, "工位在处理该芯片时停止",
     "The station stopped while it worked on the chip"},
    {MessageId::UnitDeviceBusy, "芯片忙: 另一个程序的命令正在使用它",
     "The chip is busy: another program's command holds it"},
    {MessageId::UnitReleased, "已释放: 取用该序列号的工位不会再运行",
     "Released: the station that took it will not run again"},
    {MessageId::UnitCheckDiffers, "芯片与标准配置不一致（第 %s 字节: 标准 %s，芯片 %s）",
     "The chip differs from the golden profile (byte %s: profile %s, chip %s)"},
    {MessageId::UnitCheckSerialNotPassed, "芯片的序列号不是该任务已通过的单元",
     "The chip's serial is no passed unit of the job"},
};

// Compares each row's id with the row's index. If the rows of ReadFailed (17) and ReadSucceeded
// (18) changed places, row 17 would carry 18 and the result would be false.
consteval bool RowsFollowTheIds() {
    for (std::size_t i = 0; i < std::size(kMessages); ++i) {
        if (static_cast<std::size_t>(kMessages[i].id) != i)
            return false;
    }
    return true;
}
// Stops the build at a misplaced row. At run time nothing looks at a row's id, so the user would
// just read the wrong message.
static_assert(RowsFollowTheIds(), "kMessages holds one row per MessageId, in the enum's order");

// The placeholder letter at or after `from` ('s' or 'd' for "%s" and "%d"), with `from` moved past
// it; '\0' when the text holds no more. Written without std::string so that every compiler
// evaluates it at compile time.
constexpr char NextPlaceholder(std::string_view text, std::size_t& from) {
    // A placeholder takes two characters, so the scan ends one before the last; a '%' at the very
    // end is ordinary text.
    for (; from + 1 < text.size(); ++from) {
        const char next = text[from + 1];
        // The same test as in MessageText, and the two must stay alike, or the check would count
        // other placeholders than the ones filled. In "%%s" the first '%' is followed by '%' and
        // passes as text; the second one starts a placeholder.
        if (text[from] == '%' && (next == 's' || next == 'd')) {
            // Leaves the position behind the letter for the next call. In "%s, %s" the first call
            // returns 's' and leaves 2, the second finds the '%' at 4 and leaves 6, and the third
            // returns '\0'.
            from += 2;
            return next;
        }
    }
    // Puts the position at the end, so that a further call on the same text returns '\0' again.
    from = text.size();
    return '\0';
}

// Steps through both texts side by side, one placeholder a round, and ignores the words between.
// It compares letters, not meanings: where a message has several %s, the translator has to keep
// them in the order of the arguments, because MessageText fills by position.
constexpr bool SamePlaceholders(std::string_view first, std::string_view second) {
    std::size_t inFirst = 0;
    std::size_t inSecond = 0;
    for (;;) {
        const char a = NextPlaceholder(first, inFirst);
        const char b = NextPlaceholder(second, inSecond);
        // Catches a different letter and also a different number: when one text has run out, its
        // '\0' meets the other's 's' or 'd'.
        if (a != b)
            return false;
        // Both texts ran out in the same round, so they hold equally many placeholders; without
        // this exit the loop would not end.
        if (a == '\0')
            return true;
    }
}

// Goes through the whole table at compile time. A row without one of its texts fails as well, so a
// message cannot be added in one language and left blank in the other.
consteval bool BothRenderingsTakeTheSameArguments() {
    for (const MessageRow& row : kMessages) {
        if (row.chinese.empty() || row.english.empty() ||
            !SamePlaceholders(row.chinese, row.english))
            return false;
    }
    return true;
}
// Callers pass one argument list without asking which language is selected, so a %s or %d missing
// from one rendering would drop or shift arguments in that language alone.
static_assert(BothRenderingsTakeTheSameArguments(),
              "every message has both renderings, with the same placeholders in the same order");

// The language of every text from here on; Chinese until a program selects another.
void SelectLanguage(Language language);
Language SelectedLanguage();

// The message's text (UTF-8) in the selected language as it stands, placeholders included.
std::string_view MessageTemplate(MessageId id);
// The same in the given language.
std::string_view MessageTemplate(MessageId id, Language language);

// The message with each placeholder (%s or %d) replaced by the next argument; a placeholder
// without an argument is left out, any other '%' stays as it is.
std::string MessageText(MessageId id, std::initializer_list<std::string_view> arguments = {});
// For arguments whose number is known at run time. The views have to stay valid during the call
// and no longer, as the returned string holds its own copy of the characters.
std::string MessageText(MessageId id, std::span<const std::string_view> arguments);

}  // namespace lorvane
