/*
 * Turns one JSON map description into a Description, refusing it at the first fault found.
 * read_description parses the file into a document that stays in place while Reader objects, light
 * views of its nested objects, fetch fields, check them and carry the path used in error messages.
 * The order of the sections matters: the region's limits bound the towns and way points, the
 * finished town list resolves the ids in the route, stops and river, and the river's town is
 * compared with the route's last one.
 */
#include "tools/mapgen/description.hpp"

#include <algorithm>
#include <fstream>
#include <set>

#include <nlohmann/json.hpp>

namespace mapgen {

// The list is built on the first call and lives until the program ends, so the returned reference
// stays valid. Stops are matched against it by exact text, so case and accents count.
const std::vector<std::string>& enum_city_names() {
  static const std::vector<std::string> names = {"Erechim",   "PassoFundo", "Concordia",      "Caçador",  "cachoeiro",
                                                 "cachocity", "campos",     "camposcity",     "distritocampos",
                                                 "euclides",  "mucururé",   "abaré",          "chorrocho"};
  return names;
}

namespace {

using Json = nlohmann::json;

/// Reads fields of one JSON object, each named by its path for the error message.
class Reader {
 public:
  // Keeps references to the file path and the JSON node, so both must outlive the Reader; only the
  // path text is its own.
  Reader(const std::filesystem::path& file, const Json& j, std::string path) : file_(file), j_(j), path_(std::move(path)) {
    if (!j_.is_object()) fail("", "must be an object");
  }

  [[noreturn]] void fail(const std::string& key, const std::string& what) const {
    throw DescriptionError(file_, field(key), what);
  }
  // With path "cidades[2]", key "lat" gives "cidades[2].lat". An empty key names the object
  // itself, which is "(top)" for the root.
  std::string field(const std::string& key) const {
    if (key.empty()) return path_.empty() ? "(top)" : path_;
    return path_.empty() ? key : path_ + "." + key;
  }
  bool has(const std::string& key) const { return j_.contains(key); }
  // Returns a reference into the document, not a copy, which is what lets child() and item() build
  // Readers on the result.
  const Json& get(const std::string& key) const {
    auto it = j_.find(key);
    if (it == j_.end()) fail(key, "is missing");
    return *it;
  }
  // Whole numbers pass too, so 15 and 15.0 are equally good here.
  double number(const std::string& key, double lo, double hi) const {
    const Json& v = get(key);
    if (!v.is_number()) fail(key, "must be a number");
    const double d = v.get<double>();
    // Written as a negated range so that a NaN, which fails both comparisons, would be refused as
    // well.
    if (!(d >= lo && d <= hi)) fail(key, "must lie within " + trim(lo) + " .. " + trim(hi));
    return d;
  }
  int integer(const std::string& key, int lo, int hi) const {
    const Json& v = get(key);
    // The test looks at how the number was parsed, so 3.0 is refused although its value is whole.
    if (!v.is_number_integer()) fail(key, "must be a whole number");
    const int i = v.get<int>();
    if (i < lo || i > hi) fail(key, "must lie within " + std::to_string(lo) + " .. " + std::to_string(hi));
    return i;
  }
  std::string text(const std::string& key) const {
    const Json& v = get(key);
    if (!v.is_string() || v.get<std::string>().empty()) fail(key, "must be a non-empty text");
    return v.get<std::string>();
  }
  // Refusing an empty list here is what lets read_description call front() and back() on the route
  // without a check of its own.
  const Json& list(const std::string& key) const {
    const Json& v = get(key);
    if (!v.is_array()) fail(key, "must be a list");
    if (v.empty()) fail(key, "must not be empty");
    return v;
  }
  Reader child(const std::string& key) const { return Reader(file_, get(key), field(key)); }
  // The index must be below the list's size, since indexing a const JSON array is unchecked;
  // callers loop up to size().
  Reader item(const std::string& key, std::size_t i) const {
    return Reader(file_, get(key)[i], field(key) + "[" + std::to_string(i) + "]");
  }
  /// Refuses keys that no field reads: a misspelt key is a fault, not a default.
  void only(std::initializer_list<const char*> keys) const {
    for (auto it = j_.begin(); it != j_.end(); ++it)
      if (std::none_of(keys.begin(), keys.end(), [&](const char* k) { return it.key() == k; }))
        fail(it.key(), "is not a field of this description");
  }

