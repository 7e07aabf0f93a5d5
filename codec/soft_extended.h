// x87 extended arithmetic in software, for hosts whose long double is not the
// x87's 80-bit format: a 64-bit significand, round to nearest even, the x87's
// exponent range with gradual underflow. The significand lives inside the
// value, so arithmetic allocates nothing.
#pragma once

#include <concepts>
#include <cstdint>  // before mpfr.h, which then declares its intmax_t functions

#include <mpfr.h>

class SoftExtended {
public:
    SoftExtended() = default;  // +0
    SoftExtended(double value);  // exact
    SoftExtended(float value);   // exact
    template <std::integral I>
    SoftExtended(I value) {  // exact for every 64-bit integer
        if constexpr (std::signed_integral<I>)
            set_integer(static_cast<std::intmax_t>(value));
        else
            set_unsigned(static_cast<std::uintmax_t>(value));
    }

    friend SoftExtended operator+(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator*(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator/(const SoftExtended& a, const SoftExtended& b);
    friend SoftExtended operator-(const SoftExtended& a);

    // IEEE comparisons: every comparison with a NaN is false, apart from !=.
    friend bool operator==(const SoftExtended& a, const SoftExtended& b);
    friend bool operator<(const SoftExtended& a, const SoftExtended& b);
    friend bool operator<=(const SoftExtended& a, const SoftExtended& b);
    friend bool operator>(const SoftExtended& a, const SoftExtended& b) { return b < a; }
    friend bool operator>=(const SoftExtended& a, const SoftExtended& b) { return b <= a; }

    double to_double() const;  // rounded to nearest even
    float to_float() const;    // rounded to nearest even
    // Truncated toward zero; the caller has checked that it fits.
    std::int32_t to_int32_unchecked() const;
    // The x87's 80-bit encoding: bits 64..79 sign and biased exponent, 0..63 the significand.
    void to_x87_bits(std::uint16_t& sign_exponent, std::uint64_t& significand) const;

private:
    static constexpr mpfr_prec_t PRECISION = 64;
    static constexpr std::size_t LIMBS = (PRECISION + GMP_NUMB_BITS - 1) / GMP_NUMB_BITS;

    // An mpfr_t over this value's own storage; valid while the value lives.
    void view(mpfr_t x) const;
    void blank(mpfr_t x);
    void keep(const mpfr_t x);
    void set_integer(std::intmax_t value);
    void set_unsigned(std::uintmax_t value);
    template <class Operation>
    static SoftExtended apply(const SoftExtended& a, const SoftExtended& b, Operation operation);

    int kind_ = MPFR_ZERO_KIND;  // signed: a negative kind is a negative value
    mpfr_exp_t exponent_ = 0;
    mp_limb_t limbs_[LIMBS] = {};
};
