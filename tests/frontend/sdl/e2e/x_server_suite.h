#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "frontend/sdl/e2e/x_session.h"

namespace velmyr::e2e {

// A suite whose tests share one private X server, started with the suite. A test is skipped where
// no server starts, and fails under CI, where one must. A suite that needs another screen defines its
// own SetUpTestSuite with start_server.
class XServerSuite : public ::testing::Test {
 protected:
  static void start_server(const std::string& screen) { server_ = new XServer(screen); }
  static void SetUpTestSuite() { server_ = new XServer(); }
  static void TearDownTestSuite() {
    delete server_;
    server_ = nullptr;
  }

  void SetUp() override {
    if (!server_->running()) {
      if (std::getenv("CI") != nullptr) FAIL() << server_->failure();
      GTEST_SKIP() << server_->failure();
    }
  }

  // The program at window scale `scale`, and its window.
  void start(int scale = 1) {
    program_ = std::make_unique<ProgramUnderTest>(
        server_->name(), std::vector<std::string>{"VELMYR_SCALE=" + std::to_string(scale)});
    window_ = find_window(server_->display(), "Velmyr", 20000);
    ASSERT_NE(window_, 0u) << "no window appeared" << program_->outputs();
  }

  void expect_orderly_end() {
    const std::optional<int> code = program_->wait_exit(10000);
    ASSERT_TRUE(code.has_value()) << "the program did not end" << program_->outputs();
    EXPECT_EQ(*code, 0) << program_->outputs();
  }

  inline static XServer* server_ = nullptr;
  std::unique_ptr<ProgramUnderTest> program_;
  Window window_ = 0;
};

}  // namespace velmyr::e2e
