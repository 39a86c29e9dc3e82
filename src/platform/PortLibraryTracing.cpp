// SPDX-License-Identifier: Apache-2.0
// The recording backend (see PortLibraryTracing.h).
#include "platform/PortLibraryTracing.h"

#include <fstream>

#include "core/form/Messages.h"
#include "core/text/TextNumbers.h"
#include "core/trace/Sha256.h"
#include "core/trace/TracingPortLibrary.h"

namespace lorvane::platform {

namespace {

// Appends each line and flushes it, so a trace keeps every call made before a crash.
class TraceFileSink final : public TraceSink {
  public:
    explicit TraceFileSink(std::ofstream file) : file_(std::move(file)) {}
    void WriteLine(std::string_view line) override {
        file_ << line << '\n';
        file_.flush();
    }

  private:
    std::ofstream file_;
};

// The header of a recording with the library loaded from `library`: its file name (no folder),
// size and SHA-256; size 0 and no hash when the file cannot be read.
TraceHeader HeaderFor(const std::filesystem::path& library) {
    // UTF-8 on each system, where string() on Windows would convert to the code page. The bytes
    // are copied through a cast because char8_t and char are distinct types.
    const std::u8string name = library.filename().u8string();
    TraceHeader header{LORVANE_VERSION, TracePlatformName(),
                       std::string(reinterpret_cast<const char*>(name.data()), name.size()), 0,
                       std::string()};
    std::ifstream file(library, std::ios::binary);
    if (!file)
        return header;
    Sha256 hash;
    std::uint64_t size = 0;
    char buffer[64 * 1024];
    // The last, shorter block makes read() fail but still counts its bytes, so gcount() keeps it.
    // A file of 150000 bytes comes as 65536, 65536 and 18928; the next read yields 0 and ends the
    // loop. An empty file gets size 0 with the hash of no bytes, unlike one that does not open.
    while (file.read(buffer, sizeof buffer) || file.gcount() > 0) {
        const auto count = static_cast<std::size_t>(file.gcount());
        hash.Update({reinterpret_cast<const std::uint8_t*>(buffer), count});
        size += count;
    }
    const Sha256Digest digest = hash.Finish();
    header.librarySize = size;
    header.librarySha256 = HexText(digest.data(), digest.size());
    return header;
}

// The host's services as they are, with the port library wrapped for recording.
class TracingHostSystem final : public HostSystem {
  public:
    // Keeps references only: the host, the names and the recorder must outlive this object.
    TracingHostSystem(HostSystem& host, const PortNames& names, TraceRecorder& recorder)
        : host_(host), names_(names), recorder_(recorder) {}

    PortLibraryLoad OpenPortLibrary() override {
        PortLibraryLoad load = host_.OpenPortLibrary();
        // A failed load passes through unchanged with its reason, and no header is recorded for
        // it.
        if (load.library) {
            // Recorded before the wrapper exists, so the header precedes the calls made through
            // it. Each successful open passes the recorder another header.
            recorder_.Header(HeaderFor(load.file));
            load.library =
                std::make_unique<TracingPortLibrary>(std::move(load.library), names_, recorder_);
        }
        return load;
    }
    DriverSystem& Drivers() override { return host_.Drivers(); }
    DebugLog& Log() override { return host_.Log(); }
    Sleeper& Waits() override { return host_.Waits(); }
    std::uint16_t LanguageId() override { return host_.LanguageId(); }
    Language MessageLanguage() override { return host_.MessageLanguage(); }
    ProfileStore& Files() override { return host_.Files(); }

  private:
    HostSystem& host_;
    const PortNames& names_;
    TraceRecorder& recorder_;
};

// The chosen backend with its ports and its host's port library recording; every other service
// is the backend's own.
class TracingBackend final : public Backend {
  public:
    // Members are built in the order of their declaration, not of this list: names_ exists before
    // ports_ and host_ take references to it, and backend_ is filled before its Ports() and Host()
    // are asked for.
    TracingBackend(std::unique_ptr<Backend> backend, std::unique_ptr<TraceSink> sink)
        : backend_(std::move(backend)),
          recorder_(std::move(sink)),
          ports_(backend_->Ports(), names_),
          host_(backend_->Host(), names_, recorder_) {}

    CandidateSource& Candidates() override { return backend_->Candidates(); }
    PortOpener& Ports() override { return ports_; }
    std::unique_ptr<HotplugMonitor> CreateHotplugMonitor() override {
        return backend_->CreateHotplugMonitor();
    }
    std::filesystem::path DriverPackageRoot() const override {
        return backend_->DriverPackageRoot();
    }
    SystemDevices ListSystemDevices() override { return backend_->ListSystemDevices(); }
    BenchControl* Bench() override { return backend_->Bench(); }
    HostSystem& Host() override { return host_; }

  private:
    // The order of these members matters. Destruction runs backwards, so ports_ and host_ go
    // before the names, recorder and backend they refer to.
    std::unique_ptr<Backend> backend_;
    TraceRecorder recorder_;
    PortNames names_;
    TracingPortOpener ports_;
    TracingHostSystem host_;
};

}  // namespace

std::string TracePlatformName() {
#ifdef _WIN32
    // The program's own pointer size decides, not the machine: a 32-bit build on 64-bit Windows
    // gives windows-x86.
    return sizeof(void*) == 8 ? "windows-x64" : "windows-x86";
#elif defined(__x86_64__)
    return "linux-x86_64";
#elif defined(__aarch64__)
    return "linux-aarch64";
#else
    return "linux";
#endif
}

// Takes the backend over in either case: when the trace file does not open, the backend is
// destroyed on return and the caller has only null and the sentence in `failure`. On success
// `failure` is left as it was.
std::unique_ptr<Backend> TracedBackend(std::unique_ptr<Backend> backend,
                                       const std::filesystem::path& traceFile,
                                       std::string& failure) {
    // Appending keeps earlier recordings in the file; binary keeps '\n' from becoming "\r\n" on
    // Windows. A missing file is created, a missing folder is not.
    std::ofstream file(traceFile, std::ios::binary | std::ios::app);
    if (!file) {
        failure = MessageText(MessageId::TraceFileNotAppendable, {traceFile.string()});
        return nullptr;
    }
    return std::make_unique<TracingBackend>(std::move(backend),
                                            std::make_unique<TraceFileSink>(std::move(file)));
}

}  // namespace lorvane::platform
