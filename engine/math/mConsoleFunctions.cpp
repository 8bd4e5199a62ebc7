// The script math library: vectors, rotations and transforms as number
// texts, scalar functions, polynomial roots, and the script random generator.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <span>

#include "console/console.h"
#include "console/consoleBinding.h"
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
EngineFunction(VectorAdd, const char*, 2, 2)
{
   return returnPoint(readPoint(args.text(0)) + readPoint(args.text(1)));
}

// VectorSub(Vector3F a, Vector3F b)
EngineFunction(VectorSub, const char*, 2, 2)
{
   return returnPoint(readPoint(args.text(0)) - readPoint(args.text(1)));
}

// VectorScale(Vector3F a, float scale)
EngineFunction(VectorScale, const char*, 2, 2)
{
   return returnPoint(readPoint(args.text(0)) * floatArg(args.text(1)));
}

// VectorNormalize(Vector3F a)
EngineFunction(VectorNormalize, const char*, 1, 1)
{
   Point3F v = readPoint(args.text(0));
   if (v.len() != 0.0f)
      v.normalize();
   return returnPoint(v);
}

// VectorDot(Vector3F a, Vector3F b)
EngineFunction(VectorDot, double, 2, 2)
{
   return Point3F::dot(readPoint(args.text(0)), readPoint(args.text(1)));
}

// VectorCross(Vector3F a, Vector3F b)
EngineFunction(VectorCross, const char*, 2, 2)
{
   return returnPoint(Point3F::cross(readPoint(args.text(0)), readPoint(args.text(1))));
}

// VectorDist(Vector3F a, Vector3F b)
EngineFunction(VectorDist, double, 2, 2)
{
   return (readPoint(args.text(0)) - readPoint(args.text(1))).len();
}

// VectorLen(Vector3F a)
EngineFunction(VectorLen, double, 1, 1)
{
   return readPoint(args.text(0)).len();
}

// VectorOrthoBasis(AngAxisF aa)
EngineFunction(VectorOrthoBasis, const char*, 1, 1)
{
   auto v = readFloats<4>(args.text(0));
   MatrixF mat = AngAxisF({v[0], v[1], v[2]}, v[3]).toMatrix();
   Point3F c0 = mat.getColumn(0), c1 = mat.getColumn(1), c2 = mat.getColumn(2);
   const float values[] = {c0.x, c0.y, c0.z, c1.x, c1.y, c1.z, c2.x, c2.y, c2.z};
   return returnNumbers(values);
}

// ---- transforms ----------------------------------------------------------------

// MatrixCreate(Vector3F position, AngAxisF rotationInDegrees)
EngineFunction(MatrixCreate, const char*, 2, 2)
{
   Point3F position = readPoint(args.text(0));
   auto aa = readFloats<4>(args.text(1));
   const float values[] = {position.x, position.y, position.z, aa[0], aa[1], aa[2], aa[3] * Math::kPi / 180.0f};
   return returnNumbers(values);
}

// MatrixCreateFromEuler(Vector3F euler)
EngineFunction(MatrixCreateFromEuler, const char*, 1, 1)
{
   QuatF q;
   q.setEuler(readPoint(args.text(0)));
   AngAxisF aa;
   aa.set(q);
   const float values[] = {0.0f, 0.0f, 0.0f, aa.axis.x, aa.axis.y, aa.axis.z, aa.angle};
   return returnNumbers(values);
}

