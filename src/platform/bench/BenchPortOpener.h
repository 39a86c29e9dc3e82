// Opens a bench port: the port file of that name in the device folder whose description lists it,
// read and write, held with an exclusive flock so that a port another program holds does not open.
#pragma once

#include <filesystem>

#include "core/discovery/PortAccess.h"

namespace lorvane::platform {

class BenchPortOpener : public PortOpener {
  public:
    explicit BenchPortOpener(std::filesystem::path bench);

    // A port name is a plain file name: names with "/" or "." / ".." never open, so a name can
    // never reach a file outside the bench's device folders.
    PortHandle OpenPort(std::string_view portName) override;
    void ClosePort(PortHandle handle) override;

  private:
    std::filesystem::path bench_;
};

}  // namespace lorvane::platform
