// SPDX-License-Identifier: Apache-2.0
// The standard output and error streams of a Windows program as its users read them. The program's
// texts are UTF-8; a console shows them right only as UTF-16 written with WriteConsoleW, whatever
// its code page (936 on a Chinese system, 437 on an American one). A file or a pipe gets the UTF-8
// bytes as they stand, as on Linux.
#pragma once

#include <cstddef>
#include <streambuf>
#include <string>
#include <string_view>

namespace lorvane::platform {

// The length of the longest start of `utf8` that does not end inside a character: the bytes of a
// character cut off at the end wait for the rest.
std::size_t CompleteUtf8Length(std::string_view utf8);

// A stream buffer over a Windows handle: each flush writes what has come so far, as UTF-16 to a
// console and as the bytes themselves to anything else.
class ConsoleStreamBuffer : public std::streambuf {
  public:
    explicit ConsoleStreamBuffer(void* handle) : handle_(handle) {}
    ConsoleStreamBuffer(const ConsoleStreamBuffer&) = delete;
    ConsoleStreamBuffer& operator=(const ConsoleStreamBuffer&) = delete;

  protected:
    int_type overflow(int_type character) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    void* handle_;  // HANDLE
    std::string pending_;
};

// std::cout and std::cerr through ConsoleStreamBuffers over the program's standard handles, for the
// rest of the program's run.
void UseConsoleStreams();

// A program of the Windows subsystem starts without a console: when its output is not redirected,
// it writes to the console of the program that started it (a command prompt), if there is one.
// Call it before UseConsoleStreams.
void AttachToParentConsole();

}  // namespace lorvane::platform
