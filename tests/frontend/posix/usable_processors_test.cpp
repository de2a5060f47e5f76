/*
 * Checks how many processors the program finds it may use, from the thread's affinity mask and
 * from control-group quotas. The mask test runs usable_processors() on threads pinned to chosen
 * processors and expects the smaller of the mask's size and the quota in force on the machine. The
 * quota test does not depend on the machine's own groups: it hands quota_processors() a table as
 * text and a directory built by CgroupTree, so both control-group versions can be tried anywhere.
 */
#include "frontend/posix/usable_processors.h"

#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "explorer/render_pool.h"
#include "frontend/posix/posix_console.h"

namespace velmyr::frontend {
namespace {

// The processors of the calling thread's affinity mask, in order.
std::vector<int> allowed_processors() {
  cpu_set_t set;
  CPU_ZERO(&set);
  std::vector<int> allowed;
  // An empty list on failure makes the affinity test skip, as a single allowed processor does.
  if (sched_getaffinity(0, sizeof set, &set) != 0) return allowed;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (CPU_ISSET(cpu, &set)) allowed.push_back(cpu);
  }
  return allowed;
}

// What a thread whose affinity mask holds `processors` finds: usable_processors(), and the workers a
// run started on the POSIX console would take. The test's own thread keeps its mask.
std::pair<int, int> found_on(const std::vector<int>& processors) {
  // Stays {0, 0} when the mask cannot be set, so that failure shows up as a wrong count.
  std::pair<int, int> found{0, 0};
  std::thread pinned([&] {
    cpu_set_t set;
    CPU_ZERO(&set);
    for (const int cpu : processors) CPU_SET(cpu, &set);
    // A pid of 0 means the calling thread, so the mask goes away with this thread.
    if (sched_setaffinity(0, sizeof set, &set) != 0) return;
    PosixConsole console;
    found = {usable_processors(), explorer::render_workers_for(console.processors())};
  });
  pinned.join();
  return found;
}

std::optional<int> quota_here() {
  std::ifstream in("/proc/self/cgroup");
  const std::string table((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  return quota_processors(table, "/sys/fs/cgroup");
}

// As under `taskset -c 0,1`: two processors, two workers (fewer only under a quota of one).
TEST(UsableProcessors, TheAffinityMaskSetsTheCount) {
  const std::vector<int> allowed = allowed_processors();
  if (allowed.size() < 2) GTEST_SKIP() << "this process may use one processor";
  // Without a quota, 1 << 20 (1048576) serves as a limit above any mask a cpu_set_t can hold, so
  // the minimum below is the mask's size.
  const int quota = quota_here().value_or(1 << 20);
  for (const std::vector<int>& mask :
       {std::vector<int>{allowed[0], allowed[1]}, std::vector<int>{allowed[1]}, allowed}) {
    const int expected = std::min(static_cast<int>(mask.size()), quota);
    const auto [processors, workers] = found_on(mask);
    EXPECT_EQ(processors, expected) << mask.size() << " processors in the mask";
    EXPECT_EQ(workers, std::min(expected, explorer::kMaxRenderWorkers))
        << mask.size() << " processors in the mask";
  }
}

// A tree of control-group files made for one case, in a directory of its own.
class CgroupTree {
 public:
  explicit CgroupTree(const std::map<std::string, std::string>& files) {
    std::string pattern = ::testing::TempDir() + "velmyr-cgroup-XXXXXX";
    // mkdtemp replaces the X's in the buffer itself, so the pattern must be a writable string and
    // not a literal.
    root_ = mkdtemp(pattern.data());
    for (const auto& [path, text] : files) {
      // The keys must be relative paths: with a leading slash, the `/` operator would drop root_
      // and the file would land outside the tree.
      const std::filesystem::path file = root_ / path;
      std::filesystem::create_directories(file.parent_path());
      std::ofstream(file) << text;
    }
  }
  ~CgroupTree() { std::filesystem::remove_all(root_); }
  const std::filesystem::path& root() const { return root_; }

 private:
  std::filesystem::path root_;
};

TEST(QuotaProcessors, TheSmallestQuotaAlongTheGroupsPathRoundedUp) {
  struct Case {
    const char* what;
    std::string table;
    std::map<std::string, std::string> files;
    std::optional<int> processors;
  };
  // A process listed in v1 hierarchies and in v2 (the `0::` line) at once. The memory line carries
  // no processor quota, and the cases that use this table have no cpu.max file, so only the
  // cpu,cpuacct line can set one.
  const std::string v1_table = "4:memory:/docker/c1\n3:cpu,cpuacct:/docker/c1\n0::/docker/c1\n";
  // A quota is the time allowed divided by the period, rounded up: 150000 / 100000 gives 2. Along
  // a path the smallest counts: for /a/b/c, 300000 / 100000 is 3, `max` sets no limit and 800000 /
  // 100000 is 8, so the result is 3. For a group whose directory is absent, the root's file still
  // counts, as the 7 for /elsewhere/g shows.
  const Case cases[] = {
      {"v2, no quota anywhere",
       "0::/user/a\n",
       {{"cpu.max", "max 100000\n"}, {"user/a/cpu.max", "max 100000\n"}},
       std::nullopt},
      {"v2, a quota of two processors", "0::/a\n", {{"a/cpu.max", "200000 100000\n"}}, 2},
      {"v2, a part of a processor is one", "0::/a\n", {{"a/cpu.max", "50000 100000\n"}}, 1},
      {"v2, one and a half is two", "0::/a\n", {{"a/cpu.max", "150000 100000\n"}}, 2},
      {"v2, a parent's smaller quota",
       "0::/a/b/c\n",
       {{"a/cpu.max", "300000 100000\n"},
        {"a/b/cpu.max", "max 100000\n"},
        {"a/b/c/cpu.max", "800000 100000\n"}},
       3},
      {"v2, a child's smaller quota",
       "0::/a/b\n",
       {{"a/cpu.max", "800000 100000\n"}, {"a/b/cpu.max", "400000 200000\n"}},
       2},
      {"v2, the group seen as the root of a namespace", "0::/\n", {{"cpu.max", "400000 100000\n"}}, 4},
      {"v2, a path outside the namespace", "0::/../outer\n", {{"cpu.max", "500000 100000\n"}}, 5},
      {"v2, a group that is not mounted here", "0::/elsewhere/g\n", {{"cpu.max", "700000 100000\n"}}, 7},
      {"v1, a quota",
       v1_table,
       {{"cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "250000\n"},
        {"cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000\n"}},
       3},
      {"v1, no quota",
       v1_table,
       {{"cpu,cpuacct/docker/c1/cpu.cfs_quota_us", "-1\n"},
        {"cpu,cpuacct/docker/c1/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"v1, the hierarchy mounted as cpu alone",
       "2:cpuacct,cpu:/g\n",
       {{"cpu/g/cpu.cfs_quota_us", "100000\n"}, {"cpu/g/cpu.cfs_period_us", "100000\n"}},
       1},
      {"v1, a parent's quota",
       "1:cpu:/a/b\n",
       {{"cpu/a/cpu.cfs_quota_us", "600000\n"},
        {"cpu/a/cpu.cfs_period_us", "100000\n"},
        {"cpu/a/b/cpu.cfs_quota_us", "-1\n"},
        {"cpu/a/b/cpu.cfs_period_us", "100000\n"}},
       6},
      {"v1 and v2 side by side, the smaller",
       "1:cpu:/g\n0::/g\n",
       {{"cpu/g/cpu.cfs_quota_us", "500000\n"},
        {"cpu/g/cpu.cfs_period_us", "100000\n"},
        {"g/cpu.max", "200000 100000\n"}},
       2},
      {"v1, a controller named like cpu is not it",
       "1:cpuset:/g\n",
       {{"cpuset/g/cpu.cfs_quota_us", "100000\n"}, {"cpuset/g/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"unreadable quotas set none",
       "0::/a\n1:cpu:/b\n",
       {{"a/cpu.max", "lots 100000\n"},
        {"cpu/b/cpu.cfs_quota_us", "100000 2\n"},
        {"cpu/b/cpu.cfs_period_us", "100000\n"}},
       std::nullopt},
      {"a zero or negative period sets none",
       "0::/a\n0::/b\n",
       {{"a/cpu.max", "100000 0\n"}, {"b/cpu.max", "100000 -100000\n"}},
       std::nullopt},
      {"a one-word cpu.max sets none", "0::/a\n", {{"a/cpu.max", "100000\n"}}, std::nullopt},
      {"an empty or garbled table", "garbage\n::\n", {{"cpu.max", "100000 100000\n"}}, std::nullopt},
  };
  for (const Case& c : cases) {
    // A fresh tree for each case keeps the files of one from setting a quota in the next.
    const CgroupTree tree(c.files);
    EXPECT_EQ(quota_processors(c.table, tree.root()), c.processors) << c.what;
  }
}

}  // namespace
}  // namespace velmyr::frontend
