// The script math library: vectors, rotations and transforms as number
// texts, scalar functions, polynomial roots, and the script random generator.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "console/console.h"
#include "core/journal.h"
#include "core/strConvert.h"
#include "math/mAngAxisF.h"
#include "math/mMathFn.h"
#include "math/mMatrixF.h"
#include "math/mPoint3F.h"
#include "math/mQuatF.h"
#include "math/mRandomLCG.h"
#include "math/mTextScan.h"
#include "platform/platform.h"

namespace
{
constexpr size_t kResultSize = 256;
/// The largest unit draw whose "%g" text is still below 1.
constexpr float kLargestDraw = 0.999999f;

float floatArg(const char* text)
{
   return static_cast<float>(StrConvert::toFloat(text));
}

template <size_t N>
std::array<float, N> readFloats(const char* text)
{
   std::array<float, N> values{};
   Math::scanFloats(text, values);
   return values;
}

Point3F readPoint(const char* text)
{
   auto v = readFloats<3>(text);
   return {v[0], v[1], v[2]};
}

/// "x y z ax ay az angle": a position and a rotation in radians.
MatrixF readTransform(const char* text)
{
   auto v = readFloats<7>(text);
   MatrixF mat = AngAxisF({v[3], v[4], v[5]}, v[6]).toMatrix();
   mat.setPosition({v[0], v[1], v[2]});
   return mat;
}

/// Numbers as "%g", one blank between them, in the return buffer; `prefix`
/// (a root count) is written first when given.
const char* returnNumbers(std::span<const float> values, const int* prefix = nullptr)
{
   char* out = Con::returnBuffer(kResultSize);
   size_t used = 0;
   out[0] = 0;
   if (prefix)
      used += static_cast<size_t>(StrConvert::format(out, kResultSize, "%d", *prefix));
   for (float value : values)
   {
      const char* separator = used ? " " : "";
      used += static_cast<size_t>(
         StrConvert::format(out + used, kResultSize - used, "%s%g", separator, static_cast<double>(value)));
   }
   return out;
}

const char* returnPoint(const Point3F& p)
{
   const float values[] = {p.x, p.y, p.z};
   return returnNumbers(values);
}

// ---- the script generator ----------------------------------------------------

/// Scripts draw from one generator with a fixed start, so an unseeded game
/// plays the same sequence on every run.
MRandomLCG& scriptRandom()
{
   static MRandomLCG generator(29377);
   return generator;
}

/// The value last given to setRandomSeed (or read back from a journal).
int32_t gLastRandomSeed = 0;

void setScriptSeed(int32_t seed)
{
   // Seeds usually come from the clock, so a journal must carry them for the
   // replay to draw the same numbers.
   if (Journal* journal = Journal::get())
   {
      // A journal that has run out leaves the seed as asked.
      if (journal->isReading())
         journal->read(&seed);
      else
         journal->write(seed);
   }
   gLastRandomSeed = seed;
   scriptRandom().setSeed(seed);
}

/// draw mod range, both unsigned; a range of 0 stands for all 2^32 values,
/// where the draw is its own remainder.
uint32_t drawBelow(uint32_t range)
{
   auto draw = static_cast<uint32_t>(scriptRandom().randI());
   return range ? draw % range : draw;
}
} // namespace

// ---- vectors -----------------------------------------------------------------

// VectorAdd(Vector3F a, Vector3F b)
ConsoleFunction(VectorAdd, const char*, 3, 3, "")
{
   return returnPoint(readPoint(argv[1]) + readPoint(argv[2]));
}

// VectorSub(Vector3F a, Vector3F b)
ConsoleFunction(VectorSub, const char*, 3, 3, "")
{
   return returnPoint(readPoint(argv[1]) - readPoint(argv[2]));
}

// VectorScale(Vector3F a, float scale)
ConsoleFunction(VectorScale, const char*, 3, 3, "")
{
   return returnPoint(readPoint(argv[1]) * floatArg(argv[2]));
}

// VectorNormalize(Vector3F a)
ConsoleFunction(VectorNormalize, const char*, 2, 2, "")
{
   Point3F v = readPoint(argv[1]);
   if (v.len() != 0.0f)
      v.normalize();
   return returnPoint(v);
}

// VectorDot(Vector3F a, Vector3F b)
ConsoleFunction(VectorDot, double, 3, 3, "")
{
   return Point3F::dot(readPoint(argv[1]), readPoint(argv[2]));
}

