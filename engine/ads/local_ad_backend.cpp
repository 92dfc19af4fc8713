#include "engine/ads/local_ad_backend.hpp"

namespace motor {

LocalAdBackend::LocalAdBackend(AdSettings settings) : AdBackend(std::move(settings)), draws_(this->settings().seed) {}

AdBackend::Answer LocalAdBackend::answer(const std::string&) {
  const double fill = settings().fill_rate;
  // Whole-number draws keep the sequence the same on every standard library.
  const double u = static_cast<double>(draws_()) / 4294967296.0;
  if (fill >= 1 || u < fill) return {true, {}};
  const auto& messages = settings().failure_messages;
  return {false, messages[failures_++ % messages.size()]};
}

}  // namespace motor
