// The picture controls drawn into a real window: bitmap buttons show the
// picture of their state (and its fall-backs), a wrapped bitmap tiles from
// its start point, a chunked picture puts its chunk seams where its scale
// does, the bitmap border lays its eight pieces over its children, and the
// fade-in veil follows the clock and ends once.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>

#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "core/fileStream.h"
#include "dgl/gBitmap.h"
#include "dgl/gChunkedTexture.h"
#include "gui/guiBitmapBorderCtrl.h"
#include "gui/guiBitmapButtonTextCtrl.h"
#include "gui/guiBorderButtonCtrl.h"
#include "gui/guiBitmapCtrl.h"
#include "gui/guiChunkedBitmapCtrl.h"
#include "gui/guiFadeinBitmapCtrl.h"
#include "gui/guiTestKit.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "support/consoleCapture.h"

using DrawTest::Color;

namespace
{
// Pixels that no control draws read back as this colour, so tests probe one step outside a
// control's extent for it to prove the drawing stops there.
constexpr Color kBlack{0, 0, 0, 255};
// Used both as a flat picture colour and as the light side of a raised plain button's bevel.
constexpr Color kWhite{255, 255, 255, 255};
} // namespace

/// A fade control that can be put at any point of its fade.
class GuiFadeProbeCtrl : public GuiFadeinBitmapCtrl
{
   // Registering the class lets scripts create it with `new GuiFadeProbeCtrl(...)`, which is how
   // the fade test builds it through `add`.
   DECLARE_CONOBJECT(GuiFadeProbeCtrl, GuiFadeinBitmapCtrl);

   // Moves the recorded start back by `ms`, so the next render sees the fade as if it had been
   // playing for that long without the test having to wait.
   void startedAgo(uint32_t ms) { startTime = realMilliseconds() - ms; }
};
IMPLEMENT_CONOBJECT(GuiFadeProbeCtrl);

class GuiBitmapFrameTest : public GuiFrameFixture
{
protected:
   // The `game` directory must exist before it is made a mod path, so that every `game/...`
   // picture written later can be found. The 800 x 600 content is made the canvas content last, so
   // controls added to it are awake and drawn.
   void SetUp() override
   {
      GuiFrameFixture::SetUp();
      std::filesystem::create_directories("game");
      ASSERT_TRUE(rm->setModPaths("game"));
      Con::evalText("new GuiControl(Content) { extent = \"800 600\"; };");
      content = Sim::lookupObject<GuiControl>("Content");
      ASSERT_TRUE(content);
      canvas->setContent(content);
   }

   /// An RGB image whose pixel (x, y) is colour(x, y), made known to the
   /// resource manager.
   static void writeImage(const std::string& path, uint32_t w, uint32_t h,
                          const std::function<Color(uint32_t, uint32_t)>& colour)
   {
      // Each pixel takes only the first three components of the colour (red, green, blue), because
      // the bitmap is RGB and has no alpha.
      GBitmap bitmap(w, h, false, GBitmap::FormatRGB);
      for (uint32_t y = 0; y < h; ++y)
         for (uint32_t x = 0; x < w; ++x)
         {
            const Color c = colour(x, y);
            std::copy_n(c.begin(), 3, bitmap.pixelAddress(x, y));
         }
      FileStream out;
      ASSERT_TRUE(out.open(path.c_str(), FileStream::ModeWrite));
      ASSERT_TRUE(bitmap.writePNG(out));
      out.close();
      // Tells the resource manager about a file written during the test, before any control asks
      // for it by name.
      ResourceManager::get()->noteFileWritten(path);
   }
   static void writeFlat(const std::string& path, Color colour)
   {
      // A 4 x 4 picture of one colour; the tests that use it only probe pixels that should all
      // show that colour.
      writeImage(path, 4, 4, [&](uint32_t, uint32_t) { return colour; });
   }

   /// Adds a control made by `script` (it names the object `name`) to the content.
   template <class T>
   T* add(const char* name, const std::string& script)
   {
      // `lookupObject` yields null if the script made no object of that name, and then nothing is
      // added; callers assert on the result. Adding to the content, which the canvas shows, is
      // what wakes the control, as several tests check with `isAwake`.
      Con::evalText(script.c_str());
      T* control = Sim::lookupObject<T>(name);
      if (control)
         content->addMember(control);
      return control;
   }

   // Draws only the content control and everything added under it.
   Pixels render() { return GuiFrameFixture::render(content); }

   // Sets nearest filtering through a copy of the handle, which the tests rely on to reach the
   // control's texture, so exact texel colours can be probed without blending between neighbouring
   // pixels.
   static void nearest(const TextureHandle& texture)
   {
      TextureHandle shared = texture;
      shared.setFilterNearest();
   }

   // Set in SetUp; every control added with `add` becomes one of its children.
   GuiControl* content = nullptr;
};

// ---- bitmap buttons -----------------------------------------------------------------------------

