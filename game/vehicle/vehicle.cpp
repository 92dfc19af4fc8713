/*
 * Fills the caller's catalog with nine component types and keeps nothing itself. A new type joins
 * by its header above and a line in the list; the drivers have a separate function, so these can
 * be registered without them.
 */
#include "game/vehicle/vehicle.hpp"

#include "engine/scene/catalog.hpp"
#include "game/vehicle/abrir_baga1.hpp"
#include "game/vehicle/abrir_baga2.hpp"
#include "game/vehicle/abrir_fechar.hpp"
#include "game/vehicle/abrir_porta_m.hpp"
#include "game/vehicle/abrir_porta_p.hpp"
#include "game/vehicle/ar.hpp"
#include "game/vehicle/lightluzalta.hpp"
#include "game/vehicle/luzes.hpp"
#include "game/vehicle/radio.hpp"

namespace busao {

void register_vehicle(motor::Catalog& catalog) {
  catalog.add<Luzes>();
  catalog.add<LIGHTLUZALTA>();
  catalog.add<radio>();
  catalog.add<AR>();
  catalog.add<AbrirPortaM>();
  catalog.add<AbrirPortaP>();
  catalog.add<AbrirBaga1>();
  catalog.add<AbrirBaga2>();
  catalog.add<AbrirFechar>();
}

}  // namespace busao
