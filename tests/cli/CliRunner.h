// SPDX-License-Identifier: Apache-2.0
// Running the built lorvane-cli as a process of its own, as a script does: its arguments passed
// one by one (no shell), its standard output, standard error and exit code captured; and reading
// a file whole, for both the captured output and the files the tests check.
#pragma once

#include <sys/types.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

namespace lorvane::cli::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    // The standard output parsed as one JSON object; a discarded value when it is none.
    nlohmann::json Json() const;
};

// Starts `program` with `arguments`, its standard output in `outFile` and its standard error in
// `errFile` (the same file may be given for both); the child's process id, or -1.
pid_t StartProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                   const std::filesystem::path& outFile, const std::filesystem::path& errFile);

// A program started in the background with its standard output and error in files.
class BackgroundProgram {
  public:
    BackgroundProgram(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::filesystem::path& outFile);
    ~BackgroundProgram();
    BackgroundProgram(const BackgroundProgram&) = delete;
    BackgroundProgram& operator=(const BackgroundProgram&) = delete;

    bool Started() const { return pid_ > 0; }
    void Signal(int signal) const;
    // Waits for the end; the exit code, or -signal when a signal ended it.
    int Wait();

  private:
    pid_t pid_ = -1;
    int status_ = 0;
};

// Runs `program` with `arguments`, its output captured in files inside `scratch`.
CliRun RunProgram(const std::filesystem::path& program, const std::vector<std::string>& arguments,
                  const std::filesystem::path& scratch);

// The file's bytes; empty when it cannot be read.
std::string ReadFile(const std::filesystem::path& file);

// A fresh folder under the system's temporary folder, removed by the destructor.
class TemporaryFolder {
  public:
    TemporaryFolder();
    ~TemporaryFolder();
    TemporaryFolder(const TemporaryFolder&) = delete;
    TemporaryFolder& operator=(const TemporaryFolder&) = delete;

    const std::filesystem::path& Path() const { return path_; }

  private:
    std::filesystem::path path_;
};

// A test of lorvane-cli on a bench in a fresh folder (`Bench()`, which the test makes), with the
// program's own Chinese texts whatever the locale of whoever runs the tests (a test of the
// language sets its own).
class CliBenchTest : public ::testing::Test {
  protected:
    void SetUp() override;

    std::filesystem::path Bench() const { return scratch_.Path() / "bench"; }
    std::filesystem::path Scratch() const { return scratch_.Path(); }
    // A copy of the bench template in Bench().
    void CopyTemplateBench() const;
    // `arguments` behind --bench BENCH.
    std::vector<std::string> WithBench(std::vector<std::string> arguments) const;
    // Runs `program` with `arguments` behind --bench BENCH, its output captured in files inside
    // `output` (empty: Scratch()).
    CliRun RunOnBench(std::vector<std::string> arguments,
                      const std::filesystem::path& program = LORVANE_CLI_PROGRAM,
                      const std::filesystem::path& output = {}) const;

  private:
    TemporaryFolder scratch_;
};

// A CliBenchTest whose bench is a copy of the bench template.
class TemplateBenchTest : public CliBenchTest {
  protected:
    void SetUp() override {
        CliBenchTest::SetUp();
        CopyTemplateBench();
    }
};

}  // namespace lorvane::cli::test
