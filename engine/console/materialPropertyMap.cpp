/*
 * Holds material entries keyed by interned name and fills them from the addMaterialMapping script
 * function. That function finds the global map object by name and reuses or appends the entry for
 * its first argument. It then reads each later argument by its case-insensitive prefix into the
 * detail, environment, colour or sound fields.
 */
#include "console/materialPropertyMap.h"

#include <string>
#include <string_view>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "core/strConvert.h"

IMPLEMENT_CONOBJECT(MaterialPropertyMap);

// Linear search by interned name; returns null when the material has no entry yet.
MaterialPropertyMap::MaterialEntry* MaterialPropertyMap::findEntry(InternedString name)
{
   for (MaterialEntry& entry : mEntries)
      if (entry.name == name)
         return &entry;
   return nullptr;
}

MaterialPropertyMap::MaterialEntry& MaterialPropertyMap::addEntry(InternedString name)
{
   MaterialEntry& entry = mEntries.emplace_back();
   entry.name = name;
   return entry;
}

// ---- script functions -------------------------------------------------------------------------

namespace
{
/// The text after a case-insensitive prefix and the blanks and tabs that
/// follow it; none when the argument does not start with the prefix.
const char* valueAfter(const char* argument, std::string_view prefix)
{
   // The prefix must be lower case, since only the argument is folded. A short argument fails at
   // its terminator, so nothing past it is read; "Detail:  rock" gives "rock".
   for (char p : prefix)
   {
      char c = *argument++;
      if (c >= 'A' && c <= 'Z')
         c = static_cast<char>(c + 32);
      if (c != p)
         return nullptr;
   }
   while (*argument == ' ' || *argument == '\t')
      ++argument;
   return argument;
}

/// The text up to the next blank, and where the rest starts (after the
/// blank, or at the end).
std::string_view nextPiece(const char*& text)
{
   const char* start = text;
   // Only a space ends a piece, so a tab stays inside it; "lava 0.5" gives "lava" and leaves text
   // at "0.5".
   while (*text && *text != ' ')
      ++text;
   std::string_view piece(start, static_cast<size_t>(text - start));
   if (*text == ' ')
      ++text;
   return piece;
}
} // namespace

// addMaterialMapping(materialName, property ...)
EngineFunction(addMaterialMapping, bool, 1, 98)
{
   auto* map = dynamic_cast<MaterialPropertyMap*>(Sim::lookupObject("MaterialPropertyMap"));
   if (!map)
   {
      Con::error("Error, cannot find the global material map object");
      return false;
   }

   InternedString material = intern(args.text(0));
   MaterialPropertyMap::MaterialEntry* entry = map->findEntry(material);
   if (entry)
   {
      // Only the two names are cleared, so colours, strength and sound keep their earlier values
      // unless later arguments set them.
      Con::warn("Warning, overwriting material properties for: %s", args.text(0));
      entry->detailName = nullptr;
      entry->environmentName = nullptr;
   }
   else
      entry = &map->addEntry(material);

   for (const char* argument : args.from(1))
   {
      if (const char* value = valueAfter(argument, "detail:"))
         entry->detailName = intern(value);
      else if ((value = valueAfter(argument, "environment:")))
      {
         // "environment: lava 0.5" sets the name to lava and the strength to 0.5, read from the
         // rest of the text.
         std::string name(nextPiece(value));
         entry->environmentName = intern(name);
         entry->environmentStrength = static_cast<float>(StrConvert::toFloat(value));
      }
      else if ((value = valueAfter(argument, "color:")))
      {
         float numbers[5] = {};
         for (float& number : numbers)
         {
            // nextPiece steps over only one space, so runs of blanks are skipped here before each
            // number.
            while (*value == ' ')
               ++value;
            std::string piece(nextPiece(value));
            number = static_cast<float>(StrConvert::toFloat(piece.c_str()));
         }
         // The two colours share the first three numbers and differ in the last: "color: 1 0.5 0
         // 0.2 0.8" gives (1,0.5,0,0.2) and (1,0.5,0,0.8).
         entry->firstColor = {numbers[0], numbers[1], numbers[2], numbers[3]};
         entry->secondColor = {numbers[0], numbers[1], numbers[2], numbers[4]};
      }
      else if ((value = valueAfter(argument, "sound:")))
      {
         std::string piece(nextPiece(value));
         entry->soundType = StrConvert::toInt(piece.c_str());
      }
      else if (argument[0])
         Con::warn("Warning, misunderstood material parameter: %s in materialEntry %s", argument, args.text(0));
   }
   return true;
}
