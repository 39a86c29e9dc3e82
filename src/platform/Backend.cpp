// The backend chooser: the only code that turns a BackendChoice into a platform.
#include "platform/Backend.h"

#include "platform/linux/LinuxBackend.h"
#include "platform/sim/BenchBackend.h"
#include "platform/sim/BenchFolder.h"

namespace lorvane::platform {

std::unique_ptr<Backend> CreateBackend(const BackendChoice& choice) {
    switch (choice.kind) {
        case BackendKind::SimulatedBench: {
            const auto bench = PrepareBench(choice.benchFolder);
            if (!bench)
                return nullptr;
            return std::make_unique<BenchBackend>(*bench);
        }
        case BackendKind::RealSystem:
            return std::make_unique<LinuxBackend>();
    }
    return nullptr;
}

}  // namespace lorvane::platform
