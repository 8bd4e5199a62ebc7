// The progress bar: its value stays within 0 ... 1 and follows its bound
// variable; drawn, it fills the part of its width the progress gives and
// draws its double border, the inner line at three quarters of the colour.
#include <gtest/gtest.h>

#include <string>

#include "console/console.h"
#include "gui/guiProgressCtrl.h"
#include "gui/guiTestKit.h"

class GuiProgressCtrlTest : public GuiFixture
{
protected:
   void SetUp() override
   {
      GuiFixture::SetUp();
      profile("GuiDefaultProfile");
      eval("new GuiControl(Page) { extent = \"640 480\"; };"
           "new GuiProgressCtrl(Bar) { extent = \"101 20\"; variable = \"$progress\"; }; Page.add(Bar);");
      canvas->setContent(Sim::lookupObject<GuiControl>("Page"));
      bar = Sim::lookupObject<GuiProgressCtrl>("Bar");
      ASSERT_NE(bar, nullptr);
   }
   GuiProgressCtrl* bar = nullptr;
};

TEST_F(GuiProgressCtrlTest, ValuesStayWithinZeroAndOne)
{
   struct Case
   {
      const char* text;
      const char* shown;
   } cases[] = {
      {"0.25", "0.250000"}, {"1.5", "1.000000"}, {"-2", "0.000000"}, {"nan", "0.000000"},
      {"inf", "1.000000"},  {"", "0.000000"},    {"x", "0.000000"},
   };
   for (const Case& c : cases)
   {
      eval((std::string("Bar.setValue(\"") + c.text + "\");").c_str());
      EXPECT_EQ(eval("return Bar.getValue();"), c.shown) << c.text;
   }
}

TEST_F(GuiProgressCtrlTest, FollowsItsVariableBeforeEachFrame)
{
   eval("Bar.setValue(0.5); $progress = 0.75;");
   bar->runBeforeDraw();
   EXPECT_EQ(bar->getProgress(), 0.75f);
   eval("$progress = 7;");
   bar->runBeforeDraw();
   EXPECT_EQ(bar->getProgress(), 1.0f);
   // An empty variable leaves the progress alone.
   eval("$progress = \"\"; Bar.setValue(0.5);");
   bar->runBeforeDraw();
   EXPECT_EQ(bar->getProgress(), 0.5f);
}

TEST(GuiProgressCtrlColor, TheInnerBorderIsThreeQuartersOpaque)
{
   // 0.75 of each channel rounded to the nearest, then alpha 255.
   EXPECT_EQ(GuiProgressCtrl::innerBorderColor(ColorI{200, 101, 2, 10}), (ColorI{150, 76, 2, 255}));
   EXPECT_EQ(GuiProgressCtrl::innerBorderColor(ColorI{255, 0, 1, 255}), (ColorI{191, 0, 1, 255}));
}

class GuiProgressFrameTest : public GuiFrameFixture
{
};

TEST_F(GuiProgressFrameTest, HalfOfA101PixelBarFills50ColumnsInsideBothBorders)
{
   Con::evalText("new GuiControlProfile(GuiDefaultProfile);"
                 "new GuiControlProfile(BarLook) { fillColor = \"0 200 0\"; border = 1; borderColor = \"200 100 40\"; };"
                 "new GuiControl(Page) { extent = \"800 600\"; };"
                 "new GuiProgressCtrl(Bar) { profile = BarLook; position = \"10 20\"; extent = \"101 30\"; };"
                 "Page.add(Bar); Bar.setValue(0.5);");
   canvas->setContent(Sim::lookupObject<GuiControl>("Page"));
   const Pixels p = frame();
   using Color = DrawTest::Color;
   const Color outer{200, 100, 40, 255}, inner{150, 75, 30, 255}, fill{0, 200, 0, 255}, none{0, 0, 0, 255};
   const int left = 10, top = 20, right = 110, bottom = 49;
   // Along the middle row: outer border, inner border, filled columns, then empty.
   const int y = 35;
   EXPECT_EQ(p.at(left, y), outer);
   EXPECT_EQ(p.at(left + 1, y), inner);
   for (int x = left + 2; x < left + 50; ++x)
      EXPECT_EQ(p.at(x, y), fill) << x;
   for (int x = left + 50; x < right - 1; ++x)
      EXPECT_EQ(p.at(x, y), none) << x;
   EXPECT_EQ(p.at(right - 1, y), inner);
   EXPECT_EQ(p.at(right, y), outer);
   EXPECT_EQ(p.at(right + 1, y), none);
   // The corners of both outlines.
   for (auto [x, yy] : {std::pair{left, top}, {right, top}, {left, bottom}, {right, bottom}})
      EXPECT_EQ(p.at(x, yy), outer) << x << "," << yy;
   for (auto [x, yy] : {std::pair{left + 1, top + 1}, {right - 1, top + 1}, {left + 1, bottom - 1}, {right - 1, bottom - 1}})
      EXPECT_EQ(p.at(x, yy), inner) << x << "," << yy;
}
