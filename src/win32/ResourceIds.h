// SPDX-License-Identifier: Apache-2.0
// Resource ids shared by the resource script and the dialog's code. Plain macros: the resource
// compiler reads this file too. The controls' own ids are core/form/ControlIds.h.
#pragma once

#define IDD_ABOUTBOX 100
#define IDD_LORVANE_DIALOG 102
#define IDD_DEVICES 103
#define IDD_PRODUCTION 104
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
#define IDI_PRODUCTION 143
// The Production window's keys: F5 starts the station, F6 stops it.
#define IDR_PRODUCTION_KEYS 144
// The About dialog's picture of the application icon and its three lines of text.
#define IDC_ABOUT_ICON 2
#define IDC_ABOUT_VERSION 3
#define IDC_ABOUT_DESCRIPTION 4
#define IDC_ABOUT_PLATFORM 5
// The Devices window's list and its button that opens Windows' Device Manager.
#define IDC_DEVICES_LIST 6
#define IDC_DEVICES_SYSTEM_MANAGER 7
// The Production window's controls, in its tab order; its socket tiles are made at run time, one
// id a tile from IDC_PRODUCTION_TILE_FIRST on.
#define IDC_PRODUCTION_JOB_LABEL 1100
#define IDC_PRODUCTION_JOBS 1101
#define IDC_PRODUCTION_STORE 1102
#define IDC_PRODUCTION_NEW_JOB 1103
#define IDC_PRODUCTION_NAME_LABEL 1104
#define IDC_PRODUCTION_NAME 1105
#define IDC_PRODUCTION_PROFILE_LABEL 1106
#define IDC_PRODUCTION_PROFILE 1107
#define IDC_PRODUCTION_BROWSE 1108
#define IDC_PRODUCTION_PREFIX_LABEL 1109
#define IDC_PRODUCTION_PREFIX 1110
#define IDC_PRODUCTION_FIRST_LABEL 1111
#define IDC_PRODUCTION_FIRST 1112
#define IDC_PRODUCTION_WIDTH_LABEL 1113
#define IDC_PRODUCTION_WIDTH 1114
#define IDC_PRODUCTION_WIDTH_SPIN 1115
#define IDC_PRODUCTION_LAST_LABEL 1116
#define IDC_PRODUCTION_LAST 1117
#define IDC_PRODUCTION_CREATE 1118
#define IDC_PRODUCTION_STATION_LABEL 1119
#define IDC_PRODUCTION_STATION 1120
#define IDC_PRODUCTION_OPERATOR_LABEL 1121
#define IDC_PRODUCTION_OPERATOR 1122
#define IDC_PRODUCTION_INCLUDE_PRESENT 1123
#define IDC_PRODUCTION_VERIFY_ONLY 1124
#define IDC_PRODUCTION_SOUND 1125
#define IDC_PRODUCTION_START 1126
#define IDC_PRODUCTION_STOP 1127
#define IDC_PRODUCTION_RESULT 1128
#define IDC_PRODUCTION_DETAIL 1129
#define IDC_PRODUCTION_COUNTS 1130
#define IDC_PRODUCTION_NEXT_SERIAL 1131
#define IDC_PRODUCTION_UNITS 1132
#define IDC_PRODUCTION_EXPORT 1133
#define IDC_PRODUCTION_STATUS 1134
#define IDC_PRODUCTION_TILE_FIRST 1200
