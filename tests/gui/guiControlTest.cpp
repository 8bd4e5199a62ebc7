// Controls and profiles: the profile a control wakes with, when a profile
// loads and releases its font, the skin's piece scan, and the look drawn
// into a real window.
#include <gtest/gtest.h>

#include <filesystem>

#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "dgl/gFont.h"
#include "gui/guiTestKit.h"
#include "support/consoleCapture.h"

using Log = std::vector<std::string>;

class GuiControlTest : public GuiFixture
{
};

TEST_F(GuiControlTest, ControlsWithoutAProfileWakeWithTheirClassProfileOrTheDefault)
{
   GuiControlProfile* def = profile("GuiDefaultProfile");
   GuiControlProfile* probeProfile = profile("GuiProbeProfile");
   GuiProbeCtrl* probeCtrl = probe("P", nullptr, RectI(0, 0, 10, 10));
   GuiControl* plain = new GuiControl;
   ASSERT_TRUE(plain->registerSelf());
   canvas->pushDialog(probeCtrl, 0);
   canvas->pushDialog(plain, 0);
   EXPECT_EQ(probeCtrl->getProfile(), probeProfile);
   EXPECT_EQ(plain->getProfile(), def);

   // Without the class's profile the default is taken; without that, none.
   eval("GuiProbeProfile.delete(); GuiDefaultProfile.delete();");
   GuiProbeCtrl* second = probe("Q", nullptr, RectI(0, 0, 10, 10));
   canvas->pushDialog(second, 0);
   EXPECT_EQ(second->getProfile(), nullptr);
   EXPECT_TRUE(second->isAwake());
}

TEST_F(GuiControlTest, NewProfilesCopyTheDefaultExceptMouseOverSelected)
{
   profile("GuiDefaultProfile", "opaque = 1; border = 3; fontColors[4] = \"1 2 3 4\"; mouseOverSelected = 1;"
                                "fillColor = \"9 8 7\";");
   GuiControlProfile* copy = profile("Copy");
   EXPECT_TRUE(copy->opaque);
   EXPECT_EQ(copy->border, 3);
   EXPECT_EQ(copy->fillColor, (ColorI{9, 8, 7, 255}));
   EXPECT_EQ(copy->fontColors[4], (ColorI{1, 2, 3, 4}));
   EXPECT_FALSE(copy->mouseOverSelected);
   EXPECT_EQ(eval("return Copy.fontColorLink;"), "1 2 3 4");
}

TEST_F(GuiControlTest, OnlyAwakeControlsHoldTheirProfile)
{
   GuiControlProfile* first = profile("First");
   GuiControlProfile* second = profile("Second");
   GuiProbeCtrl* control = probe("C", nullptr, RectI(0, 0, 10, 10));
   // Setting the field references nothing: nothing is loaded for a sleeping control.
   eval("C.profile = First;");
   EXPECT_EQ(control->getProfile(), first);
   EXPECT_EQ(first->getUseCount(), 0u);

   canvas->pushDialog(control, 0);
   EXPECT_EQ(first->getUseCount(), 1u);
   // While awake, the use moves with the profile, through the field or the method.
   eval("C.profile = Second;");
   EXPECT_EQ(first->getUseCount(), 0u);
   EXPECT_EQ(second->getUseCount(), 1u);
   eval("C.setProfile(First);");
   EXPECT_EQ(first->getUseCount(), 1u);
   EXPECT_EQ(second->getUseCount(), 0u);
   // A name that is not a profile changes nothing.
   eval("C.setProfile(C);");
   EXPECT_EQ(control->getProfile(), first);

   canvas->popDialog(control);
   EXPECT_EQ(first->getUseCount(), 0u);
   // A profile deleted while in use leaves the control drawing without one.
   canvas->pushDialog(control, 0);
   eval("First.delete();");
   EXPECT_EQ(control->getProfile(), nullptr);
   canvas->popDialog(control);
}

TEST_F(GuiControlTest, SkinPiecesAreScannedRowByRowInsideTheBitmap)
{
   // '#' separator (the colour at 0, 0), '.' piece pixels.
   struct Case
   {
      std::vector<std::string> rows;
      std::vector<RectI> pieces;
   } cases[] = {
      // Piece rows start in column 0; separator rows and columns between them.
      {{"########", "..#..#..", "..#..#..", "########", "..#..#..", "########", "..#..#.."},
       {RectI(0, 1, 2, 2), RectI(3, 1, 2, 2), RectI(6, 1, 2, 2), RectI(0, 4, 2, 1), RectI(3, 4, 2, 1),
        RectI(6, 4, 2, 1), RectI(0, 6, 2, 1), RectI(3, 6, 2, 1), RectI(6, 6, 2, 1)}},
      {{"#"}, {}},
      {{"###", "###"}, {}},
      // A row whose first pixel is the separator holds no piece.
      {{"#..", "...", "..."}, {RectI(0, 1, 3, 2)}},
      // Without separator lines a piece runs to the edges.
      {{"#.", ".#", ".."}, {RectI(0, 1, 1, 2)}},
   };
   for (const Case& c : cases)
   {
      const uint32_t w = uint32_t(c.rows[0].size()), h = uint32_t(c.rows.size());
      GBitmap bitmap(w, h, false, GBitmap::FormatRGBA);
      for (uint32_t y = 0; y < h; ++y)
         for (uint32_t x = 0; x < w; ++x)
         {
            uint8_t* p = bitmap.pixelAddress(x, y);
            const bool separator = c.rows[y][x] == c.rows[0][0];
            p[0] = separator ? 255 : uint8_t(x * 20);
            p[1] = separator ? 0 : uint8_t(y * 20);
            p[2] = 0;
            p[3] = 255;
         }
      EXPECT_EQ(GuiControlProfile::scanBitmapPieces(bitmap), c.pieces) << c.rows[0];
   }
}

