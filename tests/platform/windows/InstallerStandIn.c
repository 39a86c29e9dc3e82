// SPDX-License-Identifier: Apache-2.0
/* Test helper standing in for a driver installer: writes "arg=<argument>" for each argument and
 * "cwd=<working folder>" (UTF-8) to installer.log in its working folder, then exits with the
 * number in INSTALLER_EXIT_CODE (0 when unset). */
#include <stdio.h>
#include <stdlib.h>
#include <windows.h>

static void WriteUtf8(FILE* out, const wchar_t* text) {
    char buffer[4096];
    if (WideCharToMultiByte(CP_UTF8, 0, text, -1, buffer, sizeof buffer, NULL, NULL) > 0)
        fputs(buffer, out);
}

int wmain(int argc, wchar_t** argv) {
    FILE* out = _wfopen(L"installer.log", L"wb");
    if (out == NULL)
        return 1;
    for (int i = 1; i < argc; ++i) {
        fputs("arg=", out);
        WriteUtf8(out, argv[i]);
        fputs("\n", out);
    }
    wchar_t cwd[MAX_PATH];
    fputs("cwd=", out);
    if (GetCurrentDirectoryW(MAX_PATH, cwd) > 0)
        WriteUtf8(out, cwd);
    fputs("\n", out);
    fclose(out);
    const char* code = getenv("INSTALLER_EXIT_CODE");
    return code != NULL ? (int)strtoul(code, NULL, 0) : 0;
}
