/*
 * Works out how many processors the process can use from its affinity mask and from the CPU quotas
 * in the control group files; the smaller number wins. quota_processors goes through the control
 * group table line by line, chooses the v2 or v1 reader, and has smallest_quota_up_from apply it
 * to the directories on the group's path. Throughout, an empty optional means "no limit known",
 * not zero, so one source that fails leaves the decision to the others.
 */
#include "frontend/posix/usable_processors.h"

#include <sched.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace velmyr::frontend {

namespace {

// The processors of the calling thread's affinity mask; nothing when the system does not say.
std::optional<int> affinity_processors() {
  // The mask grows until it holds every processor the kernel knows of.
  for (int size = 1024; size <= (1 << 20); size *= 2) {
    cpu_set_t* set = CPU_ALLOC(size);
    if (set == nullptr) return std::nullopt;
    const std::size_t bytes = CPU_ALLOC_SIZE(size);
    const int result = sched_getaffinity(0, bytes, set);
    const int count = CPU_COUNT_S(bytes, set);
    CPU_FREE(set);
    if (result == 0) return count > 0 ? std::optional<int>(count) : std::nullopt;
    // EINVAL is the answer to a mask too small for the kernel, so it alone leads to another try at
    // twice the size.
    if (errno != EINVAL) return std::nullopt;
  }
  return std::nullopt;
}

std::optional<std::string> file_text(const std::filesystem::path& file) {
  std::ifstream in(file);
  if (!in) return std::nullopt;
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Reaching the end of the file does not set bad(); a read error does, and the text may then be
  // incomplete.
  if (in.bad()) return std::nullopt;
  return text;
}

// A whole decimal number, optionally negative, between blanks; nothing for anything else.
std::optional<std::int64_t> number_of(std::string_view word) {
  bool negative = !word.empty() && word.front() == '-';
  if (negative) word.remove_prefix(1);
  // Eighteen digits stay below the 64-bit limit of about 9.2e18, and so does the sum of two such
  // numbers in processors_of_quota.
  if (word.empty() || word.size() > 18) return std::nullopt;
  std::int64_t value = 0;
  for (const char ch : word) {
    if (ch < '0' || ch > '9') return std::nullopt;
    value = value * 10 + (ch - '0');
  }
  return negative ? -value : value;
}

std::vector<std::string> words_of(std::string_view text) {
  std::istringstream in{std::string(text)};
  return {std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
}

// quota / period rounded up, for a positive quota and period; nothing otherwise (no quota).
std::optional<int> processors_of_quota(std::optional<std::int64_t> quota,
                                       std::optional<std::int64_t> period) {
  // The -1 that v1 uses for "no quota" ends here, and a zero period never reaches the division.
  if (!quota || !period || *quota <= 0 || *period <= 0) return std::nullopt;
  // A quota of 150000 over a period of 100000 gives 249999 / 100000 = 2: one and a half processors
  // count as two.
  const std::int64_t processors = (*quota + *period - 1) / *period;
  // Limited while still 64 bits wide, so the narrowing to int cannot change the value.
  return static_cast<int>(std::min<std::int64_t>(processors, 1 << 20));
}

std::optional<int> v2_quota(const std::filesystem::path& group) {
  const std::optional<std::string> text = file_text(group / "cpu.max");
  if (!text) return std::nullopt;
  const std::vector<std::string> words = words_of(*text);
  if (words.size() != 2) return std::nullopt;
  // For "max 100000" number_of returns nothing for the first word, and the group sets no quota.
  return processors_of_quota(number_of(words[0]), number_of(words[1]));
}

std::optional<int> v1_quota(const std::filesystem::path& group) {
  const std::optional<std::string> quota = file_text(group / "cpu.cfs_quota_us");
  const std::optional<std::string> period = file_text(group / "cpu.cfs_period_us");
  if (!quota || !period) return std::nullopt;
  const std::vector<std::string> quota_words = words_of(*quota), period_words = words_of(*period);
  if (quota_words.size() != 1 || period_words.size() != 1) return std::nullopt;
  return processors_of_quota(number_of(quota_words[0]), number_of(period_words[0]));
}

// The smallest quota of the groups from `hierarchy`/`path` up to `hierarchy` itself. A group that
// is not there (the process sees its own group as the root of a namespace) sets none.
template <class Quota>
std::optional<int> smallest_quota_up_from(const std::filesystem::path& hierarchy, std::string_view path,
                                          Quota quota_of) {
  std::optional<int> smallest;
  std::filesystem::path group = hierarchy;
  const auto consider = [&] {
    if (const std::optional<int> quota = quota_of(group); quota && (!smallest || *quota < *smallest)) {
      smallest = quota;
    }
  };
  // The hierarchy's own directory comes first, then one level deeper each time: for "/a/b" the
  // root, root/a and root/a/b.
  consider();
  // relative_path drops the leading slash; as a part of its own, "/" would make group /= part
  // replace the hierarchy instead of extending it.
  for (const std::filesystem::path& part : std::filesystem::path(std::string(path)).relative_path()) {
    // A ".." would lead out of the groups already walked, so the search stops with what it has
    // found.
    if (part == "." || part == "..") return smallest;
    group /= part;
    consider();
  }
  return smallest;
}

}  // namespace

std::optional<int> quota_processors(std::string_view cgroup_table, const std::filesystem::path& root) {
  std::optional<int> smallest;
  const auto take = [&](std::optional<int> quota) {
    if (quota && (!smallest || *quota < *smallest)) smallest = quota;
  };
  std::istringstream lines{std::string(cgroup_table)};
  for (std::string line; std::getline(lines, line);) {
    // hierarchy-ID:controller-list:path
    const std::size_t first = line.find(':');
    // A missing first colon is passed on as npos, so the one test below covers both.
    const std::size_t second = first == std::string::npos ? first : line.find(':', first + 1);
    if (second == std::string::npos) continue;
    const std::string id = line.substr(0, first);
    const std::string controllers = line.substr(first + 1, second - first - 1);
    const std::string path = line.substr(second + 1);
    // The v2 line has the form "0::/some/group", with no controllers named.
    if (id == "0" && controllers.empty()) {
      take(smallest_quota_up_from(root, path, v2_quota));
      continue;
    }
    std::istringstream names(controllers);
    for (std::string name; std::getline(names, name, ',');) {
      // Whole names are compared, so "cpuset" and "cpuacct" do not match.
      if (name != "cpu") continue;
      // The cpu controller's hierarchy is mounted under its list of controllers ("cpu,cpuacct"),
      // often with a link named "cpu" beside it.
      for (const std::string& mount : {controllers, std::string("cpu")}) {
        // With an error_code, a directory that cannot be examined gives false instead of an
        // exception.
        std::error_code unknown;
        if (std::filesystem::is_directory(root / mount, unknown)) {
          take(smallest_quota_up_from(root / mount, path, v1_quota));
          // The first mount found is enough; the other name would normally lead to the same
          // hierarchy.
          break;
        }
      }
      break;
    }
  }
  return smallest;
}

int usable_processors() {
  int processors = 0;
  if (const std::optional<int> affinity = affinity_processors()) {
    processors = *affinity;
  } else {
    processors = static_cast<int>(std::min(std::thread::hardware_concurrency(), 1u << 20));
  }
  const std::optional<std::string> table = file_text("/proc/self/cgroup");
  if (table) {
    if (const std::optional<int> quota = quota_processors(*table, "/sys/fs/cgroup")) {
      processors = std::min(processors, *quota);
    }
  }
  // hardware_concurrency may return 0 when the number is unknown; the result is still at least 1.
  return std::max(processors, 1);
}

}  // namespace velmyr::frontend