TEST_F(GuiBitmapFrameTest, BitmapButtonsShowTheirStatePictureOrItsFallBack)
{
   // One colour per picture file: `_n`, `_h`, `_d` and `_i` in that order.
   const Color normal{200, 0, 0, 255}, highlighted{0, 200, 0, 255}, depressed{0, 0, 200, 255},
      inactive{200, 200, 0, 255};
   // `missing` names up to two suffixes whose files are not written; unused entries are null.
   struct Case
   {
      const char* missing[2];
      Color shows[4]; // normal, hovered, pressed (and on), inactive
   };
   // Traced fall-backs: without `_h`, hovered shows the normal picture; without `_d`, pressed and
   // on show the highlighted one; without `_i`, inactive shows normal; without both `_h` and `_d`,
   // pressed also falls to normal.
   const Case cases[] = {
      {{}, {normal, highlighted, depressed, inactive}},
      {{"_h"}, {normal, normal, depressed, inactive}},
      {{"_d"}, {normal, highlighted, highlighted, inactive}},
      {{"_i"}, {normal, highlighted, depressed, normal}},
      {{"_h", "_d"}, {normal, normal, normal, inactive}},
   };
   // Counts across both classes, so each button gets fresh file names such as game/case0 and
   // game/case1. Reusing a name would leave a file from an earlier case where this case needs it
   // missing.
   int index = 0;
   for (const Case& c : cases)
      for (const char* className : {"GuiBitmapButtonCtrl", "GuiBitmapButtonTextCtrl"})
      {
         const std::string base = "game/case" + std::to_string(index++);
         const std::pair<const char*, Color> files[] = {
            {"_n", normal}, {"_h", highlighted}, {"_d", depressed}, {"_i", inactive}};
         // A null `missing` entry is compared as the empty string, which never matches a real
         // suffix, so only the named suffixes are skipped.
         for (auto [suffix, colour] : files)
            if (std::string(suffix) != (c.missing[0] ? c.missing[0] : "") &&
                std::string(suffix) != (c.missing[1] ? c.missing[1] : ""))
               writeFlat(base + suffix + ".png", colour);
         auto* button = add<GuiBitmapButtonCtrl>(
            "Pictured", std::string("new ") + className + "(Pictured) { position = \"10 10\"; extent = \"40 20\"; "
                           "text = \"\"; bitmap = \"" + base + "\"; };");
         // The class name is streamed so a failure says which of the two classes did not come up.
         ASSERT_TRUE(button) << className;
         ASSERT_TRUE(button->isAwake());
         SCOPED_TRACE(std::string(className) + " " + base);
         // The picture covers the whole control.
         auto expectShows = [&](Color colour, const char* state) {
            const Pixels p = render();
            EXPECT_EQ(p.at(10, 10), colour) << state;
            EXPECT_EQ(p.at(49, 29), colour) << state;
            EXPECT_EQ(p.at(50, 30), kBlack) << state;
         };
         // (20, 20) lies inside the button, so the mouse events act on it.
         const GuiEventRecord event{.point = {20, 20}};
         expectShows(c.shows[0], "normal");
         button->onMouseEnter(event);
         expectShows(c.shows[1], "hovered");
         button->onMouseDown(event);
         expectShows(c.shows[2], "pressed");
         // The press is released and the mouse leaves before the value is set, so the next picture
         // comes from the on state alone. The on state is expected to show the same picture as
         // pressed.
         button->onMouseUp(event);
         button->onMouseLeave(event);
         button->setValueText("1");
         expectShows(c.shows[2], "on");
         // Turned off again first, so inactive is checked without being combined with on.
         button->setValueText("0");
         button->setActive(false);
         expectShows(c.shows[3], "inactive");
         // Frees the name `Pictured`, so the next case's lookup finds its own new button.
         button->deleteSelf();
      }
}

TEST_F(GuiBitmapFrameTest, BitmapButtonsWithoutPicturesAreDrawnAsPlainButtons)
{
   const Color fill{90, 60, 30, 255};
   // The profile is defined before the buttons are created; its fill colour is the `fill` checked
   // inside the bevel.
   Con::evalText("new GuiControlProfile(GuiDefaultProfile) { fillColor = \"90 60 30 255\"; "
                 "borderColor = \"10 20 30 255\"; };");
   for (const char* className : {"GuiBitmapButtonCtrl", "GuiBitmapButtonTextCtrl"})
   {
      SCOPED_TRACE(className);
      // No `game/none` pictures are ever written, so the button has no normal texture and falls
      // back to drawing a plain button.
      auto* button = add<GuiBitmapButtonCtrl>(
         "Bare", std::string("new ") + className +
                    "(Bare) { position = \"10 10\"; extent = \"40 20\"; text = \"\"; bitmap = \"game/none\"; };");
      ASSERT_TRUE(button);
      // Confirms the fall-back case: no texture is held for the normal state.
      EXPECT_FALSE(button->getTexture(GuiBitmapButtonCtrl::Normal));
      // Raised: white on the top-left, black on the bottom-right.
      Pixels p = render();
      // (25, 20) is well inside the bevel, (10, 10) the top-left corner and (49, 29) the
      // bottom-right corner.
      EXPECT_EQ(p.at(25, 20), fill);
      EXPECT_EQ(p.at(10, 10), kWhite);
      EXPECT_EQ(p.at(49, 29), kBlack);
      // Pressed: sunken, the other way round.
      button->onMouseDown(GuiEventRecord{.point = {20, 20}});
      p = render();
      EXPECT_EQ(p.at(25, 20), fill);
      EXPECT_EQ(p.at(10, 10), kBlack);
      EXPECT_EQ(p.at(49, 29), kWhite);
      // The press is released before deletion, and the next class's button reuses the name `Bare`.
      button->onMouseUp(GuiEventRecord{.point = {20, 20}});
      button->deleteSelf();
   }
}

