// Nanoseconds per working-format operation of each backend: add, multiply and store on operands of
// the sizes orbits have, then the escape test and the literal power rule it avoids.

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#include "numeric/real_arithmetic.h"

namespace {

using namespace velmyr::numeric;

constexpr std::size_t kOperands = 1024;

std::vector<double> orbit_values(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> d(-2.0, 2.0);
  std::vector<double> values(kOperands);
  for (double& v : values) v = d(rng);
  return values;
}

template <class B>
std::vector<typename B::Value> loaded(const std::vector<double>& values) {
  std::vector<typename B::Value> out;
  for (double v : values) out.push_back(B::load(v));
  return out;
}

template <class B>
void BM_Add(benchmark::State& state) {
  const auto a = loaded<B>(orbit_values(1));
  const auto b = loaded<B>(orbit_values(2));
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperands; ++i) benchmark::DoNotOptimize(B::add(a[i], b[i]));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperands));
}

template <class B>
void BM_Multiply(benchmark::State& state) {
  const auto a = loaded<B>(orbit_values(3));
  const auto b = loaded<B>(orbit_values(4));
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperands; ++i) benchmark::DoNotOptimize(B::mul(a[i], b[i]));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperands));
}

// Stores of products, so that every store has bits to round away.
template <class B>
void BM_Store(benchmark::State& state) {
  const auto a = loaded<B>(orbit_values(5));
  std::vector<typename B::Value> p;
  for (std::size_t i = 0; i < kOperands; ++i) p.push_back(B::mul(a[i], a[(i + 1) % kOperands]));
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperands; ++i) benchmark::DoNotOptimize(B::store(p[i]));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperands));
}

template <class B>
void BM_Escaped(benchmark::State& state) {
  const auto re = orbit_values(6);
  const auto im = orbit_values(7);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperands; ++i) benchmark::DoNotOptimize(B::escaped(re[i], im[i]));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperands));
}

template <class B>
void BM_EscapedByPowerRule(benchmark::State& state) {
  const auto re = orbit_values(6);
  const auto im = orbit_values(7);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperands; ++i) {
      benchmark::DoNotOptimize(B::escaped_by_power_rule(re[i], im[i]));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(kOperands));
}

#if VELMYR_HAVE_NATIVE_EXTENDED
BENCHMARK(BM_Add<NativeArithmetic>);
BENCHMARK(BM_Multiply<NativeArithmetic>);
BENCHMARK(BM_Store<NativeArithmetic>);
BENCHMARK(BM_Escaped<NativeArithmetic>);
BENCHMARK(BM_EscapedByPowerRule<NativeArithmetic>);
#endif
BENCHMARK(BM_Add<SoftArithmetic>);
BENCHMARK(BM_Multiply<SoftArithmetic>);
BENCHMARK(BM_Store<SoftArithmetic>);
BENCHMARK(BM_Escaped<SoftArithmetic>);
BENCHMARK(BM_EscapedByPowerRule<SoftArithmetic>);

}  // namespace
