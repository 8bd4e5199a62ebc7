// The 2D vector script functions, in world conventions (y down, angles
// clockwise from up). Vector arguments are "x y" texts.
#include <algorithm>
#include <cmath>

#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "math/mMathFn.h"
#include "math/mPoint2F.h"

namespace
{
/// Reads the two vector arguments of a function, with its warning.
bool readPair(const Con::ArgReader& args, Point2F& first, Point2F& second, const char* message)
{
   return args.point(0, first, message, Con::LevelWarning) && args.point(1, second, message, Con::LevelWarning);
}

float roundedLength(const Point2F& v) { return std::floor(v.len() * 1000000.0f + 0.5f) / 1000000.0f; }
} // namespace

// vectorAdd2D(a, b): a + b
EngineFunction(vectorAdd2D, const char*, 2, 2)
{
   Point2F a, b;
   if (!readPair(args, a, b, "vectorAdd2D() - Invalid number of parameters!"))
      return "";
   return Con::pointResult(a + b);
}

// vectorSub2D(a, b): a - b
EngineFunction(vectorSub2D, const char*, 2, 2)
{
   Point2F a, b;
   if (!readPair(args, a, b, "vectorSub2D() - Invalid number of parameters!"))
      return "";
   return Con::pointResult(a - b);
}

// vectorScale2D(v, scale): v x scale
EngineFunction(vectorScale2D, const char*, 2, 2)
{
   Point2F v;
   if (!args.point(0, v, "vectorScale2D() - Invalid number of parameters!", Con::LevelWarning))
      return "";
   return Con::pointResult(v * static_cast<float>(args.getDouble(1)));
}

// vectorDot2D(a, b): the dot product.
EngineFunction(vectorDot2D, double, 2, 2)
{
   Point2F a, b;
   if (!readPair(args, a, b, "vectorDot2D() - Invalid number of parameters!"))
      return 0.0f;
   return a.dot(b);
}

// vectorDistance2D(a, b): the vector from a to b.
EngineFunction(vectorDistance2D, const char*, 2, 2)
{
   Point2F a, b;
   if (!readPair(args, a, b, "vectorDistance2D() - Invalid number of parameters!"))
      return "";
   return Con::pointResult(b - a);
}

// angleBetween2D(a, b): the heading from a to b in degrees.
EngineFunction(angleBetween2D, const char*, 2, 2)
{
   Point2F a, b;
   if (!readPair(args, a, b, "angleBetween2D() - Invalid number of parameters!"))
      return "";
   return Con::textResult(StrConvert::formatString("%f", std::atan2(b.x - a.x, a.y - b.y) * 180.0f / Math::kPi));
}

// vectorLength2D(v): the length, to six decimals.
EngineFunction(vectorLength2D, double, 1, 1)
{
   Point2F v;
   if (!args.point(0, v, "vectorLength2D() - Invalid number of parameters!", Con::LevelWarning))
      return 0.0f;
   return roundedLength(v);
}

// vectorNormalise2D(v): v at unit length; a zero vector unchanged.
EngineFunction(vectorNormalise2D, const char*, 1, 1)
{
   Point2F v;
   if (!args.point(0, v, "vectorNormalise2D() - Invalid number of parameters!", Con::LevelWarning))
      return "";
   if (roundedLength(v) > 0.0f)
      v *= 1.0f / v.len();
   return Con::pointResult(v);
}

// rectNormalise2D(p1, p2): "minX minY maxX maxY"
EngineFunction(rectNormalise2D, const char*, 2, 2)
{
   Point2F a, b;
   if (!readPair(args, a, b, "rectNormalise2D() - Invalid number of parameters!"))
      return "";
   return Con::textResult(StrConvert::formatString("%f %f %f %f", std::min(a.x, b.x), std::min(a.y, b.y),
                                                   std::max(a.x, b.x), std::max(a.y, b.y)));
}
