/*
 * Adds the six component types of the ads and coins to the catalog it is handed. It keeps no state
 * and creates no component; a new type needs its own line here.
 */
#include "game/monetization/monetization.hpp"

#include "engine/scene/catalog.hpp"
#include "game/monetization/ad_controller.hpp"
#include "game/monetization/anuncios_da_cena.hpp"
#include "game/monetization/controle_ads.hpp"
#include "game/monetization/menu_controller.hpp"
#include "game/monetization/monetization_manager.hpp"
#include "game/monetization/sem_anuncio_em_movimento.hpp"

namespace busao {

void register_monetization(motor::Catalog& catalog) {
  catalog.add<AdController>();
  catalog.add<AnunciosDaCena>();
  catalog.add<MonetizationManager>();
  catalog.add<MenuController>();
  catalog.add<ControleADS>();
  catalog.add<SemAnuncioEmMovimento>();
}

}  // namespace busao
