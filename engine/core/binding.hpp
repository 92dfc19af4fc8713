#pragma once
// A call bound when a scene loads: a button's click runs its list of bindings.
#include <functional>
#include <string>
#include <vector>

namespace motor {

struct Binding {
  std::function<void()> call;
  /// "object/Component.Operation", for logs and the trace.
  std::string description;
};

using Bindings = std::vector<Binding>;

inline void invoke(const Bindings& bindings) {
  // A call may replace the list it came from (a scene load); walk a copy.
  auto copy = bindings;
  for (auto& b : copy)
    if (b.call) b.call();
}

}  // namespace motor
