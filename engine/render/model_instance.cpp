#include "engine/render/model_instance.hpp"

#include "engine/core/scene_object.hpp"

namespace motor {

void ModelInstance::on_creation() {
  if (model) model->instantiate(object().world(), "model", &object());
}

}  // namespace motor
