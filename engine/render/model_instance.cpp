#include "engine/render/model_instance.hpp"

#include "engine/core/scene_object.hpp"
#include "engine/core/scene_tree.hpp"
#include "engine/core/world.hpp"

namespace motor {

namespace {

// Every object named `name` under `object`, outermost first; false when there is none.
bool set_layer_of_named(SceneObject& object, const std::string& name, int layer) {
  if (object.name() == name) {
    set_layer_of_tree(object, layer);
    return true;
  }
  bool found = false;
  for (SceneObject* child : object.children()) found = set_layer_of_named(*child, name, layer) || found;
  return found;
}

}  // namespace

void ModelInstance::on_creation() {
  if (!model) return;
  SceneObject& top = model->instantiate(object().world(), "model", &object());
  for (const NodeLayer& l : layers) {
    const std::string where = "ModelInstance on \"" + object().name() + "\": ";
    if (l.layer < 0 || l.layer > 31) {
      world().log().error(where + "layer " + std::to_string(l.layer) + " of node \"" + l.node + "\" is not 0..31");
      continue;
    }
    if (!set_layer_of_named(top, l.node, l.layer))
      world().log().error(where + "the model has no node \"" + l.node + "\"");
  }
}

}  // namespace motor
