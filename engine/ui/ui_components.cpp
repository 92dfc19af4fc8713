#include "engine/ui/ui_components.hpp"

#include "engine/scene/catalog.hpp"
#include "engine/ui/active_switch.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/canvas.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/touch_controls.hpp"
#include "engine/ui/ui_rect.hpp"

namespace motor {

void register_ui_components(Catalog& catalog) {
  catalog.add<Canvas>();
  catalog.add<UiRect>();
  catalog.add<Panel>();
  catalog.add<Label>();
  catalog.add<Image>();
  catalog.add<Button>();
  catalog.add<ActiveSwitch>();
  catalog.add<TouchControlsVisibility>();
}

}  // namespace motor