// MatrixMultiply(Transform left, Transform right)
EngineFunction(MatrixMultiply, const char*, 2, 2)
{
   MatrixF product = MatrixF::mul(readTransform(args.text(0)), readTransform(args.text(1)));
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
EngineFunction(MatrixMulVector, const char*, 2, 2)
{
   return returnPoint(readTransform(args.text(0)).mulV(readPoint(args.text(1))));
}

// MatrixMulPoint(Transform xfrm, Point3F point)
EngineFunction(MatrixMulPoint, const char*, 2, 2)
{
   return returnPoint(readTransform(args.text(0)).mulP(readPoint(args.text(1))));
}

// getBoxCenter(Box b)
EngineFunction(getBoxCenter, const char*, 1, 1)
{
   auto b = readFloats<6>(args.text(0));
   return returnPoint({(b[0] + b[3]) * 0.5f, (b[1] + b[4]) * 0.5f, (b[2] + b[5]) * 0.5f});
}

// ---- random numbers ---------------------------------------------------------------

// setRandomSeed([int seed])
EngineFunction(setRandomSeed, void, 0, 1)
{
   int32_t seed = args.getInt(0, static_cast<int32_t>(realMilliseconds()));
   setScriptSeed(seed);
}

// getRandomSeed()
EngineFunction(getRandomSeed, int32_t, 0, 0)
{
   return scriptRandom().getState();
}

// getRandom([int max] or [int min, int max])
EngineFunction(getRandom, double, 0, 2)
{
   if (args.count() == 0)
   {
      // Negative seeds lead to negative states whose draws would read as 1
      // to 2, and the largest draws come within rounding of 1, which the
      // console's six digits write as "1": scripts must never see 1.
      auto draw = static_cast<uint32_t>(scriptRandom().randI()) & 0x7FFFFFFFu;
      float value = static_cast<float>(draw) * MRandomGenerator::kScale;
      return std::min(value, kLargestDraw);
   }
   if (args.count() == 1)
      return static_cast<float>(drawBelow(static_cast<uint32_t>(args.getInt(0)) + 1u));

   int32_t low = args.getInt(0);
   int32_t high = args.getInt(1);
   if (low > high)
      std::swap(low, high);
   uint32_t offset = drawBelow(static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u);
   return static_cast<float>(static_cast<int32_t>(static_cast<uint32_t>(low) + offset));
}

// ---- roots ------------------------------------------------------------------------

// mSolveQuadratic(float a, float b, float c)
EngineFunction(mSolveQuadratic, const char*, 3, 3)
{
   std::array<float, 2> roots{};
   int count = Math::solveQuadratic(floatArg(args.text(0)), floatArg(args.text(1)), floatArg(args.text(2)), roots);
   return returnNumbers(roots, &count);
}

// mSolveCubic(float a, float b, float c, float d)
EngineFunction(mSolveCubic, const char*, 4, 4)
{
   std::array<float, 3> roots{};
   int count = Math::solveCubic(floatArg(args.text(0)), floatArg(args.text(1)), floatArg(args.text(2)), floatArg(args.text(3)), roots);
   return returnNumbers(roots, &count);
}

// mSolveQuartic(float a, float b, float c, float d, float e)
EngineFunction(mSolveQuartic, const char*, 5, 5)
{
   std::array<float, 4> roots{};
   int count = Math::solveQuartic(floatArg(args.text(0)), floatArg(args.text(1)), floatArg(args.text(2)), floatArg(args.text(3)), floatArg(args.text(4)), roots);
   return returnNumbers(roots, &count);
}

// ---- scalars ------------------------------------------------------------------------

// mFloor(float v)
EngineFunction(mFloor, int32_t, 1, 1)
{
   return Math::floatToInt(std::floor(floatArg(args.text(0))));
}

// mCeil(float v)
EngineFunction(mCeil, int32_t, 1, 1)
{
   return Math::floatToInt(std::ceil(floatArg(args.text(0))));
}

// mFloatLength(float v, int numDecimals)
EngineFunction(mFloatLength, const char*, 2, 2)
{
   int32_t digits = args.getInt(1);
   if (digits < 0 || digits > 9)
      digits = 9;
   char* out = Con::returnBuffer(kResultSize);
   StrConvert::format(out, kResultSize, "%.*f", static_cast<int>(digits), static_cast<double>(floatArg(args.text(0))));
   return out;
}

// mAbs(float v)
EngineFunction(mAbs, double, 1, 1)
{
   return std::fabs(floatArg(args.text(0)));
}

// mSqrt(float v)
EngineFunction(mSqrt, double, 1, 1)
{
   return std::sqrt(floatArg(args.text(0)));
}

// mPow(float b, float p)
EngineFunction(mPow, double, 2, 2)
{
   return std::pow(floatArg(args.text(0)), floatArg(args.text(1)));
}

// mLog(float v)
EngineFunction(mLog, double, 1, 1)
{
   return std::log(floatArg(args.text(0)));
}

// mSin(float th)
EngineFunction(mSin, double, 1, 1)
{
   return std::sin(floatArg(args.text(0)));
}

// mCos(float th)
EngineFunction(mCos, double, 1, 1)
{
   return std::cos(floatArg(args.text(0)));
}

// mTan(float th)
EngineFunction(mTan, double, 1, 1)
{
   return std::tan(floatArg(args.text(0)));
}

// mAsin(float th)
EngineFunction(mAsin, double, 1, 1)
{
   return std::asin(floatArg(args.text(0)));
}

// mAcos(float th)
EngineFunction(mAcos, double, 1, 1)
{
   return std::acos(floatArg(args.text(0)));
}

// mAtan(float y, float x)
EngineFunction(mAtan, double, 2, 2)
{
   return std::atan2(floatArg(args.text(0)), floatArg(args.text(1)));
}

// mRadToDeg(float radians)
EngineFunction(mRadToDeg, double, 1, 1)
{
   return floatArg(args.text(0)) * 180.0f / Math::kPi;
}

// mDegToRad(float degrees)
EngineFunction(mDegToRad, double, 1, 1)
{
   return floatArg(args.text(0)) * Math::kPi / 180.0f;
}
