#pragma once
// MaterialPropertyMap: per-material properties (detail and environment
// names, sound type, two colours) that scripts fill through
// addMaterialMapping. The map is found by its object name,
// "MaterialPropertyMap".
#include <cstdint>
#include <vector>

#include "console/simObject.h"

class MaterialPropertyMap : public SimObject
{
   DECLARE_CONOBJECT(MaterialPropertyMap, SimObject);

   struct Color
   {
      float red = 0.0f;
      float green = 0.0f;
      float blue = 0.0f;
      float alpha = 1.0f;
      bool operator==(const Color&) const = default;
   };

   struct MaterialEntry
   {
      InternedString name = nullptr;
      InternedString detailName = nullptr;
      InternedString environmentName = nullptr;
      float environmentStrength = 0.0f;
      int32_t soundType = -1;
      Color firstColor;
      Color secondColor;
   };

   /// The entry of an interned material name, or none.
   MaterialEntry* findEntry(InternedString name);
   /// A new entry at the end: no names, sound type -1, colours (0, 0, 0, 1).
   MaterialEntry& addEntry(InternedString name);
   /// Entries in the order of creation.
   const std::vector<MaterialEntry>& entries() const { return mEntries; }

private:
   std::vector<MaterialEntry> mEntries;
};
