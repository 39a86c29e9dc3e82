// The status-line messages of configuration access and the Read, Write and Restore-defaults
// commands. Programs that drive the commands without a window tell success from failure by them.
#pragma once

namespace lorvane::ConfigMessages {

inline constexpr const char* kNoDeviceSelected = "未选择设备";
inline constexpr const char* kPortOpenFailed = "串口打开失败,获取数据失败!";
inline constexpr const char* kReadFailed = "读取失败请重试";
inline constexpr const char* kReadSucceeded = "读取配置成功";
inline constexpr const char* kFormDataError = "从界面获取数据出错";
inline constexpr const char* kWriteFailed = "写配置数据出错";
inline constexpr const char* kWriteSucceeded = "写入配置成功";
inline constexpr const char* kDefaultsFailed = "加载默认配置值失败";
inline constexpr const char* kDefaultsLoaded = "加载默认配置值";

}  // namespace lorvane::ConfigMessages
