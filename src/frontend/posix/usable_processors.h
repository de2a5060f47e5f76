#pragma once

#include <filesystem>
#include <optional>
#include <string_view>

namespace velmyr::frontend {

// The processors this process may use: those of its affinity mask, or fewer when a CPU quota of its
// control group allows less. At least 1.
int usable_processors();

// The processors that the CPU quotas of the process's control groups allow, each quota over its
// period rounded up, the smallest along the group's path up to the root; nothing when no quota is
// set. `cgroup_table` is the text of /proc/self/cgroup, `root` where the control groups are mounted
// (/sys/fs/cgroup): cgroup v2 keeps "QUOTA PERIOD" or "max PERIOD" in cpu.max, v1 keeps
// cpu.cfs_quota_us (-1 for none) and cpu.cfs_period_us in the cpu controller's hierarchy. Files that
// are missing or unreadable set no quota.
std::optional<int> quota_processors(std::string_view cgroup_table, const std::filesystem::path& root);

}  // namespace velmyr::frontend