TEST_F(GuiBitmapFrameTest, PicturesAreHeldOnlyWhileAwakeAndSizeAnEmptyControlOnApply)
{
   // The button loads the `_n` file (4 x 4) and the plain bitmap loads the bare name (6 x 5). The
   // different sizes show which file each control sized itself from.
   writeFlat("game/pic_n.png", kWhite);
   writeImage("game/pic.png", 6, 5, [](uint32_t, uint32_t) { return kWhite; });
   auto* button = add<GuiBitmapButtonCtrl>("Button", "new GuiBitmapButtonCtrl(Button) { bitmap = \"game/pic\"; };");
   auto* bitmap = add<GuiBitmapCtrl>("Bitmap", "new GuiBitmapCtrl(Bitmap) { bitmap = \"game/pic\"; };");
   ASSERT_TRUE(button && bitmap);
   // Without an extent in the script the button keeps its default 140 x 30; creation alone does
   // not size it to its picture.
   EXPECT_EQ(button->getExtent(), (Point2I{140, 30}));
   EXPECT_TRUE(button->getTexture(GuiBitmapButtonCtrl::Normal));
   EXPECT_TRUE(bitmap->getTexture());

   // A zero extent followed by `afterInspectApply` makes each control take its picture's size: 4 x
   // 4 for the button, 6 x 5 for the bitmap.
   Con::evalText("Button.extent = \"0 0\"; Bitmap.extent = \"0 0\";");
   button->afterInspectApply();
   bitmap->afterInspectApply();
   EXPECT_EQ(button->getExtent(), (Point2I{4, 4}));
   EXPECT_EQ(bitmap->getExtent(), (Point2I{6, 5}));
   // A wrapped bitmap keeps an empty extent.
   Con::evalText("Bitmap.extent = \"0 0\"; Bitmap.wrap = 1;");
   bitmap->afterInspectApply();
   EXPECT_EQ(bitmap->getExtent(), (Point2I{0, 0}));

   // Asleep, a new name is only remembered.
   Sim::getGuiGroup()->addMember(content);
   // Moving the content into the GUI group takes it off the canvas. The assertions check that its
   // controls are asleep and hold no textures.
   ASSERT_FALSE(button->isAwake());
   EXPECT_FALSE(button->getTexture(GuiBitmapButtonCtrl::Normal));
   EXPECT_FALSE(bitmap->getTexture());
   // Neither control is awake, so only the name changes, as the read-back of both `bitmap` fields
   // shows, and no texture appears.
   Con::evalText("Button.setBitmap(\"game/other\"); Bitmap.setBitmap(\"game/other\");");
   EXPECT_EQ(std::string(Con::evalText("return Button.bitmap SPC Bitmap.bitmap;")), "game/other game/other");
   EXPECT_FALSE(bitmap->getTexture());
}

TEST_F(GuiBitmapFrameTest, BitmapButtonCaptionSitsAtTheTextOffsetAndMovesWhilePressed)
{
   // Set before the Arial profile below is created.
   Con::setVar("$GUI::fontCacheDirectory", "fonts");
   writeFlat("game/dark_n.png", kBlack);
   // The lit pixels of the button are the caption's.
   auto captionBox = [&](const char* textOffset, bool pressed) {
      // The profile is made anew on each call with the given text offset, and deleted at the end
      // of the call with the button, so the names `Caption` and `Captioned` can be reused.
      Con::evalText((std::string("new GuiControlProfile(Caption) { fontType = \"Arial\"; fontSize = 14; "
                                 "fontColor = \"255 255 255\"; textOffset = \"") +
                     textOffset + "\"; };")
                       .c_str());
      auto* button = add<GuiBitmapButtonCtrl>(
         "Captioned", "new GuiBitmapButtonTextCtrl(Captioned) { profile = Caption; position = \"10 10\"; "
                      "extent = \"100 30\"; text = \"Go\"; bitmap = \"game/dark\"; };");
      if (pressed)
         button->onMouseDown(GuiEventRecord{.point = {20, 20}});
      const Pixels p = render();
      // The box stays the zero rect if no pixel is lit, and the assertion on `plain` then fails
      // rather than comparing empty boxes.
      RectI box(0, 0, 0, 0);
      int left = 1000, top = 1000, right = -1, bottom = -1;
      // The smallest box around every lit pixel: the leftmost, topmost, rightmost and bottommost
      // lit coordinates.
      for (auto [x, y] : p.lit())
      {
         left = std::min(left, x), top = std::min(top, y);
         right = std::max(right, x), bottom = std::max(bottom, y);
      }
      if (right >= 0)
         box = RectI(left, top, right - left + 1, bottom - top + 1);
      if (pressed)
         button->onMouseUp(GuiEventRecord{.point = {20, 20}});
      Con::evalText("Captioned.delete(); Caption.delete();");
      return box;
   };
   const RectI plain = captionBox("0 0", false);
   ASSERT_TRUE(plain.isValidRect());
   // A press moves the caption by (1, 1) and the text offset adds to that. So "5 3" pressed lands
   // at (6, 4), and the caption's size never changes.
   EXPECT_EQ(captionBox("0 0", true), RectI(plain.point + Point2I{1, 1}, plain.extent));
   EXPECT_EQ(captionBox("5 3", false), RectI(plain.point + Point2I{5, 3}, plain.extent));
   EXPECT_EQ(captionBox("5 3", true), RectI(plain.point + Point2I{6, 4}, plain.extent));
}

// ---- GuiBitmapCtrl ------------------------------------------------------------------------------

