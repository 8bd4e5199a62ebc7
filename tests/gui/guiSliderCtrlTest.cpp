// The slider: the thumb sits where the value lies along the track, the
// value stays inside the range however the range is given, clicks and
// shift-drags pick values (snapping to the marks), and ranges of no span,
// tracks of no length and odd tick counts never give NaN or a hang.
#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <string>

#include "console/console.h"
#include "core/strConvert.h"
#include "dgl/gFont.h"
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

// A slider made inactive while held still lets go of the mouse on release
// (it would otherwise keep it and the whole GUI would go deaf), without
// running its command.
TEST_F(GuiSliderCtrlTest, ASliderMadeInactiveWhileHeldLetsGoOfTheMouse)
{
   GuiSliderCtrl* s = add("extent = \"210 20\"; range = \"0 10\"; command = \"$cmd = 1;\";");
   eval("$cmd = 0;");
   moveTo(145, 110);
   button(MouseButton::Left, true);
   ASSERT_TRUE(s->hasMouseCapture());
   eval("S.setActive(false);");
   button(MouseButton::Left, false);
   EXPECT_FALSE(s->hasMouseCapture());
   EXPECT_EQ(eval("return $cmd;"), "0");
}

// Drawn: the track line and ticks + 2 marks (the ends and the inner ones,
// at most one per pixel, none inner for a negative count) in black, the
// thumb over them at the value.
class GuiSliderFrameTest : public GuiFrameFixture
{
protected:
   using Color = DrawTest::Color;
};

TEST_F(GuiSliderFrameTest, MarksSitAlongTheTrack)
{
   Con::evalText("new GuiControlProfile(GuiDefaultProfile) { fillColor = \"128 128 128\"; };"
                 "new GuiControlProfile(PageLook) { opaque = true; fillColor = \"255 255 255\"; };"
                 "new GuiControl(Page) { profile = PageLook; extent = \"800 600\"; };");
   canvas->setContent(Sim::lookupObject<GuiControl>("Page"));
   // The canvas's second frame ends cleared: past it, each frame shows what it drew.
   frame();
   frame();
   // Marks at track start + trunc((length - 1) / (inner + 1) * i).
   auto marks = [](int start, int length, int inner) {
      std::set<int> at;
      for (int i = 0; i <= inner + 1; ++i)
         at.insert(start + int(double(length - 1) / double(inner + 1) * i));
      return at;
   };
   struct Case
   {
      const char* fields;
      bool vertical;
      std::set<int> expected;
   } cases[] = {
      // Horizontal at (100, 100), 210 x 40: track from x 105, 200 long, marks across row 117.
      {"extent = \"210 40\"; ticks = 9;", false, marks(105, 200, 9)},
      {"extent = \"210 40\"; ticks = -1;", false, marks(105, 200, 0)},
      {"extent = \"210 40\"; ticks = 2147483647;", false, marks(105, 200, 200)},
      // Upright, 40 x 210: the line at x 120, marks from y 100 across column 117.
      {"extent = \"40 210\"; ticks = 9;", true, marks(100, 210, 9)},
      {"extent = \"40 210\"; ticks = 100000;", true, marks(100, 210, 210)},
   };
   for (const Case& c : cases)
   {
      Con::evalText((std::string("new GuiSliderCtrl(S) { position = \"100 100\"; range = \"0 10\"; value = 0; ") +
                     c.fields + " }; Page.add(S);")
                       .c_str());
      canvas->markAllDirty();
      const Pixels p = frame();
      // The thumb at the value 0 covers the first mark.
      const RectI thumb = c.vertical ? RectI(110, 96, 20, 8) : RectI(101, 110, 8, 20);
      for (int along = 90; along < 320; ++along)
      {
         const int x = c.vertical ? 117 : along, y = c.vertical ? along : 117;
         if (x >= thumb.point.x && x < thumb.point.x + thumb.extent.x && y >= thumb.point.y &&
             y < thumb.point.y + thumb.extent.y)
            continue;
         const bool black = p.at(x, y) == Color{0, 0, 0, 255};
         EXPECT_EQ(black, c.expected.count(along) == 1) << c.fields << " at " << along;
      }
      // The thumb's face (inside the control: the part above an upright one is clipped).
      EXPECT_EQ(p.at(thumb.point.x + 3, thumb.point.y + 5), (Color{128, 128, 128, 255})) << c.fields;
      Con::evalText("S.delete();");
   }
}

TEST_F(GuiSliderFrameTest, ATallEnoughSliderShowsItsValueUnderTheThumb)
{
   Con::setVar("$GUI::fontCacheDirectory", "fonts");
   Con::evalText("new GuiControlProfile(GuiDefaultProfile) { fontType = \"Arial\"; fontSize = 14;"
                 "   fontColor = \"255 0 0\"; fillColor = \"255 255 255\"; };"
                 "new GuiControlProfile(PageLook) { opaque = true; fillColor = \"255 255 255\"; };"
                 "new GuiControl(Page) { profile = PageLook; extent = \"800 600\"; };"
                 // In use, so its font is loaded.
                 "Page.add(new GuiControl() { profile = GuiDefaultProfile; extent = \"1 1\"; });");
   canvas->setContent(Sim::lookupObject<GuiControl>("Page"));
   auto* defaults = Sim::lookupObject<GuiControlProfile>("GuiDefaultProfile");
   ASSERT_TRUE(defaults && defaults->font);
   const int32_t room = int32_t(defaults->font->getHeight()) + 16;
   frame();
   frame();
   struct Case
   {
      Point2I extent;
      bool shown;
   } cases[] = {
      {{210, room}, true},
      {{210, room - 1}, false},
      // Upright sliders never show it.
      {{room - 1, 210}, false},
   };
   for (const Case& c : cases)
   {
      Con::evalText(StrConvert::formatString("new GuiSliderCtrl(S) { position = \"100 100\"; extent = \"%d %d\";"
                                             "   range = \"0 10\"; value = 5; }; Page.add(S);",
                                             c.extent.x, c.extent.y)
                       .c_str());
      auto* s = Sim::lookupObject<GuiSliderCtrl>("S");
      ASSERT_NE(s, nullptr);
      canvas->markAllDirty();
      const Pixels p = frame();
      EXPECT_EQ(s->isDisplayingValue(), c.shown) << c.extent.x << "x" << c.extent.y;
      // "5.000" in red from 2 pixels above the thumb's bottom.
      int red = 0;
      for (int y = 100; y < 100 + c.extent.y; ++y)
         for (int x = 100; x < 100 + c.extent.x; ++x)
            red += p.at(x, y)[0] > 128 && p.at(x, y)[1] < 64;
      EXPECT_EQ(red > 0, c.shown) << c.extent.x << "x" << c.extent.y;
      if (c.shown)
      {
         EXPECT_EQ(s->getThumb().point.y, 0);
      }
      Con::evalText("S.delete();");
   }
}
