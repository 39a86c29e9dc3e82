// SPDX-License-Identifier: Apache-2.0
// Numeric ids of the main dialog's controls and commands. The form, the commands and the help
// texts address the controls by these ids; the shells map them onto their widgets.
#pragma once

namespace lorvane {

using ControlId = int;
// The id of a control that no command addresses (a label, the group box).
inline constexpr ControlId kNoControlId = -1;

namespace ControlIds {
inline constexpr ControlId kDeviceTree = 1000;
inline constexpr ControlId kHelpPane = 1001;
inline constexpr ControlId kDumpPane = 1002;
inline constexpr ControlId kReadButton = 1003;
inline constexpr ControlId kWriteButton = 1004;
inline constexpr ControlId kRestoreButton = 1005;
inline constexpr ControlId kVidEdit = 1008;
inline constexpr ControlId kPidEdit = 1009;
inline constexpr ControlId kMaxPowerEdit = 1010;
inline constexpr ControlId kBcdDeviceEdit = 1011;
inline constexpr ControlId kManufacturerEdit = 1012;
inline constexpr ControlId kProductEdit = 1013;
inline constexpr ControlId kManufacturerCheck = 1014;
inline constexpr ControlId kProductCheck = 1015;
inline constexpr ControlId kSerialEdit = 1016;
inline constexpr ControlId kSerialCheck = 1017;
inline constexpr ControlId kPowerModeCombo = 1018;
inline constexpr ControlId kWakeupCombo = 1019;
inline constexpr ControlId kFlowControlCheck = 1021;
inline constexpr ControlId kStatusLine = 1022;
inline constexpr ControlId kGenerateDriverButton = 1023;
inline constexpr ControlId kAutoIncrementCheck = 1025;
}  // namespace ControlIds

namespace CommandIds {
inline constexpr int kDeviceManager = 32781;
inline constexpr int kSaveConfig = 32782;
inline constexpr int kLoadConfig = 32783;
inline constexpr int kRefreshDevices = 32784;
inline constexpr int kAbout = 32789;
// Opens the Production window.
inline constexpr int kProductionMode = 32790;
// Verify the selected chip against a .cfg file; back its raw record up to a file; restore it.
inline constexpr int kVerifyConfig = 32791;
inline constexpr int kBackupConfig = 32792;
inline constexpr int kRestoreConfig = 32793;
inline constexpr int kAboutSystemMenu = 16;
}  // namespace CommandIds

}  // namespace lorvane
