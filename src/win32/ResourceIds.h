// SPDX-License-Identifier: Apache-2.0
// Resource ids shared by the resource script and the dialog's code. Plain macros: the resource
// compiler reads this file too. The controls' own ids are core/form/ControlIds.h.
#pragma once

#define IDD_ABOUTBOX 100
#define IDD_LORVANE_DIALOG 102
#define IDD_DEVICES 103
#define IDR_MAINFRAME 128
// The toolbar's icons, in the order of their ids (the toolbar's images take them in another).
#define IDI_SAVE_CONFIG 135
#define IDI_DEVICE_MANAGER 136
#define IDI_REFRESH_DEVICES 137
#define IDI_LOAD_CONFIG 138
#define IDI_ABOUT 139
#define IDI_VERIFY_CONFIG 140
#define IDI_BACKUP_CONFIG 141
#define IDI_RESTORE_CONFIG 142
// The About dialog's picture of the application icon and its three lines of text.
#define IDC_ABOUT_ICON 2
#define IDC_ABOUT_VERSION 3
#define IDC_ABOUT_DESCRIPTION 4
#define IDC_ABOUT_PLATFORM 5
// The Devices window's list and its button that opens Windows' Device Manager.
#define IDC_DEVICES_LIST 6
#define IDC_DEVICES_SYSTEM_MANAGER 7
