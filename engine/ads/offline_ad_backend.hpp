#pragma once
// The offline backend: a phone with no connection. Every load fails with
// "sem conexão", no rewarded placement is ever ready, and nothing is drawn. Its
// network keeps the shared rate limit (min_load_interval), so a game that asks again
// after every failure asks at a bounded rate.
#include "engine/ads/ad_backend.hpp"

namespace motor {

class OfflineAdBackend final : public AdBackend {
 public:
  explicit OfflineAdBackend(AdSettings settings) : AdBackend(std::move(settings)) {}

 protected:
  Answer answer(const std::string&) override { return {false, kOfflineFailure}; }
  bool draws() const override { return false; }
};

}  // namespace motor
