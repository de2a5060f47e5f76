#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "frontend/sdl/e2e/reference_picture.h"
#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {
namespace {

// Throwaway processes that keep every core busy for the life of the object, so that the window
// system, the explorer's threads and the test's own clients are scheduled late and out of turn.
class BusyCores {
 public:
  BusyCores() {
    const long cores = std::max(1L, sysconf(_SC_NPROCESSORS_ONLN));
    for (long i = 0; i < cores; ++i) {
      const pid_t pid = fork();
      if (pid == 0) {
        volatile unsigned long spin = 0;
        for (;;) spin = spin + 1;
      }
      if (pid > 0) pids_.push_back(pid);
    }
  }
  ~BusyCores() {
    for (pid_t pid : pids_) kill(pid, SIGKILL);
    for (pid_t pid : pids_) waitpid(pid, nullptr, 0);
  }
  BusyCores(const BusyCores&) = delete;
  BusyCores& operator=(const BusyCores&) = delete;

 private:
  std::vector<pid_t> pids_;
};

// Ends of the run that the explorer defines, each started and ended on a private server of its lane.
enum class End { escape, close_button };

std::string describe_window(Display* display, Window window) {
  XWindowAttributes a{};
  if (!XGetWindowAttributes(display, window, &a)) return "gone";
  Window child = 0;
  int x = 0, y = 0;
  XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
  return std::to_string(a.width) + "x" + std::to_string(a.height) + " at " + std::to_string(x) + "," +
         std::to_string(y) + " map state " + std::to_string(a.map_state);
}

// Where the threads of a program that still runs stand.
std::string threads_of(ProgramUnderTest& program) {
  const std::string command = "gdb -batch -p " + std::to_string(program.pid()) +
                              " -ex 'thread apply all bt 16' 2>/dev/null | grep -E '^(Thread|#)' | head -120";
  std::string threads = "; the program still runs, its threads:\n";
  if (FILE* gdb = popen(command.c_str(), "r")) {
    char line[512];
    while (std::fgets(line, sizeof line, gdb) != nullptr) threads += line;
    pclose(gdb);
  }
  return threads;
}

// What the server and the process show when no viewable window came: every top-level window with its
// name and map state, whether the program still runs, and where its threads stand.
std::string why_no_window(XServer& server, ProgramUnderTest& program) {
  std::string why = "; top-level windows:";
  Window root = 0, parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(server.display(), DefaultRootWindow(server.display()), &root, &parent, &children, &count)) {
    for (unsigned i = 0; i < count; ++i) {
      char* name = nullptr;
      const bool named = XFetchName(server.display(), children[i], &name) && name != nullptr;
      why += " [" + std::string(named ? name : "(no name)") + " " + describe_window(server.display(), children[i]) + "]";
      if (name != nullptr) XFree(name);
    }
    if (children != nullptr) XFree(children);
  }
  if (const std::optional<int> code = program.wait_exit(0)) return why + "; the program ended with " + std::to_string(*code);
  return why + threads_of(program);
}

std::string one_run(XServer& server, End end, const std::vector<Rgb>& start_picture) {
  ProgramUnderTest program(server.name(), launch_with({"VELMYR_SCALE=1"}));
  Window window = find_window(server.display(), "Velmyr", 60000);
  if (window == 0) return "no window appeared" + why_no_window(server, program) + program.outputs();
  // A key typed while the first picture is drawn only stops the drawing: the end comes after it.
  if (const std::size_t differ = wait_for_picture(server.display(), window, start_picture, 1, 30000)) {
    const std::vector<Rgb> shot = grab_window(server.display(), window, 320, 200);
    std::size_t black = 0;
    for (const Rgb& p : shot) black += p == Rgb{} ? 1 : 0;
    return "the start picture never showed: " + std::to_string(differ) + " pixels differ, " +
           std::to_string(black) + " of " + std::to_string(shot.size()) + " are black; window " +
           describe_window(server.display(), window) + program.outputs();
  }
  if (end == End::escape) {
    press_key(server.name(), window, "Escape");
  } else {
    request_close(server.display(), window);
  }
  const std::optional<int> code = program.wait_exit(60000);
  if (!code) return "the program did not end" + program.outputs();
  if (*code != 0 || !program.error_output().empty()) {
    return "exit code " + std::to_string(*code) + program.outputs();
  }
  // The server closes the window of an ended client in its own time; the next run must not find it.
  if (!wait_window_gone(server.display(), window, 60000)) return "the window outlived the program";
  return {};
}

