#pragma once
// The best result of each line, kept in the data directory as one small JSON file
// (melhores_resultados.json), replaced whole the way the checkpoint save is, so a
// crash while writing leaves the old file or the new one.
//
// A file that is not one of ours (unreadable, not JSON, a field missing or of the
// wrong type, too large) is refused with one message and never rewritten: the
// record of that run is not kept, and the file stays as it was for the player to see.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <variant>

namespace busao {

struct ResultadoDaLinha {
  int ganhos_centavos = 0;
  int passageiros = 0;
  int paradas = 0;           // stops of the line
  int paradas_no_horario = 0;
  int paradas_puladas = 0;
  int colisoes = 0;
  float conforto = 100;      // 0..100
  double duracao_s = 0;      // from the start to the end of the line
  friend bool operator==(const ResultadoDaLinha&, const ResultadoDaLinha&) = default;
};

/// Better means more earned; on equal earnings, the quicker trip.
bool melhor_que(const ResultadoDaLinha& a, const ResultadoDaLinha& b);

/// The records by line (the map scene's name).
using Recordes = std::map<std::string, ResultadoDaLinha>;

inline constexpr std::size_t kMaxBytesDosRecordes = 64 * 1024;

/// Reads the file: the records, or the reason it is refused. A missing file is no
/// records at all.
std::variant<Recordes, std::string> ler_recordes(const std::filesystem::path& arquivo);
std::string escrever_recordes(const Recordes& recordes);

/// What keeping a result did.
struct Registro {
  bool novo_recorde = false;
  std::optional<ResultadoDaLinha> anterior;  // the record before this run, if any
  std::optional<std::string> erro;           // the file refused or not written: one line
};

/// Keeps `resultado` as the line's record when it beats the one in the file.
Registro registrar(const std::filesystem::path& arquivo, const std::string& linha, const ResultadoDaLinha& resultado);

}  // namespace busao
