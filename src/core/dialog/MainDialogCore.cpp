// Wiring of the main dialog's subsystems and the routes of the commands the core owns.
#include "core/dialog/MainDialogCore.h"

#include "core/form/ControlIds.h"

namespace lorvane {

namespace {

struct CommandRoute {
    int commandId;
    void (*run)(MainDialogCore& core);
};

// The dialog's message map for the buttons and toolbar commands whose handlers live in the core.
constexpr CommandRoute kCommandRoutes[] = {
    {CommandIds::kRefreshDevices, [](MainDialogCore& core) { core.tree.OnRefreshDevices(); }},
    {ControlIds::kReadButton, [](MainDialogCore& core) { core.config.OnReadConfig(); }},
    {ControlIds::kWriteButton, [](MainDialogCore& core) { core.config.OnWriteConfig(); }},
    {ControlIds::kGenerateDriverButton,
     [](MainDialogCore& core) { core.driver.OnGenerateDriver(); }},
    {CommandIds::kSaveConfig, [](MainDialogCore& core) { core.files.OnSaveConfig(); }},
    {CommandIds::kLoadConfig, [](MainDialogCore& core) { core.files.OnLoadConfig(); }},
    {ControlIds::kRestoreButton, [](MainDialogCore& core) { core.config.OnRestoreDefaults(); }},
};

}  // namespace

MainDialogCore::MainDialogCore(const MainDialogServices& services)
    : discovery(services.candidates, services.ports, services.library, services.log),
      tree(services.treeView, discovery, services.sleeper),
      config(services.form, tree, services.ports, services.library),
      files(services.form, tree, services.files),
      driver(services.form, tree, services.driverSystem, services.questions, services.packageRoot) {
}

bool MainDialogCore::OnCommand(int commandId) {
    for (const CommandRoute& route : kCommandRoutes) {
        if (route.commandId == commandId) {
            route.run(*this);
            return true;
        }
    }
    return false;
}

}  // namespace lorvane
