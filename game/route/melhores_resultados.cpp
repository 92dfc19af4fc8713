#include "game/route/melhores_resultados.hpp"

#include <cmath>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "engine/storage/files.hpp"
#include "game/route/placar.hpp"

namespace busao {

namespace {

using nlohmann::json;

constexpr int kVersao = 1;

/// The field `nome` of `o` as T, or the reason it cannot be.
template <class T>
bool campo(const json& o, const char* nome, T& out, std::string& erro, const std::string& onde) {
  const auto it = o.find(nome);
  if (it == o.end()) {
    erro = onde + ": field \"" + nome + "\" is missing";
    return false;
  }
  const bool ok = std::is_floating_point_v<T> ? it->is_number() : it->is_number_integer();
  if (!ok) {
    erro = onde + ": field \"" + nome + "\" is not a number";
    return false;
  }
  out = it->get<T>();
  return true;
}

}  // namespace

bool melhor_que(const ResultadoDaLinha& a, const ResultadoDaLinha& b) {
  if (a.ganhos_centavos != b.ganhos_centavos) return a.ganhos_centavos > b.ganhos_centavos;
  return a.duracao_s < b.duracao_s;
}

std::variant<Recordes, std::string> ler_recordes(const std::filesystem::path& arquivo) {
  const motor::FileRead file = motor::read_file(arquivo, kMaxBytesDosRecordes);
  if (file.missing()) return Recordes{};
  if (!file.ok()) return file.error;
  const std::string nome = arquivo.string();
  const json doc = json::parse(file.text(), nullptr, false);
  if (doc.is_discarded()) return nome + " is not JSON";
  if (!doc.is_object() || !doc.contains("versao") || doc["versao"] != kVersao || !doc.contains("linhas") ||
      !doc["linhas"].is_object())
    return nome + " is not a best-results file of version " + std::to_string(kVersao);
  Recordes out;
  std::string erro;
  for (const auto& [linha, o] : doc["linhas"].items()) {
    const std::string onde = nome + ": line \"" + linha + "\"";
    if (!o.is_object()) return onde + " is not an object";
    ResultadoDaLinha r;
    if (!campo(o, "ganhos_centavos", r.ganhos_centavos, erro, onde) || !campo(o, "passageiros", r.passageiros, erro, onde) ||
        !campo(o, "paradas", r.paradas, erro, onde) ||
        !campo(o, "paradas_no_horario", r.paradas_no_horario, erro, onde) ||
        !campo(o, "paradas_puladas", r.paradas_puladas, erro, onde) || !campo(o, "colisoes", r.colisoes, erro, onde) ||
        !campo(o, "conforto", r.conforto, erro, onde) || !campo(o, "duracao_s", r.duracao_s, erro, onde))
      return erro;
    if (const auto p = o.find("percurso"); p != o.end()) {
      if (!p->is_string()) return onde + ": field \"percurso\" is not a text";
      r.percurso = p->get<std::string>();
    }
    out[linha] = r;
  }
  return out;
}

std::string escrever_recordes(const Recordes& recordes) {
  json linhas = json::object();
  for (const auto& [linha, r] : recordes) {
    linhas[linha] = {{"ganhos_centavos", r.ganhos_centavos}, {"passageiros", r.passageiros}, {"paradas", r.paradas},
                     {"paradas_no_horario", r.paradas_no_horario}, {"paradas_puladas", r.paradas_puladas},
                     {"colisoes", r.colisoes}, {"conforto", r.conforto}, {"duracao_s", r.duracao_s}};
    if (!r.percurso.empty()) linhas[linha]["percurso"] = r.percurso;
  }
  return json{{"versao", kVersao}, {"linhas", linhas}}.dump(1) + "\n";
}

Registro registrar(const std::filesystem::path& arquivo, const std::string& linha, const ResultadoDaLinha& resultado) {
  Registro r;
  auto lido = ler_recordes(arquivo);
  if (auto* erro = std::get_if<std::string>(&lido)) {
    r.erro = "the best results are not kept, the file stays as it is: " + *erro;
    return r;
  }
  Recordes recordes = std::get<Recordes>(std::move(lido));
  if (auto it = recordes.find(linha); it != recordes.end()) {
    r.anterior = it->second;
    if (!melhor_que(resultado, it->second)) return r;
  }
  recordes[linha] = resultado;
  if (auto erro = motor::replace_file_atomically(arquivo, escrever_recordes(recordes))) {
    r.erro = "the best result is not kept: " + *erro;
    return r;
  }
  r.novo_recorde = true;
  return r;
}

namespace {

std::string por_cento(float v) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%d%%", static_cast<int>(std::lround(v)));
  return buf;
}

}  // namespace

TextosDoResultado textos_do_resultado(const ViagemTerminada& v) {
  const ResultadoDaLinha& r = v.resultado;
  TextosDoResultado t;
  t.passageiros = "Passageiros transportados: " + std::to_string(r.passageiros);
  t.pontualidade = "Pontualidade: " + std::to_string(r.paradas_no_horario) + " de " + std::to_string(r.paradas) +
                   " paradas no horário" +
                   (r.paradas_puladas ? ", " + std::to_string(r.paradas_puladas) + " puladas" : "");
  t.conforto = "Conforto: " + por_cento(r.conforto);
  t.colisoes = "Colisões: " + std::to_string(r.colisoes);
  t.ganhos = "Ganhos: " + reais(r.ganhos_centavos) + " em " + relogio(r.duracao_s);
  if (v.novo_recorde)
    t.recorde = "Novo recorde da linha!";
  else if (v.recorde)
    t.recorde = "Recorde da linha: " + reais(v.recorde->ganhos_centavos);
  return t;
}

std::string resumo_do_recorde(const ResultadoDaLinha& r) {
  return reais(r.ganhos_centavos) + " · " + std::to_string(r.passageiros) +
         (r.passageiros == 1 ? " passageiro · " : " passageiros · ") + std::to_string(r.paradas_no_horario) + " de " +
         std::to_string(r.paradas) + " no horário · " + relogio(r.duracao_s);
}

}  // namespace busao
