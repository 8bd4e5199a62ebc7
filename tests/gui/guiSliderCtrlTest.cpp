// The slider: the thumb sits where the value lies along the track, the
// value stays inside the range however the range is given, clicks and
// shift-drags pick values (snapping to the marks), and ranges of no span,
// tracks of no length and odd tick counts never give NaN or a hang.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/strConvert.h"
#include "gui/guiSliderCtrl.h"
#include "gui/guiTestKit.h"
#include "platform/event.h"

class GuiSliderCtrlTest : public GuiFixture
{
protected:
   void SetUp() override
   {
      GuiFixture::SetUp();
      profile("GuiDefaultProfile", "canKeyFocus = 1;");
      eval("new GuiControl(Page) { extent = \"640 480\"; };");
      canvas->setContent(Sim::lookupObject<GuiControl>("Page"));
   }
   /// A slider named S in the page at (100, 100) with the given field texts.
   GuiSliderCtrl* add(const char* fields)
   {
      eval(StrConvert::formatString("new GuiSliderCtrl(S) { position = \"100 100\"; %s }; Page.add(S);", fields)
              .c_str());
      return Sim::lookupObject<GuiSliderCtrl>("S");
   }
   double value() { return StrConvert::toFloat(eval("return S.getValue();").c_str()); }
};

TEST_F(GuiSliderCtrlTest, DefaultsAndTheScriptFace)
{
   GuiSliderCtrl* s = add("");
   ASSERT_NE(s, nullptr);
   EXPECT_TRUE(s->isActive());
   EXPECT_EQ(eval("return S.range SPC S.ticks SPC S.value;"), "0.000000 1.000000 10 0.5");
   EXPECT_EQ(eval("return S.getValue();"), "0.5");
   eval("S.setValue(0.25);");
   EXPECT_EQ(eval("return S.getValue();"), "0.25");
}

// Horizontal: x = trunc(r * (w - 9)) - 4, y = h / 2 - 10, 8 x 20.
// Upright (w < h): x = (w - 9) / 2 - 10, y = trunc(r * h) - 4, 20 x 8.
TEST_F(GuiSliderCtrlTest, TheThumbSitsWhereTheValueLies)
{
   struct Case
   {
      const char* fields;
      const char* value;
      float expectedValue;
      RectI expectedThumb;
   } cases[] = {
      {"extent = \"210 20\"; range = \"0 10\";", "5", 5.0f, RectI(96, 0, 8, 20)},
      {"extent = \"210 40\"; range = \"0 10\";", "10", 10.0f, RectI(197, 10, 8, 20)},
      {"extent = \"210 20\"; range = \"0 10\";", "-3", 0.0f, RectI(-4, 0, 8, 20)},
      {"extent = \"210 20\"; range = \"0 10\";", "nan", 0.0f, RectI(-4, 0, 8, 20)},
      {"extent = \"210 20\"; range = \"0 10\";", "inf", 10.0f, RectI(197, 0, 8, 20)},
      // A reversed range runs from its first number.
      {"extent = \"210 20\"; range = \"10 0\";", "3", 3.0f, RectI(136, 0, 8, 20)},
      {"extent = \"210 20\"; range = \"10 0\";", "20", 10.0f, RectI(-4, 0, 8, 20)},
      // No span: the track's start, the value kept.
      {"extent = \"210 20\"; range = \"5 5\";", "7", 5.0f, RectI(-4, 0, 8, 20)},
      {"extent = \"20 200\"; range = \"0 10\";", "5", 5.0f, RectI(-5, 96, 20, 8)},
      {"extent = \"20 200\"; range = \"0 10\";", "0", 0.0f, RectI(-5, -4, 20, 8)},
   };
   for (const Case& c : cases)
   {
      GuiSliderCtrl* s = add(c.fields);
      ASSERT_NE(s, nullptr) << c.fields;
      eval(StrConvert::formatString("S.setValue(\"%s\");", c.value).c_str());
      EXPECT_EQ(s->getValue(), c.expectedValue) << c.fields << " " << c.value;
      EXPECT_EQ(s->getThumb(), c.expectedThumb) << c.fields << " " << c.value;
      eval("S.delete();");
   }
}

