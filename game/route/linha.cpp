#include "game/route/linha.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "engine/anim/animator.hpp"
#include "engine/core/world.hpp"
#include "engine/physics/rigid_body.hpp"
#include "engine/scene/scene_manager.hpp"
#include "engine/storage/data_directory.hpp"
#include "engine/ui/label.hpp"
#include "game/passenger_service/game_controller.hpp"
#include "game/route/letreiro.hpp"
#include "game/vehicle/abrir_porta_m.hpp"
#include "game/vehicle/abrir_porta_p.hpp"
#include "game/world/recuperacao.hpp"

namespace busao {

namespace {

/// "350 m" near, "1,2 km" farther: rounded so that the text changes every few seconds.
std::string distancia(float metros) {
  char buf[32];
  if (metros < 1000) {
    std::snprintf(buf, sizeof buf, "%d m", static_cast<int>(std::lround(metros / 50)) * 50);
  } else {
    std::snprintf(buf, sizeof buf, "%.1f km", static_cast<double>(metros) / 1000);
    for (char* p = buf; *p; ++p)
      if (*p == '.') *p = ',';
  }
  return buf;
}

/// The data directory of this run: the world's when it provides one (tests), else the process's.
const motor::DataDirectory& diretorio(const motor::World& world) {
  if (const auto* dir = world.service<motor::DataDirectory>()) return *dir;
  return motor::data_directory();
}

}  // namespace

double Linha::horario(int i) const {
  if (i < 0 || i >= static_cast<int>(distancias_m.size())) return 0;
  const double metros_por_segundo = std::max(1.0f, velocidade_media_kmh) / 3.6;
  return distancias_m[static_cast<std::size_t>(i)] / metros_por_segundo + i * static_cast<double>(tempo_de_parada_s);
}

double Linha::relogio_da_linha() const { return (terminada_ ? fim_ : world().time().game_time) - partida_; }

const std::string& Linha::nome_da_parada(int i) const {
  static const std::string sem_nome = "?";
  if (i >= 0 && i < static_cast<int>(nomes.size())) return nomes[static_cast<std::size_t>(i)];
  const motor::SceneObject* o = i >= 0 && i < quantas() ? paradas[static_cast<std::size_t>(i)].get() : nullptr;
  return o ? o->name() : sem_nome;
}

motor::Label* Linha::rotulo(const char* nome) const {
  motor::SceneObject* o = object().find_in_tree(nome);
  return o ? o->get_component<motor::Label>() : nullptr;
}

void Linha::escrever(const char* nome, const std::string& texto) const {
  if (motor::Label* l = rotulo(nome)) l->set_text(texto);
}

void Linha::before_first_frame() {
  TabelaDaLinha t;
  t.tarifa_centavos = tarifa_centavos;
  t.bonus_no_horario_centavos = bonus_no_horario_centavos;
  t.multa_parada_pulada_centavos = multa_parada_pulada_centavos;
  t.multa_porta_aberta_centavos = multa_porta_aberta_centavos;
  t.multa_colisao_centavos = multa_colisao_centavos;
  t.multa_colisao_por_kmh_centavos = multa_colisao_por_kmh_centavos;
  t.multa_direcao_brusca_centavos = multa_direcao_brusca_centavos;
  t.adiantado_s = adiantado_s;
  t.atrasado_s = atrasado_s;
  placar_ = Placar(t);
  partida_ = world().time().game_time;
  if (paradas.empty()) world().log().error("Linha: a line with no stops");
  if (motor::SceneObject* painel = object().find_in_tree("ResultadoDaLinha")) painel->set_active(false);
  if (motor::SceneObject* o = world().find("GameController")) servico_ = motor::Ref(o->get_component<GameController>());
  std::string horarios;
  for (int i = 0; i < quantas(); ++i) horarios += (i ? ", " : "") + nome_da_parada(i) + " " + relogio(horario(i));
  world().log().info("Linha: " + nome_da_parada(0) + " - " + nome_da_parada(quantas() - 1) + ", horário: " + horarios);
  achar_estrada();
  escrever("Ganhos", reais(0));
  colorir("Ganhos", 0);
  mostrar();
}

// The road whose centre line passes nearest the farthest of the stops; none farther
// than raio_da_estrada_m from it.
void Linha::achar_estrada() {
  float melhor = raio_da_estrada_m;
  std::vector<float> lugares(paradas.size());
  for (PontosDaEstrada* road : world().find_components<PontosDaEstrada>()) {
    PosicaoNaEstrada candidata;
    candidata.definir(road->pontos, road->fechado);
    if (!candidata.tem_estrada() || paradas.empty()) continue;
    float pior = 0;
    for (std::size_t i = 0; i < paradas.size() && pior <= melhor; ++i) {
      const motor::SceneObject* p = paradas[i].get();
      if (!p) {
        pior = std::numeric_limits<float>::infinity();
        break;
      }
      float afastamento = 0;
      lugares[i] = candidata.medir(road->node().inverse_transform_point(p->node().position()), &afastamento);
      pior = std::max(pior, afastamento);
    }
    if (pior > melhor) continue;
    melhor = pior;
    estrada_ = std::move(candidata);
    objeto_da_estrada_ = motor::Ref(&road->object());
    paradas_na_estrada_ = lugares;
    // Driving order along the road: the later stops farther along, or nearer on a road
    // whose points run the other way.
    sentido_ = lugares.size() >= 2 && lugares.back() < lugares.front() ? -1.0f : 1.0f;
  }
}

float Linha::distancia_ate(int i) {
  const motor::SceneObject* bus = onibus_.get();
  const motor::SceneObject* p = i >= 0 && i < quantas() ? paradas[static_cast<std::size_t>(i)].get() : nullptr;
  if (!bus || !p) return 0;
  const motor::SceneObject* road = objeto_da_estrada_.get();
  if (!estrada_.tem_estrada() || !road) return motor::distance(p->node().position(), bus->node().position());
  const float aqui = estrada_.seguir(road->node().inverse_transform_point(bus->node().position()));
  float falta = sentido_ * (paradas_na_estrada_[static_cast<std::size_t>(i)] - aqui);
  // Round a closed road the stop ahead may lie past its first point.
  if (estrada_.fechada() && falta < 0) falta += estrada_.comprimento();
  return std::max(0.0f, falta);
}

void Linha::colorir(const char* nome, int centavos) const {
  if (motor::Label* l = rotulo(nome)) l->color = cor_de_reais(centavos);
}

bool Linha::achar_onibus() {
  if (onibus_) return true;
  motor::SceneObject* bus = world().find_with_tag("Player");
  if (!bus) return false;
  onibus_ = motor::Ref(bus);
  corpo_ = motor::Ref(bus->get_component<motor::RigidBody>());
  portas_.clear();
  if (auto* m = bus->get_component_in_children<AbrirPortaM>(true)) portas_.emplace_back(m);
  if (auto* p = bus->get_component_in_children<AbrirPortaP>(true)) portas_.emplace_back(p);
  if (quantas() > 0) mostrar_no_letreiro(*bus, nome_da_parada(quantas() - 1));
  return true;
}

// The door's controller asks for it open: its state as the bus shows it.
bool Linha::porta_aberta() const {
  for (const auto& ref : portas_) {
    const MovingPart* parte = ref.get();
    const motor::Animator* a = parte ? parte->_animator.get() : nullptr;
    if (a && a->any_bool()) return true;
  }
  return false;
}

void Linha::after_each_frame() {
  if (terminada_ || paradas.empty() || !achar_onibus()) return;
  const motor::SceneObject* bus = onibus_.get();
  if (!bus) return;
  const float kmh = corpo_ ? glm::length(corpo_->velocity()) * 3.6f : 0.0f;
  const bool porta = porta_aberta();

  if (porta && kmh > porta_em_movimento_kmh) {
    if (!porta_multada_) anotar("porta aberta em movimento", placar_.porta_aberta_em_movimento());
    porta_multada_ = true;
  } else if (!porta) {
    porta_multada_ = false;
  }

  // A fare for each passenger the service counts off.
  if (const GameController* servico = servico_.get()) {
    const int agora = servico->GetPassengersOnBoard();
    if (agora < a_bordo_) {
      const int descem = a_bordo_ - agora;
      anotar(std::to_string(descem) + (descem == 1 ? " passageiro entregue" : " passageiros entregues"),
             placar_.entregues(descem));
    }
    a_bordo_ = agora;
  }

  servir_ou_pular(bus->node().position(), kmh, porta);
  if (!terminada_) mostrar();
}

void Linha::servir_ou_pular(motor::Vec3 onde, float kmh, bool porta) {
  auto longe = [&](int i) {
    const motor::SceneObject* p = paradas[static_cast<std::size_t>(i)].get();
    return p ? motor::distance(p->node().position(), onde) : 1e9f;
  };
  // At a later stop already: the ones between were passed by.
  for (int j = quantas() - 1; j > proxima_; --j) {
    if (longe(j) > raio_da_parada_m) continue;
    while (proxima_ < j) {
      if (!servida_) anotar("parada pulada: " + nome_da_parada(proxima_), placar_.parada_pulada());
      avancar();
    }
    break;
  }
  const float d = longe(proxima_);
  if (d <= raio_da_parada_m) {
    na_parada_ = true;
    if (!servida_ && porta && kmh <= parado_kmh) {
      servida_ = true;
      const double chegada = relogio_da_linha(), previsto = horario(proxima_);
      const Pontualidade p = pontualidade(chegada, previsto, placar_.tabela());
      anotar("parada " + nome_da_parada(proxima_) + " servida às " + relogio(chegada) + " (previsto " +
                 relogio(previsto) + ", " + nome_da_pontualidade(p) + ")",
             placar_.parada_servida(chegada, previsto));
    }
  }
  const bool ultima = proxima_ == quantas() - 1;
  if (servida_ && ultima && !porta) {
    terminar();
    return;
  }
  if (na_parada_ && d > raio_de_saida_m) {
    if (!servida_) anotar("parada pulada: " + nome_da_parada(proxima_), placar_.parada_pulada());
    if (ultima) {
      terminar();
      return;
    }
    avancar();
  }
}

void Linha::avancar() {
  ++proxima_;
  na_parada_ = false;
  servida_ = false;
}

void Linha::anotar(const std::string& o_que, int centavos) {
  std::string linha = "Linha: " + o_que;
  if (centavos != 0) linha += ": " + std::string(centavos > 0 ? "+" : "") + reais(centavos);
  linha += ", total " + reais(placar_.ganhos_centavos());
  world().log().info(linha);
  escrever("Ganhos", reais(placar_.ganhos_centavos()));
  colorir("Ganhos", placar_.ganhos_centavos());
}

void Linha::mostrar() {
  if (terminada_ || proxima_ >= quantas()) return;
  std::string& texto = texto_da_parada_;
  texto.assign("Próxima parada: ").append(nome_da_parada(proxima_));
  if (onibus_ && paradas[static_cast<std::size_t>(proxima_)]) texto += " - " + distancia(distancia_ate(proxima_));
  escrever("ProximaParada", texto);
  const double falta = horario(proxima_) - relogio_da_linha();
  texto_do_horario_.assign("Previsto ").append(relogio(horario(proxima_))).append(" · ");
  texto_do_horario_.append(falta >= 0 ? "faltam " : "atrasado ").append(relogio(falta >= 0 ? falta : -falta));
  escrever("Horario", texto_do_horario_);
}

void Linha::terminar() {
  terminada_ = true;
  fim_ = world().time().game_time;
  proxima_ = quantas();
  ViagemTerminada v;
  v.linha = world().active_scene().name;
  ResultadoDaLinha& r = v.resultado;
  r.ganhos_centavos = placar_.ganhos_centavos();
  r.passageiros = placar_.passageiros_entregues();
  r.paradas = quantas();
  r.paradas_no_horario = placar_.paradas_no_horario();
  r.paradas_puladas = placar_.paradas_puladas();
  r.colisoes = placar_.colisoes();
  r.conforto = placar_.conforto();
  r.duracao_s = fim_ - partida_;
  r.percurso = nome_da_parada(0) + " - " + nome_da_parada(quantas() - 1);

  const motor::DataDirectory& dir = diretorio(world());
  Registro registro;
  if (auto erro = dir.create())
    registro.erro = "the best result is not kept: " + *erro;
  else
    registro = registrar(dir.file(arquivo_de_resultados), v.linha, r);
  if (registro.erro) world().log().error("Linha: " + *registro.erro);
  v.novo_recorde = registro.novo_recorde;
  v.recorde = registro.anterior;

  char conforto[16];
  std::snprintf(conforto, sizeof conforto, "%d%%", static_cast<int>(std::lround(r.conforto)));
  const std::string pontual = std::to_string(r.paradas_no_horario) + " de " + std::to_string(r.paradas) +
                              " paradas no horário" +
                              (r.paradas_puladas ? ", " + std::to_string(r.paradas_puladas) + " puladas" : "");
  const TextosDoResultado textos = textos_do_resultado(v);
  world().log().info("Linha: fim da linha em " + relogio(r.duracao_s) + ": " + std::to_string(r.passageiros) +
                     " passageiros, " + pontual + ", conforto " + conforto + ", " + std::to_string(r.colisoes) +
                     " colisões, ganhos " + reais(r.ganhos_centavos) +
                     (textos.recorde.empty() ? "" : ". " + textos.recorde));

  if (motor::SceneObject* painel = object().find_in_tree("ResultadoDaLinha")) painel->set_active(true);
  if (motor::SceneObject* painel = object().find_in_tree("PainelDaLinha")) painel->set_active(false);
  escrever("ResultadoPassageiros", textos.passageiros);
  escrever("ResultadoPontualidade", textos.pontualidade);
  escrever("ResultadoConforto", textos.conforto);
  escrever("ResultadoColisoes", textos.colisoes);
  escrever("ResultadoGanhos", textos.ganhos);
  colorir("ResultadoGanhos", r.ganhos_centavos);
  escrever("ResultadoRecorde", textos.recorde);
  escrever("ProximaParada", "Fim da linha: " + nome_da_parada(quantas() - 1));
  escrever("Horario", "");
  if (motor::SceneObject* bus = onibus_.get()) mostrar_no_letreiro(*bus, "Fora de serviço");
  // The start menu shows the trip again when the player goes back to it.
  UltimaViagem::guardar(std::move(v));
}

void Linha::VoltarAoMenu() {
  if (auto* scenes = world().service<motor::SceneManager>()) scenes->load(0);
}

}  // namespace busao
