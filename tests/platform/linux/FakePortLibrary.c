// SPDX-License-Identifier: Apache-2.0
/* Test stand-in for libzqport.so. Each function answers with a value built from what it was
 * given, so a test sees that every argument arrived in its place. Built once with all seven
 * functions and once without QX78_WriteDevConfig (LEAVE_OUT_QX78_WRITE). */
#include <stdint.h>
#include <string.h>

#include "zqport/include/zqport.h"

/* Chip type 0x42, name "FAKE", firmware "V1", configuration supported; the handle in byte 72. */
int ZQPORT_GetChipProperty(int handle, uint8_t* chipProperty) {
    memset(chipProperty, 0, ZQPORT_CHIP_PROPERTY_SIZE);
    chipProperty[0] = 0x42;
    memcpy(chipProperty + 1, "FAKE", 4);
    memcpy(chipProperty + 33, "V1", 2);
    chipProperty[68] = 1;
    chipProperty[72] = (uint8_t)handle;
    return 1;
}

int ZQPORT_EnterConfigMode(int handle) {
    return 1000 + handle;
}

int ZQPORT_ExitConfigMode(int handle) {
    return 2000 + handle;
}

/* Fills the record with the handle's value and reports the length it was given. */
int ZQPORT_ReadDevConfig(int handle, uint32_t* length, uint8_t* record) {
    memset(record, handle, *length);
    return (int)*length;
}

int ZQPORT_WriteDevConfig(int handle, uint32_t length, const uint8_t* record) {
    return handle * 100000 + (int)length * 100 + record[length - 1];
}

int QX78_ReadDevConfig(int handle, uint8_t* chipProperty, uint32_t* length, uint8_t* record) {
    memset(record, chipProperty[0], *length);
    return handle * 1000 + (int)*length;
}

#ifndef LEAVE_OUT_QX78_WRITE
int QX78_WriteDevConfig(int handle, uint8_t* chipProperty, uint32_t length, const uint8_t* record) {
    return handle * 100000 + chipProperty[0] * 1000 + (int)length + record[0];
}
#endif
