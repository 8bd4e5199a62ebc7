/*
 * Tests the mouse record builders. A wheel delta becomes a Z-axis move carrying the delta as its
 * value, and only when its size reaches a full notch of 120. A button becomes a make with value 1
 * or a break with value 0.
 */
#include <gtest/gtest.h>

#include "platform/inputEvents.h"

TEST(InputEvents, WheelMovesSmallerThanANotchAreDropped)
{
   const struct
   {
      int delta;
      bool event;
   } cases[] = {{60, false}, {-119, false}, {0, false}, {120, true}, {-120, true}, {240, true}};
   for (const auto& c : cases)
   {
      SCOPED_TRACE(c.delta);
      auto e = InputEvents::mouseWheel(c.delta, InputModifier::LCtrl);
      ASSERT_EQ(e.has_value(), c.event);
      if (!e)
         continue;
      EXPECT_EQ(e->deviceType, InputDeviceType::Mouse);
      EXPECT_EQ(e->objectType, InputObject::ZAxis);
      EXPECT_EQ(e->objectInstance, 0);
      EXPECT_EQ(e->action, InputAction::Move);
      EXPECT_EQ(e->value, static_cast<float>(c.delta));
      EXPECT_EQ(e->modifier, InputModifier::LCtrl);
   }
}

TEST(InputEvents, ButtonsPressWithOneAndReleaseWithZero)
{
   InputEventRecord down = InputEvents::mouseButton(MouseButton::Right, true, InputModifier::RShift);
   EXPECT_EQ(down.deviceType, InputDeviceType::Mouse);
   EXPECT_EQ(down.objectType, InputObject::Button);
   EXPECT_EQ(down.objectInstance, 257);
   EXPECT_EQ(down.action, InputAction::Make);
   EXPECT_EQ(down.value, 1.0f);
   EXPECT_EQ(down.modifier, InputModifier::RShift);

   InputEventRecord up = InputEvents::mouseButton(MouseButton::Right, false, 0);
   EXPECT_EQ(up.action, InputAction::Break);
   EXPECT_EQ(up.value, 0.0f);
}
