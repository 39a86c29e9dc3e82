// SPDX-License-Identifier: Apache-2.0
// lorvane-floor-empty: the floor of a command's start, an empty C++ program linked with libstdc++
// alone that prints one line as `lorvane-cli --version` does.
#include <iostream>

int main() {
    std::cout << "lorvane-cli 1.1\n";
    return 0;
}
