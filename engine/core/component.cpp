#include "engine/core/component.hpp"

#include <cxxabi.h>

#include <cstdlib>

#include "engine/core/routine_scheduler.hpp"
#include "engine/core/scene_object.hpp"
#include "engine/core/world.hpp"

namespace motor {

namespace detail {
std::string demangle(const char* mangled) {
  int status = 0;
  char* plain = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string name = status == 0 && plain ? plain : mangled;
  std::free(plain);
  // Scene files name a type without its namespace.
  if (auto pos = name.rfind("::"); pos != std::string::npos) name = name.substr(pos + 2);
  return name;
}
}  // namespace detail

static_assert(sizeof(Component) <= 48, "the base leaves a small component's fields room in one cache line");

Component::~Component() { lifetime_.end(); }

World& Component::world() const { return object_->world(); }

void Component::set_enabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_ && object_->in_world()) object_->world().refresh_live(*this);
}

void Component::start_routine(Routine routine) { world().routines().start(*this, std::move(routine)); }

void Component::stop_routines() { world().routines().stop_all_of(*this); }

}  // namespace motor
