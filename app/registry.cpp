#include "app/engine.hpp"

namespace busao {

void register_components(motor::Catalog&) {}

}  // namespace busao
