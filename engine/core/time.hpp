#pragma once
// Frame time, game time and time scale.

namespace motor {

struct Time {
  /// Seconds of game time since the previous frame; the fixed step inside a physics step.
  double frame_time = 0;
  /// Seconds of game time since the program started (scaled by time_scale).
  double game_time = 0;
  /// Seconds of real frame time since the program started (not scaled).
  double real_time = 0;
  /// Factor by which game time runs; 1 at normal speed, 0 pauses.
  double time_scale = 1;
  /// Length of one physics step in seconds of game time.
  double fixed_step = 0.02;
  /// Game time at which the active scene finished loading.
  double scene_loaded_at = 0;
  /// Frames run so far; the first frame is 1.
  long long frame = 0;
  bool in_physics_step = false;

  double since_scene_loaded() const { return game_time - scene_loaded_at; }
};

/// Waits compare game times with this slack, so that a fixed frame time that does not
/// add up exactly in binary (0.1 × 10) still wakes a 1-second wait on the 10th frame.
inline constexpr double kTimeSlack = 1e-9;

}  // namespace motor
