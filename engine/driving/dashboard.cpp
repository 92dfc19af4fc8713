#include "engine/driving/dashboard.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/world.hpp"
#include "engine/driving/bus_drive.hpp"
#include "engine/ui/image.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/ui_rect.hpp"

namespace motor {

namespace {

void show(const Ref<SceneObject>& object, bool on) {
  if (object && object->active_self() != on) object->set_active(on);
}

}  // namespace

void Dashboard::find_drive() {
  if (drive) {
    shown_ = drive;
  } else if (!shown_ && !vehicle_tag.empty()) {
    if (SceneObject* vehicle = world().find_with_tag(vehicle_tag)) {
      BusDrive* found = vehicle->get_component_in_children<BusDrive>();
      shown_ = found;
    }
  }
  if (shown_ && found_sources_.size() != lamps.size()) {
    found_sources_.assign(lamps.size(), {});
    SceneObject& root = shown_->object().root();
    for (std::size_t i = 0; i < lamps.size(); ++i)
      if (!lamps[i].source && !lamps[i].source_name.empty())
        found_sources_[i] = root.find_in_tree(lamps[i].source_name);
  }
  if (!shown_) found_sources_.clear();
}

void Dashboard::show_dial(DashboardDial& dial, float value, int step) {
  const float fraction = dial.full_scale > 0 ? std::clamp(value / dial.full_scale, 0.0f, 1.0f) : 0.0f;
  if (dial.needle) {
    const float angle = dial.zero_degrees + (dial.full_degrees - dial.zero_degrees) * fraction;
    // On a HUD the needle is an element turned on screen; in the cab, a part of the model.
    if (auto* rect = dial.needle->get_component<UiRect>())
      rect->rotation = angle;
    else
      dial.needle->node().set_local_euler({0, 0, angle});
  }
  if (dial.bar) dial.bar->fill_amount = fraction;
  if (dial.text) {
    // Rounded to the dial's step so the text does not flicker with every tremor.
    const long shown = std::lround(value / static_cast<float>(step)) * step;
    dial.text->set_text(std::to_string(shown));
  }
}

void Dashboard::each_frame() {
  find_drive();
  BusDrive* d = shown_.get();
  show_dial(speedometer, d ? std::abs(d->speed_kmh()) : 0.0f, 1);
  show_dial(tachometer, d ? d->engine_rpm() : 0.0f, 50);
  if (gear_text) gear_text->set_text(d ? d->gear_text() : "");
  show(parking_brake_lamp, d && d->parking_brake);
  for (std::size_t i = 0; i < lamps.size(); ++i) {
    const SceneObject* source = lamps[i].source.get();
    if (!source && i < found_sources_.size()) source = found_sources_[i].get();
    show(lamps[i].indicator, source && source->active_in_hierarchy());
  }
}

}  // namespace motor
