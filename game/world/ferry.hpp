#pragma once
namespace motor {
class Catalog;
}

namespace busao {
/// Moving platforms, the ferry's carrying of the vehicle, its timetable, and the water.
void register_ferry(motor::Catalog& catalog);
}  // namespace busao
