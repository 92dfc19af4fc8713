#include "game/choice/data.hpp"

#include "engine/core/world.hpp"

namespace busao {

void DATA::on_creation() {
  Datas.clear();
  for (motor::SceneObject* o : world().find_all_with_tag("DATA")) Datas.emplace_back(o);
  // With two holders the first found goes: the earlier one or this one, either way
  // the class-wide choice is untouched.
  if (Datas.size() >= 2 && Datas.front()) Datas.front()->remove();
  object().survive_scene_loads();
}

}  // namespace busao
