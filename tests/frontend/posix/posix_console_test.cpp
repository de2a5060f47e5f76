/*
 * Runs the POSIX console against the process's real signal handling, standard streams and
 * environment. These belong to the whole test process, so each test puts back what it changed, by
 * hand for the signal handler and through scoped objects for the rest. Inner blocks end those
 * scopes, or the console's life, before the results are checked.
 */
#include "frontend/posix/posix_console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <string>
#include <vector>

#include "frontend/scoped_process_state.h"

namespace velmyr::frontend {
namespace {

volatile std::sig_atomic_t interrupts_seen = 0;
void count_interrupt(int) { interrupts_seen = interrupts_seen + 1; }

TEST(PosixConsoleBreak, InterruptIgnoredForTheRunThenPutBack) {
  struct sigaction counting {};
  counting.sa_handler = count_interrupt;
  sigemptyset(&counting.sa_mask);
  // The handler found here is put back in the last line, so later tests in the process do not
  // inherit the counting one.
  struct sigaction original {};
  ASSERT_EQ(sigaction(SIGINT, &counting, &original), 0);
  interrupts_seen = 0;
  {
    PosixConsole console;
    console.disable_break();
    struct sigaction during {};
    sigaction(SIGINT, nullptr, &during);
    EXPECT_EQ(during.sa_handler, SIG_IGN);
    // An ignored signal is discarded, not held back, so the count goes to exactly 1 after the
    // restore and not to 2.
    raise(SIGINT);
    EXPECT_EQ(interrupts_seen, 0);
    console.restore_break();
    raise(SIGINT);
    EXPECT_EQ(interrupts_seen, 1);
    // A console that ends with break still off puts it back as well.
    console.disable_break();
  }
  struct sigaction after {};
  sigaction(SIGINT, nullptr, &after);
  EXPECT_EQ(after.sa_handler, count_interrupt);
  sigaction(SIGINT, &original, nullptr);
}

TEST(PosixConsole, ReadsStandardInputByteByByteToItsEnd) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  // The length is given because the data holds a NUL. The bytes 0 and 0xFF must arrive as data and
  // not pass for the end of input.
  ASSERT_EQ(write(fds[1], "x\0\xff", 3), 3);
  // With the writing end still open the pipe would never report its end, and the fifth read, which
  // waits forever, would hang.
  close(fds[1]);
  PosixConsole console;
  std::vector<std::optional<std::uint8_t>> got;
  {
    ScopedRedirection stdin_from_pipe(fds[0], STDIN_FILENO);
    // Three reads take the bytes and two meet the end, one with a time limit (i = 3) and one
    // without (i = 4).
    for (int i = 0; i < 5; ++i) {
      std::uint8_t byte = 0;
      const bool read =
          console.read_input_byte(byte, i % 2 == 0 ? screen::kWaitForever : 1000) == PosixConsole::Read::byte;
      got.push_back(read ? std::optional<std::uint8_t>(byte) : std::nullopt);
    }
  }
  close(fds[0]);
  const std::vector<std::optional<std::uint8_t>> expected = {'x', 0, 0xFF, std::nullopt, std::nullopt};
  EXPECT_EQ(got, expected);
}

TEST(PosixConsole, WritesStandardOutputCompletely) {
  char path[] = "/tmp/velmyr_output_XXXXXX";
  const int fd = mkstemp(path);
  ASSERT_GE(fd, 0);
  std::string text;
  for (int i = 0; i < 300000; ++i) text.push_back(static_cast<char>('a' + i % 26));
  text += "\r\nend";
  PosixConsole console;
  {
    // Text still buffered in stdout would otherwise be flushed into the file later and spoil the
    // comparison.
    std::fflush(stdout);
    ScopedRedirection stdout_to_file(fd, STDOUT_FILENO);
    console.write_output(text);
    console.write_output("");
  }
  // The 16 spare bytes let surplus output show up as a longer read.
  std::string written(text.size() + 16, '\0');
  const ssize_t n = pread(fd, written.data(), written.size(), 0);
  close(fd);
  unlink(path);
  ASSERT_EQ(n, static_cast<ssize_t>(text.size()));
  written.resize(static_cast<std::size_t>(n));
  EXPECT_EQ(written, text);
}

TEST(PosixConsole, Environment) {
  ScopedEnvironment set("VELMYR_TEST_VARIABLE", "value 1");
  ScopedEnvironment empty("VELMYR_TEST_EMPTY", "");
  // A null value removes the variable, so the check holds even if the caller's environment defines
  // it.
  ScopedEnvironment unset("VELMYR_TEST_UNSET", nullptr);
  PosixConsole console;
  EXPECT_EQ(console.environment("VELMYR_TEST_VARIABLE"), "value 1");
  EXPECT_EQ(console.environment("VELMYR_TEST_EMPTY"), "");
  EXPECT_EQ(console.environment("VELMYR_TEST_UNSET"), std::nullopt);
}

}  // namespace
}  // namespace velmyr::frontend
