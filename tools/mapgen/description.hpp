#pragma once
// A region's map description (assets/maps/<region>.json), read and checked whole
// before anything is generated. A fault throws DescriptionError naming the file and
// the field ("cidades[2].lat"), so the generator stops with one message.
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace mapgen {

class DescriptionError : public std::runtime_error {
 public:
  DescriptionError(const std::filesystem::path& file, const std::string& field, const std::string& what)
      : std::runtime_error(file.generic_string() + ": field \"" + field + "\": " + what) {}
};

struct Town {
  std::string id, name;
  double lat = 0, lon = 0;
  int blocks_along = 2, blocks_across = 2;  ///< even counts; the route runs down the middle
  int max_floors = 3;
};

/// A point of the route: a town (its centre) or a way point of its own.
struct RoutePoint {
  int town = -1;  ///< index into towns, or -1
  double lat = 0, lon = 0;
};

struct Stop {
  std::string enum_city;  ///< the Enum_city name
  int town = 0;
  double along_m = 0;     ///< world metres from the town centre, forward along the route
};

struct River {
  std::string name;
  int town = 0;            ///< the last town of the route, whose road ends at the river
  double distance_m = 400; ///< from that town's centre to the river's middle, along the road
  double width_m = 150;
  double bearing_deg = 90; ///< the way the river runs, clockwise from north
};

struct MapScene {
  std::string scene;   ///< mapa_N
  int bus = 0;         ///< the bus that BusSpawnPoint makes
  bool reverse = false;  ///< "volta": driven from the last town to the first
  double sun_deg = 60;   ///< the sun's starting elevation
  double day_minutes = 60;
};

struct Description {
  std::filesystem::path file;
  std::string region, name;
  double lat_min = 0, lat_max = 0, lon_min = 0, lon_max = 0;
  double scale = 0.03;  ///< world metres per real metre
  double relief_m = 15, wavelength_m = 1200;
  unsigned seed = 1;
  bool dry = false;  ///< "seco": the semi-arid soil and scrub of the sertão
  std::vector<Town> towns;
  std::vector<RoutePoint> route;
  std::vector<Stop> stops;
  std::optional<River> river;
  int checkpoints = 10;
  std::vector<MapScene> maps;

  double centre_lat() const { return (lat_min + lat_max) / 2; }
  double centre_lon() const { return (lon_min + lon_max) / 2; }
};

/// The Enum_city names, in their numeric order.
const std::vector<std::string>& enum_city_names();

/// Reads and checks one description; throws DescriptionError.
Description read_description(const std::filesystem::path& file);

}  // namespace mapgen