// VectorCross(Vector3F a, Vector3F b)
ConsoleFunction(VectorCross, const char*, 3, 3, "")
{
   return returnPoint(Point3F::cross(readPoint(argv[1]), readPoint(argv[2])));
}

// VectorDist(Vector3F a, Vector3F b)
ConsoleFunction(VectorDist, double, 3, 3, "")
{
   return (readPoint(argv[1]) - readPoint(argv[2])).len();
}

// VectorLen(Vector3F a)
ConsoleFunction(VectorLen, double, 2, 2, "")
{
   return readPoint(argv[1]).len();
}

// VectorOrthoBasis(AngAxisF aa)
ConsoleFunction(VectorOrthoBasis, const char*, 2, 2, "")
{
   auto v = readFloats<4>(argv[1]);
   MatrixF mat = AngAxisF({v[0], v[1], v[2]}, v[3]).toMatrix();
   Point3F c0 = mat.getColumn(0), c1 = mat.getColumn(1), c2 = mat.getColumn(2);
   const float values[] = {c0.x, c0.y, c0.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z};
   return returnNumbers(values);
}

// ---- transforms ----------------------------------------------------------------

// MatrixCreate(Vector3F position, AngAxisF rotationInDegrees)
ConsoleFunction(MatrixCreate, const char*, 3, 3, "")
{
   Point3F position = readPoint(argv[1]);
   auto aa = readFloats<4>(argv[2]);
   const float values[] = {position.x, position.y, position.z, aa[0], aa[1], aa[2], aa[3] * Math::kPi / 180.0f};
   return returnNumbers(values);
}

// MatrixCreateFromEuler(Vector3F euler)
ConsoleFunction(MatrixCreateFromEuler, const char*, 2, 2, "")
{
   QuatF q;
   q.setEuler(readPoint(argv[1]));
   AngAxisF aa;
   aa.set(q);
   const float values[] = {0.0f, 0.0f, 0.0f, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle};
   return returnNumbers(values);
}

// MatrixMultiply(Transform left, Transform right)
ConsoleFunction(MatrixMultiply, const char*, 3, 3, "")
{
   MatrixF product = MatrixF::mul(readTransform(argv[1]), readTransform(argv[2]));
   QuatF q;
   q.set(product);
   AngAxisF aa;
   aa.set(q);
   aa.axis.normalize();
   Point3F position = product.getPosition();
   const float values[] = {position.x, position.y, position.z, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle};
   return returnNumbers(values);
}

// MatrixMulVector(Transform xfrm, Vector3F vector)
ConsoleFunction(MatrixMulVector, const char*, 3, 3, "")
{
   return returnPoint(readTransform(argv[1]).mulV(readPoint(argv[2])));
}

// MatrixMulPoint(Transform xfrm, Point3F point)
ConsoleFunction(MatrixMulPoint, const char*, 3, 3, "")
{
   return returnPoint(readTransform(argv[1]).mulP(readPoint(argv[2])));
}

// getBoxCenter(Box b)
ConsoleFunction(getBoxCenter, const char*, 2, 2, "")
{
   auto b = readFloats<6>(argv[1]);
   return returnPoint({(b[0] + b[3]) * 0.5f, (b[1] + b[4]) * 0.5f, (b[2] + b[5]) * 0.5f});
}

// ---- random numbers ---------------------------------------------------------------

// setRandomSeed([int seed])
ConsoleFunction(setRandomSeed, void, 1, 2, "")
{
   int32_t seed = argc > 1 ? StrConvert::toInt(argv[1]) : static_cast<int32_t>(realMilliseconds());
   setScriptSeed(seed);
}

// getRandomSeed()
ConsoleFunction(getRandomSeed, int32_t, 1, 1, "")
{
   return scriptRandom().getState();
}

// getRandom([int max] or [int min, int max])
ConsoleFunction(getRandom, double, 1, 3, "")
{
   if (argc == 1)
   {
      // Negative seeds lead to negative states whose draws would read as 1
      // to 2, and the largest draws come within rounding of 1, which the
      // console's six digits write as "1": scripts must never see 1.
      auto draw = static_cast<uint32_t>(scriptRandom().randI()) & 0x7FFFFFFFu;
      float value = static_cast<float>(draw) * MRandomGenerator::kScale;
      return std::min(value, kLargestDraw);
   }
   if (argc == 2)
      return static_cast<float>(drawBelow(static_cast<uint32_t>(StrConvert::toInt(argv[1])) + 1u));

   int32_t low = StrConvert::toInt(argv[1]);
   int32_t high = StrConvert::toInt(argv[2]);
   if (low > high)
      std::swap(low, high);
   uint32_t offset = drawBelow(static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u);
   return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(low) + offset));
}

