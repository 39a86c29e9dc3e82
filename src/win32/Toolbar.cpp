// SPDX-License-Identifier: Apache-2.0
// The toolbar's slots and its construction.
#include "win32/Toolbar.h"

#include <string>

#include "core/form/ControlIds.h"
#include "core/form/Messages.h"
#include "win32/ResourceIds.h"
#include "win32/WinText.h"

namespace lorvane::win32 {

namespace {

constexpr int kSeparator = -1;
// At 96 DPI; scaled to the dialog's DPI (the program is per-monitor DPI aware, so Windows scales
// only the controls of the dialog template, not these).
constexpr int kButtonPixels = 55;
constexpr int kImagePixels = 32;
// Between the toolbar and the tree below it.
constexpr int kGapPixels = 2;
// The image list: 32-bit colour with a mask, room for 3 images at first, growing by 5.
constexpr UINT kImageListFlags = ILC_COLOR32 | ILC_MASK;
constexpr int kInitialImages = 3;
constexpr int kImageGrowth = 5;

// The image list's icons, in image order.
constexpr int kImageIcons[] = {IDI_REFRESH_DEVICES, IDI_LOAD_CONFIG,    IDI_SAVE_CONFIG,
                               IDI_DEVICE_MANAGER,  IDI_ABOUT,          IDI_VERIFY_CONFIG,
                               IDI_BACKUP_CONFIG,   IDI_RESTORE_CONFIG, IDI_PRODUCTION};

struct ToolbarSlot {
    int commandId;  // kSeparator for a separator
    int image;
    MessageId text;  // also the button's tooltip
};

constexpr ToolbarSlot kToolbarSlots[] = {
    {CommandIds::kRefreshDevices, 0, MessageId::RefreshDevicesCommand},
    {kSeparator, -1, {}},
    {CommandIds::kLoadConfig, 1, MessageId::LoadConfigCommand},
    {kSeparator, -1, {}},
    {CommandIds::kSaveConfig, 2, MessageId::SaveConfigCommand},
    {kSeparator, -1, {}},
    {CommandIds::kVerifyConfig, 5, MessageId::VerifyConfigCommand},
    {CommandIds::kBackupConfig, 6, MessageId::BackupConfigCommand},
    {CommandIds::kRestoreConfig, 7, MessageId::RestoreConfigCommand},
    {kSeparator, -1, {}},
    {CommandIds::kDeviceManager, 3, MessageId::DeviceManagerCommand},
    {kSeparator, -1, {}},
    {CommandIds::kAbout, 4, MessageId::AboutCommand},
    {kSeparator, -1, {}},
    {CommandIds::kProductionMode, 8, MessageId::ProductionModeCommand},
};

// `pixels` at 96 DPI as many at `dpi`.
int ScaledPixels(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), USER_DEFAULT_SCREEN_DPI);
}

HIMAGELIST CreateToolbarImages(HINSTANCE instance, int imagePixels) {
    HIMAGELIST images =
        ImageList_Create(imagePixels, imagePixels, kImageListFlags, kInitialImages, kImageGrowth);
    ImageList_SetBkColor(images, GetSysColor(COLOR_WINDOW));
    for (const int icon : kImageIcons) {
        auto* picture = static_cast<HICON>(
            LoadImageW(instance, MAKEINTRESOURCEW(icon), IMAGE_ICON, imagePixels, imagePixels, 0));
        ImageList_AddIcon(images, picture);
        DestroyIcon(picture);
    }
    return images;
}

// The toolbar's height grows with the DPI and its texts, the template's controls below it do
// not: a control that would start under the toolbar starts a few pixels below it instead, its
// bottom kept.
void KeepBelowToolbar(HWND dialog, HWND toolbar, HWND control, UINT dpi) {
    RECT bar;
    RECT below;
    if (!control || !GetWindowRect(toolbar, &bar) || !GetWindowRect(control, &below))
        return;
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&bar), 2);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&below), 2);
    const int top = bar.bottom + ScaledPixels(kGapPixels, dpi);
    if (below.top >= top)
        return;
    SetWindowPos(control, nullptr, below.left, top, below.right - below.left, below.bottom - top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

}  // namespace

std::optional<std::string_view> ToolbarText(int commandId) {
    for (const ToolbarSlot& slot : kToolbarSlots) {
        if (slot.commandId == commandId && commandId != kSeparator)
            return MessageTemplate(slot.text);
    }
    return std::nullopt;
}

HWND CreateToolbar(HWND dialog, HIMAGELIST& images, UINT dpi) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(dialog, GWLP_HINSTANCE));
    // Flat, with tooltips, along the top of the dialog's client area, as wide as the dialog.
    HWND toolbar =
        CreateWindowExW(0, TOOLBARCLASSNAMEW, nullptr,
                        WS_CHILD | WS_VISIBLE | TBSTYLE_FLAT | TBSTYLE_TOOLTIPS | CCS_TOP, 0, 0, 0,
                        0, dialog, reinterpret_cast<HMENU>(kToolbarId), instance, nullptr);
    if (!toolbar)
        return nullptr;
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    const int imagePixels = ScaledPixels(kImagePixels, dpi);
    const int buttonPixels = ScaledPixels(kButtonPixels, dpi);
    images = CreateToolbarImages(instance, imagePixels);
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(images));

    // The texts stay alive until TB_ADDBUTTONSW has copied them.
    std::wstring texts[std::size(kToolbarSlots)];
    TBBUTTON buttons[std::size(kToolbarSlots)] = {};
    for (std::size_t i = 0; i < std::size(kToolbarSlots); ++i) {
        const ToolbarSlot& slot = kToolbarSlots[i];
        TBBUTTON& button = buttons[i];
        if (slot.commandId == kSeparator) {
            button.fsStyle = BTNS_SEP;
            continue;
        }
        texts[i] = WideMessage(slot.text);
        button.iBitmap = slot.image;
        button.idCommand = slot.commandId;
        button.fsState = TBSTATE_ENABLED;
        button.fsStyle = BTNS_BUTTON;
        button.iString = reinterpret_cast<INT_PTR>(texts[i].c_str());
    }
    SendMessageW(toolbar, TB_ADDBUTTONSW, std::size(buttons), reinterpret_cast<LPARAM>(buttons));
    SendMessageW(toolbar, TB_SETBITMAPSIZE, 0, MAKELPARAM(imagePixels, imagePixels));
    SendMessageW(toolbar, TB_SETBUTTONSIZE, 0, MAKELPARAM(buttonPixels, buttonPixels));
    SendMessageW(toolbar, TB_AUTOSIZE, 0, 0);
    KeepBelowToolbar(dialog, toolbar, GetDlgItem(dialog, ControlIds::kDeviceTree), dpi);
    return toolbar;
}

}  // namespace lorvane::win32
