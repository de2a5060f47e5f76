// Arithmetic vectors: the x87 build writes the working format's operations on generated operands
// with the x87's results and faults, and every other build's software backend is checked against
// that file bit for bit. This is how processors without the x87 are tested: against the processor
// whose arithmetic the explorer's results are defined by, not against a model of it.
//
// ArithmeticVectors.Write (x87 builds only) writes the file named by VELMYR_ARITHMETIC_VECTORS;
// ArithmeticVectors.SoftwareGivesTheX87sResults reads it. Each record: the operation (one byte), two
// operands (significand, then sign and exponent, little-endian), and the outcome: the result's low
// 64 and high 16 bits and the error number of the fault (then the bits are zero). A number text's
// outcome is its length in the low bits, followed by its characters.

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "numeric/arithmetic_test_support.h"
#include "numeric/number_text.h"
#include "numeric/real_arithmetic.h"

namespace velmyr::numeric {
namespace {

using testing::Outcome;

enum class Operation : std::uint8_t {
  add,
  subtract,
  multiply,
  divide,
  store,           // a working value to binary64
  multiply_store,  // a product rounded to 64 bits, then to 53: the double rounding of every store
  add_store,
  power,  // raise_to_power
  compare,
  truncate,
  round_to_int32,
  escaped,      // the pixel rule's escape test on two binary64 values
  number_text,  // the string form of a binary64 value
};
constexpr std::array<const char*, 13> kOperationNames = {
    "add",   "subtract", "multiply", "divide",         "store",   "multiply then store", "add then store",
    "power", "compare",  "truncate", "round to int32", "escaped", "number text"};

// How many cases of each operation the file holds: together a few million, weighted to where
// rounding decisions are made; the power rule and number text are slower, so fewer.
constexpr std::array<int, 13> kCases = {600'000, 300'000, 600'000, 400'000, 300'000, 300'000, 200'000,
                                        60'000,  100'000, 100'000, 100'000, 150'000, 60'000};

struct Record {
  Operation operation;
  Working a;
  Working b;
  Outcome outcome;
  std::string text;
};

#if VELMYR_HAVE_NATIVE_EXTENDED
void put(std::string& out, std::uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

std::string encoded(const Record& r) {
  std::string out;
  out.push_back(static_cast<char>(r.operation));
  put(out, r.a.significand, 8);
  put(out, r.a.sign_exponent, 2);
  put(out, r.b.significand, 8);
  put(out, r.b.sign_exponent, 2);
  if (r.operation == Operation::number_text) {
    put(out, r.text.size(), 8);
    out += r.text;
  } else {
    put(out, r.outcome.low, 8);
    put(out, r.outcome.high, 2);
    put(out, r.outcome.error, 2);
  }
  return out;
}
#endif

class Reader {
 public:
  explicit Reader(std::string bytes) : bytes_(std::move(bytes)) {}
  bool done() const { return at_ >= bytes_.size(); }
  bool failed() const { return failed_; }

  Record next() {
    Record r{};
    r.operation = static_cast<Operation>(take(1));
    r.a = Working{take(8), static_cast<std::uint16_t>(take(2))};
    r.b = Working{take(8), static_cast<std::uint16_t>(take(2))};
    if (r.operation == Operation::number_text) {
      const auto length = static_cast<std::size_t>(take(8));
      if (length > 64 || at_ + length > bytes_.size()) {
        failed_ = true;
        return r;
      }
      r.text = bytes_.substr(at_, length);
      at_ += length;
    } else {
      r.outcome.low = take(8);
      r.outcome.high = static_cast<std::uint16_t>(take(2));
      r.outcome.error = static_cast<std::uint16_t>(take(2));
    }
    if (static_cast<std::size_t>(r.operation) >= kOperationNames.size()) failed_ = true;
    return r;
  }

 private:
  std::uint64_t take(int bytes) {
    if (at_ + static_cast<std::size_t>(bytes) > bytes_.size()) {
      failed_ = true;
      at_ = bytes_.size();
      return 0;
    }
    std::uint64_t v = 0;
    for (int i = 0; i < bytes; ++i)
      v |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_++])) << (8 * i);
    return v;
  }
  std::string bytes_;
  std::size_t at_ = 0;
  bool failed_ = false;
};

const char* vectors_path() { return std::getenv("VELMYR_ARITHMETIC_VECTORS"); }

class ArithmeticVectors : public testing::ArithmeticTest {
 protected:
  // The outcome of one record's operation with backend B.
  template <class B>
  Outcome run(const Record& r) {
    const auto value = [](Working w) { return B::to_value(w); };
    const double da = std::bit_cast<double>(r.a.significand);
    const double db = std::bit_cast<double>(r.b.significand);
    switch (r.operation) {
      case Operation::add:
        return outcome_of([&] { return B::settle(B::add(value(r.a), value(r.b))); });
      case Operation::subtract:
        return outcome_of([&] { return B::settle(B::sub(value(r.a), value(r.b))); });
      case Operation::multiply:
        return outcome_of([&] { return B::settle(B::mul(value(r.a), value(r.b))); });
      case Operation::divide:
        return outcome_of([&] { return B::div(value(r.a), value(r.b)); });
      case Operation::store:
        return outcome_of([&] { return B::store(value(r.a)); });
      case Operation::multiply_store:
        return outcome_of([&] { return B::store(B::mul(value(r.a), value(r.b))); });
      case Operation::add_store:
        return outcome_of([&] { return B::store(B::add(value(r.a), value(r.b))); });
      case Operation::power:
        return outcome_of([&] { return B::raise_to_power(value(r.a), value(r.b)); });
      case Operation::compare:
        return outcome_of([&] { return B::compare_reals(value(r.a), value(r.b)); });
      case Operation::truncate:
        return outcome_of([&] { return B::truncate_real(value(r.a)); });
      case Operation::round_to_int32:
        return outcome_of([&] { return B::round_to_int32(value(r.a)); });
      case Operation::escaped:
        return outcome_of([&] { return static_cast<std::int32_t>(escaped_with<B>(da, db)); });
      case Operation::number_text:
        break;
    }
    return Outcome{};
  }

