// The map generator: it writes the checked-in files, it refuses a bad description
// with one message and writes nothing, and the map scenes it writes hold a bus that
// stands on the road and cannot leave the land.
#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

#include <nlohmann/json.hpp>

#include "app/engine.hpp"
#include "engine/physics/physics_world.hpp"
#include "engine/physics/wheel.hpp"
#include "engine/render/mesh_renderer.hpp"
#include "game/passenger_service/bus_stop_system.hpp"
#include "tests/support/temp_assets.hpp"

namespace busao::testing {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::json;

// Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
// string, so a generated file with content but no checked-in counterpart shows up as a difference.
std::string bytes(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The status is what std::system returned, of which the tests use only zero for success and
// anything else for failure.
struct RunResult {
  int status;
  std::string err;
};

/// Runs the generator with `args`, its error output kept.
RunResult make_maps(const std::string& args, const fs::path& err_file) {
  // Standard output is dropped so that the message tests see only errors. Callers place the error
  // file beside the output folder, not in it, where it would be counted or compared as a generated
  // file.
  const std::string command = std::string(BUSAO_MAKE_MAPS) + " " + args + " > /dev/null 2> " + err_file.string();
  const int status = std::system(command.c_str());
  return {status, bytes(err_file)};
}

std::size_t files_under(const fs::path& dir) {
  std::size_t n = 0;
  // With an error code, a folder that was never created counts as zero files instead of throwing,
  // which is the expected case when the generator refuses its input.
  std::error_code ec;
  for (const auto& e : fs::recursive_directory_iterator(dir, ec))
    if (e.is_regular_file()) ++n;
  return n;
}

TEST(MapGenerator, WritesTheCheckedInFiles) {
  TempAssets out;
  const RunResult run = make_maps("--in " + std::string(BUSAO_SOURCE_ASSETS) + " --out " + (out.root() / "gen").string(),
                            out.root() / "err.txt");
  ASSERT_EQ(run.status, 0) << run.err;
  int compared = 0;
  // The walk goes over the generated files, so it finds changed or absent checked-in files, but
  // not checked-in files that the generator no longer writes.
  for (const auto& entry : fs::recursive_directory_iterator(out.root() / "gen")) {
    if (!entry.is_regular_file()) continue;
    const fs::path relative = fs::relative(entry.path(), out.root() / "gen");
    // Compared whole, not printed: the files are megabytes.
    EXPECT_TRUE(bytes(entry.path()) == bytes(fs::path(BUSAO_SOURCE_ASSETS) / relative))
        << relative << " differs from the generator's output: run the `maps` target";
    ++compared;
  }
  // Without a minimum, a run that wrote nothing would pass with no comparison made.
  EXPECT_GT(compared, 100);
}

/// A small region that the generator accepts: two towns 3 km apart.
Json small_region() {
  // The towns lie half a degree of latitude apart, about 55 km, which the factor 0.05 brings down
  // to roughly 2.8 km. Each call parses a new copy, so a test can spoil it freely.
  return Json::parse(R"({
    "regiao": "teste", "nome": "Teste",
    "limites": { "lat_min": -28.0, "lat_max": -27.0, "lon_min": -53.0, "lon_max": -52.0 },
    "escala": 0.05,
    "relevo": { "amplitude_m": 10, "comprimento_de_onda_m": 1000, "semente": 3 },
    "solo": "verde",
    "cidades": [
      { "id": "a", "nome": "Alfa", "lat": -27.3, "lon": -52.5, "quadras": [2, 2], "andares_max": 3 },
      { "id": "b", "nome": "Beta", "lat": -27.8, "lon": -52.5, "quadras": [2, 2], "andares_max": 3 } ],
    "rota": [ { "cidade": "a" }, { "cidade": "b" } ],
    "paradas": [ { "enum_city": "Erechim", "cidade": "a", "posicao_m": 35 },
                 { "enum_city": "PassoFundo", "cidade": "b", "posicao_m": 35 } ],
    "checkpoints": 10,
    "mapas": [ { "cena": "mapa_9", "onibus": 0, "sentido": "ida", "sol_graus": 60, "dia_min": 60 } ]
  })");
}

TEST(MapGenerator, ABadDescriptionStopsWithOneMessageNamingTheFieldAndWritesNothing) {
  struct Case {
    const char* what;
    void (*spoil)(Json&);
    const char* field;  // what the message must name; null: the description is good
  };
  // The unspoiled description comes first as a control: it shows that the others fail because of
  // their one change. The expected names include their quotes, so "checkpoint" is not satisfied by
  // a message about "checkpoints".
  const Case cases[] = {
      {"a good description", [](Json&) {}, nullptr},
      {"a missing field", [](Json& j) { j.erase("escala"); }, "\"escala\""},
      {"a missing field of a town", [](Json& j) { j["cidades"][1].erase("lon"); }, "\"cidades[1].lon\""},
      {"a town outside its region", [](Json& j) { j["cidades"][0]["lat"] = -26.5; }, "\"cidades[0].lat\""},
      {"an empty route", [](Json& j) { j["rota"] = Json::array(); }, "\"rota\""},
      {"a stop with an unknown city", [](Json& j) { j["paradas"][1]["enum_city"] = "Gramado"; }, "\"paradas[1].enum_city\""},
      {"a stop in no town", [](Json& j) { j["paradas"][0]["cidade"] = "c"; }, "\"paradas[0].cidade\""},
      {"a misspelt key", [](Json& j) { j["checkpoint"] = 10; }, "\"checkpoint\""},
      {"a way point that turns the road back", [](Json& j) {
         // The road goes north from -27.3 to -27.2 and then has to turn right round to reach -27.8
         // in the south. The message names the point after the turn, rota[2].
         j["rota"] = Json::parse(R"([{ "cidade": "a" }, { "lat": -27.2, "lon": -52.5 }, { "cidade": "b" }])");
       }, "\"rota[2]\": the road from rota[1]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TempAssets dir;
    Json j = small_region();
    c.spoil(j);
    dir.write("maps/teste.json", j.dump(1));
    const fs::path file = dir.root() / "maps/teste.json";
    const RunResult run = make_maps("--map " + file.string() + " --out " + (dir.root() / "out").string(), dir.root() / "err.txt");
    if (!c.field) {
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_GT(files_under(dir.root() / "out"), 20u);
      continue;
    }
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find(file.generic_string()), std::string::npos) << run.err;
    EXPECT_NE(run.err.find(c.field), std::string::npos) << run.err;
    // One newline means one line of message, so neither a second error nor a stack of follow-up
    // complaints gets through.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    // The description has to be checked completely before the first file is written, or a late
    // error would leave half a map behind.
    EXPECT_EQ(files_under(dir.root() / "out"), 0u);
  }
}

/// The map scenes as the generator writes them without the world's components, so
/// that the map itself is tested whatever components the build has; the models they
/// name are the checked-in ones (the test above keeps those equal to the generator's).
class MapScenes : public ::testing::Test {
 protected:
  // Fifty frames make one second, which is how the frame counts in the tests below convert to
  // time.
  static constexpr double kFrame = 1.0 / 50.0;
  // The generator runs once for the whole suite, as every test can read the same scenes. The
  // folder is held by a static pointer because the test framework builds a new fixture object,
  // with a new engine, for each test.
  static void SetUpTestSuite() {
    scenes_ = new TempAssets();
    const RunResult run = make_maps("--in " + std::string(BUSAO_SOURCE_ASSETS) + " --out " + (scenes_->root() / "gen").string() +
                                  " --sem-mundo",
                              scenes_->root() / "err.txt");
    ASSERT_EQ(run.status, 0) << run.err;
  }
  static void TearDownTestSuite() {
    delete scenes_;
    scenes_ = nullptr;
  }
  MapScenes() : engine(BUSAO_SOURCE_ASSETS) { engine.world.log().set_quiet(true); }

