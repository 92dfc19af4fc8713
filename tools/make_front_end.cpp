// Writes the front end's scenes from the bus fleet table and the bus templates:
//
//   assets/scenes/start_menu.json         the start menu: showroom, carousel, three panels
//   assets/scenes/carregamento.json       the loading screen
//   assets/scenes/escolha_do_player.json  the player chooser (immediate-mode GUI)
//   assets/scenes/TORA TESTE.json         the test track with an Instanciador
//   assets/scenes/mapa_N.json             stand-ins for the six maps (only when missing,
//                                         or when they are still stand-ins)
//   assets/templates/pausa.json           the pause panel that every map includes
//
//   busao_make_front_end ASSETS              all of the above
//   busao_make_front_end ASSETS --portraits DIR
//                                         the six studio scenes that the chooser's
//                                         pictures are shot from (tools/make_chooser_pictures.sh)
//
// The output is deterministic; the checked-in files are this tool's output.
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tools/bus_fleet.hpp"

namespace {

namespace fs = std::filesystem;
using J = nlohmann::ordered_json;

// The carousel's turn, degrees per frame (half a degree: a turn in 12 s at 60 frames a second).
constexpr float kRotacao = 0.5f;
// Seats of each bus, carousel order (the fleet table holds the mechanical figures).
constexpr int kSeats[6] = {38, 34, 46, 64, 24, 44};
// Marker of a map scene that stands in for a generated one.
constexpr const char* kStandInName = "mapa provisório";

// Colours are red, green, blue and alpha in the range 0 to 1. An alpha below 1, as here and in
// kSecondary, lets the showroom behind a panel or button show through.
const J kDark = {0.05, 0.06, 0.09, 0.86};
const J kYellow = {0.98, 0.75, 0.1, 1};
const J kInk = {0.07, 0.07, 0.09, 1};
const J kWhite = {1, 1, 1, 1};
const J kMuted = {0.72, 0.75, 0.82, 1};
const J kSecondary = {0.2, 0.23, 0.3, 0.95};

// A fixed-size box: both anchors get the same point of the parent, so `size` is the real size and
// `offset` runs from that point to the box's pivot. Y grows downwards. With anchor and pivot {1,
// 1}, offset {-40, -24} puts the box's right edge 40 units in from the parent's right edge and its
// bottom edge 24 units above the parent's bottom.
J rect(J anchor, J pivot, J offset, J size) {
  return {{"type", "UiRect"}, {"anchor_min", anchor}, {"anchor_max", anchor}, {"pivot", pivot}, {"offset", offset},
          {"size", size}};
}
// A box that follows its parent: the anchors span the whole parent, so `size` is what gets added
// to the parent's size. The pivot is in the middle, hence the doubling: an inset of {3, 3} becomes
// a size of {-6, -6}, which leaves 3 units free on each side.
J stretch(J inset = {0, 0}) {
  return {{"type", "UiRect"}, {"anchor_min", {0, 0}}, {"anchor_max", {1, 1}}, {"pivot", {0.5, 0.5}},
          {"offset", {0, 0}}, {"size", {-2 * inset[0].get<float>(), -2 * inset[1].get<float>()}}};
}
J label(const std::string& text, float size, J color = kWhite, const char* align = "Center") {
  return {{"type", "Label"}, {"text", text}, {"font_size", size}, {"color", color}, {"align", align}};
}
// The `children` key is written only when there is something in it. drawn_parts and the car loop
// in start_menu test for the presence of that key, so an empty array here would make a bare node
// look as if it had content.
J object(const std::string& id, const std::string& name, J components, J children = J::array()) {
  J o = {{"id", id}, {"name", name}, {"components", components}};
  if (!children.empty()) o["children"] = children;
  return o;
}
// One entry of a button's `on_click` list: the id of the target object, the type of the component
// on it, and the operation to run. Buttons take an array of these, so one click can make several
// calls, as the Carros button does.
J call(const std::string& ref, const std::string& component, const std::string& op) {
  return {{"ref", ref}, {"component", component}, {"call", op}};
}
/// A button with its caption; primary ones are the bus's yellow with dark text.
J button(const std::string& id, const std::string& text, J ui_rect, J on_click, bool primary = false,
         J keys = J::array(), float font = 28) {
  // The caption is a child stretched over the whole button, and its id is the button's id plus
  // "_texto". Other components may point at it by that id: OpcaoRegrasRealistas in start_menu
  // refers to the caption of its own button this way, so changing the suffix breaks that
  // reference.
  J b = {{"type", "Button"}, {"on_click", on_click}, {"color", primary ? kYellow : kSecondary}};
  if (!keys.empty()) b["keys"] = keys;
  return object(id, id, {ui_rect, b}, {object(id + "_texto", id + "Texto", {stretch(), label(text, font, primary ? kInk : kWhite)})});
}
J text_object(const std::string& id, J ui_rect, J lbl) { return object(id, id, {ui_rect, lbl}); }
// Layout units are those of a 1280 x 720 screen, with the scale halfway between fitting the width
// and fitting the height. The area stays near 921600 square units while the shape changes, so a
// 19.5:9 phone is about the square root of 921600 / 2.167, or 652 units high. The height limits
// quoted in the layouts below follow from this.
J canvas_component(int sort_order = 0) {
  return {{"type", "Canvas"}, {"reference_resolution", {1280, 720}}, {"match", 0.5}, {"scale_with_screen", true},
          {"sort_order", sort_order}};
}
// Returns a ready component list, not a single component, so the result goes straight into
// object() without another pair of braces.
J mesh(const std::string& primitive, const std::string& material) {
  return J::array({J{{"type", "MeshHolder"}, {"primitive", primitive}},
                   J{{"type", "MeshRenderer"}, {"materials", {J{{"asset", material}}}}}});
}
// Adds the transform to a copy of the object and returns it. A null rotation or scale leaves the
// key out; callers pass nullptr for the rotation when they need to set just the scale.
J placed(J o, J position, J rotation = nullptr, J scale = nullptr) {
  o["position"] = position;
  if (!rotation.is_null()) o["rotation"] = rotation;
  if (!scale.is_null()) o["scale"] = scale;
  return o;
}
// The range and the spot angle are written for each kind of light, including those with no use for
// them. A directional light therefore has to pass both before it can reach the `shadows` argument.
J light(const char* kind, J color, float intensity, float range = 10, float spot = 30, bool shadows = false) {
  return {{"type", "Light"}, {"kind", kind},     {"color", color},          {"intensity", intensity},
          {"range", range},  {"spot_angle", spot}, {"render_mode", "ForcePixel"}, {"shadows", shadows}};
}

// Both a missing file and malformed JSON end in an exception, which main turns into a message and
// exit code 1.
J read_json(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  if (!in) throw std::runtime_error("cannot read " + file.string());
  return J::parse(in);
}
// Missing folders are created first, and an existing file is replaced. A failed open leaves the
// stream in a failed state, so the check after the output reports that as well as a failed write.
// Binary mode keeps the line ends the same on each platform, and the ordered JSON type keeps the
// keys in the order they were built, which together make the output repeatable.
void write(const fs::path& file, const J& doc) {
  fs::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out << doc.dump(1) << "\n";
  if (!out) throw std::runtime_error("cannot write " + file.string());
}

/// The drawn parts of a template's tree: only models and meshes stay, so a showroom
/// bus has no physics, lights, keys or cameras. Ids get `prefix` to stay unique.
J drawn_parts(const J& node, const std::string& prefix) {
  J out = {{"id", prefix + node.value("id", std::string("no"))}, {"name", node.value("name", std::string("Parte"))}};
  // The transform is copied only where the template has one. Other keys, such as `active` or
  // `tag`, are not carried over, so a part that is switched off in the template comes out without
  // that flag.
  for (const char* key : {"position", "rotation", "scale"})
    if (node.contains(key)) out[key] = node[key];
  J comps = J::array();
  // The kept components stay in their template order. start_menu relies on this when it picks a
  // car body's renderer by index.
  for (const J& c : node.value("components", J::array())) {
    const std::string type = c["type"];
    if (type == "ModelInstance" || type == "MeshHolder" || type == "MeshRenderer") comps.push_back(c);
  }
  out["components"] = comps;
  J children = J::array();
  for (const J& child : node.value("children", J::array())) {
    const J part = drawn_parts(child, prefix);
    // Pruning works from the leaves up, because the child has already been reduced by the
    // recursive call. A node without a mesh of its own stays if something drawn hangs below it,
    // since its transform places that part. The root is returned even when empty, so a caller that
    // wants it pruned repeats this test.
    const bool empty = part["components"].empty() && !part.contains("children");
    if (!empty) children.push_back(part);
  }
  if (!children.empty()) out["children"] = children;
  return out;
}

/// A bus of the carousel standing on the turntable, its footprint centred on the entry's origin.
J showroom_bus(const fs::path& assets, int i, const std::string& prefix) {
  const auto& bus = busao::fleet::buses()[static_cast<std::size_t>(i)];
  const J tmpl = read_json(assets / "templates" / ("bus_" + std::to_string(i) + ".json"));
  // The prefix joins the caller's letter and the bus number: "m" with bus 2 gives ids that start
  // with "mb2_". Six buses share the menu scene, so the number is needed to keep their parts
  // apart.
  J body = drawn_parts(tmpl, prefix + "b" + std::to_string(i) + "_");
  body["name"] = "Carroceria";
  // The z of the bus's nose in the template's own space. It takes axles[0] to be the foremost
  // axle.
  const float front = bus.axles[0].z + bus.front_overhang;
  // Lifts the body by the height of its centre of gravity and slides it along z until the middle
  // of its length is at zero. With the nose at 6 and a length of 11, the tail is at -5 and the
  // middle at 0.5, so the shift is -0.5. Without it a long-nosed bus would swing off centre as the
  // entry turns.
  body["position"] = {0, bus.cg_height, -(front - bus.length / 2)};
  return body;
}

// Formats for Brazilian readers with a decimal comma: 12.04 becomes "12,0". The text is built with
// a point and then changed, so the result is the same if the C locale already writes a comma.
std::string one_decimal(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.1f", static_cast<double>(v));
  std::string s = buf;
  for (char& c : s)
    if (c == '.') c = ',';
  return s;
}

std::string figures(int i) {
  const auto& bus = busao::fleet::buses()[static_cast<std::size_t>(i)];
  // Power from torque and speed: torque times 2π times revolutions per minute over 60 gives watts,
  // and the last division gives kilowatts. For example, 900 Nm at 2200 rpm is about 207.3 kW.
  const float kw = bus.engine.rated_torque_nm * bus.engine.rated_rpm * 2.0f * 3.14159265f / 60.0f / 1000.0f;
  // One kilowatt is 1.35962 metric horsepower, so 207.3 kW becomes 281.9 and is shown as 282 cv.
  // Rounding instead of a plain cast keeps it from showing 281.
  const int cv = static_cast<int>(std::lround(kw * 1.35962f));
  return one_decimal(bus.length) + " m   ·   " + std::to_string(kSeats[i]) + " lugares   ·   " + std::to_string(cv) +
         " cv";
}

// The labels in fleet table order. start_menu indexes the result with 0 to 5, so the table must
// hold at least six buses, in the same order as kSeats and the bus_N templates.
std::vector<std::string> bus_names() {
  std::vector<std::string> out;
  for (const auto& b : busao::fleet::buses()) out.push_back(b.label);
  return out;
}

/// The showroom: a dark hall, a lit turntable, a key light with shadows and two coloured rims.
J showroom(J carousel_groups) {
  J hall = J::array();
  hall.push_back(placed(object("chao", "Chao", mesh("plane", "materials/showroom_piso.json")), {0, 0, 0}, nullptr,
                        {8, 1, 8}));
  // The wall is 16 high with its centre at 8, so it stands on the floor. At z = 16 it is behind
  // the turntable as seen from the cameras, which stand at negative z.
  hall.push_back(placed(object("parede", "Parede", mesh("box", "materials/showroom_parede.json")), {0, 8, 16}, nullptr,
                        {80, 16, 0.5}));
  // The ring is wider than the turntable (17.2 against 16.4) and lower (0.12 against 0.2), so it
  // shows as a band 0.4 wide around the foot of the turntable.
  hall.push_back(placed(object("aro", "Aro", mesh("cylinder", "materials/onibus.json")), {0, 0.06, 0}, nullptr,
                        {17.2, 0.12, 17.2}));
  // Its centre is at 0.1 and it is 0.2 thick, so the top is at y = 0.2. The bus and car entries
  // are placed at that height; change the thickness and those positions must follow.
  J turntable = placed(object("plataforma", "Plataforma", mesh("cylinder", "materials/plataforma.json")), {0, 0.1, 0},
                       nullptr, {16.4, 0.2, 16.4});
  hall.push_back(turntable);
  hall.push_back(placed(object("luz_chave", "LuzPrincipal", {light("Directional", {1, 0.96, 0.9, 1}, 0.85f, 10, 30, true)}),
                        {0, 20, 0}, {48, -28, 0}));
  hall.push_back(placed(object("luz_spot", "Holofote", {light("Spot", {1, 0.97, 0.9, 1}, 0.7f, 40, 60)}), {0, 16, -4},
                        {76, 0, 0}));
  hall.push_back(placed(object("luz_azul", "RecorteAzul", {light("Point", {0.35, 0.55, 1, 1}, 2.2f, 18)}), {-9, 3, 7}));
  hall.push_back(placed(object("luz_quente", "RecorteQuente", {light("Point", {1, 0.7, 0.35, 1}, 1.6f, 16)}), {9, 3, -8}));
  // The caller's groups go in beside the hall's own objects, so start_menu can add two groups and
  // portrait a single bus to the same lighting.
  for (auto& g : carousel_groups) hall.push_back(g);
  return hall;
}

// Shared by the menu and the studio scenes, so both see the buses with the same lens and
// background. Callers choose just the position and the angle.
J showroom_camera(const std::string& id, J position, J rotation) {
  return placed(object(id, "Main Camera",
                       {J{{"type", "Camera"}, {"is_main", true}, {"field_of_view", 40}, {"far_clip", 200},
                          {"clear", "Color"}, {"background", {0.07, 0.08, 0.11, 1}}}}),
                position, rotation);
}

/// The top band is left free for a 320 x 50 advertising banner.
J title(const std::string& id, const std::string& text, float y = 70) {
  return text_object(id, rect({0.5, 0}, {0.5, 0}, {0, y}, {900, 60}), label(text, 46));
}

// The results panel of the main panel: the last trip's results on the way back from a
// map, or the best result of each line. On the right, over the turntable: below the
// banner's band (100 units high on a 16:9 screen, 116 on a 4:3 one) and above the
// corner of the coins, so that on a 19.5:9 phone (about 650 units high) it ends at 488.
constexpr int kTripRows = 6;
constexpr int kRecordRows = 12;  // two a line: its name, then its best result

// The texts are created empty, and results_component hands their ids to the component that fills
// them. The trip list and the records list cover the same area of the panel, so they are meant to
// be shown one at a time.
J results_panel() {
  J children = J::array();
  children.push_back(text_object("resultados_titulo", rect({0, 0}, {0, 0}, {22, 12}, {430, 42}), label("", 32, kYellow, "Left")));
  children.push_back(text_object("resultados_subtitulo", rect({0, 0}, {0, 0}, {22, 54}, {556, 28}), label("", 22, kMuted, "Left")));
  children.push_back(button("FecharResultados", "Fechar", rect({1, 0}, {1, 0}, {-12, 12}, {124, 44}),
                            J::array({call("menu", "ResultadosNoMenu", "Fechar")}), false, J::array(), 22));
  J trip = J::array();
  // Rows are 42 units apart from 96 down. The sixth starts at 306 and ends at 340, inside the
  // panel's 364, so a seventh row would need a taller panel.
  for (int i = 0; i < kTripRows; ++i)
    trip.push_back(text_object("resultados_viagem_" + std::to_string(i), rect({0, 0}, {0, 0}, {22, 96 + 42.0f * static_cast<float>(i)}, {556, 34}),
                               label("", 25, kWhite, "Left")));
  children.push_back(object("resultados_viagem", "ResultadosViagem", {stretch()}, trip));
  J records = J::array();
  // Even rows are names and odd rows results. The integer division puts two rows in one 46-unit
  // step: rows 2 and 3 both start from 90 + 46 = 136, and the result drops another 21 to 157. The
  // last row ends at 363 of the panel's 364 units, so there is no room for another pair.
  for (int i = 0; i < kRecordRows; ++i) {
    const bool name = i % 2 == 0;
    records.push_back(text_object("resultados_recorde_" + std::to_string(i),
                                  rect({0, 0}, {0, 0}, {22, 90 + 46.0f * static_cast<float>(i / 2) + (name ? 0.0f : 21.0f)}, {556, 22}),
                                  label("", name ? 18.0f : 20.0f, name ? kYellow : kWhite, "Left")));
  }
  J list = object("resultados_recordes", "ResultadosRecordes", {stretch()}, records);
  // The records list starts hidden and the trip list does not. The panel itself also starts
  // hidden, so neither is seen until it is opened.
  list["active"] = false;
  children.push_back(list);
  J panel = object("resultados", "PainelResultados",
                   {rect({1, 0}, {1, 0}, {-40, 124}, {600, 364}), J{{"type", "Panel"}, {"color", kDark}}}, children);
  panel["active"] = false;
  return panel;
}

J results_component() {
  const auto label_ref = [](const std::string& id) { return J{{"ref", id}, {"component", "Label"}}; };
  J trip = J::array(), records = J::array();
  // The row ids are built the same way as in results_panel and from the same two constants, so the
  // lists agree in length and order. Rename the ids in one place and these references point at
  // nothing.
  for (int i = 0; i < kTripRows; ++i) trip.push_back({{"ref", "resultados_viagem_" + std::to_string(i)}});
  for (int i = 0; i < kRecordRows; ++i) records.push_back({{"ref", "resultados_recorde_" + std::to_string(i)}});
  return {{"type", "ResultadosNoMenu"},
          {"painel", {{"ref", "resultados"}}},
          {"titulo", label_ref("resultados_titulo")},
          {"subtitulo", label_ref("resultados_subtitulo")},
          {"viagem", {{"ref", "resultados_viagem"}}},
          {"textos_da_viagem", trip},
          {"recordes", {{"ref", "resultados_recordes"}}},
          {"textos_dos_recordes", records}};
}

// Builds the scene from the inside out: the turntable entries first, then the hall around them,
// the four panels, and last the "menu" object whose components the buttons call. References are
// plain ids, so a mistyped one compiles without complaint.
J start_menu(const fs::path& assets) {
  const auto names = bus_names();
  J buses = J::array();
  J bus_refs = J::array();
  // The position in `bus_refs` is the bus's index. The names, figures and loading pictures use the
  // same index, so these lists must keep the same order.
  for (int i = 0; i < 6; ++i) {
    const std::string id = "onibus_" + std::to_string(i);
    J entry = placed(object(id, "Onibus " + names[static_cast<std::size_t>(i)], J::array(), {showroom_bus(assets, i, "m")}),
                     {0, 0.2, 0}, {0, 215, 0});
    // The entries stand on the same spot, so just the first starts active; otherwise six buses
    // would overlap on the turntable.
    entry["active"] = i == 0;
    buses.push_back(entry);
    bus_refs.push_back({{"ref", id}});
  }
  // The traffic car in three paints, for the car menu; wheels where the template's wheels are.
  const J car = read_json(assets / "templates" / "carro_trafego.json");
  J cars = J::array();
  J car_refs = J::array();
  const char* paints[3] = {"materials/carro.json", "materials/carro_azul.json", "materials/carro_prata.json"};
  const char* car_names[3] = {"Sedã vermelho", "Sedã azul", "Sedã prata"};
  for (int i = 0; i < 3; ++i) {
    const std::string id = "carro_" + std::to_string(i);
    J parts = J::array();
    J wheel_positions = J::array();
    // First pass: collect the positions of the children whose name begins with "Roda". The test is
    // on the start of the name, so "ModeloRoda" does not count here. These have to be gathered
    // before the second pass, whichever order the template lists its children in.
    for (const J& child : car["children"]) {
      const std::string name = child["name"];
      if (child.contains("position") && name.rfind("Roda", 0) == 0) wheel_positions.push_back(child["position"]);
    }
    // Second pass: give the wheel models those positions in turn, first to first. drawn_parts
    // strips whatever else is on the models, so nothing in this scene would move them to their
    // places. A model beyond the number of positions keeps the transform it has in the template.
    int wheel = 0;
    for (const J& child : car["children"]) {
      J part = drawn_parts(child, "c" + std::to_string(i) + "_");
      const std::string name = child["name"];
      // Index 1 counts the components that drawn_parts kept, so the template's body must list its
      // mesh before its renderer, with no other drawn component between them. The whole material
      // list is replaced by the single paint.
      if (name == "Carroceria") part["components"][1]["materials"] = {J{{"asset", paints[i]}}};
      if (name.rfind("ModeloRoda", 0) == 0 && wheel < static_cast<int>(wheel_positions.size())) {
        part["position"] = wheel_positions[static_cast<std::size_t>(wheel++)];
        part["rotation"] = {0, 0, 90};
      }
      if (!part["components"].empty() || part.contains("children")) parts.push_back(part);
    }
    // The enlargement and lift are on an inner object, so the entry itself keeps a scale of 1 and
    // stands on the turntable like a bus entry. The 0.21 is applied outside the 1.6 scale and is
    // not multiplied by it.
    J entry = placed(object(id, car_names[i], J::array(), {placed(object(id + "_corpo", "Corpo", J::array(), parts),
                                                                 {0, 0.21, 0}, nullptr, {1.6, 1.6, 1.6})}),
                     {0, 0.2, 0});
    entry["active"] = i == 0;
    cars.push_back(entry);
    car_refs.push_back({{"ref", id}});
  }
  J group_buses = object("grupo_onibus", "Onibus", J::array(), buses);
  J group_cars = object("grupo_carros", "Carros", J::array(), cars);
  // Buses and cars share the turntable, so one group has to be off. The Carros button and the car
  // panel's back button swap them through the two ActiveSwitch objects.
  group_cars["active"] = false;

  J objects = showroom({group_buses, group_cars});
  objects.push_back(showroom_camera("camera", {-3.4, 3.0, -17.5}, {5.5, 5, 0}));

  // The action lists used by more than one button are built once. `back` serves both the bus panel
  // and the configuration panel, since StartMenu's CloseMain is the way out of each.
  const J open_bus = J::array({call("menu", "StartMenu", "OpenSelectBus")});
  const J back = J::array({call("menu", "StartMenu", "CloseMain")});

  // Main panel: the title top left, the column of buttons on the left, the bus on the right.
  // The ad banner's strip covers the top 100 units at 16:9 and about 115 at 4:3, so the title
  // starts below it. The bottom-right corner (340 x 120) is left free for the coins button and label.
  J main_children = J::array();
  main_children.push_back(text_object("titulo", rect({0, 0}, {0, 0}, {60, 116}, {520, 100}), label("BUSÃO", 96, kYellow, "Left")));
  main_children.push_back(text_object("subtitulo", rect({0, 0}, {0, 0}, {64, 210}, {520, 36}),
                                      label("Simulador de ônibus", 30, kMuted, "Left")));
  // The column ends 610 units down: a 19.5:9 phone shows only about 650.
  const float x = 60, w = 380, h = 50, gap = 10;
  float y = 260;
  // `y` is captured by reference and moves down by 60 after each button, so the order of the calls
  // is the order on screen. Six buttons from 260 start the last one at 560 and end it at 610; a
  // seventh would end at 670, below the edge of a 19.5:9 phone.
  const auto column = [&](const std::string& id, const std::string& text, J on_click, bool primary, J keys = J::array()) {
    main_children.push_back(button(id, text, rect({0, 0}, {0, 0}, {x, y}, {w, h}), on_click, primary, keys));
    y += h + gap;
  };
  column("Jogar", "Jogar", open_bus, true, {"Return"});
  // The button does not name the scene. It comes from the `cena` field of the AbrirCena component
  // on the "menu" object.
  column("ModoLivre", "Modo livre", J::array({call("menu", "AbrirCena", "Abrir")}), false);
  // Three calls on one click: open the car panel, take the buses off the turntable and put the
  // cars on it. `car_back` makes the matching three calls, so a change to one list needs the same
  // change in the other.
  column("Carros", "Carros", J::array({call("menu", "nomedoscarros", "OpenSelectcarros"), call("troca_onibus", "ActiveSwitch", "hide"),
                                       call("troca_carros", "ActiveSwitch", "show")}),
         false);
  column("Recordes", "Recordes", J::array({call("menu", "ResultadosNoMenu", "MostrarRecordes")}), false);
  column("Configuracoes", "Configurações", J::array({call("menu", "StartMenu", "OpenConfig")}), false);
  column("Sair", "Sair", J::array({call("menu", "MainMenu", "QuitGame")}), false, {"Escape"});
  // The rewarded video of "moedas" and the coin label, in the corner left free for them.
  main_children.push_back({{"id", "ganhar_moedas"},
                           {"template", "ganhar_moedas"},
                           {"set", {{"UiRect", {{"anchor_min", {1, 1}}, {"anchor_max", {1, 1}}, {"pivot", {1, 1}},
                                                {"offset", {-30, -30}}}}}}});
  main_children.push_back(results_panel());
  J canvas_main = object("canvas_main", "CanvasMain", J::array(), main_children);

  // Bus panel: arrows at the sides, the card and the start at the bottom.
  J bus_children = J::array();
  bus_children.push_back(title("titulo_onibus", "Escolha seu ônibus"));
  bus_children.push_back(button("SetaEsquerda", "<", rect({0, 0.5}, {0, 0.5}, {40, -20}, {96, 150}),
                                J::array({call("menu", "StartMenu", "LeftButton")}), false, {"Left"}, 64));
  bus_children.push_back(button("SetaDireita", ">", rect({1, 0.5}, {1, 0.5}, {-40, -20}, {96, 150}),
                                J::array({call("menu", "StartMenu", "RigthButton")}), false, {"Right"}, 64));
  // The card's bottom edge is 112 units above the screen's, while the Voltar and Jogar buttons
  // reach up to 24 + 70 = 94. That leaves 18 units between them, so the card clears the buttons
  // even on a narrow screen. Its texts are empty because FichaDoOnibus gets references to them.
  J card = object("ficha", "Ficha", {rect({0.5, 1}, {0.5, 1}, {0, -112}, {620, 132}), J{{"type", "Panel"}, {"color", kDark}}},
                  {text_object("ficha_nome", rect({0.5, 0}, {0.5, 0}, {0, 14}, {580, 52}), label("", 44, kYellow)),
                   text_object("ficha_dados", rect({0.5, 0}, {0.5, 0}, {0, 72}, {580, 34}), label("", 26, kWhite)),
                   text_object("ficha_posicao", rect({1, 0}, {1, 0}, {-14, 10}, {90, 26}), label("", 20, kMuted, "Right"))});
  bus_children.push_back(card);
  bus_children.push_back(button("Voltar", "Voltar", rect({0, 1}, {0, 1}, {40, -24}, {220, 70}), back, false, {"Escape"}));
  bus_children.push_back(button("JogarOnibus", "Jogar", rect({1, 1}, {1, 1}, {-40, -24}, {260, 70}),
                                J::array({call("menu", "StartMenu", "GameStart")}), true, {"Return"}, 34));
  J names_json = J::array();
  J details_json = J::array();
  // Filled in the same order as `bus_refs`, so one index picks the model, its name and its
  // figures.
  for (int i = 0; i < 6; ++i) {
    names_json.push_back(names[static_cast<std::size_t>(i)]);
    details_json.push_back(figures(i));
  }
  J canvas_bus = object("canvas_bus", "CanvasBus",
                        {J{{"type", "FichaDoOnibus"}, {"nomes", names_json}, {"detalhes", details_json},
                           {"nome", {{"ref", "ficha_nome"}, {"component", "Label"}}},
                           {"detalhe", {{"ref", "ficha_dados"}, {"component", "Label"}}},
                           {"posicao", {{"ref", "ficha_posicao"}, {"component", "Label"}}}}},
                        bus_children);
  canvas_bus["active"] = false;

  // Configuration panel: windowed sizes, full-screen sizes, the quality levels and the rules.
  J config_children = J::array();
  config_children.push_back(title("titulo_config", "Configurações"));
  J box = J::array();
  // Adds one heading with a centred line of buttons below it. The heading's id comes from `top`,
  // so two rows must not share the same whole number. A row is 36 + 54 = 90 units high, which is
  // why the rows below are 100 apart. `items` must not be empty, because the size minus one is
  // unsigned.
  const auto row = [&](const std::string& heading, float top, const std::vector<std::pair<std::string, J>>& items) {
    box.push_back(text_object("rotulo_" + std::to_string(static_cast<int>(top)), rect({0.5, 0}, {0.5, 0}, {0, top}, {900, 30}),
                              label(heading, 24, kMuted)));
    const float bw = 164, bgap = 12;
    const float total = static_cast<float>(items.size()) * bw + static_cast<float>(items.size() - 1) * bgap;
    for (std::size_t k = 0; k < items.size(); ++k) {
      // The buttons are anchored at the top middle but have their pivot at the left, so `left` is
      // measured from the centre line. Five buttons take 5 × 164 + 4 × 12 = 868 units and the
      // first starts at -434; two take 340 and start at -170 and 6.
      const float left = -total / 2 + static_cast<float>(k) * (bw + bgap);
      // The first call of each item also names its button, as in "grafico_Resolution0". The
      // component is part of the id because two components have operations with the same names.
      // Within the panel, no two items may start with the same call.
      const J& c = items[k].second[0];
      box.push_back(button(c["component"].get<std::string>() + "_" + c["call"].get<std::string>(), items[k].first, rect({0.5, 0}, {0, 0}, {left, top + 36}, {bw, 54}), items[k].second, false,
                           J::array(), 24));
    }
  };
  const auto g = [](const char* op) { return J::array({call("menu", "grafico", op)}); };
  const auto f = [](const char* op) { return J::array({call("menu", "resolucaoqualidadecontroller", op)}); };
  // The operation numbers are not shared between the two resolution rows: Resolution01 is 800 ×
  // 600 on `grafico` but 1920 × 1080 on `resolucaoqualidadecontroller`. Check the component before
  // moving an entry from one row to the other.
  row("Janela", 10, {{"640 × 480", g("Resolution0")}, {"800 × 600", g("Resolution01")}, {"1280 × 720", g("Resolution02")},
                     {"1366 × 766", g("Resolution03")}, {"1920 × 1080", g("Resolution04")}});
  row("Tela cheia", 110, {{"1920 × 1080", f("Resolution01")}, {"1280 × 720", f("Resolution02")},
                          {"1024 × 768", f("Resolution03")}, {"720 × 480", f("Resolution04")}});
  row("Qualidade", 210, {{"Baixo", g("Graficos01")}, {"Médio", g("Graficos02")}, {"Alto", g("Graficos03")}});
  // The on-screen driving controls, for players of the keyboard or a pad (key T on a map).
  const auto t = [](const char* op) { return J::array({call("menu", "TouchControlsVisibility", op)}); };
  row("Controles na tela", 310, {{"Mostrar", t("show_controls")}, {"Ocultar", t("hide_controls")}});
  // Sits on the line of the two buttons above: 310 + 36 = 346 down, and from 200 because the
  // second button ends at 170. If a third button joins that row, this label has to move.
  box.push_back(text_object("EstadoControles", rect({0.5, 0}, {0, 0}, {200, 346}, {160, 54}), label("Sim", 24, kMuted, "Left")));
  // The game's own rules at the stops; the switch's label shows the choice.
  row("Regras realistas", 410, {{"Ligadas", J::array({call("menu", "OpcaoRegrasRealistas", "Alternar")})}});
  config_children.push_back(object("caixa_config", "CaixaConfig",
                                   {rect({0.5, 0.5}, {0.5, 0.5}, {0, 30}, {960, 510}), J{{"type", "Panel"}, {"color", kDark}}},
                                   box));
  config_children.push_back(button("VoltarConfig", "Voltar", rect({0, 1}, {0, 1}, {40, -24}, {220, 70}), back, false, {"Escape"}));
  J canvas_config = object("canvas_config", "CanvasConfig", J::array(), config_children);
  canvas_config["active"] = false;

  // Car panel, for nomedoscarros: the same shape; the cars take the turntable while it shows.
  const J car_back = J::array({call("menu", "nomedoscarros", "CloseMain"), call("troca_onibus", "ActiveSwitch", "show"),
                               call("troca_carros", "ActiveSwitch", "hide")});
  J car_children = J::array();
  car_children.push_back(title("titulo_carros", "Carros"));
  // The ids carry "Carro" or "Carros" because this panel lives in the same scene as the bus panel,
  // whose arrows and buttons already use the shorter ones.
  car_children.push_back(button("SetaEsquerdaCarro", "<", rect({0, 0.5}, {0, 0.5}, {40, -20}, {96, 150}),
                                J::array({call("menu", "nomedoscarros", "LeftButton")}), false, {"Left"}, 64));
  car_children.push_back(button("SetaDireitaCarro", ">", rect({1, 0.5}, {1, 0.5}, {-40, -20}, {96, 150}),
                                J::array({call("menu", "nomedoscarros", "RigthButton")}), false, {"Right"}, 64));
  car_children.push_back(button("VoltarCarros", "Voltar", rect({0, 1}, {0, 1}, {40, -24}, {220, 70}), car_back, false, {"Escape"}));
  car_children.push_back(button("JogarCarros", "Jogar", rect({1, 1}, {1, 1}, {-40, -24}, {260, 70}),
                                J::array({call("menu", "nomedoscarros", "GameStart")}), true, {"Return"}, 34));
  J canvas_cars = object("canvas_carros", "CanvasCarros", J::array(), car_children);
  canvas_cars["active"] = false;

  // One canvas holds the four panels as children, and just canvas_main starts active. Return,
  // Escape and the arrow keys are reused between panels, so two panels with the same keys should
  // not be open together.
  objects.push_back(object("ui", "UI", {canvas_component()}, {canvas_main, canvas_bus, canvas_config, canvas_cars}));
  // The kept ad objects: the banner on every visit of the menu, an interstitial on the
  // way back from a map.
  objects.push_back({{"id", "anuncios"}, {"template", "anuncios"}});
  // The switches are objects of their own, outside the groups they control, so hiding a group does
  // not switch off the component that has to show it again.
  objects.push_back(object("troca_onibus", "TrocaOnibus", {J{{"type", "ActiveSwitch"}, {"target", {{"ref", "grupo_onibus"}}}}}));
  objects.push_back(object("troca_carros", "TrocaCarros", {J{{"type", "ActiveSwitch"}, {"target", {{"ref", "grupo_carros"}}}}}));
  // Target of the button calls above, by the id "menu". StartMenu and nomedoscarros share the main
  // and configuration panels but get different objects in `canvasBus` and different lists of
  // models, so each runs its own carousel.
  objects.push_back(object(
      "menu", "Menu",
      {J{{"type", "StartMenu"}, {"canvasMain", {{"ref", "canvas_main"}}}, {"canvasBus", {{"ref", "canvas_bus"}}},
         {"canvasConfig", {{"ref", "canvas_config"}}}, {"bus", bus_refs}, {"rotação", kRotacao}},
       J{{"type", "nomedoscarros"}, {"canvasMain", {{"ref", "canvas_main"}}}, {"canvasBus", {{"ref", "canvas_carros"}}},
         {"canvasConfig", {{"ref", "canvas_config"}}}, {"carros", car_refs}},
       J{{"type", "grafico"}}, J{{"type", "resolucaoqualidadecontroller"}}, J{{"type", "MainMenu"}},
       J{{"type", "TouchControlsVisibility"}, {"state_text", {{"ref", "EstadoControles"}, {"component", "Label"}}}},
       J{{"type", "AbrirCena"}, {"cena", "escolha_do_player"}},
       J{{"type", "OpcaoRegrasRealistas"}, {"rotulo", {{"ref", "OpcaoRegrasRealistas_Alternar_texto"}, {"component", "Label"}}}},
       results_component()}));
  return {{"name", "start_menu"}, {"objects", objects}};
}

J loading_screen() {
  const auto names = bus_names();
  J pictures = J::array();
  // The same six pictures as in the chooser, indexed like the names. They are shot from the scenes
  // that the --portraits mode writes, so a changed bus needs new pictures as well as new scenes.
  for (int i = 0; i < 6; ++i) pictures.push_back({{"asset", "textures/escolha/onibus_" + std::to_string(i) + ".png"}});
  const J hints = {"Dica: pare dentro da parada para o botão de embarque aparecer.",
                   "Dica: C troca de câmera; Q e E ligam as setas.",
                   "Dica: L acende os faróis quando a noite chega.",
                   "Dica: o ônibus leva no máximo 40 passageiros.",
                   "Dica: Esc abre o menu de pausa a qualquer momento.",
                   "Dica: 7, 9, 0 e 8 abrem as portas e os bagageiros."};
  J children = J::array();
  children.push_back(object("fundo", "Fundo", {stretch(), J{{"type", "Panel"}, {"color", {0.06, 0.07, 0.1, 1}}}}));
  // The parts are placed from the middle of the screen, so the group stays together on any shape
  // of screen. The frame runs from -274 to 94, the title from 105 to 155, the bar from 167 to 193
  // and the progress text from 199 to 233, which leaves a small gap between neighbours.
  children.push_back(object("moldura", "Moldura",
                            {rect({0.5, 0.5}, {0.5, 0.5}, {0, -90}, {392, 368}), J{{"type", "Panel"}, {"color", {0.13, 0.15, 0.2, 1}}}},
                            {object("foto", "Foto", {stretch({8, 8}), J{{"type", "Image"}}})}));
  children.push_back(text_object("titulo", rect({0.5, 0.5}, {0.5, 0.5}, {0, 130}, {900, 50}), label("Carregando", 38, kYellow)));
  // The bar is a child inset by 3 units, which leaves the darker background as a border around it.
  // It starts with a fill of 0, and LOAD gets the reference to it.
  children.push_back(object("barra_fundo", "BarraFundo",
                            {rect({0.5, 0.5}, {0.5, 0.5}, {0, 180}, {760, 26}), J{{"type", "Panel"}, {"color", {0.2, 0.22, 0.28, 1}}}},
                            {object("barra", "Barra", {stretch({3, 3}), J{{"type", "Image"}, {"color", kYellow}, {"fill_amount", 0}}})}));
  children.push_back(text_object("progresso", rect({0.5, 0.5}, {0.5, 0.5}, {0, 216}, {400, 34}), label("Carregando", 26, kWhite)));
  children.push_back(text_object("dica", rect({0.5, 1}, {0.5, 1}, {0, -16}, {1100, 30}), label("", 22, kMuted)));
  J objects = J::array();
  objects.push_back(object("camera", "Main Camera",
                           {J{{"type", "Camera"}, {"is_main", true}, {"clear", "Color"}, {"background", {0.06, 0.07, 0.1, 1}}}}));
  objects.push_back(object("tela", "TelaDeCarregamento", {canvas_component()}, children));
  // The two components divide the screen between them: LOAD is given the bar and the progress
  // text, CartazDoCarregamento the picture, the title and the hint. No element is handed to both.
  objects.push_back(object(
      "carregamento", "Carregamento",
      {J{{"type", "LOAD"}, {"TipoDeCarregamento", "Carregamento"}, {"TempoFixoSeg", 5.0},
         {"barraDeCarregamento", {{"ref", "barra"}, {"component", "Image"}}},
         {"TextoProgresso", {{"ref", "progresso"}, {"component", "Label"}}}},
       J{{"type", "CartazDoCarregamento"}, {"imagens", pictures}, {"nomes", names}, {"dicas", hints},
         {"imagem", {{"ref", "foto"}, {"component", "Image"}}}, {"titulo", {{"ref", "titulo"}, {"component", "Label"}}},
         {"dica", {{"ref", "dica"}, {"component", "Label"}}}}}));
  return {{"name", "carregamento"}, {"objects", objects}};
}

J chooser() {
  J pictures = J::array();
  for (int i = 0; i < 6; ++i) pictures.push_back({{"asset", "textures/escolha/onibus_" + std::to_string(i) + ".png"}});
  J objects = J::array();
  objects.push_back(object("camera", "Main Camera",
                           {J{{"type", "Camera"}, {"is_main", true}, {"clear", "Color"}, {"background", {0.1, 0.11, 0.15, 1}}}}));
  J holder = object("data", "DATA", {J{{"type", "DATA"}}});
  // object() has no argument for a tag, so it is set on the finished object before the object is
  // copied into the list.
  holder["tag"] = "DATA";
  objects.push_back(holder);
  // AbrirCena is set to start_menu here and to this scene in the menu, so the same component and
  // the same call lead both ways.
  objects.push_back(object("escolha", "EscolhaDoPlayer",
                           {J{{"type", "EscolhaDoPlayer"}, {"Personagem", pictures}}, J{{"type", "AwakeManager"}},
                            J{{"type", "AbrirCena"}, {"cena", "start_menu"}}}));
  objects.push_back(object("ui", "UI", {canvas_component()},
                           {text_object("dica", rect({0.5, 1}, {0.5, 1}, {0, -8}, {900, 28}),
                                        label("Toque na foto para dirigir na pista de teste", 22, kMuted)),
                            button("Voltar", "Voltar", rect({0, 1}, {0, 1}, {24, -20}, {160, 56}),
                                   J::array({call("escolha", "AbrirCena", "Abrir")}), false, {"Escape"}, 24)}));
  return {{"name", "escolha_do_player"}, {"objects", objects}};
}

/// The pause panel: a small menu button on top of the HUD and the panel it opens.
J pause_template() {
  // Buttons are 64 units high and 78 apart: 96, 174 and 252, with the advertising button next at
  // 330. That one ends at 394 in a box of 430, so another button needs a taller box.
  const J panel_buttons = {
      button("Continuar", "Continuar", rect({0.5, 0}, {0.5, 0}, {0, 96}, {340, 64}), J::array({call("pausa", "MenuPausa", "Continuar")}),
             true, {"Return"}),
      button("MenuPrincipal", "Menu principal", rect({0.5, 0}, {0.5, 0}, {0, 174}, {340, 64}),
             J::array({call("pausa", "MenuPausa", "MenuPrincipal")})),
      button("SairDoJogo", "Sair", rect({0.5, 0}, {0.5, 0}, {0, 252}, {340, 64}), J::array({call("pausa", "MainMenu", "QuitGame")}))};
  J box = object("caixa_pausa", "CaixaPausa", {rect({0.5, 0.5}, {0.5, 0.5}, {0, 0}, {440, 430}), J{{"type", "Panel"}, {"color", kDark}}});
  box["children"] = J::array({text_object("titulo_pausa", rect({0.5, 0}, {0.5, 0}, {0, 24}, {400, 56}), label("Pausado", 44, kYellow))});
  for (const J& b : panel_buttons) box["children"].push_back(b);
  // An interstitial on request; the map's rule holds it back while the bus moves.
  box["children"].push_back({{"id", "botao_intersticial"},
                             {"template", "botao_intersticial"},
                             {"set", {{"UiRect", {{"anchor_min", {0.5, 0}}, {"anchor_max", {0.5, 0}}, {"pivot", {0.5, 0}},
                                                  {"offset", {0, 330}}, {"size", {340, 64}}}}}}});
  // The panel fills the screen with half-transparent black, which dims the map behind the box. It
  // starts hidden; MenuPausa sits on the root above it and so is not hidden with it.
  J panel = object("painel_pausa", "PainelPausa", {stretch(), J{{"type", "Panel"}, {"color", {0, 0, 0, 0.55}}}}, {box});
  panel["active"] = false;
  // Top left, right of the passenger counter and left of the cabin buttons.
  J menu_button = button("BotaoMenu", "Menu", rect({0, 0}, {0, 0}, {256, 20}, {112, 50}),
                         J::array({call("pausa", "MenuPausa", "Pausar")}), false, J::array(), 22);
  // The sort order of 40 puts this canvas above those with a lower one, such as the default of 0.
  // MenuPausa gets references to both the panel and the menu button.
  return object("pausa", "Pausa",
                {canvas_component(40),
                 J{{"type", "MenuPausa"}, {"painel", {{"ref", "painel_pausa"}}}, {"botaoMenu", {{"ref", "BotaoMenu"}}}},
                 J{{"type", "MainMenu"}}},
                {menu_button, panel});
}

/// The test track with an Instanciador in place of its spawn point and the pause panel.
J tora_teste(const fs::path& assets) {
  J track = read_json(assets / "scenes" / "test_track.json");
  J objects = J::array();
  // Each object is taken as a copy, so the changes below go to the new scene and leave the parsed
  // track as it was.
  for (J o : track["objects"]) {
    // The spawn point is recognised by its id alone. It keeps its id, name and transform, while
    // its whole component list is replaced. Its bus templates must therefore be read out before
    // the list is overwritten.
    if (o.value("id", std::string()) == "largada") {
      J templates = J::array();
      for (const J& t : o["components"][0]["onibus"]) templates.push_back(t);
      // The rotation is optional in the scene format, so a missing one counts as zero. The
      // position has no such fallback, and the spawn point must have one.
      const J rot = o.value("rotation", J{0, 0, 0});
      o["components"] = J::array({J{{"type", "Instanciador"}, {"PosicaoParaInstanciar", o["position"]},
                                    {"RotacaoEmX", rot[0]}, {"RotacaoEmY", rot[1]}, {"RotacaoEmZ", rot[2]},
                                    {"Players", templates}}});
    }
    objects.push_back(o);
  }
  objects.push_back({{"id", "pausa"}, {"template", "pausa"}});
  return {{"name", "TORA TESTE"}, {"objects", objects}};
}

/// A stand-in for map N: the test track with bus N and the pause panel.
J stand_in_map(const fs::path& assets, int n) {
  J track = read_json(assets / "scenes" / "test_track.json");
  J objects = J::array();
  for (J o : track["objects"]) {
    // The map number is also the bus number: mapa_3 starts with entry 3 of the spawn point's bus
    // list. The list itself is left as the test track has it.
    if (o.value("id", std::string()) == "largada") o["components"][0]["indice"] = n;
    objects.push_back(o);
  }
  objects.push_back({{"id", "pausa"}, {"template", "pausa"}});
  // An object with nothing but a name, there for is_stand_in to find on the next run. Without it
  // the file would pass for a generated map and would not be refreshed when the test track
  // changes.
  objects.push_back({{"id", "provisorio"}, {"name", kStandInName}});
  return {{"name", "mapa_" + std::to_string(n)}, {"objects", objects}};
}

bool is_stand_in(const fs::path& file) {
  if (!fs::exists(file)) return true;
  const J doc = read_json(file);
  for (const J& o : doc.value("objects", J::array()))
    if (o.value("name", std::string()) == kStandInName) return true;
  return false;
}

/// A studio for one chooser picture: the bus three-quarters on, lit, on a plain ground.
J portrait(const fs::path& assets, int i) {
  // Same height and same turn of 215 degrees as a bus entry in the menu, so the picture shows the
  // bus from a familiar side.
  J bus = placed(object("onibus", "Onibus", J::array(), {showroom_bus(assets, i, "p")}), {0, 0.2, 0}, {0, 215, 0});
  J objects = showroom({bus});
  const float len = busao::fleet::buses()[static_cast<std::size_t>(i)].length;
  // The field of view is fixed, so the distance grows with the bus to keep it in the frame: a 12 m
  // bus is seen from 18.6 m and a 7 m one from 12.1 m. The 3 m on top leaves room for the half of
  // the bus that is turned towards the camera.
  const float back = 1.3f * len + 3.0f;
  objects.push_back(showroom_camera("camera", {-2.0, 4.0, -back}, {6, 3, 0}));
  return {{"name", "retrato_" + std::to_string(i)}, {"objects", objects}};
}

}  // namespace

