#pragma once
// The player's game preferences, kept in the data directory ("preferencias.json") and
// read again by every map scene: today one choice, "Regras realistas" (on by
// default), which turns the game's own rules of a city bus at the stops on or off.
//
// A damaged or unreadable file is one log line and changes nothing: the defaults
// stand, and the file is left as it is until the player changes a preference.
#include <optional>
#include <string>
#include <string_view>

namespace motor {
class World;
}

namespace busao {

struct Preferencias {
  bool regras_realistas = true;  ///< the stop rules apply
  friend bool operator==(const Preferencias&, const Preferencias&) = default;
};

inline constexpr const char* kArquivoDePreferencias = "preferencias.json";

/// The file's text: { "regras_realistas": true }.
std::string texto_das_preferencias(const Preferencias& p);
/// Reads that text; nothing and the reason in `why` when it is not such a record.
/// Keys it does not know are left alone (a newer game may have written them).
std::optional<Preferencias> ler_texto_das_preferencias(std::string_view text, std::string& why);

/// The run's preferences: the defaults when there is no file, and when the file is
/// damaged (one error line in the world's log).
Preferencias ler_preferencias(motor::World& world);
/// Replaces the file whole; an error line in the world's log when it cannot.
bool gravar_preferencias(motor::World& world, const Preferencias& p);

}  // namespace busao
