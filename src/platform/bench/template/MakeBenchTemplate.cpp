// SPDX-License-Identifier: Apache-2.0
// lorvane-make-bench-template FOLDER: writes the bench template's device folders into FOLDER
// (data/bench-template in the repository).
#include <cstdio>

#include "platform/bench/template/BenchTemplate.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    if (!lorvane::platform::WriteBenchTemplate(argv[1])) {
        std::fprintf(stderr, "%s: could not write the template into %s\n", argv[0], argv[1]);
        return 1;
    }
    return 0;
}
