#pragma once
// Places a glTF model's node tree under this object when it is created, on this
// object's layer; a node named in `layers` goes, with everything under it, on the
// layer given (a bus's cab and interior, which a mirror camera leaves out):
//   { "type": "ModelInstance", "model": { "asset": "models/bus.gltf" },
//     "layers": [{ "node": "Interior", "layer": 3 }] }
#include <string>
#include <vector>

#include <boost/describe.hpp>

#include "engine/core/component.hpp"
#include "engine/render/gltf_model.hpp"
#include "engine/scene/assets.hpp"

namespace motor {

/// A node of a model (by its name; every node of that name) and the layer it and
/// the nodes under it go on, 0..31.
struct NodeLayer {
  std::string node;
  int layer = 0;
};
BOOST_DESCRIBE_STRUCT(NodeLayer, (), (node, layer))

class ModelInstance : public Component {
 public:
  static constexpr motor::PhaseSet kPhases = motor::kOnCreation;
  Asset<GltfModel> model;
  std::vector<NodeLayer> layers;

  void on_creation();

  BOOST_DESCRIBE_CLASS(ModelInstance, (), (model, layers), (), ())
};

}  // namespace motor
