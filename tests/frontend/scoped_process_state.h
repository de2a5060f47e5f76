#pragma once

#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string>

namespace velmyr::frontend {

// Sets an environment variable for the life of the object and puts the old value back.
class ScopedEnvironment {
 public:
  ScopedEnvironment(const char* name, const char* value) : name_(name) {
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnvironment() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

// Puts file descriptor `fd` onto `target` (0 or 1) for the life of the object.
class ScopedRedirection {
 public:
  ScopedRedirection(int fd, int target) : target_(target), saved_(dup(target)) { dup2(fd, target); }
  ~ScopedRedirection() {
    dup2(saved_, target_);
    close(saved_);
  }

 private:
  int target_;
  int saved_;
};

}  // namespace velmyr::frontend
