// number_text(double) beside snprintf("%.16g") on the same values: the panel prints three doubles
// on every pass of the command loop.

#include <benchmark/benchmark.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <random>
#include <vector>

#include "numeric/number_text.h"

namespace {

// Centres and zooms as panning and zooming make them: c + n * step with step = 0.015 / 2^z.
std::vector<double> panel_values() {
  std::vector<double> values;
  std::mt19937_64 engine(0xBE4Cu);
  for (int i = 0; i < 4096; ++i) {
    const int z = static_cast<int>(engine() % 40);
    const double step = std::ldexp(0.015, -z);
    const double centre = -0.75 + static_cast<double>(static_cast<int>(engine() % 2001) - 1000) * step;
    values.push_back(i % 3 == 0 ? std::ldexp(100.0, z) : centre);
  }
  return values;
}

// Finite doubles of every exponent.
std::vector<double> wide_values() {
  std::vector<double> values;
  std::mt19937_64 engine(0x71DEu);
  while (values.size() < 4096) {
    const double v = std::bit_cast<double>(engine());
    if (std::isfinite(v)) values.push_back(v);
  }
  return values;
}

template <std::vector<double> (*Values)()>
void number_text_double(benchmark::State& state) {
  const std::vector<double> values = Values();
  std::size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(velmyr::numeric::number_text(values[i]));
    i = (i + 1) % values.size();
  }
}

template <std::vector<double> (*Values)()>
void snprintf_16g(benchmark::State& state) {
  const std::vector<double> values = Values();
  std::size_t i = 0;
  char buffer[32];
  for (auto _ : state) {
    benchmark::DoNotOptimize(std::snprintf(buffer, sizeof buffer, "%.16g", values[i]));
    benchmark::ClobberMemory();
    i = (i + 1) % values.size();
  }
}

BENCHMARK(number_text_double<panel_values>)->Name("NumberText/panel");
BENCHMARK(snprintf_16g<panel_values>)->Name("Snprintf16g/panel");
BENCHMARK(number_text_double<wide_values>)->Name("NumberText/wide");
BENCHMARK(snprintf_16g<wide_values>)->Name("Snprintf16g/wide");

}  // namespace
