// Running the built lorvane-cli as a process of its own, as a script does: its arguments passed
// one by one (no shell), its standard output, standard error and exit code captured; and reading
// a file whole, for both the captured output and the files the tests check.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lorvane::cli::test {

struct CliRun {
    int exitCode = -1;
    std::string out;
    std::string err;

    // The standard output parsed as one JSON object; a discarded value when it is none.
    nlohmann::json Json() const;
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

}  // namespace lorvane::cli::test
