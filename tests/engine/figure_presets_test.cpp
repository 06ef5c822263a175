// Figure kinds are data handed to the engine: presets lay their fields over
// the defaults, keep their order, and an unknown or missing kind builds the
// fallback.
#include <gtest/gtest.h>

#include "engine/figure.h"
#include "engine/log.h"

namespace {

TEST(FigurePresets, KindsAreTheGivenPresetsInOrderWithAFallback) {
  engine::log::set_quiet(true);
  const engine::Json presets = engine::Json::parse(R"({
    "fallback": "plain",
    "kinds": [
      {"kind": "tall", "scale": 2.0, "skin": [0.1, 0.2, 0.3], "four_legged": false},
      {"scale": 3.0},
      {"kind": "plain"},
      {"kind": "dog", "four_legged": true, "girth": 99}
    ]})");
  ASSERT_TRUE(engine::set_figure_presets(presets));
  EXPECT_EQ(engine::figure_kinds(), (std::vector<std::string>{"tall", "plain", "dog"})) << "a kind without a name is skipped";
  const engine::FigureParams tall = engine::figure_preset("tall");
  EXPECT_EQ(tall.kind, "tall");
  EXPECT_FLOAT_EQ(tall.scale, 2.0f);
  EXPECT_FLOAT_EQ(tall.skin.g, 0.2f);
  EXPECT_FLOAT_EQ(tall.leg_length, engine::FigureParams{}.leg_length) << "unnamed fields keep the defaults";
  const engine::FigureParams dog = engine::figure_preset("dog");
  EXPECT_TRUE(dog.four_legged);
  EXPECT_FLOAT_EQ(dog.girth, 2.5f) << "fields are held to their limits";
  EXPECT_EQ(engine::figure_preset("dragon").kind, "plain") << "an unknown kind builds the fallback";
  EXPECT_EQ(engine::figure_params_from_json(engine::Json::object()).kind, "plain") << "no kind: the fallback";
  EXPECT_FLOAT_EQ(engine::figure_params_from_json({{"kind", "tall"}, {"scale", 1.5}}).scale, 1.5f);

  // A file without a list changes nothing.
  EXPECT_FALSE(engine::set_figure_presets(engine::Json::parse(R"({"fallback": "x"})")));
  EXPECT_EQ(engine::figure_kinds().size(), 3u);
}

}  // namespace
