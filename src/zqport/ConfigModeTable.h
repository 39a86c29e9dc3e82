// Which handles are in configuration mode. A handle is remembered with the identity of the file it
// has open, so a descriptor number that is closed and reused for another file is not in the mode.
#pragma once

namespace lorvane::sim {

void EnterConfigMode(int handle);
void ExitConfigMode(int handle);
bool InConfigMode(int handle);

}  // namespace lorvane::sim
