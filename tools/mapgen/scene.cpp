#include "tools/mapgen/scene.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include <nlohmann/json.hpp>

#include "tools/mapgen/textures.hpp"

namespace mapgen {

namespace {

using Json = nlohmann::ordered_json;

double r3(double v) {
  const double r = std::round(v * 1000) / 1000;
  return r == 0 ? 0 : r;  // no "-0"
}
Json v3(double x, double y, double z) { return Json::array({r3(x), r3(y), r3(z)}); }
Json v3(V3 p) { return v3(p.x, p.y, p.z); }
Json link(const std::string& id) { return Json{{"ref", id}}; }
Json link(const std::string& id, const char* component) { return Json{{"ref", id}, {"component", component}}; }
Json asset(const std::string& path) { return Json{{"asset", path}}; }

Json object(const std::string& id, const std::string& name) { return Json{{"id", id}, {"name", name}}; }

Json model_object(const PlacedModel& m) {
  Json o = object(m.id, m.name);
  o["position"] = v3(m.position);
  Json materials = Json::array();
  for (const auto& mat : m.materials) materials.push_back(asset(mat));
  Json renderer{{"type", "MeshRenderer"}, {"materials", materials}};
  if (!m.shadows) renderer["cast_shadows"] = false;
  Json holder{{"type", "MeshHolder"}, {"mesh", asset(m.model)}};
  for (const auto& [below, model] : m.coarse) holder["coarse"].push_back(Json{{"below_pixels", below}, {"mesh", asset(model)}});
  o["components"] = Json::array({holder, renderer});
  if (m.collider) o["components"].push_back(Json{{"type", "MeshCollider"}, {"mesh", asset(m.model)}});
  return o;
}

Json group(const std::string& id, const std::string& name, Json children) {
  Json o = object(id, name);
  o["children"] = std::move(children);
  return o;
}

Json ui_rect(Json anchor, Json pivot, Json offset, Json size) {
  return Json{{"type", "UiRect"}, {"anchor_min", anchor}, {"anchor_max", anchor}, {"pivot", pivot}, {"offset", offset}, {"size", size}};
}

Json ambient(const std::string& id, const std::string& name, V3 at, const char* clip, double volume, double near, double far) {
  Json o = object(id, name);
  o["position"] = v3(at);
  o["components"] = Json::array({Json{{"type", "AudioPlayer"},
                                      {"clip", asset(clip)},
                                      {"volume", volume},
                                      {"loop", true},
                                      {"play_on_enable", true},
                                      {"spatial", true},
                                      {"min_distance", near},
                                      {"max_distance", far}}});
  return o;
}

std::string slug(const std::string& s) {
  std::string out;
  for (unsigned char c : s) out += std::isalnum(c) ? static_cast<char>(std::tolower(c)) : '_';
  return out;
}

constexpr double kStopOffset = 6.5;     // m right of the centre line: the stop's trigger covers the right lane's edge
constexpr double kLaneCentre = 1.75;    // m right of the centre line
constexpr double kAboveRoad = 1.8;      // m: where a bus is put down above the road
constexpr double kCheckpointReach = 12;  // m: a checkpoint this near the bus offers the save
constexpr double kCarAboveRoad = 0.5;    // m: where a traffic car is put down above the road
constexpr double kTrafficReach = 800;    // m from the bus beyond which a traffic car is switched off

/// Arc length of a stop on the route's road.
double stop_s(const Stop& st, const RegionLayout& region, const Description& d) {
  const std::string& id = d.towns[static_cast<std::size_t>(st.town)].id;
  for (const auto& t : region.towns)
    if (t.id == id) return std::clamp(t.centre_s + st.along_m, 0.0, region.length());
  return 0;
}

}  // namespace


namespace {

constexpr double kDeckAboveWater = 0.35;  // m: the ferry's deck over the river's surface
constexpr double kFerryHalfLength = 16;   // m: half the ferry template's deck

/// Yaw in degrees, [0, 360), of a direction on the ground.
double yaw_of(V2 d) {
  const double y = std::atan2(d.x, d.z) * 180 / std::numbers::pi;
  return y < 0 ? y + 360 : y;
}

/// Where a ferry lies at a landing: its deck's end on the ramp where the ramp is as high
/// as the deck, the deck reaching out over the water. `ramp` runs from the land into the
/// water.
V3 landing(const std::vector<RoadSample>& ramp, double deck_y) {
  std::size_t i = 0;
  while (i + 1 < ramp.size() && ramp[i + 1].h >= deck_y) ++i;
  const RoadSample& r = ramp[i];
  const V2 into_water = ramp.back().p - ramp.front().p;
  const double n = std::hypot(into_water.x, into_water.z);
  const V2 d{into_water.x / n, into_water.z / n};
  return {r.p.x + d.x * kFerryHalfLength, deck_y, r.p.z + d.z * kFerryHalfLength};
}

/// The São Francisco crossing: the ferry between the two landings with its timetable and
/// sign, moving water, and deep water that puts a bus back on the road.
void add_ferry(const RegionLayout& region, Json& objects, Json& canvas_children) {
  const double level = region.river_centre.y;
  const double deck_y = level + kDeckAboveWater;
  // The route's road ends in the water; the far road starts in it and runs inland.
  std::vector<RoadSample> near_ramp(region.road.end() - std::min<std::size_t>(region.road.size(), 40), region.road.end());
  std::vector<RoadSample> far_ramp(region.other_roads.front().begin(),
                                   region.other_roads.front().begin() + std::min<std::size_t>(region.other_roads.front().size(), 40));
  std::reverse(far_ramp.begin(), far_ramp.end());
  const V3 near = landing(near_ramp, deck_y), far = landing(far_ramp, deck_y);
  const double heading = yaw_of(V2{far.x - near.x, far.z - near.z});

  Json cais_a = object("cais_proximo", "Cais Proximo");
  cais_a["position"] = v3(near);
  Json cais_b = object("cais_distante", "Cais Distante");
  cais_b["position"] = v3(far);
  objects.push_back(cais_a);
  objects.push_back(cais_b);
  Json ferry{{"id", "balsa"}, {"template", "balsa"}, {"position", v3(near)}, {"rotation", v3(0, heading, 0)}};
  ferry["set"] = {{"Plataforma", {{"locais", Json::array({link("cais_proximo"), link("cais_distante")})}}},
                  {"HorarioDaBalsa", {{"paradas", Json::array({link("cais_proximo"), link("cais_distante")})},
                                      {"placa", link("aviso_balsa", "Label")}}}};
  objects.push_back(ferry);

  Json sign = object("aviso_balsa", "Aviso Balsa");
  sign["active"] = false;
  sign["components"] = Json::array({ui_rect({0.5, 0}, {0.5, 0}, {0, 110}, {900, 50}),
                                    Json{{"type", "Label"}, {"text", ""}, {"font_size", 38}, {"color", Json::array({1, 1, 1, 1})}}});
  canvas_children.push_back(sign);

  // A fishing boat going round a loop upstream of the crossing.
  const V2 along = region.river_dir, across{along.z, -along.x};
  const double offsets[4][2] = {{120, -30}, {260, -40}, {260, 35}, {120, 30}};
  Json loop = Json::array();
  for (int k = 0; k < 4; ++k) {
    const std::string id = "rota_barco_" + std::to_string(k);
    Json point = object(id, "Rota Barco " + std::to_string(k));
    const V3 c = region.river_centre;
    point["position"] = v3(c.x + along.x * offsets[k][0] + across.x * offsets[k][1], level + 0.1,
                           c.z + along.z * offsets[k][0] + across.z * offsets[k][1]);
    objects.push_back(point);
    loop.push_back(link(id));
  }
  Json boat = object("barco", "Barco de Pesca");
  boat["position"] = objects.back()["position"];
  boat["rotation"] = v3(0, yaw_of(along), 0);
  boat["components"] = Json::array({Json{{"type", "Plataforma"}, {"locais", loop}, {"velocidade", 3}, {"reiniciarSequencia", true}}});
  auto part = [](const std::string& id, const std::string& name, V3 position, V3 scale, const char* material) {
    Json o = object(id, name);
    o["position"] = v3(position);
    o["scale"] = v3(scale);
    o["components"] = Json::array({Json{{"type", "MeshHolder"}, {"primitive", "box"}},
                                   Json{{"type", "MeshRenderer"}, {"materials", Json::array({asset(material)})}}});
    return o;
  };
  boat["children"] = Json::array({part("barco_casco", "Casco", {0, 0.2, 0}, {2.2, 0.8, 7}, "materials/balsa_casco.json"),
                                  part("barco_cabine", "Cabine", {0, 1.1, -1}, {1.6, 1.2, 2.2}, "materials/balsa_branco.json")});
  objects.push_back(boat);

  Json water = object("agua_animada", "AguaAnimada");
  water["components"] = Json::array({Json{{"type", "Agua"}}});
  objects.push_back(water);
  // Below the surface, from bank to bank less the shallows, all along the river.
  const double reach = std::hypot(region.max_x - region.min_x, region.max_z - region.min_z);
  Json deep = object("agua_funda", "Agua Funda");
  deep["position"] = v3(region.river_centre + V3{0, -4.3, 0});
  deep["rotation"] = v3(0, yaw_of(region.river_dir), 0);
  deep["components"] = Json::array({Json{{"type", "BoxCollider"}, {"is_trigger", true},
                                         {"size", v3(2 * (region.river_half_width - 8), 6, 2 * reach)}},
                                    Json{{"type", "AguaFunda"}}});
  objects.push_back(deep);
}

/// A few traffic cars on the route's road, each driven along its lane by
/// `MotoristaDeTrafego`: one behind the bus's start in its lane (it comes up behind the
/// bus at the first stop), one ahead of it, and two coming the other way. Each is
/// switched off far from the bus, and brought back near it when left far behind.
void add_traffic(const RegionLayout& region, bool rev, double start_s, Json& objects) {
  const double length = region.length();
  // Metres along the scene's driving order, from the bus's start.
  const double u0 = rev ? length - start_s : start_s;
  const struct {
    double ahead;   // m from the bus's start, in the scene's driving order
    bool oncoming;  // drives against it, in the other lane
    double kmh;
  } cars[] = {{-150, false, 45}, {420, false, 55}, {170, true, 50}, {950, true, 60}};
  // The Bahia road ends in the river at the ferry's ramp: the cars stop short of it.
  const double end_margin = region.river_banks.empty() ? 8 : 80;
  Json cars_json = Json::array(), refs = Json::array();
  int k = 0;
  for (const auto& c : cars) {
    const double u = u0 + c.ahead;
    if (u < 30 || u > length - end_margin - 30) continue;
    const double s = rev ? length - u : u;
    const bool backwards = rev != c.oncoming;  // against the region's own order
    const Pose p = region.pose_at(s, kLaneCentre, backwards);
    const std::string id = "carro_trafego_" + std::to_string(k);
    Json car{{"id", id}, {"template", "carro_trafego"}, {"name", "CarroDeTrafego" + std::to_string(k++)}};
    car["position"] = v3(p.position + V3{0, kCarAboveRoad, 0});
    car["rotation"] = v3(0, p.yaw_deg < 0 ? p.yaw_deg + 360 : p.yaw_deg, 0);
    car["set"] = {{"MotoristaDeTrafego", {{"estrada", link("rota_principal", "PontosDaEstrada")},
                                          {"contramao", c.oncoming},
                                          {"desvio", kLaneCentre},
                                          {"velocidade_kmh", c.kmh},
                                          {"margem_do_fim", end_margin}}}};
    cars_json.push_back(car);
    refs.push_back(link(id));
  }
  Json group_json = group("trafego", "Trafego", cars_json);
  // The manager stays on while the culling switches its cars off, and brings those left
  // far behind back near the bus.
  group_json["components"] = Json::array({Json{{"type", "Otimizacao"}, {"_OBJETOS", refs}, {"DistanciaMaxima", kTrafficReach}},
                                          Json{{"type", "GestorDeTrafego"}}});
  objects.push_back(group_json);
}

}  // namespace

void write_map_scenes(const Description& d, const RegionLayout& region, OutputFiles& files, SceneOptions options) {
  const bool world = options.world_components;
  // The parts shared by the scenes of the region: models and the towns.
  Json terrain = Json::array(), roads = Json::array(), scenery = Json::array(), water = Json::array();
  for (const auto& m : region.terrain) terrain.push_back(model_object(m));
  for (const auto& m : region.roads) roads.push_back(model_object(m));
  Json scenery_refs = Json::array();
  for (const auto& m : region.scenery) {
    scenery.push_back(model_object(m));
    scenery_refs.push_back(link(m.id));
  }
  for (const auto& m : region.water) water.push_back(model_object(m));

  Json towns = Json::array(), night_lights = Json::array(), building_lights = Json::array();
  Json town_refs = Json::array();  // blocks and streets, switched off far from the bus
  for (const auto& t : region.towns) {
    Json children = Json::array();
    children.push_back(model_object(t.streets));
    town_refs.push_back(link(t.streets.id));
    Json glow = model_object(t.glow);
    children.push_back(glow);
    building_lights.push_back(link(t.glow.id));
    Json blocks = Json::array();
    for (const auto& b : t.blocks) {
      // The merged block's vertices are in world space and it draws them with its own
      // pose on top, so it stands at the origin; the group above it stands at the
      // block's centre, where the culling measures the distance from.
      Json holder = object(b.id + "_grupo", "Quadra");
      holder["position"] = v3(b.centre);
      Json block = object(b.id, "QuadraUnida");
      block["position"] = v3(b.centre * -1.0);
      block["components"] = Json::array({Json{{"type", "MeshHolder"}},
                                         Json{{"type", "MeshRenderer"}, {"materials", Json::array({asset("materials/maps/fachada.json")})}},
                                         Json{{"type", "MeshCollider"}}});
      if (world) block["components"].push_back(Json{{"type", "OTIMIZADORMESH"}});
      Json parts = Json::array();
      for (std::size_t i = 0; i < b.buildings.size(); ++i) {
        const Building& bd = b.buildings[i];
        Json p = object(b.id + "_" + std::to_string(i), "Predio");
        p["position"] = v3(bd.position);
        p["rotation"] = v3(0, bd.yaw_deg < 0 ? bd.yaw_deg + 360 : bd.yaw_deg, 0);
        p["components"] = Json::array({Json{{"type", "MeshHolder"}, {"mesh", asset(bd.model)}},
                                       Json{{"type", "MeshRenderer"}, {"materials", Json::array({asset("materials/maps/fachada.json")})}}});
        parts.push_back(p);
      }
      block["children"] = parts;
      holder["children"] = Json::array({block});
      blocks.push_back(holder);
      town_refs.push_back(link(holder["id"].get<std::string>()));
    }
    children.push_back(group("quadras_" + t.id, "Quadras", blocks));
    Json lamps = Json::array();
    for (std::size_t i = 0; i < t.lamps.size(); ++i) {
      const std::string id = "luz_" + t.id + "_" + std::to_string(i);
      Json l = object(id, "LuzPoste");
      l["position"] = v3(t.lamps[i].light);
      l["components"] = Json::array({Json{{"type", "Light"}, {"kind", "Point"}, {"color", Json::array({1, 0.83, 0.58, 1})},
                                          {"intensity", 1.6}, {"range", 22}}});
      lamps.push_back(l);
      night_lights.push_back(link(id, "Light"));
    }
    children.push_back(group("postes_" + t.id, "Postes", lamps));
    children.push_back(ambient("som_" + t.id, "SomCidade", at(t.centre, t.height + 4), "sounds/maps/cidade.wav", 0.5, 40, 380));
    towns.push_back(group("cidade_" + t.id, t.name, children));
  }

  Json sounds = Json::array();
  {
    int k = 0;
    for (double s = 300; s < region.length(); s += 650) {
      bool near_town = false;
      for (const auto& t : region.towns) near_town = near_town || std::abs(s - t.centre_s) < t.half_along + 250;
      if (near_town) continue;
      const Pose p = region.pose_at(s, (k % 2 ? 1 : -1) * 60.0, false);
      sounds.push_back(ambient("som_campo_" + std::to_string(k++), "SomCampo", p.position + V3{0, 2, 0}, "sounds/maps/campo.wav",
                               0.45, 30, 320));
    }
    for (std::size_t i = 0; i < region.river_banks.size(); ++i)
      sounds.push_back(ambient("som_rio_" + std::to_string(i), "SomRio", region.river_banks[i] + V3{0, 2, 0},
                               "sounds/maps/rio.wav", 0.6, 40, 420));
  }

  // Invisible walls at the rim, behind the hills, so nothing leaves the land.
  Json walls = Json::array();
  {
    const double cx = (region.min_x + region.max_x) / 2, cz = (region.min_z + region.max_z) / 2;
    const double sx = region.max_x - region.min_x, sz = region.max_z - region.min_z;
    const struct {
      const char* id;
      double x, z, w, d;
    } sides[] = {{"borda_oeste", region.min_x + 60, cz, 20, sz}, {"borda_leste", region.max_x - 60, cz, 20, sz},
                 {"borda_sul", cx, region.min_z + 60, sx, 20}, {"borda_norte", cx, region.max_z - 60, sx, 20}};
    for (const auto& s : sides) {
      Json o = object(s.id, "Borda");
      o["position"] = v3(s.x, 100, s.z);
      o["components"] = Json::array({Json{{"type", "BoxCollider"}, {"size", v3(s.w, 600, s.d)}}});
      walls.push_back(o);
    }
  }

  // Sign materials for every town.
  std::map<std::string, std::string> sign_materials;
  for (const auto& t : region.towns) sign_materials[t.id] = sign_material(files, t.id, t.name);

  for (const MapScene& ms : d.maps) {
    const bool rev = ms.reverse;
    Json objects = Json::array();

    // The sun, with the day and night cycle.
    Json sun = object("sol", "Sol");
    sun["position"] = v3(0, 100, 0);
    sun["rotation"] = v3(ms.sun_deg, rev ? 145 : 325, 0);
    sun["components"] = Json::array({Json{{"type", "Light"}, {"kind", "Directional"}, {"intensity", 1.1},
                                          {"color", Json::array({1, 0.96, 0.88, 1})}, {"shadows", true}}});
    if (world)
      sun["components"].push_back(Json{
          {"type", "DiaENoite"},
          {"Nuvens", {{"Velocidade", 5}, {"Altura", 17}, {"Quantidade", 0.35}, {"Claridade", 9}, {"TamanhoDaNuvem", 1.4},
                      {"Intensidade", 30}, {"OpacidadeHorizonte", 50}, {"ShaderDoObjeto", asset("shaders/clouds.frag")},
                      {"TexturaShader", asset("textures/maps/nuvens.png")}, {"escalaDaEsfera", 2000}}},
          {"ConfigsDoDia", {{"DuracaoDiaMin", ms.day_minutes}, {"IntensidadeLuzDia", 1.1}, {"IntensidadeLuzAmbienteDia", 1},
                            {"VelocidadeInteracao", 1}, {"HoraLuzesNoite", 0.4}, {"ReflexosLuzDia", 1}}},
          {"LuzesNoite", night_lights},
          {"luzdospredios", building_lights},
          {"objetosdesligados", Json::array()}});
    objects.push_back(sun);

    // The region.
    Json map_children = Json::array();
    map_children.push_back(group("terreno", "Terreno", terrain));
    map_children.push_back(group("estradas", "Estradas", roads));
    Json towns_group = group("cidades", "Cidades", towns);
    if (world)
      towns_group["components"] = Json::array({Json{{"type", "Otimizacao"}, {"_OBJETOS", town_refs}, {"DistanciaMaxima", 1600}}});
    map_children.push_back(towns_group);
    Json scenery_group = group("cenario", "Cenario", scenery);
    if (world) {
      // The scenery chunks, the checkpoints' markers and the town signs.
      Json culled = scenery_refs;
      for (int k = 1; k <= d.checkpoints; ++k) culled.push_back(link("checkpoint_" + std::to_string(k) + "_marco"));
      for (const auto& t : region.towns) {
        const double s = rev ? t.entrance_front_m : t.entrance_back_m;
        if (s >= 0 && s <= region.length()) culled.push_back(link("placa_" + t.id));
      }
      scenery_group["components"] = Json::array({Json{{"type", "Otimizacao"}, {"_OBJETOS", culled}, {"DistanciaMaxima", 900}}});
    }
    map_children.push_back(scenery_group);
    if (!water.empty()) map_children.push_back(group("agua", "Agua", water));
    map_children.push_back(group("bordas", "Bordas", walls));
    map_children.push_back(group("sons", "Sons", sounds));
    objects.push_back(group("mapa", "Mapa " + d.name, map_children));
    // The roads' centre lines, every 20 m in driving order, for putting a bus back on
    // the road; in the objects' local space, so they move with the world at a shift.
    Json route = object("rota", "Rota");
    if (world) {
      Json lines = Json::array();
      auto line = [&](const std::vector<RoadSample>& road, const std::string& id, bool backwards) {
        Json pts = Json::array();
        for (std::size_t i = 0; i < road.size(); i += 5) pts.push_back(v3(at(road[i].p, road[i].h)));
        if ((road.size() - 1) % 5) pts.push_back(v3(at(road.back().p, road.back().h)));
        if (backwards) std::reverse(pts.begin(), pts.end());
        Json o = object(id, "Estrada");
        o["components"] = Json::array({Json{{"type", "PontosDaEstrada"}, {"pontos", pts}}});
        lines.push_back(o);
      };
      line(region.road, "rota_principal", rev);
      for (std::size_t i = 0; i < region.other_roads.size(); ++i) line(region.other_roads[i], "rota_" + std::to_string(i + 1), rev);
      route["children"] = lines;
    }
    objects.push_back(route);

    // Stops, in the order the bus meets them.
    std::vector<std::pair<double, const Stop*>> stops;
    for (const auto& st : d.stops) stops.push_back({stop_s(st, region, d), &st});
    std::sort(stops.begin(), stops.end(), [&](auto& a, auto& b) { return rev ? a.first > b.first : a.first < b.first; });
    Json stop_refs = Json::array();
    Json canvas_children = Json::array();
    Json stop_objects = Json::array(), messages = Json::array();
    for (std::size_t i = 0; i < stops.size(); ++i) {
      const auto& [s, st] = stops[i];
      const Pose p = region.pose_at(s, kStopOffset, rev);
      const std::string id = "parada_" + slug(st->enum_city);
      const std::string& town_name = d.towns[static_cast<std::size_t>(st->town)].name;
      const std::string label = st->along_m > 150 || st->along_m < -150 ? "Parada " + town_name + " (rodovia)" : "Parada " + town_name;
      Json o = object(id, label);
      o["template"] = "parada";
      o["position"] = v3(p.position);
      o["rotation"] = v3(0, p.yaw_deg < 0 ? p.yaw_deg + 360 : p.yaw_deg, 0);
      o["set"] = {{"BusStopSystem", {{"enum_city", st->enum_city}, {"i_numeroMinimoDePassageiros", 3}, {"i_numeroMaximoDePassageiros", 8}}}};
      stop_objects.push_back(o);
      stop_refs.push_back(link(id));
      const std::string label_id = "mensagem_texto_" + std::to_string(i);
      Json text = object(label_id, "Mensagem " + label);
      text["components"] = Json::array({ui_rect({0.5, 0}, {0.5, 0}, {0, 250}, {900, 56}),
                                        Json{{"type", "Label"}, {"text", label}, {"font_size", 44}, {"color", Json::array({1, 0.95, 0.55, 1})}}});
      canvas_children.push_back(text);
      if (world) {
        Json m = object("mensagem_" + std::to_string(i), "Mensagem " + label);
        m["position"] = v3(p.position + V3{0, 1.5, 0});
        m["components"] = Json::array({Json{{"type", "Mensagem"}, {"Texto", link(label_id, "Label")}, {"distancia", 20}}});
        messages.push_back(m);
      }
    }
    Json controller = object("game_controller", "GameController");
    controller["components"] = Json::array({Json{{"type", "GameController"}, {"arrayGo_busStops", stop_refs}}});
    objects.push_back(controller);
    // The stop rules beside the passenger service: the stop button clicks only with the
    // bus standing and its front door open.
    if (world) objects.push_back(Json{{"id", "regras_de_parada"}, {"name", "RegrasDeParada"}, {"components", Json::array({Json{{"type", "RegrasDeParada"}}})}});
    objects.push_back(Json{{"id", "hud"}, {"template", "hud_servico"}});
    // The driving HUD serves the spawned bus; its checkpoint save names this map's ten
    // checkpoints, within reach when the bus drives past one on the road.
    Json save{{"enabled", true}, {"defineDistance", kCheckpointReach}};
    for (int k = 0; k < d.checkpoints; ++k)
      save["Cube" + std::to_string(k)] = Json{{"ref", "checkpoint_" + std::to_string(k + 1)}};
    objects.push_back(Json{{"id", "hud_conducao"}, {"template", "hud_conducao"}, {"set", {{"SaveLoading", save}}}});
    // The pause panel (Escape or the HUD's menu button) and the ads' rules while driving.
    objects.push_back(Json{{"id", "pausa"}, {"template", "pausa"}});
    objects.push_back(Json{{"id", "anuncios_mapa"}, {"template", "anuncios_mapa"}});
    objects.push_back(group("paradas", "Paradas", stop_objects));

    // The bus, a little before the first stop in the right-hand lane.
    const double first = stops.front().first;
    const double start_s = rev ? first + 60 : first - 60;
    const Pose start = region.pose_at(start_s, kLaneCentre, rev);
    Json spawn = object("largada", "Largada");
    spawn["position"] = v3(start.position + V3{0, kAboveRoad, 0});
    spawn["rotation"] = v3(0, start.yaw_deg < 0 ? start.yaw_deg + 360 : start.yaw_deg, 0);
    Json buses = Json::array();
    for (int b = 0; b < 6; ++b) buses.push_back(Json{{"template", "bus_" + std::to_string(b)}});
    spawn["components"] = Json::array({Json{{"type", "BusSpawnPoint"}, {"indice", ms.bus}, {"onibus", buses}}});
    objects.push_back(spawn);
    if (world) add_traffic(region, rev, start_s, objects);

    // The line: the stops in driving order, each with its distance along the road from
    // the start, for the timetable.
    {
      Json nomes = Json::array(), distancias = Json::array();
      for (const auto& [s, st] : stops) {
        nomes.push_back(d.towns[static_cast<std::size_t>(st->town)].name);
        distancias.push_back(std::round(std::fabs(s - start_s)));
      }
      objects.push_back(Json{{"id", "linha"},
                             {"template", "linha"},
                             {"set", {{"Linha", {{"paradas", stop_refs}, {"nomes", nomes}, {"distancias_m", distancias}}}}}});
    }

    // Ten checkpoints, numbered in the order the bus meets them.
    Json checkpoints = Json::array();
    {
      const double a = rev ? stops.back().first : stops.front().first, b = rev ? stops.front().first : stops.back().first;
      const double from = std::min(a, b), to = std::max(a, b);
      for (int k = 0; k < d.checkpoints; ++k) {
        const double f = (k + 0.5) / d.checkpoints;
        const double s = rev ? to - (to - from) * f : from + (to - from) * f;
        const Pose p = region.pose_at(s, kLaneCentre, rev);
        Json c = object("checkpoint_" + std::to_string(k + 1), "Checkpoint " + std::to_string(k + 1));
        c["position"] = v3(p.position + V3{0, kAboveRoad, 0});
        c["rotation"] = v3(0, p.yaw_deg < 0 ? p.yaw_deg + 360 : p.yaw_deg, 0);
        Json marker = object("checkpoint_" + std::to_string(k + 1) + "_marco", "Marco");
        marker["position"] = v3(kStopOffset + 1.5 - kLaneCentre, -kAboveRoad - 0.05, 0);
        marker["rotation"] = v3(0, 270, 0);
        marker["components"] = Json::array({Json{{"type", "MeshHolder"}, {"mesh", asset("models/maps/comum/marco_checkpoint.glb")}},
                                            Json{{"type", "MeshRenderer"}, {"materials", Json::array({asset("materials/maps/cenario.json")})}}});
        c["children"] = Json::array({marker});
        checkpoints.push_back(c);
      }
    }
    objects.push_back(group("checkpoints", "Checkpoints", checkpoints));

    if (world && region.river_banks.size() == 2 && !region.other_roads.empty()) add_ferry(region, objects, canvas_children);

    // Town entrances: a sign by the road and a trigger that shows it on screen.
    Json entrances = Json::array();
    for (std::size_t i = 0; i < region.towns.size(); ++i) {
      const TownLayout& t = region.towns[i];
      const double s = rev ? t.entrance_front_m : t.entrance_back_m;
      if (s < 0 || s > region.length()) continue;
      // The town the bus starts in is not entered: no welcome there.
      const bool start_town = start_s > t.entrance_back_m && start_s < t.entrance_front_m;
      const Pose p = region.pose_at(s, 0, rev);
      const Pose board = region.pose_at(s, 10, rev);
      Json sign = object("placa_" + t.id, "Placa " + t.name);
      sign["position"] = v3(board.position);
      sign["rotation"] = v3(0, std::fmod(board.yaw_deg + 180 + 360, 360), 0);
      sign["components"] = Json::array({Json{{"type", "MeshHolder"}, {"mesh", asset("models/maps/comum/placa_cidade.glb")}},
                                        Json{{"type", "MeshRenderer"},
                                             {"materials", Json::array({asset(sign_materials[t.id]), asset("materials/maps/poste.json")})}}});
      entrances.push_back(sign);
      if (start_town) continue;
      const std::string image_id = "imagem_placa_" + t.id;
      Json image = object(image_id, "Bem-vindo a " + t.name);
      image["components"] = Json::array({ui_rect({0.5, 0}, {0.5, 0}, {0, 80}, {512, 160}),
                                         Json{{"type", "Image"}, {"texture", asset("textures/maps/placa_" + t.id + ".png")}}});
      canvas_children.push_back(image);
      Json trigger = object("entrada_" + t.id, "Entrada " + t.name);
      trigger["position"] = v3(p.position + V3{0, 2, 0});
      trigger["rotation"] = v3(0, p.yaw_deg < 0 ? p.yaw_deg + 360 : p.yaw_deg, 0);
      trigger["components"] = Json::array({Json{{"type", "BoxCollider"}, {"size", v3(26, 6, 3)}, {"isTrigger", true}},
                                           Json{{"type", "AudioPlayer"}, {"clip", asset("sounds/chime.wav")}, {"spatial", false}}});
      if (world)
        trigger["components"].push_back(Json{{"type", "Imagem"}, {"TempoDaImagem", 3}, {"AudioImagem", asset("sounds/chime.wav")},
                                             {"_Imagem", link(image_id, "Image")}});
      entrances.push_back(trigger);
    }
    objects.push_back(group("entradas", "Entradas", entrances));
    if (world) objects.push_back(group("mensagens", "Mensagens", messages));

    Json canvas = object("avisos", "Avisos");
    canvas["components"] = Json::array({Json{{"type", "Canvas"}, {"reference_resolution", Json::array({1280, 720})}, {"match", 0.5}, {"sort_order", 2}}});
    canvas["children"] = canvas_children;
    objects.push_back(canvas);

    Json doc;
    doc["name"] = ms.scene;
    // Fog closes in before the land's rim (2.2 km or more past every road), in the
    // horizon's colour: the sertão's haze is warmer and nearer.
    const Json horizon = d.dry ? Json::array({0.86, 0.82, 0.72, 1}) : Json::array({0.74, 0.82, 0.9, 1});
    doc["settings"] = {{"sky_color", d.dry ? Json::array({0.4, 0.6, 0.86, 1}) : Json::array({0.36, 0.56, 0.86, 1})},
                       {"horizon_color", horizon},
                       {"fog", {{"enabled", true}, {"color", horizon}, {"start", d.dry ? 450 : 600}, {"end", d.dry ? 1800 : 2100}}}};
    doc["objects"] = objects;
    files["scenes/" + ms.scene + ".json"] = doc.dump(1) + "\n";
  }
}

}  // namespace mapgen
