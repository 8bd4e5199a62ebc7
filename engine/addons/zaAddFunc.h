#pragma once
// zaAddFunc: the game maker's add-on methods for scripts. One object carries
// the locale and number formats for locale-aware texts and the maze matrix
// with its shortest-path search.
#include <cstdint>
#include <vector>

#include "addons/localeFormat.h"
#include "addons/mazeMatrix.h"
#include "console/simObject.h"

class zaAddFunc : public SimObject
{
   DECLARE_CONOBJECT(zaAddFunc, SimObject);

   /// Windows identifier of the locale the number, currency and date
   /// methods use; 0 stands for the user's default.
   uint32_t locale = 0;
   /// The number format LocaleNumber uses when given no index.
   int32_t currentFormat = 0;
   std::vector<Locale::NumberFormat> formats;
   MazeMatrix maze;

   /// Sets the locale from its primary language, sublanguage and sort
   /// identifier (hexadecimal texts) and makes its number format current;
   /// false when that is not a known locale and the user default was taken.
   bool setLocaleName(const char* primary, const char* sub, const char* sort);
   /// The current format, or the engine's defaults before there is one.
   Locale::NumberFormat currentNumberFormat() const;
};
