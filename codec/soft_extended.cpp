/*
 * Does the x87's 80-bit arithmetic with MPFR working directly on each value's own limbs. A
 * producing path calls blank() to aim an mpfr_t at limbs_, lets MPFR write the significand there,
 * then calls keep() to save the kind and exponent; reading paths go through view(). Because the
 * object stores no pointer, it can be copied freely. The arithmetic operators share apply(), which
 * sets the thread's exponent range first. The constructors do not need it, since doubles, floats
 * and 64-bit integers lie well inside the range.
 */
#include "codec/soft_extended.h"

#include <bit>
#include <cstdlib>

namespace {

// The x87 range in MPFR's convention (significand in [1/2, 1)): the largest
// finite value is just below 2^16384, the smallest subnormal 2^-16445.
constexpr mpfr_exp_t X87_EMAX = 16384;
// One above the exponent of the smallest subnormal, because MPFR writes 2^-16445 as 1/2 *
// 2^-16444.
constexpr mpfr_exp_t X87_EMIN = -16444;
// The smallest normal value, 2^-16382, is 1/2 * 2^-16381 here; below this exponent to_x87_bits()
// encodes a subnormal.
constexpr mpfr_exp_t X87_EMIN_NORMAL = -16381;
constexpr int X87_BIAS = 16383;

// MPFR keeps the exponent range per thread. Nothing else in the tools uses
// MPFR, so each thread sets it once.
void use_x87_range() {
    thread_local bool range_set = false;
    if (range_set) return;
    mpfr_set_emax(X87_EMAX);
    mpfr_set_emin(X87_EMIN);
    range_set = true;
}

}  // namespace

void SoftExtended::view(mpfr_t x) const {
    // MPFR's interface takes a non-const significand, hence the cast; x may only be an input
    // operand. It must not be passed to mpfr_clear, as MPFR did not allocate the limbs.
    mpfr_custom_init_set(x, kind_, exponent_, PRECISION, const_cast<mp_limb_t*>(limbs_));
}

void SoftExtended::blank(mpfr_t x) {
    mpfr_custom_init(limbs_, PRECISION);
    mpfr_custom_init_set(x, MPFR_ZERO_KIND, 0, PRECISION, limbs_);
}

// x was made by blank() and wrote its significand into limbs_ already.
void SoftExtended::keep(const mpfr_t x) {
    kind_ = mpfr_custom_get_kind(x);
    // Only a regular number has an exponent to read; zeros, infinities and NaN store 0.
    exponent_ = kind_ == MPFR_REGULAR_KIND || kind_ == -MPFR_REGULAR_KIND ? mpfr_custom_get_exp(x) : 0;
}

template <class Operation>
SoftExtended SoftExtended::apply(const SoftExtended& a, const SoftExtended& b, Operation operation) {
    use_x87_range();
    mpfr_t x, y, r;
    a.view(x);
    b.view(y);
    // The result has limbs of its own, so a and b may be the same object.
    SoftExtended result;
    result.blank(r);
    int ternary = operation(r, x, y, MPFR_RNDN);
    // The ternary value tells which way the last rounding went. mpfr_subnormalize needs it to
    // round a tiny result to its fewer bits as if in one step; without it a tie made by the first
    // rounding could go the wrong way.
    ternary = mpfr_check_range(r, ternary, MPFR_RNDN);
    mpfr_subnormalize(r, ternary, MPFR_RNDN);
    result.keep(r);
    return result;
}

SoftExtended::SoftExtended(double value) {
    mpfr_t x;
    blank(x);
    // A finite double is its 53-bit integer significand times a power of two:
    // set from those two, which is exact and much quicker than mpfr_set_d.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    const auto biased = static_cast<int>(bits >> 52 & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    if (biased == 0x7FF || (biased == 0 && fraction == 0)) {
        mpfr_set_d(x, value, MPFR_RNDN);  // infinities, NaN, zeros
    } else {
        const std::uint64_t significand = biased == 0 ? fraction : fraction | std::uint64_t{1} << 52;
        // 1075 is the bias 1023 plus the 52 fraction bits: 1.0 has field 1023 and gives 2^52 *
        // 2^-52. A subnormal has the scale of field 1 but no implicit bit.
        const long exponent = (biased == 0 ? 1 : biased) - 1075;
        mpfr_set_uj_2exp(x, significand, exponent, MPFR_RNDN);
        if (bits >> 63) mpfr_neg(x, x, MPFR_RNDN);
    }
    keep(x);
}