  // The scene is given by full path to the generated folder, while the engine itself was opened on
  // the checked-in assets.
  void load(int n) {
    engine.scenes.load_now((scenes_->root() / "gen/scenes" / ("mapa_" + std::to_string(n) + ".json")).string());
    // The bus's cameras and mirrors are not what these tests look at.
    for (motor::SceneObject* o : engine.world.objects())
      if (o->name() == "Cameras") o->set_active(false);
  }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.world.run_frame(kFrame);
  }
  motor::SceneObject* bus() { return engine.world.find_with_tag("Player"); }
  /// Height of whatever solid lies under a ground point.
  bool ground_under(motor::Vec3 p, float* y) {
    motor::LineHit hit;
    // The ray starts at height 2000 and reaches down to -2000. When it hits nothing the function
    // returns false and leaves the height unchanged, so callers must check the result first.
    if (!engine.physics.ray_cast({p.x, 2000, p.z}, {0, -1, 0}, 4000, &hit)) return false;
    *y = hit.point.y;
    return true;
  }

  static inline TempAssets* scenes_ = nullptr;
  Engine engine;
};

TEST_F(MapScenes, EachMapHoldsItsStopsCheckpointsAndABusStandingOnTheRoad) {
  const int stops[6] = {4, 4, 5, 5, 4, 4};
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE("mapa_" + std::to_string(n));
    ASSERT_NO_THROW(load(n));
    ASSERT_NE(engine.world.find("GameController"), nullptr);
    EXPECT_EQ(static_cast<int>(engine.world.find_components<BusStopSystem>().size()), stops[n]);
    for (int k = 1; k <= 10; ++k) EXPECT_NE(engine.world.find("Checkpoint " + std::to_string(k)), nullptr) << k;
    ASSERT_NE(bus(), nullptr);
    // Two seconds of simulation let the bus drop onto its suspension and come to rest before it is
    // measured.
    frames(100);
    const motor::Vec3 at = bus()->node().position();
    float ground = 0;
    ASSERT_TRUE(ground_under(at, &ground));
    // The accepted height of the bus's origin above the ground is 0.2 to 2.2, loose enough for
    // different suspensions but not for a bus that fell through or hangs in the air.
    EXPECT_NEAR(at.y - ground, 1.2, 1.0) << "the bus should rest on its wheels on the road";
    int grounded = 0, wheels = 0;
    for (auto* w : engine.world.find_components<motor::Wheel>()) {
      ++wheels;
      grounded += w->is_grounded();
    }
    // Required so that the equality below cannot hold merely because no wheel was found.
    EXPECT_GT(wheels, 0);
    EXPECT_EQ(grounded, wheels);
  }
}

