#include "engine/input/pad_buttons.hpp"

#include <gtest/gtest.h>

#include "engine/input/input.hpp"

namespace busao::testing {
namespace {

using motor::Key;
using motor::PadButton;
using motor::PadButtons;

TEST(PadButtons, EveryButtonStandsForItsKeyAloneAndBehindTheShoulder) {
  struct Case {
    PadButton button;
    Key alone, shifted;
  };
  const Case cases[] = {
      {PadButton::A, Key::Return, Key::Alpha7},      {PadButton::B, Key::Escape, Key::Alpha9},
      {PadButton::X, Key::F, Key::Alpha0},           {PadButton::Y, Key::R, Key::Alpha8},
      {PadButton::DpadUp, Key::UpArrow, Key::L},     {PadButton::DpadDown, Key::DownArrow, Key::O},
      {PadButton::DpadLeft, Key::LeftArrow, Key::Q}, {PadButton::DpadRight, Key::RightArrow, Key::E},
      {PadButton::RightShoulder, Key::H, Key::K},    {PadButton::LeftStick, Key::Space, Key::Space},
      {PadButton::RightStick, Key::C, Key::C},       {PadButton::Start, Key::Return, Key::Return},
      {PadButton::Back, Key::Escape, Key::Escape},
  };
  for (const Case& c : cases) {
    PadButtons pad;
    SCOPED_TRACE(static_cast<int>(c.button));
    EXPECT_EQ(pad.press(c.button), c.alone);
    EXPECT_EQ(pad.release(c.button), c.alone);
    EXPECT_EQ(pad.press(PadButton::LeftShoulder), std::nullopt) << "the shoulder is only a shift";
    EXPECT_EQ(pad.press(c.button), c.shifted);
    EXPECT_EQ(pad.release(c.button), c.shifted);
    EXPECT_EQ(pad.release(PadButton::LeftShoulder), std::nullopt);
  }
}

TEST(PadButtons, AAlsoPressesTheStopButtonsKeyButNotBehindTheShoulder) {
  PadButtons pad;
  std::optional<Key> also;
  EXPECT_EQ(pad.press(PadButton::A, &also), Key::Return);
  EXPECT_EQ(also, Key::B);
  EXPECT_EQ(pad.release(PadButton::A, &also), Key::Return);
  EXPECT_EQ(also, Key::B);
  pad.press(PadButton::LeftShoulder);
  EXPECT_EQ(pad.press(PadButton::A, &also), Key::Alpha7);
  EXPECT_EQ(also, std::nullopt);
}

TEST(PadButtons, AButtonLetsGoOfTheKeyItPressedWhateverTheShiftDidMeanwhile) {
  PadButtons pad;
  // Pressed alone, the shoulder goes down, then the button comes up: the arrow is let go.
  EXPECT_EQ(pad.press(PadButton::DpadLeft), Key::LeftArrow);
  pad.press(PadButton::LeftShoulder);
  EXPECT_EQ(pad.release(PadButton::DpadLeft), Key::LeftArrow);
  // Pressed with the shift, the shoulder is let go first: the signal key is let go.
  EXPECT_EQ(pad.press(PadButton::DpadLeft), Key::Q);
  pad.release(PadButton::LeftShoulder);
  EXPECT_EQ(pad.release(PadButton::DpadLeft), Key::Q);
  EXPECT_EQ(pad.release(PadButton::DpadLeft), std::nullopt) << "a second release lets go of nothing";
}

TEST(PadButtons, TheRightStickLooksInProportionToItsTravelAndTime) {
  EXPECT_EQ(PadButtons::look({0, 0}, 0.1f), motor::Vec2(0, 0));
  const motor::Vec2 full = PadButtons::look({1, -0.5f}, 0.5f);
  EXPECT_FLOAT_EQ(full.x, PadButtons::kLookPerSecond * 0.5f);
  EXPECT_FLOAT_EQ(full.y, -PadButtons::kLookPerSecond * 0.25f);
}

TEST(MouseMotion, IsPartOfTheLookAxesAndKeptApartForOneFrame) {
  motor::World world;
  motor::Input input;
  input.add_mouse_motion({2, -1});
  input.add_axis_delta(motor::Axis::MouseX, 3);  // a finger's drag in the same frame
  EXPECT_EQ(input.mouse_motion(), motor::Vec2(2, -1));
  EXPECT_FLOAT_EQ(input.axis(motor::Axis::MouseX), 5);
  EXPECT_FLOAT_EQ(input.axis(motor::Axis::MouseY), -1);
  input.poll_input(world);  // the next frame
  EXPECT_EQ(input.mouse_motion(), motor::Vec2(0, 0));
  EXPECT_FLOAT_EQ(input.axis(motor::Axis::MouseX), 0);
}

}  // namespace
}  // namespace busao::testing