TEST_F(GuiBitmapFrameTest, WrapTilesThePictureFromTheStartPointSetValueMoves)
{
   // 4 x 4, every pixel its own colour; the control is 10 x 10 at (100, 100).
   writeImage("game/tile.png", 4, 4, [](uint32_t x, uint32_t y) { return DrawTest::Window::patternColor(x, y); });
   // 10 x 10 at (100, 100) with `wrap` set, so the 4 x 4 picture repeats across it.
   auto* tiles = add<GuiBitmapCtrl>(
      "Tiles",
      "new GuiBitmapCtrl(Tiles) { position = \"100 100\"; extent = \"10 10\"; wrap = 1; bitmap = \"game/tile\"; };");
   ASSERT_TRUE(tiles && tiles->getTexture());
   // Nearest filtering keeps each screen pixel equal to exactly one picture pixel, which the
   // colour comparison below needs.
   nearest(tiles->getTexture());
   struct Case
   {
      const char* value;
      Point2I shift; // the picture pixel at the control's top-left
   };
   // setValue adds half the picture (2, 2), wraps into 0 ... 255, and the
   // tiles shift by that modulo the picture size.
   const Case cases[] = {
      {"0, 0", {2, 2}},
      {"1, 2", {3, 0}},
      {"-3, -7", {3, 3}},                          // start (255, 251)
      {"\"2147483647\", \"-2147483648\"", {1, 2}}, // start (1, 2): no overflow on the way
   };
   // The cases run in sequence on one control; each `setValue` replaces the start point rather
   // than adding to it.
   for (const Case& c : cases)
   {
      Con::evalText((std::string("Tiles.setValue(") + c.value + ");").c_str());
      const Pixels p = render();
      // Control pixel (x, y) must show picture pixel ((x + shift.x) mod 4, (y + shift.y) mod 4).
      // For "1, 2", the start is (3, 4), so the shift is (3, 0).
      for (int y = 0; y < 10; ++y)
         for (int x = 0; x < 10; ++x)
            ASSERT_EQ(p.at(100 + x, 100 + y), DrawTest::Window::patternColor((x + c.shift.x) % 4, (y + c.shift.y) % 4))
               << c.value << " at " << x << ", " << y;
      // Tiles that start left of or above the control are cut at its edge.
      EXPECT_EQ(p.at(99, 100), kBlack);
      EXPECT_EQ(p.at(100, 99), kBlack);
   }
}

// ---- GuiChunkedBitmapCtrl -----------------------------------------------------------------------

TEST_F(GuiBitmapFrameTest, ChunkedPicturesPutTheirSeamsWhereTheScaleDoes)
{
   // 600 x 300: chunks of 256 make three columns (256, 256, 88) and two rows
   // (256, 44); each chunk is one flat colour.
   auto chunkColour = [](uint32_t column, uint32_t row) {
      // Columns give red 40, 140 and 240, and rows give green 40 and 140, so each of the six
      // chunks has its own colour.
      return Color{uint8_t(40 + 100 * column), uint8_t(40 + 100 * row), 200, 255};
   };
   // Integer division by 256 maps a pixel to its chunk: x 0 to 255 is column 0, 256 to 511 is
   // column 1, and 512 to 599 is column 2.
   writeImage("game/wide.png", 600, 300, [&](uint32_t x, uint32_t y) { return chunkColour(x / 256, y / 256); });

   // Stretched to 500 x 250 at (10, 20): scale 5/6. Column 0 spans
   // 10 + 0 ... int(10 + 256 * 5/6) = 223, column 1 up to int(10 + 512 * 5/6) = 436,
   // the last one to the right edge 510; rows end at 233 and 270.
   auto* stretched = add<GuiChunkedBitmapCtrl>(
      "Stretched", "new GuiChunkedBitmapCtrl(Stretched) { position = \"10 20\"; extent = \"500 250\"; "
                   "bitmap = \"game/wide\"; };");
   ASSERT_TRUE(stretched && stretched->getTexture());
   // Rows scale the same way: 20 + 256 × 5/6 ≈ 233.3 gives the seam at 233, and the bottom edge is
   // 20 + 250 = 270.
   Pixels p = render();
   struct Probe
   {
      int x, y;
      Color colour;
   };
   // Each seam is checked on both sides, and the control's right, bottom and left edges against
   // black.
   const Probe seams[] = {
      {10, 20, chunkColour(0, 0)},  {222, 20, chunkColour(0, 0)},  {223, 20, chunkColour(1, 0)},
      {435, 20, chunkColour(1, 0)}, {436, 20, chunkColour(2, 0)},  {509, 20, chunkColour(2, 0)},
      {510, 20, kBlack},            {10, 232, chunkColour(0, 0)},  {10, 233, chunkColour(0, 1)},
      {509, 269, chunkColour(2, 1)}, {509, 270, kBlack},           {9, 20, kBlack},
   };
   for (const Probe& s : seams)
      EXPECT_EQ(p.at(s.x, s.y), s.colour) << "stretched at " << s.x << ", " << s.y;
   // Deleted so only the tiled control is drawn in the next render.
   stretched->deleteSelf();

   // Tiled in 700 x 400: copies at natural size from (0, 0), (600, 0), (0, 300), (600, 300).
   auto* tiled = add<GuiChunkedBitmapCtrl>(
      "Tiled", "new GuiChunkedBitmapCtrl(Tiled) { extent = \"700 400\"; tile = 1; bitmap = \"game/wide\"; };");
   // Unlike the stretched case, the texture is not asserted here.
   ASSERT_TRUE(tiled);
   p = render();
   // (699, 299) falls in the copy at (600, 0) at local (99, 299), which is column 0, row 1. (650,
   // 399) falls in the copy at (600, 300) at local (50, 99), which is chunk (0, 0).
   const Probe tiles[] = {
      {0, 0, chunkColour(0, 0)},     {255, 0, chunkColour(0, 0)},   {256, 0, chunkColour(1, 0)},
      {512, 0, chunkColour(2, 0)},   {599, 0, chunkColour(2, 0)},   {600, 0, chunkColour(0, 0)},
      {699, 299, chunkColour(0, 1)}, {0, 300, chunkColour(0, 0)},   {650, 399, chunkColour(0, 0)},
      {700, 0, kBlack},              {0, 400, kBlack},
   };
   for (const Probe& t : tiles)
      EXPECT_EQ(p.at(t.x, t.y), t.colour) << "tiled at " << t.x << ", " << t.y;
}

