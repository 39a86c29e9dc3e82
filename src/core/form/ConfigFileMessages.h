// The status-line messages of the Save and Load commands (a failed key write names its key; those
// messages stay with the key table of the commands). Programs that drive the commands without a
// window tell success from failure by them.
#pragma once

namespace lorvane::ConfigFileMessages {

inline constexpr const char* kCollectFailedMessage = "从界面获取参数出错!";
inline constexpr const char* kCreateFailedMessage = "创建配置文件失败!";
inline constexpr const char* kSavedMessage = "保存配置成功!";
inline constexpr const char* kLoadedMessage = "加载配置成功!";
inline constexpr const char* kLoadFailedMessage = "加载配置失败!";

}  // namespace lorvane::ConfigFileMessages
