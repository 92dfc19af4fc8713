#pragma once
// The trace of a run, headless or in a window: one JSON object per line.
//
//   {"t":1.5,"frame":90,"type":"log","level":"info","text":"..."}
//   {"t":1.5,"frame":90,"type":"label","object":"Contador","text":"3"}
//   {"t":1.5,"frame":90,"type":"sound","object":"Onibus","text":"sounds/horn.wav"}
//   {"t":1.5,"frame":90,"type":"active","object":"BotaoParada","active":true}
//   {"t":0.0,"frame":1,"type":"scene","name":"passenger_service_demo","index":-1}
//   {"t":2.0,"frame":120,"type":"sample","object":"Onibus","value":"position","data":[0,0,12]}
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/engine_services.hpp"

namespace busao {

/// A value the script asked to sample: an object's position, or a field of one of
/// its components by the field's name in the scene format.
struct SampleRequest {
  std::string object;
  std::string component;  // empty for "position" / "rotation" / "active"
  std::string value;      // "position", "rotation", "active", or a field name
  double every = 0;       // seconds of game time; 0 samples once
  double next_at = 0;
  std::string where;      // the script's file:line, for the error when it cannot be sampled
  bool failing = false;   // the last attempt failed and said so
};

class Trace : public motor::System, public motor::WorldObserver {
 public:
  Trace(EngineServices& engine, std::ostream& out);
  ~Trace() override;

  void add_sample(SampleRequest request);
  void write(nlohmann::json line);

  void active_changed(const motor::SceneObject& object, bool active) override;
  void scene_loaded(const std::string& name, int build_index) override;
  void note(std::string_view kind, const motor::SceneObject* object, std::string_view value) override;
  void end_of_frame(motor::World& world) override;

 private:
  /// The sampled value, or null with `why` set when it cannot be taken.
  nlohmann::json sample(const SampleRequest& request, std::string& why);

  EngineServices& engine_;
  std::ostream& out_;
  int log_listener_ = 0;
  std::vector<SampleRequest> samples_;
};

}  // namespace busao