TEST_F(GuiBitmapFrameTest, ChunkedPictureComesFromTheVariableAndSetBitmapReloadsIt)
{
   // Red and green 8 x 8 pictures, so the probes tell which file a control drew.
   writeImage("game/one.png", 8, 8, [](uint32_t, uint32_t) { return Color{250, 0, 0, 255}; });
   writeImage("game/two.png", 8, 8, [](uint32_t, uint32_t) { return Color{0, 250, 0, 255}; });
   Con::evalText("$picture = \"game/two\";");
   // With `useVariable` set, the picture comes from the global the `variable` field names
   // (game/two, green), not from the `bitmap` field (game/one, red).
   auto* fromVariable = add<GuiChunkedBitmapCtrl>(
      "FromVariable", "new GuiChunkedBitmapCtrl(FromVariable) { extent = \"20 20\"; bitmap = \"game/one\"; "
                      "useVariable = 1; variable = \"$picture\"; };");
   // The same picture field without the variable, placed at x 30 so both controls can be probed in
   // one render.
   auto* named = add<GuiChunkedBitmapCtrl>(
      "Named", "new GuiChunkedBitmapCtrl(Named) { position = \"30 0\"; extent = \"20 20\"; bitmap = \"game/one\"; };");
   ASSERT_TRUE(fromVariable && named);
   Pixels p = render();
   EXPECT_EQ(p.at(10, 10), (Color{0, 250, 0, 255}));
   EXPECT_EQ(p.at(40, 10), (Color{250, 0, 0, 255}));
   Con::evalText("Named.setBitmap(\"game/two\");");
   // `setBitmap` replaces the texture at once; the texture's name is the one given.
   EXPECT_EQ(std::string(named->getTexture()->getName()), "game/two");
   p = render();
   EXPECT_EQ(p.at(40, 10), (Color{0, 250, 0, 255}));
   // Missing: the plain control look, nothing drawn without a profile.
   Con::evalText("Named.setBitmap(\"game/missing\");");
   // A name with no file leaves the control without a texture rather than keeping the previous
   // one.
   EXPECT_FALSE(named->getTexture());
   EXPECT_EQ(render().at(40, 10), kBlack);
}

TEST_F(GuiBitmapFrameTest, TiledPicturesInHugeControlsDrawOnlyWhatTheWindowShows)
{
   // Billions of tiles by their extent: only those inside the window may be drawn.
   auto dot = [](uint32_t x, uint32_t y) { return Color{uint8_t(40 + 60 * x), uint8_t(40 + 60 * y), 0, 255}; };
   // Each of the 16 pixels gets its own colour from `dot`, so any window pixel identifies the
   // picture pixel drawn there.
   writeImage("game/dot.png", 4, 4, dot);
   auto* wrapped = add<GuiBitmapCtrl>("Wrapped", "new GuiBitmapCtrl(Wrapped) { position = \"-1000 -1000\"; "
                                                 "extent = \"2147483647 2147483647\"; wrap = 1; "
                                                 "bitmap = \"game/dot\"; };");
   ASSERT_TRUE(wrapped && wrapped->getTexture());
   // Nearest filtering keeps each window pixel on a single picture pixel.
   nearest(wrapped->getTexture());
   Pixels p = render();
   // 1000 is a multiple of 4: the window's pixel (x, y) shows the picture's (x mod 4, y mod 4).
   EXPECT_EQ(p.at(0, 0), dot(0, 0));
   // 799 mod 4 = 3 and 598 mod 4 = 2.
   EXPECT_EQ(p.at(799, 598), dot(3, 2));
   // Removed so the chunked control below is drawn alone.
   wrapped->deleteSelf();

   // The position is off by one more than a multiple of 4, so the expected colours differ from the
   // wrapped case. This shows where the copies start.
   auto* tiled = add<GuiChunkedBitmapCtrl>("Tiled", "new GuiChunkedBitmapCtrl(Tiled) { position = \"-1001 -1001\"; "
                                                    "extent = \"2147483647 2147483647\"; tile = 1; "
                                                    "bitmap = \"game/dot\"; };");
   ASSERT_TRUE(tiled && tiled->getTexture());
   p = render();
   // Copies start at -1001 + 4k: the window's (0, 0) is a copy's (1, 1).
   EXPECT_EQ(p.at(0, 0), dot(1, 1));
   // (798 + 1001) mod 4 = 3 and (599 + 1001) mod 4 = 0.
   EXPECT_EQ(p.at(798, 599), dot(3, 0));
}

// ---- GuiBitmapBorderCtrl ------------------------------------------------------------------------

namespace
{
// One colour per piece, in the order the skin lays them out. The probes in the border test put 0
// and 1 at the top corners, 2 on the top edge, 3 and 4 on the sides, 5 and 7 at the bottom corners
// and 6 on the bottom edge.
const Color kPieceColours[8] = {
   {250, 0, 0, 255},   {0, 250, 0, 255},   {0, 0, 250, 255},   {0, 250, 250, 255},
   {130, 0, 250, 255}, {250, 130, 0, 255}, {0, 130, 0, 255},   {130, 130, 130, 255},
};
// Fills everything in the skin that is not a piece, including the gaps that separate one piece
// from the next.
constexpr Color kSeparator{255, 0, 255, 255};
// Marks the end columns of the top and bottom edges and the end rows of the side edges. None of
// the border test's probes expects this colour.
constexpr Color kEdgeEnd{250, 250, 0, 255};
} // namespace