// Runs `one(server, run)` for runs 0..runs-1 on 8 lanes, each with a private server of its own, with
// every core kept busy; gives how many runs were done and what each failing run (or lane) said.
struct LaneResults {
  int done = 0;
  std::vector<std::string> failures;
};

LaneResults run_in_lanes(int runs, const std::function<std::string(XServer&, int)>& one) {
  constexpr int kLanes = 8;
  LaneResults results;
  std::mutex results_mutex;
  std::atomic<int> next_run{0};
  BusyCores load;
  std::vector<std::thread> lanes;
  for (int lane = 0; lane < kLanes; ++lane) {
    lanes.emplace_back([&] {
      XServer server;
      if (!server.running()) {
        const std::lock_guard<std::mutex> lock(results_mutex);
        results.failures.push_back(server.failure());
        return;
      }
      for (int run = next_run++; run < runs; run = next_run++) {
        std::string failure = one(server, run);
        const std::lock_guard<std::mutex> lock(results_mutex);
        ++results.done;
        if (!failure.empty()) results.failures.push_back("run " + std::to_string(run) + " " + failure);
      }
    });
  }
  for (std::thread& t : lanes) t.join();
  return results;
}

TEST(EndStress, EscapeAndTheCloseButtonEndCleanlyEveryTimeUnderLoad) {
  constexpr int kRuns = 200;
  const std::vector<Rgb> start_picture = reference_picture({});
  const LaneResults results = run_in_lanes(kRuns, [&](XServer& server, int run) -> std::string {
    const End end = run % 2 == 0 ? End::escape : End::close_button;
    std::string failure = one_run(server, end, start_picture);
    if (failure.empty()) return {};
    return std::string(end == End::escape ? "(Escape): " : "(close button): ") + failure;
  });
  EXPECT_EQ(results.done, kRuns);
  for (const std::string& f : results.failures) ADD_FAILURE() << f;
}

// Another client destroys the window `delay_us` after it first sees it, while the program is still
// making it (its renderer, its first picture) and its input is a silent pipe.
std::string one_destroyed_window(XServer& server, int delay_us) {
  Launch launch = launch_with({"VELMYR_SCALE=1"});
  launch.input_from_silent_pipe = true;
  ProgramUnderTest program(server.name(), launch);
  const Window window = find_window(server.display(), "Velmyr", 60000, WindowSight::first_sight);
  if (window == 0) return "no window appeared" + why_no_window(server, program) + program.outputs();
  std::this_thread::sleep_for(std::chrono::microseconds(delay_us));
  XDestroyWindow(server.display(), window);
  XSync(server.display(), False);
  if (!program.wait_for_terminal_text("Illegal function call in module VELMYR", 60000)) {
    return "no report" + why_no_window(server, program) + program.outputs();
  }
  const std::optional<int> code = program.wait_exit(60000);
  if (!code) return "the program did not end" + threads_of(program) + program.outputs();
  if (*code != 0) return "exit code " + std::to_string(*code) + program.outputs();
  for (const char* said : {"X Error", "XIO", "refused"}) {
    if (program.error_output().find(said) != std::string::npos) return std::string("said ") + said + program.outputs();
  }
  return {};
}

// A window destroyed by another client at any moment of its making ends the run with the report,
// never with a crash or a program that waits for good.
TEST(EndStress, AWindowDestroyedWhileItIsMadeEndsTheRunWithAReportUnderLoad) {
  constexpr int kRuns = 48;
  const LaneResults results = run_in_lanes(kRuns, [](XServer& server, int run) -> std::string {
    const int delay_us = (run % 6) * 200;
    std::string failure = one_destroyed_window(server, delay_us);
    if (failure.empty()) return {};
    return "(destroyed " + std::to_string(delay_us) + " us after it was seen): " + failure;
  });
  for (const std::string& f : results.failures) ADD_FAILURE() << f;
}

}  // namespace
}  // namespace velmyr::e2e
