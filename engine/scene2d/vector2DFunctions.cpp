// The 2D vector script functions, in world conventions (y down, angles
// clockwise from up). Vector arguments are "x y" texts.
#include <algorithm>
#include <cmath>

#include "console/console.h"
#include "core/strConvert.h"
#include "math/mMathFn.h"
#include "scene2d/fxSceneUtil2D.h"

namespace
{
/// Reads the two vector arguments of a function, with its warning.
bool readPair(const char* a, const char* b, Point2F& first, Point2F& second, const char* message)
{
   return Scene2D::readPoint(a, first, message, true) && Scene2D::readPoint(b, second, message, true);
}

float roundedLength(const Point2F& v) { return std::floor(v.len() * 1000000.0f + 0.5f) / 1000000.0f; }
} // namespace

ConsoleFunction(vectorAdd2D, const char*, 3, 3, "(a, b) a + b")
{
   Point2F a, b;
   if (!readPair(argv[1], argv[2], a, b, "vectorAdd2D() - Invalid number of parameters!"))
      return "";
   return Scene2D::pointResult(a + b);
}

ConsoleFunction(vectorSub2D, const char*, 3, 3, "(a, b) a - b")
{
   Point2F a, b;
   if (!readPair(argv[1], argv[2], a, b, "vectorSub2D() - Invalid number of parameters!"))
      return "";
   return Scene2D::pointResult(a - b);
}

ConsoleFunction(vectorScale2D, const char*, 3, 3, "(v, scale) v x scale")
{
   Point2F v;
   if (!Scene2D::readPoint(argv[1], v, "vectorScale2D() - Invalid number of parameters!", true))
      return "";
   return Scene2D::pointResult(v * static_cast<float>(StrConvert::toFloat(argv[2])));
}

ConsoleFunction(vectorDot2D, double, 3, 3, "(a, b) The dot product.")
{
   Point2F a, b;
   if (!readPair(argv[1], argv[2], a, b, "vectorDot2D() - Invalid number of parameters!"))
      return 0.0f;
   return a.dot(b);
}

ConsoleFunction(vectorDistance2D, const char*, 3, 3, "(a, b) The vector from a to b.")
{
   Point2F a, b;
   if (!readPair(argv[1], argv[2], a, b, "vectorDistance2D() - Invalid number of parameters!"))
      return "";
   return Scene2D::pointResult(b - a);
}

ConsoleFunction(angleBetween2D, const char*, 3, 3, "(a, b) The heading from a to b in degrees.")
{
   Point2F a, b;
   if (!readPair(argv[1], argv[2], a, b, "angleBetween2D() - Invalid number of parameters!"))
      return "";
   char* buffer = Con::returnBuffer(64);
   StrConvert::format(buffer, 64, "%f", std::atan2(b.x - a.x, a.y - b.y) * 180.0f / Math::kPi);
   return buffer;
}

ConsoleFunction(vectorLength2D, double, 2, 2, "(v) The length, to six decimals.")
{
   Point2F v;
   if (!Scene2D::readPoint(argv[1], v, "vectorLength2D() - Invalid number of parameters!", true))
      return 0.0f;
   return roundedLength(v);
}

ConsoleFunction(vectorNormalise2D, const char*, 2, 2, "(v) v at unit length; a zero vector unchanged.")
{
   Point2F v;
   if (!Scene2D::readPoint(argv[1], v, "vectorNormalise2D() - Invalid number of parameters!", true))
      return "";
   if (roundedLength(v) > 0.0f)
      v *= 1.0f / v.len();
   return Scene2D::pointResult(v);
}

ConsoleFunction(rectNormalise2D, const char*, 3, 3, "(p1, p2) \"minX minY maxX maxY\"")
{
   Point2F a, b;
   if (!readPair(argv[1], argv[2], a, b, "rectNormalise2D() - Invalid number of parameters!"))
      return "";
   char* buffer = Con::returnBuffer(160);
   StrConvert::format(buffer, 160, "%f %f %f %f", std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                      std::max(a.y, b.y));
   return buffer;
}
