#pragma once
// One GL texture of the texture manager, shared through TextureHandle.
#include <cstdint>
#include <memory>

#include "core/stringTable.h"
#include "dgl/gBitmap.h"

enum TextureHandleType : uint32_t
{
   TexBitmap = 0,
   TexBitmapKeep = 1,
   TexBitmapNoUpload = 2,
   TexMipmapped = 3,
   TexHeld = 4,
   TexBitmapExternal = 5,
   TexSky = 6,
   TexInterior = 7,
   TexDetailHalved = 8,
   TexDetailInverted = 9,
   TexMipmappedFull = 10,
   TexZeroBorder = 11,
};

struct TextureObject
{
   // All textures, newest first, and the chain of one dictionary bucket.
   TextureObject* next = nullptr;
   TextureObject* prev = nullptr;
   TextureObject* hashNext = nullptr;

   uint32_t texGLName = 0;
   /// The levels from the fifth on, for held and interior textures.
   uint32_t smallTexGLName = 0;

   InternedString texFileName = nullptr;
   InternedString suffix = nullptr;
   /// A separate image that gave the alpha channel, or none.
   InternedString alphaFileName = nullptr;
   std::unique_ptr<GBitmap> bitmap;

   uint32_t texWidth = 0;
   uint32_t texHeight = 0;
   uint32_t bitmapWidth = 0;
   uint32_t bitmapHeight = 0;
   uint32_t downloadedWidth = 0;
   uint32_t downloadedHeight = 0;

   uint32_t type = TexBitmap;
   bool filterNearest = false;
   bool clamp = false;
   bool holding = false;
   int32_t refCount = 0;
};
