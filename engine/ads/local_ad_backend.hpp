#pragma once
// The local ad backend: serves the house ads of its catalogue (pictures of the game's
// other buses and maps) as if from an ad network, and draws them in the game's window
// (ad_overlay.hpp). A load is filled with probability `fill_rate`, after
// `load_latency` seconds; an unfilled one fails with the next of
// `failure_messages`. The draws
// come from a generator of its own seeded by `seed`, so runs repeat exactly and the
// game's random numbers are not disturbed.
#include <random>

#include "engine/ads/ad_backend.hpp"

namespace motor {

class LocalAdBackend final : public AdBackend {
 public:
  explicit LocalAdBackend(AdSettings settings);

 protected:
  Answer answer(const std::string& unit_id) override;

 private:
  std::mt19937 draws_;
  std::size_t failures_ = 0;
};

}  // namespace motor
