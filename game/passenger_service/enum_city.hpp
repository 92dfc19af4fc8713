#pragma once
// The identity of a bus stop: a city or place of the map. Scene files name the
// values as written here, accents included ("Caçador", "mucururé", "abaré").
#include <cstdint>

#include <boost/describe.hpp>

namespace busao {

enum class Enum_city : std::int32_t {
  Erechim = 0,
  PassoFundo = 1,
  Concordia = 2,
  Caçador = 3,
  cachoeiro = 4,
  cachocity = 5,
  campos = 6,
  camposcity = 7,
  distritocampos = 8,
  euclides = 9,
  mucururé = 10,
  abaré = 11,
  chorrocho = 12,
};
BOOST_DESCRIBE_ENUM(Enum_city, Erechim, PassoFundo, Concordia, Caçador, cachoeiro, cachocity, campos, camposcity,
                    distritocampos, euclides, mucururé, abaré, chorrocho)

}  // namespace busao
