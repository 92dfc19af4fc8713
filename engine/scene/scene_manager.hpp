#pragma once
// Scene loading: the build list, loads by index and by name, background loads with
// progress, and the switch that keeps survivors. Loads asked for during a frame take
// effect at the start of the next (step 2 of phases.hpp).
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/world.hpp"
#include "engine/scene/load_context.hpp"

namespace motor {

class SceneBuilder;
struct SceneDraft;

/// What a background load reports while it runs.
struct LoadProgress {
  /// 0..1: up to 0.4 as the file's text is parsed, then up to 1 as its objects are built.
  float progress = 0;
  bool done = false;
  /// Set when the load failed; the current scene stays.
  std::string error;
};

class SceneManager : public System {
 public:
  SceneManager(World& world, Catalog& catalog, AssetStore& assets, TemplateLibrary& templates);
  ~SceneManager() override;

  /// Reads assets/scenes/build.json: { "scenes": [ "start_menu", "loading", ... ] }.
  void load_build_list();
  const std::vector<std::string>& build_list() const { return build_list_; }
  /// Index of a scene name in the build list, or -1.
  int build_index_of(const std::string& name) const;
  int active_build_index() const { return world_.active_scene().build_index; }
  const std::string& active_scene_name() const { return world_.active_scene().name; }

  /// Loads at once, replacing the loaded scene (start-up and tests). `scene` is a
  /// build-list name, a file under assets/scenes without ".json", or a path to a
  /// .json file. Throws SceneError; on error the loaded scene stays as it was.
  void load_now(const std::string& scene);
  void load_now(int build_index);

  /// Asks for a load at the start of the next frame.
  void load(int build_index);
  void load(const std::string& name);
  /// Starts a background load: each frame it parses a share of the file's text, then
  /// builds a share of its objects, and switches when the whole scene is built. A
  /// broken file reports its error in the handle and the current scene stays.
  std::shared_ptr<const LoadProgress> load_in_background(int build_index);
  /// Objects built per frame by a background load. By default (0) the build is spread
  /// over about kBuildFrames frames, at least kMinObjectsPerFrame objects a frame.
  void set_objects_per_frame(std::size_t n) { objects_per_frame_ = n; }
  /// Bytes of scene text parsed per frame by a background load (whole objects of the
  /// file's list at a time, at least one). By default (0) the parse is spread over
  /// about kParseFrames frames, at least kMinParseBytesPerFrame a frame. Counts, not a
  /// clock, so a load takes the same frames in every run.
  void set_parse_bytes_per_frame(std::size_t n) { parse_bytes_per_frame_ = n; }
  static constexpr std::size_t kParseFrames = 20;
  static constexpr std::size_t kMinParseBytesPerFrame = 8 * 1024;
  static constexpr std::size_t kBuildFrames = 30;
  static constexpr std::size_t kMinObjectsPerFrame = 20;
  /// The share of a background load's progress that parsing the text takes.
  static constexpr float kParseShare = 0.4f;

  void apply_pending_loads(World& world) override;

 private:
  struct Staged;
  std::string file_of(const std::string& scene, std::string& shown, int& build_index) const;
  std::unique_ptr<Staged> stage(const std::string& scene, int build_index);
  /// Reads the file only; the parse is stepped by apply_pending_loads.
  std::unique_ptr<Staged> stage_text(const std::string& scene, int build_index);
  /// Checks the parsed document and queues its objects in a builder.
  void build_from_document(Staged& staged, const std::string& scene);
  /// The same for a file that the quick reader read (scene_reader.hpp), whose objects
  /// the builder built as they were read: checks the members, then tells a failure.
  void build_from_draft(Staged& staged, const std::string& scene, SceneDraft& draft);
  void switch_to(Staged& staged);
  /// Checks the scene's "settings" against the modules' records (Catalog::add_scene_settings).
  std::vector<std::function<void(World&)>> read_settings(const Staged& staged) const;

  World& world_;
  Catalog& catalog_;
  AssetStore& assets_;
  TemplateLibrary& templates_;
  std::vector<std::string> build_list_;
  std::optional<std::pair<std::string, int>> requested_;
  std::unique_ptr<Staged> background_;
  std::shared_ptr<LoadProgress> background_progress_;
  std::size_t objects_per_frame_ = 0;
  std::size_t parse_bytes_per_frame_ = 0;
};

}  // namespace motor
