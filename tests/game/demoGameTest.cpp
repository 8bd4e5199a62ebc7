/*
 * Checks three pieces of the demo game through their public entry points. It covers the per-tick
 * time delta computed from elapsed time, scale and fixed advance, and the splitting of
 * command-line arguments at white space. It also checks the console functions for mod paths and
 * for the version, build and compile-time texts.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "console/console.h"
#include "game/demoGame.h"

TEST(DemoGameTick, ClampsElapsedAndHonoursScaleAndFixedAdvance)
{
   // Each row pairs its inputs with the expected delta. For example, 5000 ms at scale 2 is first
   // clamped to 1024 and then doubled to 2048, and 15 at scale 0.5 gives 7.5, which is truncated
   // to 7. A nonzero advance replaces the elapsed time outright, so 5000 and 10 both give 33.
   struct Case
   {
      uint32_t elapsed;
      float scale;
      int32_t advance;
      uint32_t delta;
   } cases[] = {
      {5000, 2.0f, 0, 2048}, // clamped to 1024 first
      {5000, 1.0f, 33, 33},  {10, 1.0f, 33, 33}, {16, 1.0f, 0, 16},
      {16, 0.5f, 0, 8},      {15, 0.5f, 0, 7},   // truncation
      {100, 0.0f, 0, 0},
   };
   for (const Case& c : cases)
      EXPECT_EQ(DemoGame::tickDelta(c.elapsed, c.scale, c.advance), c.delta)
         << c.elapsed << " x " << c.scale << " / " << c.advance;
}

TEST(DemoGameCommandLine, SplitsAtWhiteSpaceWithoutQuoting)
{
   // Quotes get no special treatment: "my folder" splits into two pieces with the quote marks
   // kept, and tabs and surrounding spaces only separate words. The program path always comes
   // first, so an empty list gives one element.
   auto args = Game::splitCommandLine("/opt/game/player", {"-mod", "\"my folder\"", " a\tb "});
   std::vector<std::string> expected{"/opt/game/player", "-mod", "\"my", "folder\"", "a", "b"};
   EXPECT_EQ(args, expected);
   EXPECT_EQ(Game::splitCommandLine("/p", {}).size(), 1u);
}

TEST(DemoGameConsole, ModPathsDropEmptyPiecesAndVersionTexts)
{
   // Created first so that the paths passed to setModPaths name real directories.
   std::filesystem::create_directories("modA");
   std::filesystem::create_directories("modB");
   // Empty pieces from leading, doubled and trailing semicolons are dropped, and the result is
   // joined again with single semicolons.
   Con::call({"setModPaths", ";modA;;modB;"});
   EXPECT_STREQ(Con::call({"getModPaths"}), "modA;modB");
   EXPECT_STREQ(Con::call({"getVersionNumber"}), "1200");
   EXPECT_STREQ(Con::call({"getVersionString"}), "1.200");
   EXPECT_STREQ(Con::call({"getBuildString"}), "Release");
   // "Mmm dd yyyy at hh:mm:ss"
   std::string compiled = Con::call({"getCompileTimeString"});
   // The length is 23 characters: 11 for the date, 4 for " at " and 8 for the time.
   ASSERT_EQ(compiled.size(), 23u);
   EXPECT_EQ(compiled.substr(11, 4), " at ");
}
