#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/strConvert.h"
#include "game/gameInterface.h"
#include "math/mTextScan.h"

namespace
{
struct TextCase
{
   std::vector<const char*> call;
   const char* expected;
};

void expectTexts(std::initializer_list<TextCase> cases)
{
   for (const TextCase& c : cases)
   {
      std::string result;
      switch (c.call.size())
      {
      case 2: result = Con::call({c.call[0], c.call[1]}); break;
      case 3: result = Con::call({c.call[0], c.call[1], c.call[2]}); break;
      case 4: result = Con::call({c.call[0], c.call[1], c.call[2], c.call[3]}); break;
      case 5: result = Con::call({c.call[0], c.call[1], c.call[2], c.call[3], c.call[4]}); break;
      case 6: result = Con::call({c.call[0], c.call[1], c.call[2], c.call[3], c.call[4], c.call[5]}); break;
      default: FAIL() << "bad case";
      }
      EXPECT_EQ(result, c.expected) << c.call[0] << "(" << c.call[1] << ", ...)";
   }
}

/// The numbers of a result text, for results that are only close to exact.
template <size_t N>
std::array<float, N> numbers(const char* text)
{
   std::array<float, N> values{};
   EXPECT_EQ(Math::scanFloats(text, values), static_cast<int>(N)) << text;
   return values;
}

template <size_t N>
void expectNear(const char* text, std::array<float, N> expected, float tolerance = 1e-5f)
{
   std::array<float, N> got = numbers<N>(text);
   for (size_t i = 0; i < N; ++i)
      EXPECT_NEAR(got[i], expected[i], tolerance) << text << " [" << i << "]";
}

float callFloat(std::initializer_list<const char*> args)
{
   return static_cast<float>(StrConvert::toFloat(Con::call(args)));
}
} // namespace

TEST(MathConsoleVectors, ComputeOnNumberTexts)
{
   expectTexts({
      {{"VectorAdd", "1 2 3", "4 5 6"}, "5 7 9"},
      {{"VectorSub", "1 2 3", "4 5 6"}, "-3 -3 -3"},
      {{"VectorScale", "1 2 3", "2"}, "2 4 6"},
      {{"VectorNormalize", "3 0 4"}, "0.6 0 0.8"},
      {{"VectorNormalize", "0 0 0"}, "0 0 0"},
      {{"VectorCross", "1 0 0", "0 1 0"}, "0 0 1"},
      {{"VectorDot", "1 2 3", "4 5 6"}, "32"},
      {{"VectorDist", "1 1 1", "4 5 1"}, "5"},
      {{"VectorLen", "3 4"}, "5"}, // missing numbers read as 0
      {{"VectorAdd", "one", "1 2 3"}, "1 2 3"},
      {{"getBoxCenter", "0 0 0 2 4 6"}, "1 2 3"},
      {{"getBoxCenter", "-1 -1 -1 1"}, "0 -0.5 -0.5"},
   });
}

TEST(MathConsoleTransforms, TurnsAboutAxesTheEngineWay)
{
   // A positive quarter turn about +z takes +x to -y.
   expectNear<3>(Con::call({"MatrixMulVector", "5 5 5 0 0 1 1.5707963", "1 0 0"}), {0, -1, 0});
   expectNear<3>(Con::call({"MatrixMulPoint", "1 2 3 0 0 1 3.1415927", "1 0 0"}), {0, 2, 3});
   expectNear<9>(Con::call({"VectorOrthoBasis", "0 0 1 1.5707963"}), {0, -1, 0, 1, 0, 0, 0, 0, 1});
   // Euler angles turn the other way round.
   expectNear<7>(Con::call({"MatrixCreateFromEuler", "0 0 1.5707963"}), {0, 0, 0, 0, 0, -1, 1.5707963f});
   EXPECT_STREQ(Con::call({"MatrixCreate", "1 2 3", "0 0 1 180"}), "1 2 3 0 0 1 3.14159");
}

TEST(MathConsoleTransforms, MultiplyAppliesTheRightTransformFirst)
{
   // Right: move by (1, 0, 0); left: quarter turn about z, then move by (1, 0, 0).
   expectNear<7>(Con::call({"MatrixMultiply", "1 0 0 0 0 1 1.5707963", "1 0 0 0 0 1 0"}),
                 {1, -1, 0, 0, 0, 1, 1.5707963f});
   // Two quarter turns make a half turn: the trace is negative there.
   expectNear<7>(Con::call({"MatrixMultiply", "0 0 0 0 0 1 1.5707963", "0 0 0 0 0 1 1.5707963"}),
                 {0, 0, 0, 0, 0, 1, 3.1415927f});
   expectNear<7>(Con::call({"MatrixMultiply", "0 0 0 1 0 0 2.5", "0 0 0 1 0 0 -1"}), {0, 0, 0, 1, 0, 0, 1.5f});
   // No rotation at all still yields a usable axis.
   EXPECT_STREQ(Con::call({"MatrixMultiply", "0 0 0 0 0 0 0", "0 0 0 0 0 0 0"}), "0 0 0 1 0 0 0");
}

