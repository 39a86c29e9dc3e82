// SPDX-License-Identifier: Apache-2.0
// The backend chooser: the only code that turns a BackendChoice into a platform.
#include "platform/Backend.h"

#include "core/form/Messages.h"
#include "core/text/PathText.h"
#include "platform/PortLibraryFile.h"
#include "platform/PortLibraryTracing.h"
#include "platform/bench/BenchBackend.h"
#include "platform/bench/BenchFolder.h"
#ifdef _WIN32
#include "platform/windows/WindowsBackend.h"
#include "platform/windows/WindowsHostSystem.h"
#else
#include "platform/linux/LinuxBackend.h"
#include "platform/linux/LinuxHostSystem.h"
#endif

namespace lorvane::platform {

namespace {

#ifdef _WIN32
using OwnHostSystem = WindowsHostSystem;
using RealSystemBackend = WindowsBackend;
#else
using OwnHostSystem = LinuxHostSystem;
using RealSystemBackend = LinuxBackend;
#endif

// Builds the backend without tracing, which CreateBackend adds. Only the bench branch sets
// `failure`; the real system's backend is constructed without a check here.
std::unique_ptr<Backend> ChosenBackend(const BackendChoice& choice, std::string& failure) {
    switch (choice.kind) {
        case BackendKind::SimulatedBench: {
            std::string why;
            const auto bench = PrepareBench(choice.benchFolder, why);
            if (!bench) {
                // The reason from PrepareBench becomes part of a translated sentence, so the
                // caller can show `failure` as it is.
                failure = MessageText(MessageId::BenchUnusable, {why});
                return nullptr;
            }
            // A bench simulates the devices but still runs on this operating system's own host
            // services, pointed at the simulated port library instead of the maker's.
            return std::make_unique<BenchBackend>(
                *bench, std::make_unique<OwnHostSystem>(SimulatedPortLibraryFile()));
        }
        case BackendKind::RealSystem:
            return std::make_unique<RealSystemBackend>(MakersPortLibraryFile(choice.libraryFolder));
    }
    return nullptr;
}

}  // namespace

std::unique_ptr<Backend> CreateBackend(const BackendChoice& choice, std::string& failure) {
    std::unique_ptr<Backend> backend = ChosenBackend(choice, failure);
    // A null backend must leave before the wrapping below; `failure` then keeps the reason already
    // set. With no trace file the backend is returned unwrapped.
    if (!backend || choice.traceFile.empty())
        return backend;
    return TracedBackend(std::move(backend), choice.traceFile, failure);
}

Language ChosenLanguage(std::optional<Language> asked, HostSystem& host) {
    return asked.value_or(host.MessageLanguage());
}

std::string WindowCaption(std::string_view caption, Backend& backend) {
    // A null bench marks the real system, so the caption needs no separate look at the backend's
    // kind.
    const BenchControl* bench = backend.Bench();
    if (bench == nullptr)
        return std::string(caption);
    return MessageText(MessageId::BenchCaption, {caption, Utf8FromPath(bench->Folder())});
}

}  // namespace lorvane::platform
