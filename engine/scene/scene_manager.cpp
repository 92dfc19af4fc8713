#include "engine/scene/scene_manager.hpp"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "engine/scene/assets.hpp"
#include "engine/scene/catalog.hpp"
#include "engine/scene/json_file.hpp"
#include "engine/scene/scene_builder.hpp"
#include "engine/scene/scene_reader.hpp"
#include "engine/scene/scene_text.hpp"
#include "engine/scene/template_library.hpp"

namespace motor {

struct SceneManager::Staged {
  std::string name;
  std::string shown;
  int build_index = -1;
  Json document;
  std::unique_ptr<SceneTextParser> parser;  // a background load's parse, until it is done
  std::unique_ptr<SceneBuilder> builder;
  bool finished = false;
};

SceneManager::SceneManager(World& world, Catalog& catalog, AssetStore& assets, TemplateLibrary& templates)
    : world_(world), catalog_(catalog), assets_(assets), templates_(templates) {}

SceneManager::~SceneManager() = default;

void SceneManager::load_build_list() {
  const std::string shown = "scenes/build.json";
  const Json list = read_json_file(assets_.resolve(shown), shown);
  if (!list.is_object() || !list.contains("scenes") || !list["scenes"].is_array())
    throw SceneError(shown + ": expected { \"scenes\": [ names ] }");
  build_list_.clear();
  for (const Json& name : list["scenes"]) {
    if (!name.is_string()) throw SceneError(shown + ": every entry of \"scenes\" is a scene name");
    build_list_.push_back(name.get<std::string>());
  }
}

int SceneManager::build_index_of(const std::string& name) const {
  for (std::size_t i = 0; i < build_list_.size(); ++i)
    if (build_list_[i] == name) return static_cast<int>(i);
  return -1;
}

std::string SceneManager::file_of(const std::string& scene, std::string& shown, int& build_index) const {
  const bool is_path = scene.size() > 5 && scene.ends_with(".json");
  if (is_path) {
    shown = scene;
    return scene;  // a path given on the command line by the player
  }
  shown = "scenes/" + scene + ".json";
  if (build_index < 0) build_index = build_index_of(scene);
  return assets_.resolve(shown).string();
}

std::unique_ptr<SceneManager::Staged> SceneManager::stage(const std::string& scene, int build_index) {
  auto s = std::make_unique<Staged>();
  s->build_index = build_index;
  const std::string file = file_of(scene, s->shown, s->build_index);
  const auto text = std::make_shared<const std::string>(read_text_file(file, s->shown));
  // Each tree of objects is built as soon as it is read: a large scene's draft is not
  // held whole, and each tree is built while its memory is near.
  s->builder = std::make_unique<SceneBuilder>(world_, catalog_, assets_, templates_, s->shown);
  // About one object in every hundred bytes of a file of many small objects.
  s->builder->begin_draft(text, text->size() / 100 + 1);
  SceneBuilder& builder = *s->builder;
  const auto build_tree = [&builder](SceneDraft& tree) { builder.build_draft_tree(tree); };
  if (auto draft = read_scene_draft(text, s->shown, build_tree, builder.ids())) {
    build_from_draft(*s, scene, *draft);
    return s;
  }
  // Not a text the quick reader is sure of: what was built goes, and the whole document
  // is read, with its messages.
  s->builder.reset();
  s->document = parse_json_text(*text, s->shown);
  build_from_document(*s, scene);
  return s;
}

std::unique_ptr<SceneManager::Staged> SceneManager::stage_text(const std::string& scene, int build_index) {
  auto s = std::make_unique<Staged>();
  s->build_index = build_index;
  const std::string file = file_of(scene, s->shown, s->build_index);
  std::ifstream in(file, std::ios::binary);
  if (!in) throw SceneError(s->shown + ": cannot read the file");
  std::stringstream buffer;
  buffer << in.rdbuf();
  s->name = scene;
  s->parser = std::make_unique<SceneTextParser>(buffer.str(), s->shown);
  return s;
}

void SceneManager::build_from_document(Staged& s, const std::string& scene) {
  Json& doc = s.document;
  if (!doc.is_object()) throw SceneError(s.shown + ": a scene file holds an object with \"objects\"");
  static const std::set<std::string, std::less<>> keys = {"name", "settings", "objects"};
  for (auto it = doc.begin(); it != doc.end(); ++it)
    if (!keys.contains(it.key())) throw SceneError(s.shown + ": unknown key \"" + it.key() + "\"");
  if (auto name = doc.find("name"); name != doc.end()) {
    if (!name->is_string()) throw SceneError(s.shown + ": \"name\" is the scene's name as text, got " + json_kind(*name));
    s.name = name->get<std::string>();
  } else {
    s.name = scene.ends_with(".json") ? std::filesystem::path(scene).stem().string() : scene;
  }
  auto objects = doc.find("objects");
  if (objects == doc.end() || !objects->is_array()) throw SceneError(s.shown + ": \"objects\" must be a list of objects");
  s.builder = std::make_unique<SceneBuilder>(world_, catalog_, assets_, templates_, s.shown);
  s.builder->add_roots(std::move(*objects));  // the builder keeps the trees; the settings stay here
}

void SceneManager::build_from_draft(Staged& s, const std::string& scene, SceneDraft& draft) {
  // The quick reader took only "name", "settings" and "objects", each of its kind.
  s.document = std::move(draft.members);
  if (auto name = s.document.find("name"); name != s.document.end() && name->is_string()) {
    s.name = name->get<std::string>();
  } else if (name != s.document.end()) {
    throw SceneError(s.shown + ": \"name\" is the scene's name as text, got " + json_kind(*name));
  } else {
    s.name = scene.ends_with(".json") ? std::filesystem::path(scene).stem().string() : scene;
  }
  // A failure in the objects is told after one in the scene's name, as it would be if
  // the file were read whole before anything was built.
  s.builder->throw_draft_failure();
}

void SceneManager::switch_to(Staged& staged) {
  if (!staged.finished) {
    staged.builder->step(staged.builder->queued());
    staged.builder->finish();
    staged.finished = true;
  }
  // Settings are checked before anything of the old scene goes, and every module gets
  // its record, the scene's values over the defaults, once the new scene is in.
  const auto apply = read_settings(staged);
  const int old = world_.active_scene().handle;
  if (old != World::kSurvivorScene) world_.unload_scene(old);
  const int handle = world_.open_scene(staged.name, staged.build_index);
  world_.mark_scene_loaded();
  for (const auto& step : apply) step(world_);
  world_.adopt(staged.builder->take(), handle);
  world_.log().info("scene loaded: " + staged.name);
  for (auto* o : world_.observers()) o->scene_loaded(staged.name, staged.build_index);
}

std::vector<std::function<void(World&)>> SceneManager::read_settings(const Staged& staged) const {
  LoadContext cx;
  cx.file = staged.shown;
  cx.object_path = "settings";
  const auto& modules = catalog_.scene_settings();
  std::vector<Json> given(modules.size(), Json::object());
  if (auto it = staged.document.find("settings"); it != staged.document.end()) {
    if (!it->is_object()) cx.fail("expected an object of settings, got " + json_kind(*it));
    std::map<std::string, std::string> spelled;  // each setting given, by the key that gave it
    for (auto s = it->begin(); s != it->end(); ++s) {
      bool known = false;
      for (std::size_t m = 0; m < modules.size() && !known; ++m)
        for (const auto& key : modules[m].keys)
          if (field_name_matches(key, s.key())) {
            if (auto [was, added] = spelled.emplace(key, s.key()); !added) {
              cx.field = key;
              cx.fail("given twice, as \"" + was->second + "\" and as \"" + s.key() + "\"");
            }
            given[m][s.key()] = s.value();
            known = true;
            break;
          }
      if (!known) {
        std::string keys;
        for (const auto& module : modules)
          for (const auto& key : module.keys) keys += (keys.empty() ? "" : ", ") + key;
        cx.fail("unknown setting \"" + s.key() + "\" (the settings: " + keys + ")");
      }
    }
  }
  std::vector<std::function<void(World&)>> apply;
  try {
    for (std::size_t m = 0; m < modules.size(); ++m) apply.push_back(modules[m].read(given[m], cx));
  } catch (const Json::exception& e) {
    cx.fail(json_exception_reason(e));
  }
  return apply;
}

void SceneManager::load_now(const std::string& scene) {
  auto staged = stage(scene, -1);
  staged->builder->step(staged->builder->queued());
  staged->builder->finish();
  staged->finished = true;
  switch_to(*staged);
}

void SceneManager::load_now(int build_index) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size()))
    throw SceneError("no scene at build index " + std::to_string(build_index));
  auto staged = stage(build_list_[static_cast<std::size_t>(build_index)], build_index);
  switch_to(*staged);
}