class GuiBitmapBorderTest : public GuiBitmapFrameTest
{
protected:
   /// The first `count` of the eight pieces in one band: corners 3 x 3, the
   /// top and bottom edges 6 x 2 and the side edges 2 x 6. The ends an edge
   /// is stretched from inside of (its outer columns or rows) are yellow.
   static void writeFrameSkin(const std::string& path, uint32_t count)
   {
      // The widths are 3, 3, 6, 2, 2, 3, 6 and 3, totalling 28. With one separator column after
      // each piece, all eight fit within the 36 columns. Every piece sits in rows 1 to 6, leaving
      // rows 0 and 7 as separator.
      const Point2I sizes[8] = {{3, 3}, {3, 3}, {6, 2}, {2, 6}, {2, 6}, {3, 3}, {6, 2}, {3, 3}};
      // The whole skin is painted with the separator colour first, so any piece left out by a
      // `count` below 8 stays separator.
      GBitmap skin(36, 8, false, GBitmap::FormatRGB);
      for (uint32_t y = 0; y < 8; ++y)
         for (uint32_t x = 0; x < 36; ++x)
            std::copy_n(kSeparator.begin(), 3, skin.pixelAddress(x, y));
      uint32_t left = 0;
      for (uint32_t i = 0; i < count; ++i)
      {
         const Point2I size = sizes[i];
         for (int32_t y = 0; y < size.y; ++y)
            for (int32_t x = 0; x < size.x; ++x)
            {
               // Pieces 2 and 6 are stretched across, so their first and last columns are marked.
               // Pieces 3 and 4 run along the sides, so their first and last rows are marked. A 6
               // x 2 edge keeps four piece-coloured columns.
               const bool across = i == 2 || i == 6, along = i == 3 || i == 4;
               const bool end = (across && (x == 0 || x == size.x - 1)) || (along && (y == 0 || y == size.y - 1));
               const Color& c = end ? kEdgeEnd : kPieceColours[i];
               std::copy_n(c.begin(), 3, skin.pixelAddress(left + uint32_t(x), 1 + uint32_t(y)));
            }
         // Steps past the piece and one separator column. The first piece starts at column 0, the
         // second at 4 and the third at 8.
         left += uint32_t(size.x) + 1;
      }
      FileStream out;
      ASSERT_TRUE(out.open(path.c_str(), FileStream::ModeWrite));
      ASSERT_TRUE(skin.writePNG(out));
      out.close();
      ResourceManager::get()->noteFileWritten(path);
   }
};

TEST_F(GuiBitmapBorderTest, EightPiecesAreDrawnOverTheChildrenWithEdgesFromInsideTheirEnds)
{
   // All eight pieces, so the profile can split the skin fully.
   writeFrameSkin("game/frame.png", 8);
   const Color childColour{0, 90, 0, 255}, fill{60, 70, 80, 255};
   for (bool opaque : {false, true})
   {
      SCOPED_TRACE(opaque ? "opaque" : "clear");
      const std::string profiles =
         std::string("new GuiControlProfile(FrameSkin) { bitmap = \"game/frame\"; fillColor = \"60 70 80 255\"; ") +
         "opaque = " + (opaque ? "1" : "0") + "; };" +
         "new GuiControlProfile(Solid) { opaque = 1; fillColor = \"0 90 0 255\"; };";
      // The profiles are made anew for each pass, so `opaque` takes the value of this pass.
      Con::evalText(profiles.c_str());
      // 60 x 40 at (100, 100) with a child that covers all of it.
      auto* border = add<GuiBitmapBorderCtrl>(
         "Border", "new GuiBitmapBorderCtrl(Border) { profile = FrameSkin; position = \"100 100\"; extent = \"60 40\";"
                   "  new GuiControl() { profile = Solid; extent = \"60 40\"; }; };");
      ASSERT_TRUE(border && border->isAwake());
      auto* skin = Sim::lookupObject<GuiControlProfile>("FrameSkin");
      // Waking the border made the profile split its skin into exactly eight pieces.
      ASSERT_EQ(skin->bitmapArrayRects.size(), 8u);
      // Each screen pixel of a piece shows one texel, so the exact piece colour can be compared.
      nearest(skin->textureHandle);
      const Pixels p = render();
      struct Probe
      {
         int x, y, piece;
      };
      // Corners at their size; edges between them, each from its first to its last pixel.
      const Probe probes[] = {
         {100, 100, 0}, {102, 102, 0}, {157, 100, 1}, {159, 102, 1}, {103, 100, 2}, {156, 101, 2},
         {100, 103, 3}, {101, 136, 3}, {158, 103, 4}, {159, 136, 4}, {100, 137, 5}, {102, 139, 5},
         {103, 138, 6}, {156, 139, 6}, {157, 137, 7}, {159, 139, 7},
      };
      for (const Probe& at : probes)
         EXPECT_EQ(p.at(at.x, at.y), kPieceColours[at.piece]) << "piece " << at.piece << " at " << at.x << ", " << at.y;
      // Inside the frame: the profile's fill when opaque, else the child.
      EXPECT_EQ(p.at(130, 120), opaque ? fill : childColour);
      // (103, 102) is below the 2-row top edge but beside the 3-row corner, so it lies inside the
      // frame. Whatever the pass should show inside shows here as well.
      EXPECT_EQ(p.at(103, 102), opaque ? fill : childColour);
      // One column right of the 60-wide border at 100: nothing is drawn there.
      EXPECT_EQ(p.at(160, 120), kBlack);
      // Frees the names for the next pass.
      Con::evalText("Border.delete(); FrameSkin.delete(); Solid.delete();");
   }
}

