// Nanoseconds per working-format operation of each backend, timed as the renderers use them: operands
// loaded from binary64, every result kept as a working value and fed to the next operation (a
// dependent chain, so each figure is the operation's latency), and a store only where an expression
// ends. Then the renderers' orbit update as a whole, the escape test and the literal power rule it
// avoids.

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

#include "numeric/real_arithmetic.h"

namespace {

using namespace velmyr::numeric;

constexpr std::size_t kOperands = 1024;

// Values of the sizes orbits have, in [-2, 2).
std::vector<double> orbit_values(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> d(-2.0, 2.0);
  std::vector<double> values(kOperands);
  for (double& v : values) v = d(rng);
  return values;
}

// Factors 2^u, u uniform in [-1, 1), with either sign: a chain of products or quotients of them
// wanders only some dozens of binades, so it never leaves the binary64 range.
std::vector<double> factors(std::uint64_t seed) {
  std::mt19937_64 rng(seed);
  std::uniform_real_distribution<double> u(-1.0, 1.0);
  std::vector<double> values(kOperands);
  for (double& v : values) v = ((rng() & 1) != 0 ? -1.0 : 1.0) * std::exp2(u(rng));
  return values;
}

void count_operations(benchmark::State& state, std::size_t per_iteration) {
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(per_iteration));
}

// acc <- op(acc, next operand) along the whole vector, then one store.
template <class B, class Op>
void time_chain(benchmark::State& state, const std::vector<double>& operands, Op op) {
  for (auto _ : state) {
    typename B::Value acc = B::load(operands[0]);
    for (std::size_t i = 1; i < kOperands; ++i) acc = op(acc, B::load(operands[i]));
    benchmark::DoNotOptimize(B::store(acc));
  }
  count_operations(state, kOperands - 1);
}

template <class B>
void BM_AddChain(benchmark::State& state) {
  time_chain<B>(state, orbit_values(1), [](auto a, auto b) { return B::add(a, b); });
}

template <class B>
void BM_MultiplyChain(benchmark::State& state) {
  time_chain<B>(state, factors(3), [](auto a, auto b) { return B::mul(a, b); });
}

template <class B>
void BM_DivideChain(benchmark::State& state) {
  time_chain<B>(state, factors(4), [](auto a, auto b) { return B::div(a, b); });
}

// d <- store(load(d) x factor): a product that ends its expression, as each orbit update does, so
// that every store has bits to round away. Each item is one multiply and one store.
template <class B>
void BM_MultiplyStoreChain(benchmark::State& state) {
  const auto f = factors(5);
  for (auto _ : state) {
    double d = 1.0;
    for (std::size_t i = 0; i < kOperands; ++i) d = B::store(B::mul(B::load(d), B::load(f[i])));
    benchmark::DoNotOptimize(d);
  }
  count_operations(state, kOperands);
}

// The renderers' update z <- z^2 + c, expression by expression as escape_count_with writes it (four
// products, three sums, two stores), on points inside the set so that no orbit leaves; without the
// escape test, which is timed below. Each item is one update.
template <class B>
void BM_OrbitUpdates(benchmark::State& state) {
  constexpr int kUpdates = 255;
  std::mt19937_64 rng(6);
  std::uniform_real_distribution<double> d(-0.17, 0.17);  // |c| < 0.25: inside the main cardioid
  std::vector<double> c_re(16), c_im(16);
  for (std::size_t i = 0; i < c_re.size(); ++i) {
    c_re[i] = d(rng);
    c_im[i] = d(rng);
  }
  for (auto _ : state) {
    for (std::size_t i = 0; i < c_re.size(); ++i) {
      const auto two = B::load(2.0);
      double z_re = c_re[i];
      double z_im = c_im[i];
      for (int k = 0; k < kUpdates; ++k) {
        const double t = z_re;
        const auto re = B::load(z_re);
        const auto im = B::load(z_im);
        z_re = B::store(B::add(B::sub(B::mul(re, re), B::mul(im, im)), B::load(c_re[i])));
        z_im = B::store(B::add(B::mul(B::mul(B::load(t), im), two), B::load(c_im[i])));
      }
      benchmark::DoNotOptimize(z_re);
      benchmark::DoNotOptimize(z_im);
    }
  }
  count_operations(state, c_re.size() * kUpdates);
}

template <class B>
void BM_Escaped(benchmark::State& state) {
  const auto re = orbit_values(6);
  const auto im = orbit_values(7);
  for (auto _ : state) {
    for (std::size_t i = 0; i < kOperands; ++i) benchmark::DoNotOptimize(escaped_with<B>(re[i], im[i]));
  }
  count_operations(state, kOperands);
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
  count_operations(state, kOperands);
}

#if VELMYR_HAVE_NATIVE_EXTENDED
BENCHMARK(BM_AddChain<NativeArithmetic>);
BENCHMARK(BM_MultiplyChain<NativeArithmetic>);
BENCHMARK(BM_DivideChain<NativeArithmetic>);
BENCHMARK(BM_MultiplyStoreChain<NativeArithmetic>);
BENCHMARK(BM_OrbitUpdates<NativeArithmetic>);
BENCHMARK(BM_Escaped<NativeArithmetic>);
BENCHMARK(BM_EscapedByPowerRule<NativeArithmetic>);
#endif
BENCHMARK(BM_AddChain<SoftArithmetic>);
BENCHMARK(BM_MultiplyChain<SoftArithmetic>);
BENCHMARK(BM_DivideChain<SoftArithmetic>);
BENCHMARK(BM_MultiplyStoreChain<SoftArithmetic>);
BENCHMARK(BM_OrbitUpdates<SoftArithmetic>);
BENCHMARK(BM_Escaped<SoftArithmetic>);
BENCHMARK(BM_EscapedByPowerRule<SoftArithmetic>);

}  // namespace
