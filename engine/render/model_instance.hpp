#pragma once
// Places a glTF model's node tree under this object when it is created:
//   { "type": "ModelInstance", "model": { "asset": "models/bus.gltf" } }
#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/render/gltf_model.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

class ModelInstance : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation;
  Asset<GltfModel> model;

  void on_creation();

  BOOST_DESCRIBE_CLASS(ModelInstance, (), (model), (), ())
};

}  // namespace motor
