// Card profiles: the scripts the display runs for a newly seen card and the
// preferences the matching profile sets.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/resTestSupport.h"
#include "platform/cardProfiles.h"
#include "platform/glExtensions.h"

namespace
{
// SetUp clears every global the profiler and scripts write, so no earlier test leaks results. It
// writes two card profiles and one OS profile, the system profile script under whatever name
// systemProfileScript returns, and four scripts that each set $profileRan to their own word. That
// word shows which script ran.
class CardProfiling : public ::testing::Test
{
protected:
   void SetUp() override
   {
      for (const char* name : {"$profileRan", "$systemRan", "$DisableSystemProfiling", "$pref::Video::defaultsVendor",
                               "$pref::Video::defaultsRenderer", "$pref::Video::allowOpenGL",
                               "$pref::Video::allowD3D", "$pref::Video::preferOpenGL"})
         Con::setVar(name, "");
      // Vendor "Acme" with renderer "*" is expected to match the card "Acme Graphics"/"Rocket 3D".
      // Mesa with "softpipe" is not expected to match "llvmpipe", so that card counts as unknown.
      ResTest::writeFile("CardProfiles.cs",
                         "addCardProfile(\"Acme\", \"*\", false, true, true, true, true, true, false, true, false, "
                         "true, true, true, \"AcmeTuned\");\n"
                         "addCardProfile(\"Mesa\", \"softpipe\", false, false, false, false, false, false, false, "
                         "false, false, false, false, false, \"\");\n"
                         "addOSCardProfile(\"Acme\", \"Rocket\", false, true, false);\n");
      ResTest::writeFile(CardProfiles::systemProfileScript(), "$systemRan = 1;");
      ResTest::writeFile("AcmeTuned.cs", "$profileRan = \"tuned\";");
      ResTest::writeFile("LowProfile.cs", "$profileRan = \"low\";");
      ResTest::writeFile("MediumProfile.cs", "$profileRan = \"medium\";");
      ResTest::writeFile("HighProfile.cs", "$profileRan = \"high\";");
   }
   // The scoring test sets support flags on the global gGLState; resetting it keeps them out of
   // later tests.
   void TearDown() override { gGLState = GLState{}; }

   ResTest::TempFolder folder;
};
} // namespace

TEST_F(CardProfiling, AMatchingProfileSetsThePreferencesAndNamesItsScript)
{
   CardProfiles::profileCard("Acme Graphics", "Rocket 3D");
   struct Pref
   {
      const char* name;
      bool value;
   } prefs[] = {
      {"$pref::Video::safeModeOn", false},
      {"$pref::OpenGL::disableEXTCompiledVertexArray", false},
      {"$pref::OpenGL::disableSubImage", false},
      {"$pref::TS::fogTexture", true},
      {"$pref::OpenGL::noEnvColor", true},
      {"$pref::Video::clipHigh", true},
      {"$pref::Video::deleteContext", true}, // only one old system ever kept it
      {"$pref::OpenGL::disableARBTextureCompression", false},
      {"$pref::Interior::lockArrays", false},
      {"$pref::TS::skipFirstFog", true},
      {"$pref::Video::only16", true},
      {"$pref::OpenGL::noDrawArraysAlpha", true},
      {"$pref::Video::allowOpenGL", false},
      {"$pref::Video::allowD3D", true},
      {"$pref::Video::preferOpenGL", false},
   };
   for (const Pref& p : prefs)
      EXPECT_EQ(Con::getBoolVar(p.name), p.value) << p.name;
   // "tuned" comes from the matching profile's own script, AcmeTuned.cs, not from a score-based
   // script.
   EXPECT_STREQ(Con::getVar("$profileRan"), "tuned");
   EXPECT_STREQ(Con::getVar("$systemRan"), "1");
   EXPECT_STREQ(Con::getVar("$pref::Video::profiledVendor"), "Acme Graphics");
   EXPECT_STREQ(Con::getVar("$pref::Video::profiledRenderer"), "Rocket 3D");
   // Running the system and performance scripts records the card in defaultsVendor; the
   // switched-off test expects it to stay empty.
   EXPECT_STREQ(Con::getVar("$pref::Video::defaultsVendor"), "Acme Graphics");
   // After profiling, both profile lists loaded from CardProfiles.cs are empty again.
   EXPECT_TRUE(CardProfiles::cardProfiles().empty());
   EXPECT_TRUE(CardProfiles::osCardProfiles().empty());

   // The same card again: the profile is applied, the performance script is not rerun.
   Con::setVar("$profileRan", "");
   // The same vendor and renderer are already recorded as profiled, so the card profile is applied
   // but AcmeTuned.cs does not run again.
   CardProfiles::profileCard("Acme Graphics", "Rocket 3D");
   EXPECT_STREQ(Con::getVar("$profileRan"), "");
}

