// Every test binary, and every game it starts, keeps its saves in a directory of the
// build's own: a player's save must not move the bus of a test, nor a test touch it.
#include <cstdlib>

namespace {
const bool kTestDataDirectory = ::setenv("BUSAO_DATA_DIR", BUSAO_TEST_DATA_DIR, 1) == 0;
}  // namespace
