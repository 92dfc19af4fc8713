// The best results file: kept per line, replaced only by a better run, and a damaged
// file refused with one message and left as it was.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "game/route/melhores_resultados.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

std::string bytes_of(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

ResultadoDaLinha resultado(int ganhos, double duracao = 600) {
  ResultadoDaLinha r;
  r.ganhos_centavos = ganhos;
  r.passageiros = 7;
  r.paradas = 4;
  r.paradas_no_horario = 3;
  r.paradas_puladas = 1;
  r.colisoes = 2;
  r.conforto = 87.5f;
  r.duracao_s = duracao;
  return r;
}

TEST(MelhoresResultados, ABetterRunReplacesTheRecordAndAWorseOneLeavesIt) {
  TempAssets dir;
  const auto arquivo = dir.root() / "melhores_resultados.json";
  Registro primeiro = registrar(arquivo, "mapa_0", resultado(2000));
  EXPECT_TRUE(primeiro.novo_recorde);
  EXPECT_FALSE(primeiro.anterior);
  EXPECT_FALSE(primeiro.erro);

  Registro pior = registrar(arquivo, "mapa_0", resultado(1500));
  EXPECT_FALSE(pior.novo_recorde);
  ASSERT_TRUE(pior.anterior);
  EXPECT_EQ(*pior.anterior, resultado(2000));

  EXPECT_TRUE(registrar(arquivo, "mapa_2", resultado(100)).novo_recorde) << "each line has its own record";
  EXPECT_TRUE(registrar(arquivo, "mapa_0", resultado(2000, 500)).novo_recorde) << "as much, and quicker";

  auto lido = ler_recordes(arquivo);
  ASSERT_TRUE(std::holds_alternative<Recordes>(lido)) << std::get<std::string>(lido);
  const Recordes& r = std::get<Recordes>(lido);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r.at("mapa_0"), resultado(2000, 500));
  EXPECT_EQ(r.at("mapa_2"), resultado(100));
}

TEST(MelhoresResultados, ADamagedFileIsRefusedWithOneMessageAndKept) {
  struct Caso {
    const char* como;
    std::string bytes;
    const char* na_mensagem;
  };
  const Caso casos[] = {
      {"cut short", R"({"versao": 1, "linhas": {"mapa_0": {"ganhos_centavos": 20)", "is not JSON"},
      {"not ours", R"({"scenes": ["start_menu"]})", "is not a best-results file"},
      {"a later version", R"({"versao": 2, "linhas": {}})", "is not a best-results file"},
      {"a field missing",
       R"({"versao": 1, "linhas": {"mapa_0": {"ganhos_centavos": 2000}}})", "field \"passageiros\" is missing"},
      {"a field of the wrong type",
       R"({"versao": 1, "linhas": {"mapa_0": {"ganhos_centavos": "muito", "passageiros": 1, "paradas": 4,
          "paradas_no_horario": 1, "paradas_puladas": 0, "colisoes": 0, "conforto": 90, "duracao_s": 600}}})",
       "field \"ganhos_centavos\" is not a number"},
      {"binary noise", std::string("\x00\xff\x13\x37", 4), "is not JSON"},
      {"too large", std::string(kMaxBytesDosRecordes + 1, ' '), "bytes long"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.como);
    TempAssets dir;
    const auto arquivo = dir.root() / "melhores_resultados.json";
    {
      std::ofstream out(arquivo, std::ios::binary);
      out << c.bytes;
    }
    auto lido = ler_recordes(arquivo);
    ASSERT_TRUE(std::holds_alternative<std::string>(lido));
    EXPECT_NE(std::get<std::string>(lido).find(c.na_mensagem), std::string::npos) << std::get<std::string>(lido);
    EXPECT_NE(std::get<std::string>(lido).find("melhores_resultados.json"), std::string::npos) << "names the file";

    Registro r = registrar(arquivo, "mapa_0", resultado(99999));
    ASSERT_TRUE(r.erro);
    EXPECT_EQ(r.erro->find('\n'), std::string::npos) << "one line";
    EXPECT_FALSE(r.novo_recorde);
    EXPECT_EQ(bytes_of(arquivo), c.bytes) << "the damaged file stays as it was";
  }
}

TEST(MelhoresResultados, NoFileIsNoRecord) {
  TempAssets dir;
  auto lido = ler_recordes(dir.root() / "nada.json");
  ASSERT_TRUE(std::holds_alternative<Recordes>(lido));
  EXPECT_TRUE(std::get<Recordes>(lido).empty());
}

}  // namespace
}  // namespace busao::testing