void SceneManager::load(int build_index) {
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    world_.log().error("no scene at build index " + std::to_string(build_index));
    return;
  }
  requested_ = std::make_pair(build_list_[static_cast<std::size_t>(build_index)], build_index);
}

void SceneManager::load(const std::string& name) { requested_ = std::make_pair(name, build_index_of(name)); }

std::shared_ptr<const LoadProgress> SceneManager::load_in_background(int build_index) {
  auto progress = std::make_shared<LoadProgress>();
  if (build_index < 0 || build_index >= static_cast<int>(build_list_.size())) {
    progress->error = "no scene at build index " + std::to_string(build_index);
    world_.log().error(progress->error);
    return progress;
  }
  try {
    background_ = stage_text(build_list_[static_cast<std::size_t>(build_index)], build_index);
    background_progress_ = progress;
  } catch (const SceneError& e) {
    progress->error = e.what();
    world_.log().error(e.what());
  }
  return progress;
}

void SceneManager::apply_pending_loads(World&) {
  if (requested_) {
    auto [name, index] = *requested_;
    requested_.reset();
    try {
      auto staged = stage(name, index);
      switch_to(*staged);
    } catch (const SceneError& e) {
      world_.log().error(e.what());
    }
    return;
  }
  if (!background_) return;
  try {
    Staged& staged = *background_;
    if (staged.parser) {
      // First share of the work: the file's text parsed, a piece at a time.
      const std::size_t bytes = parse_bytes_per_frame_ ? parse_bytes_per_frame_
                                                       : std::max(kMinParseBytesPerFrame, staged.parser->size() / kParseFrames);
      const bool parsed = staged.parser->step(bytes);
      background_progress_->progress = kParseShare * staged.parser->progress();
      if (!parsed) return;
      staged.document = staged.parser->take();
      staged.parser.reset();
      build_from_document(staged, staged.name);
      return;
    }
    // The rest: the scene's objects built, so many a frame.
    const std::size_t objects =
        objects_per_frame_ ? objects_per_frame_ : std::max(kMinObjectsPerFrame, staged.builder->queued() / kBuildFrames);
    const bool built = staged.builder->step(objects);
    background_progress_->progress = kParseShare + (1.0f - kParseShare) * staged.builder->progress();
    if (!built) return;
    background_->builder->finish();
    background_->finished = true;
    background_progress_->progress = 1.0f;
    background_progress_->done = true;
    auto done = std::move(background_);
    switch_to(*done);
  } catch (const SceneError& e) {
    background_progress_->error = e.what();
    background_.reset();
    world_.log().error(e.what());
  }
}

}  // namespace motor
