// SPDX-License-Identifier: Apache-2.0
/* Test helper: records how it was started into the file named by LAUNCH_RECORD, one line each:
 * "arg=<argument>" for every argument, "cwd=<working folder>", and "stdin=", "stdout=", "stderr="
 * with "null" when that stream is /dev/null and "other" otherwise. The file appears whole (it is
 * written beside and renamed into place). */
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

static const char* StreamKind(int fd, const struct stat* null) {
    struct stat stream;
    if (fstat(fd, &stream) == 0 && S_ISCHR(stream.st_mode) && stream.st_rdev == null->st_rdev) {
        return "null";
    }
    return "other";
}

int main(int argc, char** argv) {
    const char* record = getenv("LAUNCH_RECORD");
    if (record == NULL) {
        return 2;
    }
    char partial[PATH_MAX];
    snprintf(partial, sizeof partial, "%s.partial", record);
    FILE* out = fopen(partial, "w");
    if (out == NULL) {
        return 1;
    }
    for (int i = 1; i < argc; ++i) {
        fprintf(out, "arg=%s\n", argv[i]);
    }
    char cwd[PATH_MAX];
    fprintf(out, "cwd=%s\n", getcwd(cwd, sizeof cwd) != NULL ? cwd : "?");
    struct stat null;
    stat("/dev/null", &null);
    fprintf(out, "stdin=%s\nstdout=%s\nstderr=%s\n", StreamKind(0, &null), StreamKind(1, &null),
            StreamKind(2, &null));
    fclose(out);
    return rename(partial, record) == 0 ? 0 : 1;
}