TEST_F(GuiBitmapBorderTest, ASkinOfFewerThanEightPiecesFailsTheWake)
{
   // Only seven pieces are laid out, so the profile cannot find the eight the border needs.
   writeFrameSkin("game/short.png", 7);
   ConsoleCapture log;
   Con::evalText("new GuiControlProfile(ShortSkin) { bitmap = \"game/short\"; };"
                 "new GuiBitmapBorderCtrl(Short) { profile = ShortSkin; extent = \"60 40\"; };");
   content->addMember(Sim::lookupObject<GuiControl>("Short"));
   // The failed wake is reported to the console under the control's name.
   EXPECT_NE(log.text().find("GuiControl::awaken: failed onWake for obj: Short"), std::string::npos);
   // The canvas is still drawn with the failed control left in the content.
   render();
}

// ---- GuiFadeinBitmapCtrl ------------------------------------------------------------------------

TEST_F(GuiBitmapFrameTest, FadeVeilFollowsTheClockAndTheCommandRunsOncePerPlay)
{
   writeFlat("game/splash.png", kWhite);
   // `$n` counts how often the command has run; it starts at 0.
   auto* fade = add<GuiFadeProbeCtrl>("Veil", "$n = 0; new GuiFadeProbeCtrl(Veil) { extent = \"40 40\"; "
                                                "bitmap = \"game/splash\"; command = \"$n++;\"; };");
   ASSERT_TRUE(fade);
   ASSERT_TRUE(fade->isAwake());
   struct Case
   {
      uint32_t elapsed;
      bool done;
   };
   // The veil's alpha after `ms` of a fade-in 1000, wait 2000, fade-out 1000.
   auto veil = [](uint32_t ms) {
      // Fade-in 1000 ms from alpha 255 to 0, wait until 3000 ms, fade-out until 4000 ms, then
      // fully covered. At 300 ms, 255 − 0.3 × 255 = 178.5, which truncates to 178.
      if (ms < 1000)
         return int(255.0 - ms / 1000.0 * 255.0); // 178 at 300 ms
      if (ms < 3000)
         return 0;
      if (ms < 4000)
         return int((ms - 3000) * 255.0 / 1000.0); // 127 at 3500 ms
      return 255;
   };
   // Only 4500 ms is past the 4000 ms total, so only that case is done.
   const Case cases[] = {{300, false}, {1000, false}, {2000, false}, {2900, false}, {3500, false}, {4500, true}};
   for (const Case& c : cases)
   {
      // Time spent between setting the start and finishing the render is added to the elapsed
      // time, because the frame may be drawn at any point in that span.
      const uint32_t before = realMilliseconds();
      fade->startedAgo(c.elapsed);
      const Color seen = render().at(20, 20);
      // The frame was drawn somewhere in this span; the white picture under
      // black of alpha a is 255 - a, give or take one.
      const uint32_t latest = c.elapsed + (realMilliseconds() - before);
      bool shown = false;
      // Passes if any millisecond in the span predicts the red seen, within one step of rounding.
      for (uint32_t ms = c.elapsed; ms <= latest; ++ms)
         shown = shown || std::abs(int(seen[0]) - (255 - veil(ms))) <= 1;
      EXPECT_TRUE(shown) << int(seen[0]) << " drawn " << c.elapsed << " ... " << latest << " ms after play";
      // Black over white darkens every channel alike, so red and blue stay equal.
      EXPECT_EQ(seen[0], seen[2]) << c.elapsed;
      EXPECT_EQ(fade->isDone(), c.done) << c.elapsed;
   }
   // After six renders, the last past the end, the command has run exactly once and `done` reads
   // 1.
   EXPECT_EQ(std::string(Con::evalText("return $n SPC Veil.done;")), "1 1");
   render();
   // Rendering again after the end does not run the command a second time.
   EXPECT_EQ(std::string(Con::evalText("return $n;")), "1");

   // play starts over: covered at once, the command runs again at the end.
   Con::evalText("Veil.play();");
   // `play` clears `done` at once.
   EXPECT_FALSE(fade->isDone());
   // The first frame of a new play is at or near the start of the fade-in, so the veil is nearly
   // opaque and red is at most 2.
   EXPECT_LE(render().at(20, 20)[0], 2);
   // 4000 ms is the full length of the fade, so the next render finishes the play and runs the
   // command once more.
   fade->startedAgo(4000);
   render();
   EXPECT_EQ(std::string(Con::evalText("return $n SPC Veil.done;")), "2 1");

   // Negative times count as 0; without a fade-out the picture ends uncovered.
   Con::evalText("Veil.fadeinTime = -5; Veil.waitTime = -1; Veil.fadeoutTime = -1000; Veil.play();");
   // With every time at 0, the first render already ends the play and the command runs a third
   // time.
   EXPECT_EQ(render().at(20, 20), kWhite);
   EXPECT_EQ(std::string(Con::evalText("return $n SPC Veil.done;")), "3 1");
}

// ---- without a window ---------------------------------------------------------------------------

class GuiBitmapCtrlsTest : public GuiFixture
{
};

// Scripts only read the fields, with no window. An empty `bitmap` leaves two spaces joined by SPC,
// or a leading or trailing space, in the expected text.
TEST_F(GuiBitmapCtrlsTest, FieldDefaultsAndExtents)
{
   struct Case
   {
      const char* script;
      const char* expected;
   };
   const Case cases[] = {
      {"$o = new GuiBitmapButtonCtrl(); return $o.extent SPC $o.bitmap SPC $o.buttonType;", "140 30  PushButton"},
      {"return new GuiBitmapButtonTextCtrl().extent;", "140 30"},
      {"$o = new GuiBorderButtonCtrl(); return $o.extent SPC $o.text;", "64 64 Button"},
      {"$o = new GuiBitmapCtrl(); return $o.extent SPC $o.wrap SPC $o.bitmap;", "64 64 0 "},
      {"$o = new GuiFadeinBitmapCtrl(); return $o.fadeinTime SPC $o.waitTime SPC $o.fadeoutTime SPC $o.done;",
       "1000 2000 1000 0"},
      {"$o = new GuiChunkedBitmapCtrl(); return $o.bitmap SPC $o.useVariable SPC $o.tile;", " 0 0"},
      {"return new GuiBitmapBorderCtrl().extent;", "64 64"},
      {"return new GuiBackgroundCtrl().extent;", "64 64"},
   };
   for (const Case& c : cases)
      EXPECT_EQ(eval(c.script), c.expected) << c.script;
}

