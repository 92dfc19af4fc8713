/*
 * Prints a float as shortest round-trip text, then parses that text as a double.
 */
#include "tools/common/decimal.hpp"

#include <charconv>
#include <cstdlib>

namespace tools {

double shortest(float v) {
  if (v == 0) return 0;
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text - 1, v).ptr;
  *end = '\0';
  return std::strtod(text, nullptr);
}

}  // namespace tools