  // The operands of case i of an operation, from the differential tests' generator.
  Record operands(Operation op) {
    Record r{};
    r.operation = op;
    switch (op) {
      case Operation::power:
        if (source.below(4) != 0) {
          // The pixel rule's squares: y = 2, x a stored value, mostly around the escape bound.
          const double x =
              source.below(2) == 0 ? static_cast<double>(source.bits() >> 11) * 0x1p-51 : source.binary64();
          r.a = soft::load_binary64(x);
          r.b = soft::load_binary64(2.0);
        } else {
          r.a = source.next();
          r.b = source.below(2) == 0 ? source.next()
                                     : soft::load_binary64(static_cast<double>(source.below(9) - 4));
        }
        break;
      case Operation::escaped: {
        const double x = static_cast<double>(source.bits() >> 11) * 0x1p-52;  // [0, 2)
        const double y = source.below(2) == 0 ? std::sqrt(4.0 - x * x) : source.binary64();
        const auto nudged = [&](double d) {
          return std::bit_cast<double>(std::bit_cast<std::uint64_t>(d) +
                                       static_cast<std::uint64_t>(source.below(9)) - 4);
        };
        r.a = Working{std::bit_cast<std::uint64_t>(source.below(2) == 0 ? -x : x), 0};
        r.b = Working{std::bit_cast<std::uint64_t>(nudged(y)), 0};
        break;
      }
      case Operation::number_text:
        r.a = Working{std::bit_cast<std::uint64_t>(source.binary64()), 0};
        break;
      default:
        r.a = source.next();
        r.b = source.below(2) == 0 ? source.partner(r.a) : source.next();
        if (source.below(2) == 0) std::swap(r.a, r.b);
        break;
    }
    return r;
  }

  testing::OperandSource source{0x5EED0025};
};

#if VELMYR_HAVE_NATIVE_EXTENDED
TEST_F(ArithmeticVectors, Write) {
  const char* path = vectors_path();
  ASSERT_NE(path, nullptr) << "VELMYR_ARITHMETIC_VECTORS names no file to write";
  ASSERT_EQ(arithmetic_state().backend, Backend::native) << "the x87 is needed to write the vectors";
  std::string out;
  for (std::size_t op = 0; op < kCases.size(); ++op) {
    for (int i = 0; i < kCases[op]; ++i) {
      Record r = operands(static_cast<Operation>(op));
      if (r.operation == Operation::number_text) {
        r.text = number_text(std::bit_cast<double>(r.a.significand));
      } else {
        r.outcome = run<NativeArithmetic>(r);
      }
      out += encoded(r);
    }
  }
  std::ofstream file(path, std::ios::binary);
  file.write(out.data(), static_cast<std::streamsize>(out.size()));
  file.close();
  ASSERT_TRUE(file) << "cannot write " << path;
}
#endif

TEST_F(ArithmeticVectors, SoftwareGivesTheX87sResults) {
  const char* path = vectors_path();
  ASSERT_NE(path, nullptr) << "VELMYR_ARITHMETIC_VECTORS names no file of vectors";
  std::ifstream file(path, std::ios::binary);
  ASSERT_TRUE(file) << "cannot read " << path << " (the x86-64 build writes it)";
  Reader reader{std::string(std::istreambuf_iterator<char>(file), {})};
  std::array<int, kOperationNames.size()> checked{};
  std::array<int, kOperationNames.size()> mismatches{};
  while (!reader.done()) {
    const Record r = reader.next();
    ASSERT_FALSE(reader.failed()) << "the file of vectors is damaged";
    const auto op = static_cast<std::size_t>(r.operation);
    ++checked[op];
    bool same;
    std::string got_text, want_text;
    if (r.operation == Operation::number_text) {
      got_text = number_text(std::bit_cast<double>(r.a.significand));
      want_text = r.text;
      same = got_text == want_text;
    } else {
      const Outcome got = run<SoftArithmetic>(r);
      same = got == r.outcome;
      if (!same) {
        std::ostringstream g, w;
        g << got;
        w << r.outcome;
        got_text = g.str();
        want_text = w.str();
      }
    }
    if (!same && ++mismatches[op] <= 5) {
      char operands[80];
      std::snprintf(operands, sizeof operands, "%04X:%016llX %04X:%016llX", r.a.sign_exponent,
                    static_cast<unsigned long long>(r.a.significand), r.b.sign_exponent,
                    static_cast<unsigned long long>(r.b.significand));
      ADD_FAILURE() << kOperationNames[op] << " of " << operands << ": software " << got_text << ", x87 "
                    << want_text;
    }
  }
  for (std::size_t op = 0; op < kOperationNames.size(); ++op) {
    EXPECT_EQ(checked[op], kCases[op]) << kOperationNames[op] << ": the file holds another set of cases";
    EXPECT_EQ(mismatches[op], 0) << kOperationNames[op] << ": " << mismatches[op] << " of " << checked[op]
                                 << " differ";
  }
}

}  // namespace
}  // namespace velmyr::numeric