TEST_F(GuiBitmapCtrlsTest, SetValueWithoutAPictureWrapsTheStartPoint)
{
   // The control has no picture, so no half-picture offset is added and only the wrapping into 0
   // to 255 is seen.
   eval("new GuiBitmapCtrl(Plain);");
   auto* plain = Sim::lookupObject<GuiBitmapCtrl>("Plain");
   ASSERT_TRUE(plain);
   // −1 wraps to 255, 256 to 0 and 511 to 255. The int32 extremes −2147483648 and 2147483647 are
   // multiples of 256 and one less than such a multiple, so they give 0 and 255.
   const std::pair<const char*, Point2I> cases[] = {
      {"-1, 0", {255, 0}}, {"256, 511", {0, 255}}, {"\"-2147483648\", \"2147483647\"", {0, 255}}};
   for (auto [args, start] : cases)
   {
      eval((std::string("Plain.setValue(") + args + ");").c_str());
      EXPECT_EQ(plain->getStartPoint(), start) << args;
   }
}

TEST_F(GuiBitmapCtrlsTest, AKeyOrAClickOnTheFadeCallsClick)
{
   // Keys reach a control that can take the focus.
   profile("GuiDefaultProfile", "canKeyFocus = 1;");
   // A 640 x 480 content covered entirely by the splash, so the click at (10, 10) below lands on
   // it.
   canvas->setContent(probe("Content", nullptr, RectI(0, 0, 640, 480)));
   // A fade-in of 0 and a long wait keep the splash playing throughout the test. `click` is
   // defined in script to count the calls.
   eval("$clicks = 0; function Splash::click(%this) { $clicks++; }"
        "new GuiFadeinBitmapCtrl(Splash) { extent = \"640 480\"; fadeinTime = 0; waitTime = 100000; };"
        "Content.add(Splash); Splash.play();");
   auto* splash = Sim::lookupObject<GuiFadeinBitmapCtrl>("Splash");
   ASSERT_TRUE(splash);
   // Keys go to the first responder, which the profile's `canKeyFocus` allows the splash to
   // become.
   splash->setFirstResponder();
   key(InputAction::Make, KeyCode::A);
   key(InputAction::Break, KeyCode::A);
   // A press and a release of one key count as one click.
   EXPECT_EQ(eval("return $clicks;"), "1");
   moveTo(10, 10);
   click(MouseButton::Left);
   EXPECT_EQ(eval("return $clicks;"), "2");
}

// ---- GuiBorderButtonCtrl ------------------------------------------------------------------------

TEST_F(GuiBitmapFrameTest, BorderButtonsOutlineHoverInsideAndPressOrOnOutside)
{
   // The outlines are drawn in the profile's `fontColorHL`.
   const Color highlight{250, 200, 0, 255};
   Con::evalText("new GuiControlProfile(Outlined) { fontColorHL = \"250 200 0 255\"; opaque = 1; "
                 "fillColor = \"0 0 250 255\"; border = 1; };");
   // 20 x 10 at (10, 10): the outer outline is x 10 ... 29, y 10 ... 19.
   auto* button = add<GuiButtonBaseCtrl>(
      "Outline", "new GuiBorderButtonCtrl(Outline) { profile = Outlined; position = \"10 10\"; extent = \"20 10\"; };");
   // The cases below are cumulative: each one only adds its own step to the state the previous
   // case left.
   ASSERT_TRUE(button);
   struct Case
   {
      const char* state;
      // `inner` is the outline inset by 2, which appears while hovered. `outer` is the outline at
      // insets 0 and 1, which appears while the button is on.
      bool inner, outer; // the outline inset by 2; the outline and the one inset by 1
   };
   // "on" is reached by leaving while the value is 1. "inactive" keeps the value at 1 but shows no
   // outline at all.
   const Case cases[] = {
      {"normal", false, false}, {"hovered", true, false}, {"hovered and on", true, true},
      {"on", false, true},      {"inactive", false, false},
   };
   const GuiEventRecord event{.point = {15, 15}};
   for (const Case& c : cases)
   {
      const std::string state = c.state;
      if (state == "hovered")
         button->onMouseEnter(event);
      if (state == "hovered and on")
         button->setValueText("1");
      if (state == "on")
         button->onMouseLeave(event);
      if (state == "inactive")
         button->setActive(false);
      const Pixels p = render();
      // Each outline at the middle of its four sides.
      auto outlined = [&](int inset) {
         // (20, 10 + inset) and (20, 19 − inset) are the middles of the top and bottom sides; (10
         // + inset, 15) and (29 − inset, 15) are the middles of the left and right sides.
         return p.at(20, 10 + inset) == highlight && p.at(20, 19 - inset) == highlight &&
                p.at(10 + inset, 15) == highlight && p.at(29 - inset, 15) == highlight;
      };
      // Nothing is filled, whatever the profile says.
      EXPECT_EQ(p.at(20, 15), kBlack) << c.state;
      EXPECT_EQ(outlined(2), c.inner) << c.state;
      EXPECT_EQ(outlined(0) && outlined(1), c.outer) << c.state;
      // With no outline, not a single lit pixel may be drawn anywhere in the window.
      if (!c.inner && !c.outer)
      {
         EXPECT_TRUE(p.lit().empty()) << c.state;
      }
   }
}
