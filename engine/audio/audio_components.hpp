#pragma once
// The audio components that scene files may name.
namespace motor {

class Catalog;

/// Adds AudioPlayer and AudioListener to the catalog.
void register_audio_components(Catalog& catalog);

}  // namespace motor