TEST(MathConsoleScalars, FollowTheCLibrary)
{
   expectTexts({
      {{"mFloatLength", "3.14159", "2"}, "3.14"},
      {{"mFloatLength", "3.14159", "12"}, "3.141590118"}, // more than 9 digits: 9
      {{"mFloatLength", "3.14159", "-1"}, "3.141590118"},
      {{"mFloatLength", "2.5", "0"}, "2"},
      {{"mFloor", "-1.5"}, "-2"},
      {{"mCeil", "-1.5"}, "-1"},
      {{"mFloor", "1e20"}, "-2147483648"},
      {{"mAbs", "-2.5"}, "2.5"},
      {{"mSqrt", "16"}, "4"},
      {{"mPow", "2", "10"}, "1024"},
      {{"mLog", "1"}, "0"},
      {{"mAtan", "1", "0"}, "1.5708"},
      {{"mRadToDeg", "3.14159265"}, "180"},
      {{"mDegToRad", "180"}, "3.14159"},
      {{"mSolveQuadratic", "1", "-3", "2"}, "2 1 2"},
      {{"mSolveQuadratic", "0", "2", "-4"}, "1 2 0"},
      {{"mSolveQuadratic", "1", "0", "1"}, "0 0 0"},
   });
   EXPECT_NEAR(callFloat({"mSin", "1.5707963"}), 1.0f, 1e-6f);
   expectNear<4>(Con::call({"mSolveCubic", "1", "-6", "11", "-6"}), {3, 1, 2, 3}, 1e-4f);
   expectNear<5>(Con::call({"mSolveQuartic", "1", "-10", "35", "-50", "24"}), {4, 1, 2, 3, 4}, 1e-3f);
}

TEST(MathConsoleRandom, SeededDrawsAreRepeatable)
{
   Con::call({"setRandomSeed", "29377"});
   // The state the script generator starts with, stepped once.
   EXPECT_STREQ(Con::call({"getRandom"}), "0.229915");
   EXPECT_STREQ(Con::call({"getRandomSeed"}), "493739239");

   Con::call({"setRandomSeed", "1"});
   EXPECT_STREQ(Con::call({"getRandom", "9"}), "7");        // 16807 mod 10
   EXPECT_STREQ(Con::call({"getRandom", "5", "1"}), "5");   // 1 + 282475249 mod 5
   EXPECT_STREQ(Con::call({"getRandom", "-3", "3"}), "-1"); // -3 + 1622650073 mod 7

   Con::call({"setRandomSeed", "0"});
   for (int i = 0; i < 3; ++i)
      EXPECT_STREQ(Con::call({"getRandom"}), "0");
   EXPECT_STREQ(Con::call({"getRandomSeed"}), "0");
}

TEST(MathConsoleRandom, RangesStayInsideTheirBounds)
{
   Con::call({"setRandomSeed", "12345"});
   for (int i = 0; i < 200; ++i)
   {
      float v = callFloat({"getRandom", "5", "1"});
      EXPECT_TRUE(v >= 1 && v <= 5 && v == static_cast<int>(v)) << v;
   }
}

TEST(MathConsoleRandom, NeverDividesByZeroOrReachesOne)
{
   // The whole 32-bit range: the draw is its own remainder.
   Con::call({"setRandomSeed", "1"});
   EXPECT_EQ(callFloat({"getRandom", "-1"}), 16807.0f);
   Con::call({"setRandomSeed", "2147483646"});
   EXPECT_STREQ(Con::call({"getRandom", "-2147483648", "2147483647"}), "-16808"); // -2^31 + 2147466840

   // Draws within rounding of 1 would print as "1": these seeds draw
   // 2147483000, 2^31 - 2 (the largest draw) and the modulus, a fixed point.
   for (const char* seed : {"1913530975", "739806647", "2147483647"})
   {
      Con::call({"setRandomSeed", seed});
      EXPECT_STREQ(Con::call({"getRandom"}), "0.999999") << seed;
   }
   // Negative seeds give negative states; their draws still land in [0, 1).
   Con::call({"setRandomSeed", "-5"});
   for (int i = 0; i < 4; ++i)
   {
      float v = callFloat({"getRandom"});
      EXPECT_TRUE(v >= 0.0f && v < 1.0f) << v;
   }
}

TEST(MathConsoleRandom, SeedsAreRecordedInAndReplayedFromTheJournal)
{
   std::filesystem::path path = std::filesystem::current_path() / "mathSeedJournal.jrn";
   {
      GameInterface game;
      game.saveJournal(path.string().c_str());
      Con::call({"setRandomSeed", "305419896"}); // 0x12345678
   }
   std::ifstream in(path, std::ios::binary);
   std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
   in.close();
   EXPECT_EQ(bytes, (std::vector<char>{0x78, 0x56, 0x34, 0x12}));

   {
      GameInterface game;
      game.playJournal(path.string().c_str(), false);
      Con::call({"setRandomSeed", "999"}); // the recorded seed wins
      EXPECT_STREQ(Con::call({"getRandomSeed"}), "305419896");
      // A journal with nothing left does not stop the game from seeding.
      Con::call({"setRandomSeed", "999"});
      EXPECT_STREQ(Con::call({"getRandomSeed"}), "999");
   }
   std::filesystem::remove(path);
}
