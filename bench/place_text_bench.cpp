// What a change of view costs for its place: the place's text (written after every key), reading it
// back, and the PNG text chunks the page keeps for its saved pictures. Views from deep zooms with
// centres that pans have taken off the grid, so every number needs most of its 17 digits.

#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "explorer/place_png.h"
#include "explorer/place_text.h"

namespace {

using namespace velmyr::explorer;

std::vector<ViewState> deep_views() {
  std::mt19937_64 rng(21);
  std::uniform_real_distribution<double> centre(-2.0, 2.0);
  std::vector<ViewState> views;
  for (int i = 0; i < 64; ++i) {
    const int n = static_cast<int>(rng() % 60);
    views.push_back({centre(rng), centre(rng), std::ldexp(kInitialStep, -n), std::ldexp(100.0, n),
                     static_cast<std::int16_t>(1 + rng() % 254)});
  }
  return views;
}

void BM_PlaceText(benchmark::State& state) {
  const std::vector<ViewState> views = deep_views();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(place_text(views[i++ % views.size()]));
}
BENCHMARK(BM_PlaceText);

void BM_ReadPlace(benchmark::State& state) {
  std::vector<std::string> texts;
  for (const ViewState& v : deep_views()) texts.push_back(place_text(v));
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(read_place(texts[i++ % texts.size()]));
}
BENCHMARK(BM_ReadPlace);

void BM_PlaceChunks(benchmark::State& state) {
  const std::vector<ViewState> views = deep_views();
  std::size_t i = 0;
  for (auto _ : state) benchmark::DoNotOptimize(place_chunks(views[i++ % views.size()]));
}
BENCHMARK(BM_PlaceChunks);

}  // namespace