 private:
  // std::to_string writes six decimals, so 0.001 becomes "0.001000" and is cut to "0.001", while
  // 90 becomes "90." and then "90". The decimal point stops the loop, so 20000 keeps its own
  // zeros.
  static std::string trim(double d) {
    std::string s = std::to_string(d);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  }
  const std::filesystem::path& file_;
  const Json& j_;
  std::string path_;
};

}  // namespace

Description read_description(const std::filesystem::path& file) {
  Description d;
  d.file = file;
  std::ifstream in(file, std::ios::binary);
  if (!in) throw DescriptionError(file, "(file)", "cannot be read");
  Json doc;
  try {
    // A syntax error is rethrown as DescriptionError because that is the type main catches to
    // print its one-line message.
    doc = Json::parse(in);
  } catch (const Json::parse_error& e) {
    throw DescriptionError(file, "(file)", std::string("is not valid JSON: ") + e.what());
  }
  const Reader top(file, doc, "");
  // Checked before any field is read. Without it a misspelt "rio", the one optional section, would
  // pass as a map with no river.
  top.only({"regiao", "nome", "limites", "escala", "relevo", "solo", "cidades", "rota", "rio", "paradas", "checkpoints",
            "mapas"});
  d.region = top.text("regiao");
  d.name = top.text("nome");
  const Reader lim = top.child("limites");
  lim.only({"lat_min", "lat_max", "lon_min", "lon_max"});
  d.lat_min = lim.number("lat_min", -90, 90);
  // The minimum just read serves as the lower bound, so reversed limits fail here. Equal limits
  // still pass, and the area test below refuses those.
  d.lat_max = lim.number("lat_max", d.lat_min, 90);
  d.lon_min = lim.number("lon_min", -180, 180);
  d.lon_max = lim.number("lon_max", d.lon_min, 180);
  if (d.lat_max - d.lat_min <= 0 || d.lon_max - d.lon_min <= 0) lim.fail("", "encloses no area");
  d.scale = top.number("escala", 0.001, 1);
  const Reader relief = top.child("relevo");
  relief.only({"amplitude_m", "comprimento_de_onda_m", "semente"});
  d.relief_m = relief.number("amplitude_m", 0, 200);
  d.wavelength_m = relief.number("comprimento_de_onda_m", 100, 20000);
  d.seed = static_cast<unsigned>(relief.integer("semente", 0, 1 << 30));
  const std::string soil = top.text("solo");
  if (soil != "verde" && soil != "seco") top.fail("solo", "must be \"verde\" or \"seco\"");
  d.dry = soil == "seco";

  const Json& towns = top.list("cidades");
  // Ids must be unique because town_index returns the first match, and a second town of the same
  // id could never be reached.
  std::set<std::string> ids;
  for (std::size_t i = 0; i < towns.size(); ++i) {
    const Reader t = top.item("cidades", i);
    t.only({"id", "nome", "lat", "lon", "quadras", "andares_max"});
    Town town;
    town.id = t.text("id");
    if (!ids.insert(town.id).second) t.fail("id", "\"" + town.id + "\" names two towns");
    town.name = t.text("nome");
    town.lat = t.number("lat", -90, 90);
    town.lon = t.number("lon", -180, 180);
    // The first check keeps the coordinate on the globe, this one inside the region, so each fault
    // gets its own message.
    if (town.lat < d.lat_min || town.lat > d.lat_max) t.fail("lat", "lies outside the region's limits");
    if (town.lon < d.lon_min || town.lon > d.lon_max) t.fail("lon", "lies outside the region's limits");
    const Json& blocks = t.get("quadras");
    if (!blocks.is_array() || blocks.size() != 2 || !blocks[0].is_number_integer() || !blocks[1].is_number_integer())
      t.fail("quadras", "must be two whole numbers: blocks along the road and across it");
    // The conversion comes after the shape test, which ensures two whole-number entries. Of the
    // counts, 4 and 12 pass, while 3, 0 and 14 are refused.
    town.blocks_along = blocks[0].get<int>();
    town.blocks_across = blocks[1].get<int>();
    if (town.blocks_along < 2 || town.blocks_along > 12 || town.blocks_along % 2 || town.blocks_across < 2 ||
        town.blocks_across > 12 || town.blocks_across % 2)
      t.fail("quadras", "must be even counts from 2 to 12");
    town.max_floors = t.integer("andares_max", 1, 20);
    d.towns.push_back(town);
  }
  // Resolves an id to its index in d.towns, so it may be used only once the town list is complete.
  // No return follows the loop because fail() throws and is marked noreturn.
  auto town_index = [&](const Reader& r, const std::string& key) {
    const std::string id = r.text(key);
    for (std::size_t i = 0; i < d.towns.size(); ++i)
      if (d.towns[i].id == id) return static_cast<int>(i);
    r.fail(key, "names no town of \"cidades\": \"" + id + "\"");
  };

  const Json& route = top.list("rota");
  std::set<int> routed;
  for (std::size_t i = 0; i < route.size(); ++i) {
    const Reader p = top.item("rota", i);
    RoutePoint rp;
    // The presence of "cidade" decides the kind of point. Each branch then limits the keys, so a
    // point giving both a town and coordinates is refused.
    if (p.has("cidade")) {
      p.only({"cidade"});
      rp.town = town_index(p, "cidade");
      if (!routed.insert(rp.town).second) p.fail("cidade", "the route passes this town twice");
      // A town's coordinates are copied into the point, so both kinds carry a usable position.
      rp.lat = d.towns[static_cast<std::size_t>(rp.town)].lat;
      rp.lon = d.towns[static_cast<std::size_t>(rp.town)].lon;
    } else {
      p.only({"lat", "lon"});
      // rp.town keeps its default of -1, which marks a way point and is what the end checks below
      // look for.
      rp.lat = p.number("lat", d.lat_min, d.lat_max);
      rp.lon = p.number("lon", d.lon_min, d.lon_max);
    }
    d.route.push_back(rp);
  }
  if (d.route.front().town < 0) top.fail("rota[0]", "the route must start at a town");
  if (d.route.back().town < 0) top.fail("rota[" + std::to_string(route.size() - 1) + "]", "the route must end at a town");
  // Together with the duplicate test above, this makes the route pass each town exactly once.
  for (std::size_t i = 0; i < d.towns.size(); ++i)
    if (!routed.count(static_cast<int>(i))) top.fail("cidades[" + std::to_string(i) + "]", "the route does not pass this town");

  const Json& stops = top.list("paradas");
  // Only the city name must be unique within the map; several stops may stand in the same town.
  std::set<std::string> cities;
  for (std::size_t i = 0; i < stops.size(); ++i) {
    const Reader s = top.item("paradas", i);
    s.only({"enum_city", "cidade", "posicao_m"});
    Stop stop;
    stop.enum_city = s.text("enum_city");
    const auto& names = enum_city_names();
    if (std::find(names.begin(), names.end(), stop.enum_city) == names.end())
      s.fail("enum_city", "\"" + stop.enum_city + "\" is not a city of Enum_city");
    if (!cities.insert(stop.enum_city).second) s.fail("enum_city", "two stops of one map share \"" + stop.enum_city + "\"");
    stop.town = town_index(s, "cidade");
    // Negative values lie before the town centre in the route's direction, positive ones beyond
    // it.
    stop.along_m = s.number("posicao_m", -2000, 2000);
    d.stops.push_back(stop);
  }
  if (d.stops.size() < 2) top.fail("paradas", "a map needs at least two stops");

  // When the section is absent, d.river stays empty, and that is how a reader of the Description
  // tells there is no river.
  if (top.has("rio")) {
    const Reader r = top.child("rio");
    r.only({"nome", "cidade", "distancia_m", "largura_m", "rumo_graus"});
    River river;
    river.name = r.text("nome");
    river.town = town_index(r, "cidade");
    // back().town is a real index here, since the route was already shown to end at a town.
    if (river.town != d.route.back().town) r.fail("cidade", "the river must lie past the route's last town");
    river.distance_m = r.number("distancia_m", 100, 3000);
    river.width_m = r.number("largura_m", 20, 1000);
    river.bearing_deg = r.number("rumo_graus", 0, 360);
    d.river = river;
  }
  d.checkpoints = top.integer("checkpoints", 1, 50);

  const Json& maps = top.list("mapas");
  for (std::size_t i = 0; i < maps.size(); ++i) {
    const Reader m = top.item("mapas", i);
    m.only({"cena", "onibus", "sentido", "sol_graus", "dia_min"});
    MapScene ms;
    ms.scene = m.text("cena");
    // Searching backwards from position 0 can match only at the start, so this is a prefix test.
    if (ms.scene.rfind("mapa_", 0) != 0) m.fail("cena", "a map scene is named mapa_N");
    ms.bus = m.integer("onibus", 0, 5);
    const std::string way = m.text("sentido");
    if (way != "ida" && way != "volta") m.fail("sentido", "must be \"ida\" or \"volta\"");
    ms.reverse = way == "volta";
    ms.sun_deg = m.number("sol_graus", 1, 89);
    ms.day_minutes = m.number("dia_min", 0, 1440);
    d.maps.push_back(ms);
  }
  return d;
}

}  // namespace mapgen
