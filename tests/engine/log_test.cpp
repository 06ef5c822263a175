// The development log: every helper writes the line its format and values
// make, at its level, and a line below the logger's level costs no formatting.

#include "engine/log.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <spdlog/logger.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace {

// A value that counts how often it was formatted.
struct Counted {
  int* formatted;
};

}  // namespace

template <>
struct fmt::formatter<Counted> : fmt::formatter<std::string_view> {
  auto format(const Counted& c, fmt::format_context& ctx) const {
    ++*c.formatted;
    return fmt::formatter<std::string_view>::format("counted", ctx);
  }
};

namespace {

class LogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sink_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(16);
    sink_->set_pattern("%l|%v");
    engine::log::logger().sinks().push_back(sink_);
    level_ = engine::log::logger().level();
  }
  void TearDown() override {
    engine::log::logger().set_level(level_);
    auto& sinks = engine::log::logger().sinks();
    std::erase(sinks, std::static_pointer_cast<spdlog::sinks::sink>(sink_));
  }
  // The lines written, without their line ends.
  std::vector<std::string> lines() const {
    std::vector<std::string> out = sink_->last_formatted();
    for (std::string& l : out) {
      while (!l.empty() && (l.back() == '\n' || l.back() == '\r')) l.pop_back();
    }
    return out;
  }

  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> sink_;
  spdlog::level::level_enum level_ = spdlog::level::info;
};

TEST_F(LogTest, EachHelperWritesItsLineAtItsLevel) {
  struct Case {
    std::function<void()> write;
    std::string line;
  };
  const std::string name = "Zombie_3";
  const std::string_view scene = "Map_001";
  const Case cases[] = {
      {[] { engine::log::info("plain words"); }, "info|plain words"},
      {[&] { engine::log::info("{} made in {}", name, scene); }, "info|Zombie_3 made in Map_001"},
      {[] { engine::log::warn("{} of {} left, {:.2f} s", 3, int64_t{40}, 1.23456); }, "warning|3 of 40 left, 1.23 s"},
      {[] { engine::log::warn("{:>5}|{:<3}|{}", "ab", 'c', true); }, "warning|   ab|c  |true"},
      {[] { engine::log::error("Error: {} ({})", std::string("no file"), -2.5f); }, "error|Error: no file (-2.5)"},
      {[] { engine::log::error("{{braces}} {}", 0u); }, "error|{braces} 0"},
  };
  for (const Case& c : cases) {
    c.write();
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back(), c.line);
  }
  EXPECT_EQ(lines().size(), std::size(cases));
}

TEST_F(LogTest, ErrorsAreCountedAndOtherLevelsAreNot) {
  const int before = engine::log::error_count();
  engine::log::info("an info line");
  engine::log::warn("a warning");
  EXPECT_EQ(engine::log::error_count(), before);
  engine::log::error("a failure {}", 1);
  engine::log::error("a failure {}", 2);
  EXPECT_EQ(engine::log::error_count(), before + 2);
}

// Lines below the logger's level are dropped before their values are
// formatted, so a filtered line in a frame's path costs a level check.
TEST_F(LogTest, ALineBelowTheLevelIsNotFormatted) {
  int formatted = 0;
  engine::log::logger().set_level(spdlog::level::warn);
  engine::log::info("{}", Counted{&formatted});
  EXPECT_EQ(formatted, 0);
  EXPECT_TRUE(lines().empty());
  engine::log::warn("{}", Counted{&formatted});
  EXPECT_EQ(formatted, 1);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines().back(), "warning|counted");
}

}  // namespace