// ---- with a window -----------------------------------------------------------------------

class GuiControlFrameTest : public GuiFrameFixture
{
protected:
   static void writeSkin(const char* path, uint32_t pieces)
   {
      // `pieces` squares of 2 x 2 in a row, red separators between and around them.
      GBitmap bitmap(pieces * 3 - 1, 4, false, GBitmap::FormatRGB);
      for (uint32_t y = 0; y < 4; ++y)
         for (uint32_t x = 0; x < bitmap.getWidth(); ++x)
         {
            const bool separator = x % 3 == 2 || y == 0 || y == 3;
            uint8_t* p = bitmap.pixelAddress(x, y);
            p[0] = separator ? 255 : 10;
            p[1] = separator ? 0 : 200;
            p[2] = 0;
         }
      FileStream out;
      ASSERT_TRUE(out.open(path, FileStream::ModeWrite));
      ASSERT_TRUE(bitmap.writePNG(out));
   }
};

TEST_F(GuiControlFrameTest, AProfileLoadsItsFontForTheFirstUserAndReleasesItAfterTheLast)
{
   Con::setVar("$GUI::fontCacheDirectory", "fonts");
   Con::evalText("new GuiControlProfile(Text) { fontType = \"Arial\"; fontSize = 14; };"
                 "new GuiControl(Pair) { new GuiControl(One) { profile = Text; }; new GuiControl(Two) { profile = Text; }; };");
   auto* text = Sim::lookupObject<GuiControlProfile>("Text");
   auto* pair = Sim::lookupObject<GuiControl>("Pair");
   ASSERT_TRUE(text && pair);
   EXPECT_FALSE(text->font);
   canvas->setContent(pair);
   ASSERT_TRUE(text->font);
   const GFont* loaded = text->font.get();
   EXPECT_EQ(text->getUseCount(), 2u);
   // Each leaves for the GUI group and sleeps.
   Sim::getGuiGroup()->addMember(Sim::lookupObject<GuiControl>("One"));
   EXPECT_EQ(text->font.get(), loaded);
   Sim::getGuiGroup()->addMember(Sim::lookupObject<GuiControl>("Two"));
   EXPECT_FALSE(text->font);
   EXPECT_EQ(text->getUseCount(), 0u);
}

TEST_F(GuiControlFrameTest, ProfileBitmapPiecesTakeTheSplitFileWhenThereIsOne)
{
   std::filesystem::create_directories("game");
   writeSkin("game/skin.png", 3);
   writeSkin("game/cut.png", 3);
   writeSkin("game/cut.split.png", 2);
   ASSERT_TRUE(rm->setModPaths("game"));
   Con::evalText("new GuiControlProfile(Skin) { bitmap = \"game/skin\"; };"
                 "new GuiControlProfile(Cut) { bitmap = \"game/cut\"; };");
   for (auto [name, count] : {std::pair{"Skin", 3u}, std::pair{"Cut", 2u}})
   {
      auto* skin = Sim::lookupObject<GuiControlProfile>(name);
      ASSERT_TRUE(skin);
      skin->addUser();
      ASSERT_EQ(skin->splitBitmapPieces(), count) << name;
      EXPECT_EQ(skin->bitmapArrayRects[1], RectI(3, 1, 2, 2)) << name;
      skin->removeUser();
   }
}

TEST_F(GuiControlFrameTest, MissingFontAndBitmapOnlyLogErrors)
{
   ConsoleCapture log;
   Con::evalText("new GuiControlProfile(Broken) { fontType = \"Arial\"; fontSize = 999; bitmap = \"nothing\"; };"
                 "new GuiControl(Shown) { profile = Broken; };");
   canvas->setContent(Sim::lookupObject<GuiControl>("Shown"));
   EXPECT_NE(log.text().find("Failed to load/create profile font (Arial/999)"), std::string::npos);
   EXPECT_NE(log.text().find("Failed to load profile bitmap (nothing)"), std::string::npos);
   frame();
   // A profile deleted while shown: the control draws without one.
   Con::evalText("Broken.delete();");
   frame();
}

TEST_F(GuiControlTest, InspectorApplySleepsAndWakesAnAwakeControlInPlace)
{
   GuiControlProfile* look = profile("Look");
   GuiProbeCtrl* control = probe("Shown", nullptr, RectI(0, 0, 10, 10));
   control->setProfile(look);
   canvas->pushDialog(control, 0);
   takeLog();
   control->beforeInspectApply();
   EXPECT_TRUE(control->isAwake());
   EXPECT_EQ(look->getUseCount(), 0u);
   control->afterInspectApply();
   EXPECT_TRUE(control->isAwake());
   EXPECT_EQ(look->getUseCount(), 1u);
   EXPECT_EQ(takeLog(), (Log{"Shown sleep", "Shown wake"}));
}
