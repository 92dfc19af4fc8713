#include "engine/ui/touch_controls.hpp"

#include <nlohmann/json.hpp>

#include "engine/input/input.hpp"
#include "engine/storage/files.hpp"

namespace motor {

namespace {
constexpr std::size_t kMaxFileBytes = 4 * 1024;  // the record is a line; a bigger file is not ours
constexpr const char* kField = "touch_controls";
}  // namespace

std::string touch_controls_text(bool shown) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  j[kField] = shown;
  return j.dump(2) + "\n";
}

std::optional<bool> parse_touch_controls(std::string_view text, std::string& why) {
  const nlohmann::json j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    why = "not a controls record";
    return std::nullopt;
  }
  const auto it = j.find(kField);
  if (it == j.end()) return true;  // nothing chosen yet: shown
  if (!it->is_boolean()) {
    why = std::string(kField) + " is not true or false";
    return std::nullopt;
  }
  return it->get<bool>();
}

void TouchControlsSetting::keep_in(const std::filesystem::path& directory, Log& log) {
  directory_ = directory;
  log_ = &log;
  const FileRead read = read_file(file(), kMaxFileBytes);
  if (read.missing()) {
    kept_ = shown_;
    return;
  }
  std::string why;
  std::optional<bool> shown;
  if (read.ok()) shown = parse_touch_controls(read.text(), why);
  if (!shown) {
    log.error(file().string() + ": controls setting ignored (" + (read.ok() ? why : read.error) + ")");
    kept_ = shown_;
    return;
  }
  shown_ = kept_ = *shown;
}

void TouchControlsSetting::poll_input(World& world) {
  if (const Input* input = world.service<Input>(); input && input->key_went_down(kToggleKey)) toggle();
}

void TouchControlsSetting::end_of_frame(World&) {
  if (directory_.empty() || shown_ == kept_) return;
  kept_ = shown_;
  std::error_code ec;
  std::filesystem::create_directories(directory_, ec);
  std::optional<std::string> error;
  if (ec)
    error = directory_.string() + ": cannot keep the controls setting (" + ec.message() + ")";
  else
    error = replace_file_atomically(file(), touch_controls_text(shown_));
  if (error && log_) log_->error(*error);
}

void TouchControlsVisibility::each_frame() {
  const TouchControlsSetting* s = setting();
  const bool shown = !s || s->shown();
  for (const Ref<SceneObject>& c : controls)
    if (c && c->active_self() != shown) c->set_active(shown);
  if (state_text && state_text->get_text() != (shown ? shown_text : hidden_text))
    state_text->set_text(shown ? shown_text : hidden_text);
}

void TouchControlsVisibility::toggle() {
  if (auto* s = setting()) s->toggle();
}
void TouchControlsVisibility::show_controls() {
  if (auto* s = setting()) s->set_shown(true);
}
void TouchControlsVisibility::hide_controls() {
  if (auto* s = setting()) s->set_shown(false);
}

}  // namespace motor