TEST_F(MapScenes, AMinuteOfFullThrottleWithoutSteeringNeverTakesTheBusBelowTheGround) {
  for (int n : {0, 4}) {
    SCOPED_TRACE("mapa_" + std::to_string(n));
    load(n);
    frames(25);
    // The axes are set once and the test relies on them holding their values through all 3000
    // frames.
    engine.input.set_axis("Vertical", 1);
    engine.input.set_axis("Horizontal", 0);
    // The bus may carry the floating origin, which moves the world (and the bus) back
    // toward the origin now and then: count the road driven frame by frame, leaving
    // out those jumps.
    float driven = 0, lowest_clearance = 1e9f;
    motor::Vec3 last = bus()->node().position();
    for (int second = 0; second < 60; ++second) {
      for (int f = 0; f < 50; ++f) {
        frames(1);
        const motor::Vec3 now = bus()->node().position();
        // Five metres in a fiftieth of a second would be 250 m/s, far beyond a bus, so a longer
        // step is taken for a jump of the origin. The last position still moves on, or every later
        // step would look like a jump as well.
        if (glm::distance(now, last) < 5) driven += glm::distance(now, last);
        last = now;
      }
      // Clearance is sampled once a second, after the inner loop, while the distance is summed on
      // each frame.
      float ground = 0;
      ASSERT_TRUE(ground_under(last, &ground)) << "no ground under the bus at second " << second;
      lowest_clearance = std::min(lowest_clearance, last.y - ground);
    }
    // Half a metre below is tolerated, as the origin of a tilted or bouncing bus can dip; a bus
    // falling through the land would go far past it.
    EXPECT_GT(lowest_clearance, -0.5f);
    EXPECT_GT(driven, 200.0f) << "the bus should have driven off";
  }
}

