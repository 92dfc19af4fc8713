#pragma once
namespace motor {
class Catalog;
}

namespace busao {
/// Moving platforms, the ferry's carrying of the vehicle, and the ferry's timetable.
void register_ferry(motor::Catalog& catalog);
}  // namespace busao
