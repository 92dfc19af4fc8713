/*
 * Adds the eleven component types of the menus, loading screen, settings and pause panel to one
 * catalog.
 */
#include "game/frontend/frontend.hpp"

#include "engine/scene/catalog.hpp"
#include "game/frontend/abrir_cena.hpp"
#include "game/frontend/cartaz_do_carregamento.hpp"
#include "game/frontend/ficha_do_onibus.hpp"
#include "game/frontend/grafico.hpp"
#include "game/frontend/load.hpp"
#include "game/frontend/main_menu.hpp"
#include "game/frontend/menu_pausa.hpp"
#include "game/frontend/nomedoscarros.hpp"
#include "game/frontend/resolucaoqualidadecontroller.hpp"
#include "game/frontend/resultados_no_menu.hpp"
#include "game/frontend/start_menu.hpp"

namespace busao {

// A new front-end component needs its header included above and a line here. The header only
// forward-declares Catalog; the add calls need its full definition, hence the include of
// catalog.hpp in this file.
void register_frontend(motor::Catalog& catalog) {
  catalog.add<LOAD>();
  catalog.add<StartMenu>();
  catalog.add<nomedoscarros>();
  catalog.add<MainMenu>();
  catalog.add<grafico>();
  catalog.add<resolucaoqualidadecontroller>();
  catalog.add<FichaDoOnibus>();
  catalog.add<AbrirCena>();
  catalog.add<CartazDoCarregamento>();
  catalog.add<MenuPausa>();
  catalog.add<ResultadosNoMenu>();
}

}  // namespace busao
