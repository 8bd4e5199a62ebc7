/*
 * Reads and writes a palette as a version word, a type word and 256 four-byte colours; read fails
 * at the first short read and may leave the colours partly filled.
 */
#include "dgl/gPalette.h"

#include "core/stream.h"

bool GPalette::read(Stream& stream)
{
   uint32_t version = 0;
   if (!stream.read(&version) || !stream.read(&paletteType))
      return false;
   for (Color& color : colors)
      if (!stream.readBytes(4, color.data()))
         return false;
   return true;
}

bool GPalette::write(Stream& stream) const
{
   if (!stream.write(kFileVersion) || !stream.write(paletteType))
      return false;
   for (const Color& color : colors)
      if (!stream.writeBytes(4, color.data()))
         return false;
   return true;
}
