#pragma once
// Numbers as generated files print them.

namespace tools {

/// The float's shortest decimal form as a double (0.86f prints 0.86, not
/// 0.8600000143051147), so that files read as they were meant and load back to the
/// same float; -0 becomes 0.
double shortest(float v);

}  // namespace tools
