// SPDX-License-Identifier: Apache-2.0
/* The C interface of the port library libzqport.so: seven functions that identify a chip and
 * read or write its configuration block on a serial port that the caller has opened. A handle is
 * the open file descriptor of the port, on Windows the HANDLE that CreateFile gave (ZQPORT.dll).
 * Read and write functions return nonzero on success; the
 * other three return nonzero when the handle leads to a chip, and callers need not look.
 *
 * The chips answer as strict chips do: reads and writes only between ZQPORT_EnterConfigMode and
 * ZQPORT_ExitConfigMode on the same handle, only with the record size of the chip's layout (120 or
 * 64 bytes), only on a chip that supports configuration, and the octal-port chip (type 0xE1) only
 * through the QX78 pair, every other chip only through the ZQPORT pair. */
#ifndef LORVANE_ZQPORT_H
#define LORVANE_ZQPORT_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#define ZQPORT_CHIP_PROPERTY_SIZE 244

/* On Windows the functions use the system's own calling convention, __stdcall (WINAPI), as
 * Windows DLL functions do; it only matters for 32-bit programs (64-bit Windows has one
 * convention). A maker's 32-bit DLL may have been built __cdecl instead (MSVC's default), which
 * the program's calls allow for; ZQPORT_CDECL builds our simulator that way to show it. Our
 * ZQPORT.dll exports the plain names; a maker's 32-bit DLL may export the decorated ones
 * (_ZQPORT_EnterConfigMode@4, ZQPORT_EnterConfigMode@4), which the program looks up too. */
#if defined(_WIN32) && defined(ZQPORT_CDECL)
typedef void* ZQPORT_HANDLE;
#define ZQPORT_CALL __cdecl
#elif defined(_WIN32)
typedef void* ZQPORT_HANDLE;
#define ZQPORT_CALL __stdcall
#else
typedef int ZQPORT_HANDLE;
#define ZQPORT_CALL
#endif

/* Fills the 244-byte chip property area: type (byte 0), name (1, 32 bytes), firmware version
 * (33, 35 bytes), configuration support (68, 32-bit little-endian); the rest zero. A handle that
 * leads to no chip gives an all-zero area and result 0. */
int ZQPORT_CALL ZQPORT_GetChipProperty(ZQPORT_HANDLE handle, uint8_t* chipProperty);
int ZQPORT_CALL ZQPORT_EnterConfigMode(ZQPORT_HANDLE handle);
/* length holds the record size on entry (120 or 64) and keeps it. */
int ZQPORT_CALL ZQPORT_ReadDevConfig(ZQPORT_HANDLE handle, uint32_t* length, uint8_t* record);
int ZQPORT_CALL ZQPORT_WriteDevConfig(ZQPORT_HANDLE handle, uint32_t length, const uint8_t* record);
/* The octal-port chip's pair: the chip property area as filled by ZQPORT_GetChipProperty, 120. */
int ZQPORT_CALL QX78_ReadDevConfig(ZQPORT_HANDLE handle, uint8_t* chipProperty, uint32_t* length,
                                   uint8_t* record);
int ZQPORT_CALL QX78_WriteDevConfig(ZQPORT_HANDLE handle, uint8_t* chipProperty, uint32_t length,
                                    const uint8_t* record);
int ZQPORT_CALL ZQPORT_ExitConfigMode(ZQPORT_HANDLE handle);

#ifdef __cplusplus
}
#endif

#endif