TEST_F(CardProfiling, AnUnknownCardGetsTheDefaultsAndAScoredScript)
{
   // Every feature the scoring looks at is marked supported, so the card scores at its maximum.
   gGLState.suppARBMultitexture = gGLState.suppLockedArrays = gGLState.suppVertexArrayRange = true;
   gGLState.suppFXT1 = gGLState.suppS3TC = gGLState.suppTextureCompression = true;
   gGLState.suppPackedPixels = gGLState.suppTextureEnvCombine = true;
   CardProfiles::profileCard("Mesa/X.org", "llvmpipe");
   // Parallel to names: with no matching card profile each preference takes the value at the same
   // index.
   const bool defaults[] = {true, false, false, false, false, false, true, false, true, false, false, false};
   const char* names[] = {"$pref::Video::safeModeOn",     "$pref::OpenGL::disableEXTCompiledVertexArray",
                          "$pref::OpenGL::disableSubImage", "$pref::TS::fogTexture",
                          "$pref::OpenGL::noEnvColor",     "$pref::Video::clipHigh",
                          "$pref::Video::deleteContext",   "$pref::OpenGL::disableARBTextureCompression",
                          "$pref::Interior::lockArrays",   "$pref::TS::skipFirstFog",
                          "$pref::Video::only16",          "$pref::OpenGL::noDrawArraysAlpha"};
   for (int i = 0; i < 12; ++i)
      EXPECT_EQ(Con::getBoolVar(names[i]), defaults[i]) << names[i];
   // Every feature scores 100: the high profile whatever the processor adds.
   EXPECT_STREQ(Con::getVar("$profileRan"), "high");
   // No OS profile matches this card either, so all three device preferences end up true.
   EXPECT_TRUE(Con::getBoolVar("$pref::Video::allowOpenGL"));
   EXPECT_TRUE(Con::getBoolVar("$pref::Video::allowD3D"));
   EXPECT_TRUE(Con::getBoolVar("$pref::Video::preferOpenGL"));
}

TEST_F(CardProfiling, SystemProfilingCanBeSwitchedOff)
{
   // Skips the system and performance scripts and leaves defaultsVendor unset, but the matching
   // card profile is still applied.
   Con::setVar("$DisableSystemProfiling", "1");
   CardProfiles::profileCard("Acme Graphics", "Rocket 3D");
   EXPECT_STREQ(Con::getVar("$profileRan"), "");
   EXPECT_STREQ(Con::getVar("$pref::Video::defaultsVendor"), "");
   EXPECT_TRUE(Con::getBoolVar("$pref::TS::fogTexture")); // the profile itself still applies
}

TEST(CardProfileScores, ScoreAndProcessorSpeedPickTheScript)
{
   struct Case
   {
      int score;
      const char* script;
   } cases[] = {{25, "LowProfile.cs"},   {33, "LowProfile.cs"},   {34, "MediumProfile.cs"},
                {66, "MediumProfile.cs"}, {67, "HighProfile.cs"}, {115, "HighProfile.cs"}};
   for (const Case& c : cases)
      EXPECT_STREQ(CardProfiles::performanceScript(c.score), c.script) << c.score;
   // Each pair is a speed and its expected bonus: below 400 gives 0, 400 to 599 gives 5, 600 to
   // 799 gives 10, and 800 or more gives 15.
   const int speeds[][2] = {{0, 0}, {399, 0}, {400, 5}, {599, 5}, {600, 10}, {799, 10}, {800, 15}, {3000, 15}};
   for (const auto& s : speeds)
      EXPECT_EQ(CardProfiles::processorBonus(s[0]), s[1]) << s[0];
   std::string system = CardProfiles::systemProfileScript();
   // The name depends on the machine running the test, so either of the two is accepted.
   EXPECT_TRUE(system == "IntelW2KCardProfiles.cs" || system == "AMDW2KCardProfiles.cs") << system;
}
