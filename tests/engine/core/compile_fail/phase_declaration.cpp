// Compiled by ctest with one of the CASE_ macros: each case but the correct one must be
// refused by the compiler with the phase check's message.
#include "engine/core/component.hpp"

class Pisca : public motor::Component {
 public:
#if defined(CASE_CORRECT)
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  void each_frame() {}
#elif defined(CASE_MISSPELLED)
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;
  void each_fram() {}
#elif defined(CASE_PRIVATE)
  static constexpr motor::PhaseSet kPhases = motor::kEachFrame;

 private:
  void each_frame() {}
#elif defined(CASE_UNLISTED)
  void each_frame() {}
#elif defined(CASE_WRONG_PARAMETERS)
  static constexpr motor::PhaseSet kPhases = motor::kBodyEntered;
  void body_entered() {}
#endif
};

const motor::ComponentType& registered = motor::component_type_of<Pisca>();
