#pragma once
// The best result of each line, kept in the data directory as one small JSON file
// (melhores_resultados.json), replaced whole the way the checkpoint save is, so a
// crash while writing leaves the old file or the new one.
//
// A file that is not one of ours (unreadable, not JSON, a field missing or of the
// wrong type, too large) is refused with one message and never rewritten: the
// record of that run is not kept, and the file stays as it was for the player to see.
//
// The trip that ended last goes on to the start menu in `UltimaViagem`, so that the
// menu shows its results once the map is gone.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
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
  std::string percurso;      // "Erechim - Caçador": first and last stop; may be empty (older files)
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

/// A trip that has ended, with what keeping its result did.
struct ViagemTerminada {
  std::string linha;  // the map scene's name: the key of the records
  ResultadoDaLinha resultado;
  bool novo_recorde = false;
  std::optional<ResultadoDaLinha> recorde;  // the record it did not beat, if any
};

/// The texts of a results panel, one per line of it, as the end of the line and the
/// start menu show them.
struct TextosDoResultado {
  std::string passageiros;   // "Passageiros transportados: 8"
  std::string pontualidade;  // "Pontualidade: 1 de 4 paradas no horário, 2 puladas"
  std::string conforto;      // "Conforto: 96%"
  std::string colisoes;      // "Colisões: 0"
  std::string ganhos;        // "Ganhos: R$ 37,20 em 2:16"
  std::string recorde;       // "Novo recorde da linha!", "Recorde da linha: R$ 43,60" or empty
};
TextosDoResultado textos_do_resultado(const ViagemTerminada& v);

/// One line's record in a list: "R$ 43,60 · 9 passageiros · 2 de 4 no horário · 11:02".
std::string resumo_do_recorde(const ResultadoDaLinha& r);

/// The trip that ended last in this run of the game, until the start menu has shown
/// it. Process-wide, as the chosen bus is (game/choice/static.hpp): the map that
/// writes it is unloaded before the menu reads it. Never saved.
class UltimaViagem {
 public:
  static void guardar(ViagemTerminada v) { viagem_ = std::move(v); }
  /// Takes the trip out: its results are shown once.
  static std::optional<ViagemTerminada> tirar() { return std::exchange(viagem_, std::nullopt); }

 private:
  static inline std::optional<ViagemTerminada> viagem_;
};

}  // namespace busao
