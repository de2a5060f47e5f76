#pragma once

#include <sys/types.h>

#include <string>
#include <utility>
#include <vector>

namespace velmyr::e2e {

// How a child process of a test starts. Everything the child needs is made by start_child before
// the fork: a forked child of a process with threads may only call what is safe in a signal handler
// until it runs its program, so it neither builds strings nor changes its environment.
struct ChildStart {
  // A path, or a name looked for on the PATH; also the child's first argument.
  std::string program{};
  std::vector<std::string> arguments{};
  // Entries over the test's own environment: "NAME=value" sets, a bare "NAME" removes; a later
  // entry wins.
  std::vector<std::string> environment{};
  // The subsidiary side of a pseudo-terminal: the child's controlling terminal and its standard
  // streams (before `descriptors` are taken).
  int terminal = -1;
  // The child's descriptors, in order: {source, target} makes target a copy of source that stays
  // open in the program (also where source is target); a source of -1 closes target.
  std::vector<std::pair<int, int>> descriptors{};
  std::string working_directory{};
};

// Forks and runs the child; its process id, or -1 when there is no child. A child that cannot enter
// its working directory ends with 126, one that cannot run its program with 127.
pid_t start_child(const ChildStart& start);

// Where the PATH finds `name` (a name with a slash is taken as it is); empty when nowhere.
std::string program_path(const std::string& name);

}  // namespace velmyr::e2e