TEST_F(MapScenes, AFarGroundChunkIsDrawnFromEveryOtherPointOfItsGridWithASkirtAtItsEdge) {
  // The stand-in must stand on the chunk's own points (else far hills move) and cover
  // the same square; only its skirt, at the edge, may go below them.
  load(0);
  int chunks = 0;
  for (motor::SceneObject* o : engine.world.objects()) {
    // Finding the prefix at position 0 means the name starts with it; other objects are passed
    // over.
    if (o->name().rfind("Terreno ", 0) != 0) continue;
    SCOPED_TRACE(o->name());
    auto* holder = o->get_component<motor::MeshHolder>();
    ASSERT_NE(holder, nullptr);
    ASSERT_EQ(holder->coarse.size(), 1u);
    const auto full = holder->shared_mesh();
    const auto coarse = holder->coarse[0].mesh.ptr;
    ASSERT_TRUE(full && coarse);
    EXPECT_GT(holder->coarse[0].below_pixels, 0);
    // Dropping every other row and column leaves a quarter of the triangles: 8 × 8 cells have 128
    // and 4 × 4 have 32. The limit of a third leaves room for the skirt.
    EXPECT_LT(coarse->indices.size() * 3, full->indices.size());
    // One pixel to either side of the threshold must switch between the two meshes; the threshold
    // value itself is left untested.
    EXPECT_EQ(holder->mesh_for_pixels(holder->coarse[0].below_pixels - 1), coarse);
    EXPECT_EQ(holder->mesh_for_pixels(holder->coarse[0].below_pixels + 1), full);
    // Heights are looked up by exact x and z. That works with floats only because the coarse mesh
    // must reuse the chunk's coordinates unchanged; a recomputed point would be reported as
    // missing.
    std::map<std::pair<float, float>, float> heights;
    for (const motor::Vec3& p : full->positions) heights[{p.x, p.z}] = p.y;
    const motor::Bounds fb = full->bounds(), cb = coarse->bounds();
    // Only the horizontal extent is compared, since the skirt may lower the bottom of the coarse
    // mesh.
    EXPECT_EQ(cb.min.x, fb.min.x);
    EXPECT_EQ(cb.max.x, fb.max.x);
    EXPECT_EQ(cb.min.z, fb.min.z);
    EXPECT_EQ(cb.max.z, fb.max.z);
    int on_points = 0;
    for (const motor::Vec3& p : coarse->positions) {
      const auto it = heights.find({p.x, p.z});
      ASSERT_NE(it, heights.end()) << "a point the chunk has not got: " << p.x << ", " << p.z;
      if (p.y == it->second) {
        ++on_points;
        continue;
      }
      // A point off the surface is accepted only on the border of the square, below the ground
      // there and by less than 20.
      const bool edge = p.x == fb.min.x || p.x == fb.max.x || p.z == fb.min.z || p.z == fb.max.z;
      EXPECT_TRUE(edge && p.y < it->second && p.y > it->second - 20) << "below the ground inside: " << p.x << ", " << p.z;
    }
    // Guards against a coarse mesh made mostly of skirt. A chunk of 9 × 9 has 81 points and keeps
    // 5 × 5 = 25, so 75 is compared with 40; the limit works out at about a sixth of the points.
    EXPECT_GT(on_points * 3, static_cast<int>(full->positions.size()) / 2) << "every other point of each row and column";
    ++chunks;
  }
  // Ensures that chunks were found at all, because a changed name prefix would otherwise skip
  // every check in the loop.
  EXPECT_GT(chunks, 4);
}

TEST_F(MapScenes, TheCheckedInScenesLoadWithTheWorldsComponents) {
  // Both component types are needed by this test alone, as the other scenes are generated without
  // them; a build lacking either is reported as skipped, not failed.
  if (!engine.catalog.find("DiaENoite") || !engine.catalog.find("OTIMIZADORMESH"))
    GTEST_SKIP() << "this build has not got the world's components yet";
  for (int n = 0; n < 6; ++n) {
    SCOPED_TRACE("mapa_" + std::to_string(n));
    // A bare name loads the scene from the engine's own assets, unlike the fixture's load, which
    // picks the generated copy.
    EXPECT_NO_THROW(engine.scenes.load_now("mapa_" + std::to_string(n)));
    // A few frames let the components start and update, so an error in their first frames shows
    // here and not just one in reading the file.
    frames(3);
    EXPECT_NE(bus(), nullptr);
  }
}

}  // namespace
}  // namespace busao::testing
