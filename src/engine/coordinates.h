// Whole numbers from computed coordinates. A value that is not a number, is infinite or lies
// outside the target type is refused, never cast: such a cast is undefined behaviour, and a
// damaged document makes all three. Header-only; any thread.
#pragma once

#include <cmath>
#include <limits>
#include <optional>

// value truncated toward zero, or nothing when T cannot hold it.
template <typename T>
std::optional<T> wholeCoordinate(double value) {
  static_assert(std::numeric_limits<T>::is_integer);
  // Both bounds are powers of two, exact as doubles; the upper one is just outside the type.
  const double upper = std::ldexp(1.0, std::numeric_limits<T>::digits);
  const double lower = std::numeric_limits<T>::is_signed ? -upper : 0;
  double whole = std::trunc(value);
  if (!(whole >= lower && whole < upper))
    return std::nullopt;
  return static_cast<T>(whole);
}