SoftExtended::SoftExtended(float value) {
    mpfr_t x;
    blank(x);
    mpfr_set_flt(x, value, MPFR_RNDN);
    keep(x);
}

void SoftExtended::set_integer(std::intmax_t value) {
    mpfr_t x;
    blank(x);
    mpfr_set_sj(x, value, MPFR_RNDN);
    keep(x);
}

void SoftExtended::set_unsigned(std::uintmax_t value) {
    mpfr_t x;
    blank(x);
    mpfr_set_uj(x, value, MPFR_RNDN);
    keep(x);
}

SoftExtended operator+(const SoftExtended& a, const SoftExtended& b) { return SoftExtended::apply(a, b, mpfr_add); }
SoftExtended operator-(const SoftExtended& a, const SoftExtended& b) { return SoftExtended::apply(a, b, mpfr_sub); }
SoftExtended operator*(const SoftExtended& a, const SoftExtended& b) { return SoftExtended::apply(a, b, mpfr_mul); }
SoftExtended operator/(const SoftExtended& a, const SoftExtended& b) { return SoftExtended::apply(a, b, mpfr_div); }

SoftExtended operator-(const SoftExtended& a) {
    SoftExtended negated = a;
    // Flipping the kind's sign is exact and also turns +0 into -0.
    negated.kind_ = -a.kind_;
    return negated;
}

bool operator==(const SoftExtended& a, const SoftExtended& b) {
    mpfr_t x, y;
    a.view(x);
    b.view(y);
    return mpfr_equal_p(x, y) != 0;
}

bool operator<(const SoftExtended& a, const SoftExtended& b) {
    mpfr_t x, y;
    a.view(x);
    b.view(y);
    return mpfr_less_p(x, y) != 0;
}

bool operator<=(const SoftExtended& a, const SoftExtended& b) {
    mpfr_t x, y;
    a.view(x);
    b.view(y);
    return mpfr_lessequal_p(x, y) != 0;
}

double SoftExtended::to_double() const {
    mpfr_t x;
    view(x);
    return mpfr_get_d(x, MPFR_RNDN);
}

float SoftExtended::to_float() const {
    mpfr_t x;
    view(x);
    return mpfr_get_flt(x, MPFR_RNDN);
}

std::int32_t SoftExtended::to_int32_unchecked() const {
    mpfr_t x;
    view(x);
    return static_cast<std::int32_t>(mpfr_get_si(x, MPFR_RNDZ));
}

void SoftExtended::to_x87_bits(std::uint16_t& sign_exponent, std::uint64_t& significand) const {
    const int kind = std::abs(kind_);
    const bool negative = kind_ < 0 && kind != MPFR_NAN_KIND;
    std::uint16_t biased = 0;
    significand = 0;
    if (kind == MPFR_INF_KIND) {
        biased = 0x7FFF;
        significand = std::uint64_t{1} << 63;
    } else if (kind == MPFR_NAN_KIND) {
        biased = 0x7FFF;
        significand = std::uint64_t{3} << 62;  // the quiet NaN the x87 makes
    } else if (kind == MPFR_REGULAR_KIND) {
        // Limbs are stored least significant first, so the top one goes in first. With 64-bit
        // limbs there is one pass and the modulus makes the shift 0, since shifting by 64 would be
        // undefined.
        for (std::size_t i = LIMBS; i-- > 0;) significand = (significand << (GMP_NUMB_BITS % 64)) | limbs_[i];
        // MPFR holds 1.0 as 1/2 * 2^1, so exponent 1 encodes as 16383. The smallest subnormal,
        // exponent -16444, shifts 2^63 right by 63 and leaves 1.
        if (exponent_ >= X87_EMIN_NORMAL)
            biased = static_cast<std::uint16_t>(exponent_ - 1 + X87_BIAS);
        else
            significand >>= (X87_EMIN_NORMAL - exponent_);  // a subnormal: exponent field 0
    }
    sign_exponent = static_cast<std::uint16_t>((negative ? 0x8000u : 0u) | biased);
}