// Exit codes are 0 for success, 2 for a missing argument and 1 for a failure while reading or
// writing. Files are written one by one, so those finished before a failure stay on disk.
int main(int argc, char** argv) {
  if (argc < 2) {
    std::cerr << "usage: busao_make_front_end ASSETS [--portraits DIR]\n";
    return 2;
  }
  try {
    const fs::path assets = argv[1];
    // This mode writes to the given folder and returns before any of the game's own scenes are
    // touched. The assets folder is still read, for the bus templates.
    if (argc == 4 && std::string(argv[2]) == "--portraits") {
      for (int i = 0; i < 6; ++i) write(fs::path(argv[3]) / ("retrato_" + std::to_string(i) + ".json"), portrait(assets, i));
      return 0;
    }
    write(assets / "templates" / "pausa.json", pause_template());
    write(assets / "scenes" / "start_menu.json", start_menu(assets));
    write(assets / "scenes" / "carregamento.json", loading_screen());
    write(assets / "scenes" / "escolha_do_player.json", chooser());
    write(assets / "scenes" / "TORA TESTE.json", tora_teste(assets));
    for (int n = 0; n < 6; ++n) {
      const fs::path file = assets / "scenes" / ("mapa_" + std::to_string(n) + ".json");
      if (is_stand_in(file)) write(file, stand_in_map(assets, n));
    }
    // The list of scenes by name. Each entry matches a file written above or a kept map, without
    // the extension, so a new scene has to be added here as well as written.
    write(assets / "scenes" / "build.json",
          J{{"scenes", {"start_menu", "carregamento", "mapa_0", "mapa_1", "mapa_2", "mapa_3", "mapa_4", "mapa_5",
                        "TORA TESTE", "escolha_do_player"}}});
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "busao_make_front_end: " << e.what() << "\n";
    return 1;
  }
}
