// SPDX-License-Identifier: Apache-2.0
// lorvane-cli --trace and the traces it writes: what a trace holds, a recorded session replayed by
// our library from the trace alone, and a bench device imported from a trace.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "CliRunner.h"
#include "core/text/TextNumbers.h"
#include "core/trace/PortTrace.h"
#include "core/trace/Sha256.h"
#include "core/trace/TraceReplay.h"

namespace lorvane::cli::test {

namespace {

namespace fs = std::filesystem;

constexpr const char* kOctalChipPort = "ttyUSB13";  // chip type 0xE1, the QX78 pair
constexpr const char* kOctalChipFolder = "09-qx78";

// Sets LORVANE_ZQPORT_REPLAY for the programs the test starts while it lives.
class ReplayOf {
  public:
    explicit ReplayOf(const fs::path& trace) { setenv("LORVANE_ZQPORT_REPLAY", trace.c_str(), 1); }
    ~ReplayOf() { unsetenv("LORVANE_ZQPORT_REPLAY"); }
    ReplayOf(const ReplayOf&) = delete;
    ReplayOf& operator=(const ReplayOf&) = delete;
};

PortTrace ReadTrace(const fs::path& file) {
    const PortTraceRead read = ReadPortTrace(ReadFile(file));
    EXPECT_TRUE(read.trace) << read.failure;
    return read.trace.value_or(PortTrace{});
}

std::string FieldText(const nlohmann::json& report, const char* label) {
    return report["form"][label]["text"].get<std::string>();
}

class TraceCliTest : public TemplateBenchTest {
  protected:
    fs::path Trace() const { return Scratch() / "session.jsonl"; }
    // The session every test records: the octal chip's record read, its product changed, written.
    CliRun RecordWrite() const {
        return RunOnBench({"--trace", Trace().string(), "--json", "write", "--port", kOctalChipPort,
                           "--product", "Probe"});
    }
};

TEST_F(TraceCliTest, ATraceHoldsTheLibrarysFileAndTheCallsAndIsAppendedTo) {
    ASSERT_EQ(RecordWrite().exitCode, 0);
    const PortTrace first = ReadTrace(Trace());
    ASSERT_EQ(first.headers.size(), 1u);
    const TraceHeader& header = first.headers[0];
    EXPECT_EQ(header.version, LORVANE_VERSION);
    EXPECT_EQ(header.platform, "linux-x86_64");
    EXPECT_EQ(header.library, "libzqport.so");
    const fs::path library = fs::path(LORVANE_PORT_LIBRARY_FOLDER) / "libzqport.so";
    EXPECT_EQ(header.librarySize, fs::file_size(library));
    const std::string bytes = ReadFile(library);
    Sha256 hash;
    hash.Update({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
    const Sha256Digest digest = hash.Finish();
    EXPECT_EQ(header.librarySha256, HexText(digest.data(), digest.size()));

    // Identification of every device, then the session on the octal chip: its record read, the
    // changed record written and read back, each in configuration mode.
    std::vector<TracedFunction> onOctal;
    for (const TracedCall& call : first.calls) {
        EXPECT_FALSE(call.port.empty());
        if (call.port == kOctalChipPort)
            onOctal.push_back(call.function);
    }
    using enum TracedFunction;
    const std::vector<TracedFunction> session = {
        GetChipProperty,                                      // identification
        EnterConfigMode, Qx78ReadDevConfig,  ExitConfigMode,  // the read
        EnterConfigMode, Qx78WriteDevConfig, ExitConfigMode,  // the write
        EnterConfigMode, Qx78ReadDevConfig,  ExitConfigMode,  // the read-back
    };
    EXPECT_EQ(onOctal, session);
    // Nothing but what passed through the library: no folder of the user's.
    const std::string text = ReadFile(Trace());
    EXPECT_EQ(text.find(Scratch().string()), std::string::npos);
    EXPECT_EQ(text.find(library.parent_path().string()), std::string::npos);

    // A second recording goes behind the first, which stays as it was.
    ASSERT_EQ(RunOnBench({"--trace", Trace().string(), "list"}).exitCode, 0);
    const std::string appended = ReadFile(Trace());
    EXPECT_EQ(appended.substr(0, text.size()), text);
    EXPECT_EQ(ReadTrace(Trace()).headers.size(), 2u);
}

TEST_F(TraceCliTest, ARecordedSessionReplaysWithTheSameOutputFromTheTraceAlone) {
    const CliRun recorded = RecordWrite();
    ASSERT_EQ(recorded.exitCode, 0) << recorded.err;
    // A fresh bench whose octal chip would fail every read and write: only the trace can answer.
    fs::remove_all(Bench());
    CopyTemplateBench();
    for (const char* fault : {"read", "write"})
        ASSERT_EQ(RunOnBench({"bench", "fault", kOctalChipFolder, fault, "on"}).exitCode, 0);
    const std::vector<std::string> session = {"--json",       "write",     "--port",
                                              kOctalChipPort, "--product", "Probe"};
    EXPECT_NE(RunOnBench(session).exitCode, 0);

    const ReplayOf replay(Trace());
    const CliRun replayed = RunOnBench(session);
    EXPECT_EQ(replayed.exitCode, 0) << replayed.err;
    EXPECT_EQ(replayed.out, recorded.out);

    // Another product departs at the write, and says so.
    const CliRun departed = RunOnBench({"write", "--port", kOctalChipPort, "--product", "Other"});
    EXPECT_EQ(departed.exitCode, kReplayDepartureStatus);
    EXPECT_NE(departed.err.find("departs from the trace"), std::string::npos) << departed.err;
    EXPECT_NE(departed.err.find("expected: trace call"), std::string::npos) << departed.err;
    EXPECT_NE(departed.err.find("came:     QX78_WriteDevConfig on ttyUSB13"), std::string::npos)
        << departed.err;
}

TEST_F(TraceCliTest, AnImportedTraceIsABenchDeviceToReadAndWrite) {
    ASSERT_EQ(RecordWrite().exitCode, 0);
    const fs::path bench = Scratch() / "imported";
    fs::create_directory(bench);
    const auto onImported = [&](std::vector<std::string> arguments) {
        arguments.insert(arguments.begin(), {"--bench", bench.string()});
        return RunProgram(LORVANE_CLI_PROGRAM, arguments, Scratch());
    };
    const CliRun imported = onImported({"bench", "import-trace", Trace().string(), "users-chip"});
    ASSERT_EQ(imported.exitCode, 0) << imported.err;

    const nlohmann::json listed = onImported({"--json", "list"}).Json();
    ASSERT_EQ(listed["devices"].size(), 1u);
    EXPECT_EQ(listed["devices"][0]["text"], "QX78 FwVer:3.0");
    EXPECT_EQ(listed["devices"][0]["ports"][0]["portName"], kOctalChipPort);
    // The record the session last wrote is the chip's memory; the chip takes writes.
    EXPECT_EQ(FieldText(onImported({"--json", "read"}).Json(), "Product String"), "Probe");
    ASSERT_EQ(onImported({"write", "--product", "Changed"}).exitCode, 0);
    EXPECT_EQ(FieldText(onImported({"--json", "read"}).Json(), "Product String"), "Changed");

    std::ofstream(Scratch() / "header-only.jsonl")
        << FormatTraceHeader({"1.1", "linux-x86_64", "libzqport.so", 1, "00"}) << "\n";
    std::ofstream(Scratch() / "not-a-trace.jsonl") << "[Device]\n";
    struct Refusal {
        fs::path trace;
        const char* device;
        const char* says;
    };
    const Refusal refusals[] = {
        {Trace(), "users-chip", "the bench already has users-chip"},
        {Trace(), "..", "is no plain device name"},
        {Scratch() / "header-only.jsonl", "empty", "the trace holds no chip"},
        {Scratch() / "not-a-trace.jsonl", "other", "line 1: not a JSON object"},
    };
    for (const Refusal& refusal : refusals) {
        SCOPED_TRACE(refusal.says);
        const CliRun run = onImported(
            {"--lang", "en", "bench", "import-trace", refusal.trace.string(), refusal.device});
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(refusal.says), std::string::npos) << run.err;
    }
    EXPECT_EQ(onImported({"--json", "list"}).Json()["devices"].size(), 1u);
}

TEST_F(TraceCliTest, ATraceFileThatCannotBeOpenedStopsTheCommand) {
    const CliRun run = RunOnBench(
        {"--lang", "en", "--trace", (Scratch() / "no-folder" / "t.jsonl").string(), "list"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.err.find("cannot be opened for appending"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace lorvane::cli::test
