// SPDX-License-Identifier: Apache-2.0
// CLorvaneApp: the application object. It reads the command line (--simulate, --bench DIR), sets
// up the chosen platform, runs the main dialog until it ends and returns the process's exit code.
#pragma once

namespace lorvane {

class CLorvaneApp {
  public:
    CLorvaneApp(int& argc, char** argv);

    // 0 after the dialog ended (and after --help or --version); 1 when the port library could
    // not be loaded or the platform could not be set up; 2 for a wrong command line.
    int InitInstance();

  private:
    int& argc_;
    char** argv_;
};

}  // namespace lorvane
