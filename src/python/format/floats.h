// Decimal writing of floats in record representations. All use the shortest
// digits that read back to the same value.
#pragma once

#include <string>

namespace vmq::python {

// Positional, never an exponent, no fraction when whole: 1.5, 2, 0.0000001,
// "inf", "-inf", "NaN", "-0".
std::string display_float(double value);
std::string display_float(float value);

// Map form: positional with at least one fractional digit when the value is 0
// or its magnitude lies in [1e-4, 1e16) (1.0, 50000.0); otherwise exponent form
// (1e16, 2e-5, 1.5e-7).
std::string debug_float(double value);

}  // namespace vmq::python
