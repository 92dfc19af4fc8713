#include "engine/audio/audio_components.hpp"

#include "engine/audio/audio_listener.hpp"
#include "engine/audio/audio_player.hpp"
#include "engine/scene/catalog.hpp"

namespace motor {

void register_audio_components(Catalog& catalog) {
  catalog.add<AudioPlayer>();
  catalog.add<AudioListener>();
}

}  // namespace motor
