#pragma once
// The line a map is driven on: its timetable, the score and the best results.

namespace motor {
class Catalog;
}

namespace busao {

/// Registers Linha and Conducao.
void register_route(motor::Catalog& catalog);

}  // namespace busao