TEST_F(GuiSliderCtrlTest, AltCommandFollowsTheThumbButNotTheWake)
{
   eval("$alt = 0; $v = \"\";");
   add("extent = \"210 20\"; range = \"0 10\"; value = 4; variable = \"$v\"; altCommand = \"$alt++;\";");
   // Waking writes the variable (as "%f") without running altCommand.
   EXPECT_EQ(eval("return $alt SPC $v;"), "0 4.000000");
   eval("S.setValue(6);");
   EXPECT_EQ(eval("return $alt SPC $v;"), "1 6.000000");
}

TEST_F(GuiSliderCtrlTest, ClicksAndShiftDragsPickValues)
{
   eval("$alt = 0; $cmd = \"\";");
   GuiSliderCtrl* s = add("extent = \"210 20\"; range = \"0 10\"; ticks = 9; variable = \"$v\";"
                          "altCommand = \"$alt++;\"; command = \"$cmd = $ThisControl;\";");
   // The track starts 5 pixels in and is 200 long: x 145 is 2.0.
   moveTo(145, 110);
   button(MouseButton::Left, true);
   EXPECT_FLOAT_EQ(s->getValue(), 2.0f);
   EXPECT_TRUE(s->hasMouseCapture());
   // Dragged to 3.3 without shift: 3.3; with shift: the nearest mark, 3.
   moveTo(171, 110);
   EXPECT_NEAR(value(), 3.3, 1e-5);
   GuiEventRecord drag;
   drag.point = Point2I{171, 300};
   drag.modifierBits = InputModifier::LShift;
   s->onMouseDragged(drag);
   EXPECT_EQ(eval("return S.getValue() SPC $v;"), "3 3.000000");
   EXPECT_EQ(eval("return $alt;"), "3");
   EXPECT_EQ(eval("return $cmd;"), "");
   button(MouseButton::Left, false);
   EXPECT_EQ(eval("return $cmd;"), std::to_string(s->getId()));
   EXPECT_FALSE(s->hasMouseCapture());
}

TEST_F(GuiSliderCtrlTest, DegenerateRangesTracksAndTicksGiveNumbers)
{
   struct Case
   {
      const char* fields;
      float expected;
   } cases[] = {
      {"extent = \"210 20\"; range = \"5 5\"; ticks = 9;", 5.0f},
      {"extent = \"210 20\"; range = \"0 10\"; ticks = -1;", 3.3f},
      {"extent = \"210 20\"; range = \"0 10\"; ticks = -7;", 3.3f},
      {"extent = \"210 20\"; range = \"0 10\"; ticks = 2147483647;", 3.3f},
      // No track: everything is at its start.
      {"extent = \"10 8\"; range = \"0 10\"; ticks = 9;", 0.0f},
      {"extent = \"6 4\"; range = \"0 10\"; ticks = 9;", 0.0f},
      {"extent = \"210 20\"; range = \"nan 10\"; ticks = 9;", 10.0f},
   };
   for (const Case& c : cases)
   {
      GuiSliderCtrl* s = add(c.fields);
      ASSERT_NE(s, nullptr) << c.fields;
      GuiEventRecord event;
      event.point = Point2I{171, 110};
      event.modifierBits = InputModifier::LShift;
      s->onMouseDown(event);
      s->onMouseDragged(event);
      s->onMouseUp(event);
      EXPECT_TRUE(std::isfinite(s->getValue())) << c.fields;
      EXPECT_NEAR(s->getValue(), c.expected, 1e-5) << c.fields;
      const RectI thumb = s->getThumb();
      EXPECT_LT(std::abs(thumb.point.x), 1000) << c.fields;
      EXPECT_LT(std::abs(thumb.point.y), 1000) << c.fields;
      eval("S.delete();");
   }
}

TEST_F(GuiSliderCtrlTest, InactiveSlidersIgnoreTheMouse)
{
   GuiSliderCtrl* s = add("extent = \"210 20\"; range = \"0 10\"; value = 1; command = \"$cmd = 1;\";");
   eval("$cmd = 0; S.setActive(false);");
   moveTo(171, 110);
   click(MouseButton::Left);
   EXPECT_EQ(s->getValue(), 1.0f);
   EXPECT_EQ(eval("return $cmd;"), "0");
}
