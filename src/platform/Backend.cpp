// The backend chooser: the only code that turns a BackendChoice into a platform.
#include "platform/Backend.h"

#include "platform/bench/BenchBackend.h"
#include "platform/bench/BenchFolder.h"
#include "platform/linux/LinuxBackend.h"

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
