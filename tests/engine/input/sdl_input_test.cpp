// What the SDL backend makes of the right mouse button and a pad's buttons, fed events
// directly (no window is needed for these).
#include "engine/input/sdl_input.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

namespace busao::testing {
namespace {

using motor::Key;

SDL_Event mouse_button(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.button.type = type;
  e.button.button = button;
  e.button.x = 100;
  e.button.y = 100;
  return e;
}
SDL_Event mouse_motion(int dx) {
  SDL_Event e{};
  e.motion.type = SDL_MOUSEMOTION;
  e.motion.xrel = dx;
  return e;
}
SDL_Event pad_button(Uint32 type, Uint8 button) {
  SDL_Event e{};
  e.cbutton.type = type;
  e.cbutton.button = button;
  return e;
}

std::size_t presses(const motor::Input& input) {
  std::size_t n = 0;
  for (const motor::PointerEvent& e : input.pointer_events()) n += e.kind == motor::PointerEvent::Kind::Down;
  return n;
}

TEST(SdlInput, TheRightButtonHeldLetsTheMouseLookAndOnlyTheLeftOneClicks) {
  motor::World world;
  motor::Input input;
  motor::SdlInput sdl;
  sdl.handle(mouse_motion(10), input);
  EXPECT_FLOAT_EQ(input.mouse_motion().x, 1.0f) << "0.1 per pixel";
  EXPECT_FALSE(input.mouse_look_held());
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), input);
  EXPECT_TRUE(input.mouse_look_held());
  EXPECT_EQ(presses(input), 0u) << "the right button is no click";
  sdl.handle(mouse_button(SDL_MOUSEBUTTONUP, SDL_BUTTON_RIGHT), input);
  EXPECT_FALSE(input.mouse_look_held());
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT), input);
  EXPECT_EQ(presses(input), 1u);
  EXPECT_FALSE(input.mouse_look_held());
  // A phone has no mouse.
  sdl.touch_only = true;
  sdl.handle(mouse_button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_RIGHT), input);
  EXPECT_FALSE(input.mouse_look_held());
}

TEST(SdlInput, PadButtonsPressTheirKeysAndTheShoulderShiftsThem) {
  motor::World world;
  motor::Input input;
  motor::SdlInput sdl;
  sdl.handle(pad_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), input);
  EXPECT_TRUE(input.key_held(Key::Return));
  EXPECT_TRUE(input.key_held(Key::B)) << "the stop button's key";
  sdl.handle(pad_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), input);
  EXPECT_FALSE(input.key_held(Key::Return));
  EXPECT_FALSE(input.key_held(Key::B));
  sdl.handle(pad_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), input);
  sdl.handle(pad_button(SDL_CONTROLLERBUTTONDOWN, SDL_CONTROLLER_BUTTON_A), input);
  EXPECT_TRUE(input.key_went_down(Key::Alpha7)) << "the front door";
  EXPECT_FALSE(input.key_held(Key::Return));
  sdl.handle(pad_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_LEFTSHOULDER), input);
  sdl.handle(pad_button(SDL_CONTROLLERBUTTONUP, SDL_CONTROLLER_BUTTON_A), input);
  EXPECT_FALSE(input.key_held(Key::Alpha7));
}

}  // namespace
}  // namespace busao::testing