// ---- roots ------------------------------------------------------------------------

// mSolveQuadratic(float a, float b, float c)
ConsoleFunction(mSolveQuadratic, const char*, 4, 4, "")
{
   std::array<float, 2> roots{};
   int count = Math::solveQuadratic(floatArg(argv[1]), floatArg(argv[2]), floatArg(argv[3]), roots);
   return returnNumbers(roots, &count);
}

// mSolveCubic(float a, float b, float c, float d)
ConsoleFunction(mSolveCubic, const char*, 5, 5, "")
{
   std::array<float, 3> roots{};
   int count = Math::solveCubic(floatArg(argv[1]), floatArg(argv[2]), floatArg(argv[3]), floatArg(argv[4]), roots);
   return returnNumbers(roots, &count);
}

// mSolveQuartic(float a, float b, float c, float d, float e)
ConsoleFunction(mSolveQuartic, const char*, 6, 6, "")
{
   std::array<float, 4> roots{};
   int count = Math::solveQuartic(floatArg(argv[1]), floatArg(argv[2]), floatArg(argv[3]), floatArg(argv[4]), floatArg(argv[5]), roots);
   return returnNumbers(roots, &count);
}

// ---- scalars ------------------------------------------------------------------------

// mFloor(float v)
ConsoleFunction(mFloor, int32_t, 2, 2, "")
{
   return Math::floatToInt(std::floor(floatArg(argv[1])));
}

// mCeil(float v)
ConsoleFunction(mCeil, int32_t, 2, 2, "")
{
   return Math::floatToInt(std::ceil(floatArg(argv[1])));
}

// mFloatLength(float v, int numDecimals)
ConsoleFunction(mFloatLength, const char*, 3, 3, "")
{
   int32_t digits = StrConvert::toInt(argv[2]);
   if (digits < 0 || digits > 9)
      digits = 9;
   char* out = Con::returnBuffer(kResultSize);
   StrConvert::format(out, kResultSize, "%.*f", static_cast<int>(digits), static_cast<double>(floatArg(argv[1])));
   return out;
}

// mAbs(float v)
ConsoleFunction(mAbs, double, 2, 2, "")
{
   return std::fabs(floatArg(argv[1]));
}

// mSqrt(float v)
ConsoleFunction(mSqrt, double, 2, 2, "")
{
   return std::sqrt(floatArg(argv[1]));
}

// mPow(float b, float p)
ConsoleFunction(mPow, double, 3, 3, "")
{
   return std::pow(floatArg(argv[1]), floatArg(argv[2]));
}

// mLog(float v)
ConsoleFunction(mLog, double, 2, 2, "")
{
   return std::log(floatArg(argv[1]));
}

// mSin(float th)
ConsoleFunction(mSin, double, 2, 2, "")
{
   return std::sin(floatArg(argv[1]));
}

// mCos(float th)
ConsoleFunction(mCos, double, 2, 2, "")
{
   return std::cos(floatArg(argv[1]));
}

// mTan(float th)
ConsoleFunction(mTan, double, 2, 2, "")
{
   return std::tan(floatArg(argv[1]));
}

// mAsin(float th)
ConsoleFunction(mAsin, double, 2, 2, "")
{
   return std::asin(floatArg(argv[1]));
}

// mAcos(float th)
ConsoleFunction(mAcos, double, 2, 2, "")
{
   return std::acos(floatArg(argv[1]));
}

// mAtan(float y, float x)
ConsoleFunction(mAtan, double, 3, 3, "")
{
   return std::atan2(floatArg(argv[1]), floatArg(argv[2]));
}

// mRadToDeg(float radians)
ConsoleFunction(mRadToDeg, double, 2, 2, "")
{
   return floatArg(argv[1]) * 180.0f / Math::kPi;
}

// mDegToRad(float degrees)
ConsoleFunction(mDegToRad, double, 2, 2, "")
{
   return floatArg(argv[1]) * Math::kPi / 180.0f;
}
