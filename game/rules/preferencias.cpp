#include "game/rules/preferencias.hpp"

#include <nlohmann/json.hpp>

#include "engine/core/world.hpp"
#include "engine/storage/data_directory.hpp"
#include "engine/storage/files.hpp"

namespace busao {

namespace {

// Far more than the record ever takes; a bigger file is not ours.
constexpr std::size_t kMaxBytes = 16 * 1024;

/// The run's data directory: the world's when it provides one (tests), else the process's.
const motor::DataDirectory& data_directory_of(const motor::World& world) {
  if (const auto* dir = world.service<motor::DataDirectory>()) return *dir;
  return motor::data_directory();
}

}  // namespace

std::string texto_das_preferencias(const Preferencias& p) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j["regras_realistas"] = p.regras_realistas;
  return j.dump(2) + "\n";
}

std::optional<Preferencias> ler_texto_das_preferencias(std::string_view text, std::string& why) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a preferences record";
    return std::nullopt;
  }
  Preferencias p;
  if (auto it = j.find("regras_realistas"); it != j.end()) {
    if (!it->is_boolean()) {
      why = "regras_realistas is not true or false";
      return std::nullopt;
    }
    p.regras_realistas = it->get<bool>();
  }
  return p;
}

Preferencias ler_preferencias(motor::World& world) {
  const std::string path = data_directory_of(world).file(kArquivoDePreferencias);
  const motor::FileRead read = motor::read_file(path, kMaxBytes);
  if (read.missing()) return {};
  std::string why;
  std::optional<Preferencias> p;
  if (read.ok()) p = ler_texto_das_preferencias(read.text(), why);
  if (!p) {
    world.log().error(path + ": preferences ignored (" + (read.ok() ? why : read.error) + ")");
    return {};
  }
  return *p;
}

bool gravar_preferencias(motor::World& world, const Preferencias& p) {
  const motor::DataDirectory& dir = data_directory_of(world);
  std::optional<std::string> error = dir.create();
  if (!error) error = motor::replace_file_atomically(dir.file(kArquivoDePreferencias), texto_das_preferencias(p));
  if (error) {
    world.log().error(*error);
    return false;
  }
  return true;
}

}  // namespace busao
