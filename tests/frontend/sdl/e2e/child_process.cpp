/*
 * Starts a test's child process with a chosen terminal, descriptors, environment and directory.
 * start_child finds the program, builds the argument and environment strings and the pointer
 * arrays over them, and only then forks. The child works through what is ready by system calls:
 * the terminal first, then the descriptor list, the directory and finally the program.
 */
#include "frontend/sdl/e2e/child_process.h"

#include <fcntl.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>
#include <string_view>

namespace velmyr::e2e {

namespace {

std::string_view name_of(std::string_view entry) { return entry.substr(0, entry.find('=')); }

// The test's own environment without the names given, then the given entries that set a name.
std::vector<std::string> environment_with(const std::vector<std::string>& given) {
  auto given_later = [&](std::size_t i) {
    for (std::size_t j = i + 1; j < given.size(); ++j) {
      if (name_of(given[j]) == name_of(given[i])) return true;
    }
    return false;
  };
  std::vector<std::string> environment;
  for (char** entry = environ; *entry != nullptr; ++entry) {
    bool replaced = false;
    for (const std::string& g : given) replaced = replaced || name_of(g) == name_of(*entry);
    if (!replaced) environment.emplace_back(*entry);
  }
  for (std::size_t i = 0; i < given.size(); ++i) {
    if (given[i].find('=') != std::string::npos && !given_later(i)) environment.push_back(given[i]);
  }
  return environment;
}

// The pointers borrow the strings' own buffers, so the vector passed in must outlive them
// unchanged; the closing null is the end mark that execve needs.
std::vector<char*> pointers_to(const std::vector<std::string>& strings) {
  std::vector<char*> pointers;
  for (const std::string& s : strings) pointers.push_back(const_cast<char*>(s.c_str()));
  pointers.push_back(nullptr);
  return pointers;
}

}  // namespace

std::string program_path(const std::string& name) {
  if (name.find('/') != std::string::npos) return name;
  const char* path = std::getenv("PATH");
  const std::string p = path ? path : "/usr/bin:/bin";
  std::size_t start = 0;
  // `<=` lets a trailing colon count as an empty entry, the current directory: for "/bin:" the
  // second round starts at 5, the size, and tries "./" plus the name.
  while (start <= p.size()) {
    const std::size_t end = p.find(':', start);
    const std::string dir = p.substr(start, end == std::string::npos ? std::string::npos : end - start);
    const std::string candidate = (dir.empty() ? "." : dir) + "/" + name;
    if (access(candidate.c_str(), X_OK) == 0) return candidate;
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return {};
}

pid_t start_child(const ChildStart& start) {
  const std::string path = program_path(start.program);
  std::vector<std::string> arguments = {start.program};
  arguments.insert(arguments.end(), start.arguments.begin(), start.arguments.end());
  const std::vector<std::string> environment = environment_with(start.environment);
  const std::vector<char*> argv = pointers_to(arguments);
  const std::vector<char*> envp = pointers_to(environment);
  const pid_t pid = fork();
  if (pid != 0) return pid;
  if (start.terminal >= 0) {
    // Only a session leader without a controlling terminal can take one, so setsid comes before
    // TIOCSCTTY.
    setsid();
    ioctl(start.terminal, TIOCSCTTY, 0);
    for (int target : {0, 1, 2}) dup2(start.terminal, target);
  }
  for (const auto& [source, target] : start.descriptors) {
    if (source < 0) {
      close(target);
    } else if (source == target) {
      // dup2 onto the same descriptor would leave close-on-exec set, and the descriptor would be
      // closed at execve.
      fcntl(target, F_SETFD, 0);
    } else {
      dup2(source, target);
    }
  }
  if (!start.working_directory.empty() && chdir(start.working_directory.c_str()) != 0) _exit(126);
  if (!path.empty()) execve(path.c_str(), argv.data(), envp.data());
  // _exit skips the exit handlers and stdio buffers copied from the parent, which exit would run
  // and write a second time.
  _exit(127);
}

}  // namespace velmyr::e2e
