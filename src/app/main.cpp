// SPDX-License-Identifier: Apache-2.0
// The desktop program lorvane.
#include "app/LorvaneApp.h"

int main(int argc, char** argv) {
    lorvane::CLorvaneApp app(argc, argv);
    return app.InitInstance();
}
