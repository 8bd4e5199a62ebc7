/*
 * Keeps every GL texture object in one doubly linked list, chains named ones in a hash keyed by
 * name and suffix, and shares them by reference count through TextureHandle. loadTexture looks for
 * an entry matching name, suffix, type, clamp and alpha file. If none matches, it finds an image
 * file by trying extensions and parent folders and merges in alpha. createTexture then builds
 * mips, skips reduced levels and uploads through upload. textureKill deletes every GL name while
 * the context is lost, and textureResurrect recreates them from kept bitmaps or by reloading
 * files, with chunked textures dropped and rebuilt around it. Preferences bound in create, and the
 * console functions below, feed the upload options.
 */
#include "dgl/gTexManager.h"

#include <GL/gl.h>
#include <GL/glext.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <optional>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/consoleTypes.h"
#include "core/resManager.h"
#include "core/resourceEntry.h"
#include "core/stream.h"
#include "core/strConvert.h"
#include "dgl/gChunkedTexture.h"
#include "platform/glExtensions.h"
#include "platform/platform.h"

#ifndef GL_TEXTURE_MAX_ANISOTROPY_EXT
#define GL_TEXTURE_MAX_ANISOTROPY_EXT 0x84FE
#endif

namespace
{
constexpr uint32_t kHashSize = 1023;

bool sForce16BitTexture = false;
bool sForcePalettedTexture = false;
bool sAllowCompression = false;
bool sDisableSubImage = false;
bool sTextureTrilinear = false;
float sTextureAnisotropy = 0.0f;
bool sTextureForceNoFilter = false;

uint32_t sMipReduction = 0;
uint32_t sSkyMipReduction = 0;
uint32_t sInteriorMipReduction = 0;
GLenum sCompressionHint = GL_FASTEST;

// sCreated holds between create and destroy. sAlive holds while GL names are valid. sResurrecting
// lets upload and deleteGLNames run during textureResurrect, before sAlive is set again.
bool sCreated = false;
bool sAlive = false;
bool sResurrecting = false;
TextureObject* sList = nullptr;
std::array<TextureObject*, kHashSize> sHash{};
size_t sCount = 0;

// The smallest power of two at or above v: 300 gives 512 and 0 gives 1. The cap at 2^31 stops the
// shift from overflowing into an endless loop.
uint32_t nextPow2(uint32_t v)
{
   uint32_t p = 1;
   while (p < v && p < (1u << 31))
      p <<= 1;
   return p;
}

// The four bitmap types hold a single level; every other type gets mips.
bool isMipmappedType(uint32_t type)
{
   return type != TexBitmap && type != TexBitmapKeep && type != TexBitmapNoUpload && type != TexBitmapExternal;
}

// The number of top mip levels to skip for a type; for example, sMipReduction 2 uploads from level
// 2, a quarter of the width.
uint32_t mipReductionFor(uint32_t type)
{
   switch (type)
   {
   case TexMipmapped:
   case TexHeld:
   case TexZeroBorder: return sMipReduction;
   case TexSky: return sSkyMipReduction;
   case TexInterior: return sInteriorMipReduction;
   default: return 0;
   }
}

InternedString internSuffix(std::string_view suffix)
{
   return intern(suffix);
}

// The bucket comes from the address of the interned name+suffix text, so equal text always lands
// in the same bucket. Dividing by 4 drops the low bits that interned pointers share through
// alignment.
uint32_t bucketOf(InternedString name, InternedString suffix)
{
   std::string key(name ? name : "");
   key += suffix ? suffix : "";
   return static_cast<uint32_t>((reinterpret_cast<uintptr_t>(intern(key)) / 4) % kHashSize);
}

// Unnamed textures are never found. All five key parts must match, so the same file loaded with
// another clamp or type gets an object of its own.
TextureObject* findEntry(InternedString name, InternedString suffix, uint32_t type, bool clamp,
                         InternedString alphaFile = nullptr)
{
   if (!name)
      return nullptr;
   for (TextureObject* t = sHash[bucketOf(name, suffix)]; t; t = t->hashNext)
      if (t->texFileName == name && t->suffix == suffix && t->type == type && t->clamp == clamp &&
          t->alphaFileName == alphaFile)
         return t;
   return nullptr;
}

// New objects go to the head of the list; only named ones enter the hash.
void link(TextureObject* t)
{
   t->next = sList;
   t->prev = nullptr;
   if (sList)
      sList->prev = t;
   sList = t;
   if (t->texFileName)
   {
      uint32_t bucket = bucketOf(t->texFileName, t->suffix);
      t->hashNext = sHash[bucket];
      sHash[bucket] = t;
   }
   ++sCount;
}

void unlink(TextureObject* t)
{
   if (t->prev)
      t->prev->next = t->next;
   else if (sList == t)
      sList = t->next;
   if (t->next)
      t->next->prev = t->prev;
   if (t->texFileName)
   {
      TextureObject** walk = &sHash[bucketOf(t->texFileName, t->suffix)];
      // Walking through pointers to links removes a bucket head the same way as a later entry.
      while (*walk && *walk != t)
         walk = &(*walk)->hashNext;
      if (*walk)
         *walk = t->hashNext;
   }
   --sCount;
}

void deleteGLNames(TextureObject* t)
{
   // Without a window the context, and every name in it, is already gone.
   if ((sAlive || sResurrecting) && Platform::hasGameWindow())
   {
      if (t->texGLName)
         glDeleteTextures(1, &t->texGLName);
      if (t->smallTexGLName)
         glDeleteTextures(1, &t->smallTexGLName);
   }
   t->texGLName = 0;
   // The names are cleared even when they were not deleted, so the next upload generates fresh
   // ones.
   t->smallTexGLName = 0;
}

void freeTexture(TextureObject* t)
{
   // GL names go first, while the object's fields are intact; delete comes last.
   deleteGLNames(t);
   unlink(t);
   delete t;
}

// ---- finding images ----------------------------------------------------------------

using BitmapLoader = std::unique_ptr<ResourceInstance> (*)(Stream&);

BitmapLoader loaderFor(std::string_view path)
{
   size_t dot = path.rfind('.');
   // Only a dot after the final slash starts an extension, so "a.b/c" has none.
   if (dot == std::string_view::npos || path.find('/', dot) != std::string_view::npos)
      return nullptr;
   // Lowercased, so ".PNG" and ".png" pick the same loader.
   std::string ext(path.substr(dot));
   for (char& c : ext)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
   if (ext == ".png")
      return GBitmap::loadPNG;
   if (ext == ".jpg" || ext == ".jpeg")
      return GBitmap::loadJPEG;
   if (ext == ".gif")
      return GBitmap::loadGIF;
   if (ext == ".bmp")
      return GBitmap::loadBMP;
   if (ext == ".bm8")
      return GBitmap::loadBm8;
   if (ext == ".dbm")
      return GBitmap::loadDbm;
   return nullptr;
}

/// A bitmap of the file's own, never the resource manager's shared copy:
/// textures change their bitmaps (halving, inverting, mips).
std::unique_ptr<GBitmap> loadFreshBitmap(const std::string& path)
{
   ResourceManager* rm = ResourceManager::get();
   BitmapLoader loader = loaderFor(path);
   if (!rm || !loader)
      return nullptr;
   // A path unknown to the resource manager gives null.
   ResourceEntry* entry = rm->findEntry(path);
   if (!entry)
      return nullptr;
   std::unique_ptr<Stream> stream = rm->openStream(entry);
   if (!stream)
      return nullptr;
   // A loader result that is not a GBitmap is discarded.
   std::unique_ptr<ResourceInstance> instance = loader(*stream);
   auto* bitmap = dynamic_cast<GBitmap*>(instance.get());
   if (!bitmap)
      return nullptr;
   // Ownership moves from the ResourceInstance pointer to the GBitmap pointer without a second
   // delete.
   instance.release();
   return std::unique_ptr<GBitmap>(bitmap);
}

std::unique_ptr<GBitmap> combineAlpha(const GBitmap& color, const GBitmap& alpha)
{
   // The alpha image is indexed with the colour width, so callers check that both sizes match
   // first.
   uint32_t w = color.getWidth(), h = color.getHeight();
   auto out = std::make_unique<GBitmap>(w, h, false, GBitmap::FormatRGBA);
   uint32_t alphaBpp = alpha.getBytesPerPixel();
   for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
      {
         const uint8_t* src = color.pixelAddress(x, y);
         uint8_t* dst = out->pixelAddress(x, y);
         // Colour takes the first three bytes of each colour pixel, and alpha the first byte of
         // each alpha pixel.
         dst[0] = src[0];
         dst[1] = src[1];
         dst[2] = src[2];
         dst[3] = alpha.getBits()[(size_t(y) * w + x) * alphaBpp];
      }
   return out;
}

std::unique_ptr<GBitmap> findImage(std::string name, std::string suffix);

/// The image `name` with the alpha of a second image, found the same way:
/// the first byte of each of its pixels, as alpha companions give it. A
/// missing or differently sized alpha image leaves the colour image as it is.
std::unique_ptr<GBitmap> findImageWithAlpha(const std::string& name, const std::string& suffix,
                                            InternedString alphaFile)
{
   std::unique_ptr<GBitmap> colour = findImage(name, suffix);
   // With no alpha file, or an empty one, the colour image is returned as found.
   if (!colour || !alphaFile || !alphaFile[0])
      return colour;
   std::unique_ptr<GBitmap> alpha = findImage(alphaFile, "");
   if (!alpha)
   {
      Con::warn("Could not locate alpha texture: %s", alphaFile);
      return colour;
   }
   bool colourReadable = colour->getFormat() == GBitmap::FormatRGB || colour->getFormat() == GBitmap::FormatRGBA;
   // In the packed 16-bit formats the first byte of a pixel is not one channel, so those cannot
   // serve as alpha.
   bool alphaReadable = alpha->getFormat() != GBitmap::FormatRGB565 && alpha->getFormat() != GBitmap::FormatRGB5551;
   if (!colourReadable || !alphaReadable || alpha->getWidth() != colour->getWidth() ||
       alpha->getHeight() != colour->getHeight())
   {
      Con::warn("Alpha texture %s does not match %s", alphaFile, name.c_str());
      return colour;
   }
   return combineAlpha(*colour, *alpha);
}

std::unique_ptr<GBitmap> findImage(std::string name, std::string suffix)
{
   for (;;)
   {
      // The bare name comes first, so a name that already carries an extension loads as given.
      static const std::array<const char*, 6> kNormal{"", ".jpg", ".png", ".gif", ".bmp", ""};
      static const std::array<const char*, 6> kPaletted{"", ".bm8", ".bmp", ".jpg", ".png", ".gif"};
      // The paletted order applies only when the preference asks for it and the driver offers
      // paletted textures.
      bool paletted = sForcePalettedTexture && gGLState.suppPalettedTexture;
      const auto& order = paletted ? kPaletted : kNormal;
      std::unique_ptr<GBitmap> found;
      std::string foundExt;
      for (const char* ext : order)
      {
         found = loadFreshBitmap(name + ext);
         if (found)
         {
            foundExt = ext;
            break;
         }
      }
      if (found)
      {
         // An RGB jpg or gif can gain alpha from a companion named with the suffix, or ".alpha"
         // when there is none. For "tree" the tries are "tree.alpha.gif", which must be 3 bytes a
         // pixel, then "tree.alpha.jpg", which must be 1.
         if (!paletted && found->getFormat() == GBitmap::FormatRGB && (foundExt == ".jpg" || foundExt == ".gif"))
         {
            std::string alphaBase = name + (suffix.empty() ? std::string(".alpha") : suffix);
            std::unique_ptr<GBitmap> alpha = loadFreshBitmap(alphaBase + ".gif");
            uint32_t expectedBpp = 3;
            if (!alpha)
            {
               alpha = loadFreshBitmap(alphaBase + ".jpg");
               expectedBpp = 1;
            }
            // A companion of the wrong size or depth leaves the image opaque, with no warning.
            if (alpha && alpha->getWidth() == found->getWidth() && alpha->getHeight() == found->getHeight() &&
                alpha->getBytesPerPixel() == expectedBpp)
               return combineAlpha(*found, *alpha);
         }
         return found;
      }
      // a/b/c/name falls back to a/b/name.
      size_t last = name.rfind('/');
      // "name" and "/name" have no parent folder to fall back to.
      if (last == std::string::npos || last == 0)
         return nullptr;
      // For "a/b/c/name", last is 5 and folder is 3, giving "a/b" + "/name". "a/name" has no
      // earlier slash and ends the search.
      size_t folder = name.rfind('/', last - 1);
      if (folder == std::string::npos)
         return nullptr;
      name = name.substr(0, folder) + name.substr(last);
      // The suffix is dropped after a fallback, so the alpha companion reverts to ".alpha".
      suffix.clear();
   }
}

// ---- uploading ---------------------------------------------------------------------

/// Mesa offers no paletted textures: palettized images go up as true colour.
std::unique_ptr<GBitmap> expandPalette(const GBitmap& bitmap)
{
   const GPalette* palette = bitmap.getPalette();
   // With no palette, the index becomes an opaque grey level, so the output keeps an alpha
   // channel.
   bool withAlpha = !palette || palette->paletteType == GPalette::RGBA;
   uint32_t w = bitmap.getWidth(), h = bitmap.getHeight();
   auto out = std::make_unique<GBitmap>(w, h, false, withAlpha ? GBitmap::FormatRGBA : GBitmap::FormatRGB);
   uint32_t bpp = out->getBytesPerPixel();
   for (uint32_t y = 0; y < h; ++y)
      for (uint32_t x = 0; x < w; ++x)
      {
         uint8_t index = *bitmap.pixelAddress(x, y);
         GPalette::Color c = palette ? palette->colors[index] : GPalette::Color{index, index, index, 255};
         // Only bpp bytes are copied, so an RGB palette drops each colour's fourth byte.
         std::copy_n(c.begin(), bpp, out->pixelAddress(x, y));
      }
   return out;
}

/// How the pixels of a bitmap format go to GL.
struct GLLayout
{
   GLenum format;
   GLint internal;
   GLenum pixelType;
};

/// Palettized bitmaps are expanded before upload and have no layout of
/// their own. A format without a case gets none: guessing one makes GL read
/// more bytes a pixel than the bitmap holds.
std::optional<GLLayout> glLayoutOf(uint32_t bitmapFormat)
{
   switch (bitmapFormat)
   {
   // Intensity is an internal format only.
   case GBitmap::FormatIntensity: return GLLayout{GL_LUMINANCE, GL_INTENSITY, GL_UNSIGNED_BYTE};
   case GBitmap::FormatRGB: return GLLayout{GL_RGB, GL_RGB, GL_UNSIGNED_BYTE};
   case GBitmap::FormatRGBA: return GLLayout{GL_RGBA, GL_RGBA, GL_UNSIGNED_BYTE};
   case GBitmap::FormatAlpha: return GLLayout{GL_ALPHA, GL_ALPHA, GL_UNSIGNED_BYTE};
   case GBitmap::FormatLuminance: return GLLayout{GL_LUMINANCE, GL_LUMINANCE, GL_UNSIGNED_BYTE};
   case GBitmap::FormatRGB565:
   // Both 16-bit formats go up as 5-5-5-1 RGBA.
   case GBitmap::FormatRGB5551: return GLLayout{GL_RGBA, GL_RGB5_A1, GL_UNSIGNED_SHORT_5_5_5_1};
   default: return std::nullopt;
   }
}

bool canUpload(const GBitmap& bitmap)
{
   // Palettized bitmaps are accepted because upload expands them first.
   return bitmap.getFormat() == GBitmap::FormatPalettized || glLayoutOf(bitmap.getFormat());
}

void reportUnknownFormat(uint32_t bitmapFormat)
{
   Con::error("TextureManager: unknown pixel format %u, the bitmap cannot become a texture.", bitmapFormat);
}

void applyWrap(bool clamp)
{
   // Clamping uses edge clamping where the driver supports it, else GL_CLAMP; no clamp means
   // repeat.
   GLint wrap = clamp ? (gGLState.suppEdgeClamp ? GL_CLAMP_TO_EDGE : GL_CLAMP) : GL_REPEAT;
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
   glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
}

void uploadLevels(const GBitmap& bitmap, uint32_t first, uint32_t last, GLint internalFormat, GLenum format,
                  GLenum pixelType, bool subImage)
{
   for (uint32_t level = first; level <= last; ++level)
   {
      // GL levels count from the first uploaded bitmap level: skipping two levels makes bitmap
      // level 2 into GL level 0.
      GLint target = GLint(level - first);
      GLsizei w = GLsizei(bitmap.getWidth(level)), h = GLsizei(bitmap.getHeight(level));
      if (subImage)
         glTexSubImage2D(GL_TEXTURE_2D, target, 0, 0, w, h, format, pixelType, bitmap.getBits(level));
      else
         glTexImage2D(GL_TEXTURE_2D, target, internalFormat, w, h, 0, format, pixelType, bitmap.getBits(level));
   }
}

void upload(TextureObject* t, const GBitmap* source, uint32_t firstLevel, bool subImage = false)
{
   // No GL call is made while the context is gone; textureResurrect uploads again later.
   if (!source || (!sAlive && !sResurrecting))
      return;
   if (!t->texGLName)
   {
      glGenTextures(1, &t->texGLName);
      // A newly generated name has no storage yet, so the full image must be sent rather than a
      // sub-image.
      subImage = false;
   }
   glBindTexture(GL_TEXTURE_2D, t->texGLName);
   // Rows are tightly packed; an RGB row of odd width is not 4-byte aligned.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);

   std::unique_ptr<GBitmap> expanded;
   const GBitmap* bitmap = source;
   if (bitmap->getFormat() == GBitmap::FormatPalettized)
   {
      expanded = expandPalette(*bitmap);
      bitmap = expanded.get();
   }

   const std::optional<GLLayout> layout = glLayoutOf(bitmap->getFormat());
   if (!layout)
   {
      reportUnknownFormat(bitmap->getFormat());
      return;
   }
   const GLenum format = layout->format;
   GLint internal = layout->internal;
   const GLenum pixelType = layout->pixelType;
   // Decided on the source format: palettized bitmaps get no mips in createTexture, so their
   // expanded copy has one level.
   bool mipmapped = isMipmappedType(t->type) && source->getFormat() != GBitmap::FormatPalettized;
   if (pixelType == GL_UNSIGNED_BYTE)
   {
      // Compression applies only to mipmapped byte formats, and only when both the preference and
      // the driver allow it.
      if (mipmapped && sAllowCompression && gGLState.suppTextureCompression)
      {
         if (internal == GL_RGB)
            internal = GL_COMPRESSED_RGB_ARB;
         else if (internal == GL_RGBA)
            internal = GL_COMPRESSED_RGBA_ARB;
      }
      // This runs after compression, so a compressed format is no longer GL_RGB or GL_RGBA and
      // stays as chosen.
      if (sForce16BitTexture)
      {
         if (internal == GL_RGB)
            internal = GL_RGB5;
         else if (internal == GL_RGBA)
            internal = GL_RGBA4;
      }
      else if (internal == GL_RGB)
         internal = GL_RGB8;
      else if (internal == GL_RGBA)
         internal = GL_RGBA8;
   }

   // Null means the bitmap is already a power of two in both sides and goes up as it is.
   std::unique_ptr<GBitmap> padded = TextureManager::padToPowerOfTwo(*bitmap);
   if (padded)
      bitmap = padded.get();

   uint32_t levels = bitmap->getNumMipLevels();
   // Single-level types, and bitmaps without levels, upload only firstLevel. A 256 × 256 bitmap
   // with 9 levels and a reduction of 2 uploads levels 2 to 8 as GL 0 to 6, and records 64 × 64 as
   // downloaded.
   uint32_t lastLevel = (!isMipmappedType(t->type) || levels == 0) ? firstLevel : levels - 1;
   firstLevel = std::min(firstLevel, lastLevel);
   uploadLevels(*bitmap, firstLevel, lastLevel, internal, format, pixelType, subImage);
   t->downloadedWidth = bitmap->getWidth(firstLevel);
   t->downloadedHeight = bitmap->getHeight(firstLevel);

   bool singleLevel = lastLevel == firstLevel || !isMipmappedType(t->type);
   // Detail types are always trilinear, whatever the preference.
   bool trilinear = sTextureTrilinear || t->type == TexDetailHalved || t->type == TexDetailInverted;
   if (t->filterNearest)
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   }
   else
   {
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      if (singleLevel)
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
      else
      {
         glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                         trilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
         if (gGLState.suppTexAnisotropic)
         {
            // With a driver maximum of 16 and a preference of 0.5, the amount is 9; a preference
            // of 0 gives 1.
            float amount = std::min(gGLState.maxAnisotropy, gGLState.maxAnisotropy * sTextureAnisotropy + 1.0f);
            glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::max(1.0f, amount));
         }
      }
   }
   // MAX_LEVEL limits sampling to the levels actually uploaded, so GL does not treat the texture
   // as missing levels.
   if (!singleLevel)
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(lastLevel - firstLevel));
   else
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, 0);
   applyWrap(t->clamp);

   // Held and interior textures with more than four levels below the first also get a second
   // texture that starts four levels down. Levels 0 to 8 give a small texture of levels 4 to 8,
   // with MAX_LEVEL 4.
   if ((t->type == TexHeld || t->type == TexInterior) && lastLevel > firstLevel + 4)
   {
      if (!t->smallTexGLName)
         glGenTextures(1, &t->smallTexGLName);
      glBindTexture(GL_TEXTURE_2D, t->smallTexGLName);
      uploadLevels(*bitmap, firstLevel + 4, lastLevel, internal, format, pixelType, false);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER,
                      sTextureTrilinear ? GL_LINEAR_MIPMAP_LINEAR : GL_LINEAR_MIPMAP_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAX_LEVEL, GLint(lastLevel - firstLevel - 4));
      applyWrap(t->clamp);
      // Rebinding leaves the main texture bound, as it was before this block.
      glBindTexture(GL_TEXTURE_2D, t->texGLName);
   }
}

uint32_t skippedLevels(const TextureObject* t, const GBitmap& bitmap)
{
   uint32_t levels = std::max(bitmap.getNumMipLevels(), 1u);
   // Never skips the last level: 3 levels with a reduction of 5 skip 2.
   return std::min(mipReductionFor(t->type), levels - 1);
}

/// Builds (or rebuilds) the texture of a key from a bitmap. external marks a
/// bitmap the caller keeps owning (type 5).
TextureObject* createTexture(InternedString name, InternedString suffix, std::unique_ptr<GBitmap> owned,
                             GBitmap* external, uint32_t type, bool clamp, bool keepBitmap,
                             InternedString alphaFile = nullptr)
{
   // An owned bitmap takes precedence; external is used only when nothing is owned.
   GBitmap* bitmap = owned ? owned.get() : external;
   if (!bitmap)
      return nullptr;
   if (!canUpload(*bitmap))
   {
      reportUnknownFormat(bitmap->getFormat());
      return nullptr;
   }
   // Detail bitmaps are changed in place: every byte is halved, after inverting for
   // TexDetailInverted. 200 becomes 27 when inverted and 100 when halved.
   if (type == TexDetailInverted || type == TexDetailHalved)
   {
      uint8_t* bits = bitmap->getBits();
      size_t bytes = size_t(bitmap->getWidth()) * bitmap->getHeight() * bitmap->getBytesPerPixel();
      for (size_t i = 0; i < bytes; ++i)
      {
         uint8_t v = type == TexDetailInverted ? uint8_t(~bits[i]) : bits[i];
         bits[i] = uint8_t(v >> 1);
      }
   }

   // An entry with the same key is reused. Its old bitmap is dropped unless it is the one passed
   // in, and its GL names are deleted so that upload generates new ones.
   TextureObject* t = findEntry(name, suffix, type, clamp, alphaFile);
   if (t)
   {
      if (t->bitmap.get() != owned.get())
         t->bitmap.reset();
      deleteGLNames(t);
   }
   else
   {
      t = new TextureObject;
      t->texFileName = name;
      t->suffix = suffix;
      t->alphaFileName = alphaFile;
      t->type = type;
      t->clamp = clamp;
      // The force-no-filter preference is read only when an entry is created.
      t->filterNearest = sTextureForceNoFilter;
      // Holding entries survive a zero count in releaseRef until clearTextureHolds.
      t->holding = type == TexHeld;
      link(t);
   }

   // At least 1, so nextPow2 gives a size of 1 or more for an empty bitmap.
   t->bitmapWidth = std::max(bitmap->getWidth(), 1u);
   t->bitmapHeight = std::max(bitmap->getHeight(), 1u);
   t->texWidth = nextPow2(t->bitmapWidth);
   t->texHeight = nextPow2(t->bitmapHeight);

   // Mips are built into the bitmap itself; TexZeroBorder asks for zero borders.
   if (isMipmappedType(type) && bitmap->getFormat() != GBitmap::FormatPalettized)
      bitmap->buildMips(type == TexZeroBorder);
   uint32_t first = skippedLevels(t, *bitmap);
   // TexBitmapNoUpload never gets GL names; only its bitmap is kept.
   if (type != TexBitmapNoUpload)
      upload(t, bitmap, first);

   // Bitmaps kept after upload: those of TexBitmapKeep and TexBitmapNoUpload, and mipmapped ones
   // when the caller asked, as registerTexture does. All others are freed when owned goes out of
   // scope.
   bool keep = type == TexBitmapKeep || type == TexBitmapNoUpload || (type == TexMipmapped && keepBitmap);
   if (keep && owned)
      t->bitmap = std::move(owned);
   else if (t->bitmap.get() == bitmap)
      t->bitmap.reset();
   return t;
}
} // namespace

// ---- TextureHandle --------------------------------------------------------------------

TextureHandle::TextureHandle(std::string_view name, uint32_t type, bool clamp, std::string_view suffix,
                             std::string_view alphaFile)
   : TextureHandle(TextureManager::loadTexture(name, type, clamp, suffix, alphaFile))
{
}

TextureHandle::TextureHandle(std::string_view name, std::unique_ptr<GBitmap> bitmap, bool clamp)
   : TextureHandle(TextureManager::registerTexture(name, std::move(bitmap), clamp))
{
}

TextureHandle::TextureHandle(std::string_view name, GBitmap* externalBitmap, bool clamp)
   : TextureHandle(TextureManager::registerExternal(name, externalBitmap, clamp))
{
}

TextureHandle::TextureHandle(TextureObject* object) : mObject(object)
{
   // A null object is accepted and counts nothing.
   TextureManager::addRef(mObject);
}

TextureHandle::TextureHandle(const TextureHandle& other) : TextureHandle(other.mObject) {}

// A move takes over the reference without touching the count.
TextureHandle::TextureHandle(TextureHandle&& other) noexcept : mObject(std::exchange(other.mObject, nullptr)) {}

TextureHandle& TextureHandle::operator=(const TextureHandle& other)
{
   if (this != &other)
   {
      // Adding before releasing keeps the count above zero when both handles hold the same object.
      TextureManager::addRef(other.mObject);
      release();
      mObject = other.mObject;
   }
   return *this;
}

TextureHandle& TextureHandle::operator=(TextureHandle&& other) noexcept
{
   if (this != &other)
   {
      release();
      mObject = std::exchange(other.mObject, nullptr);
   }
   return *this;
}

TextureHandle::~TextureHandle()
{
   release();
}

void TextureHandle::release()
{
   // The member is cleared before releasing, so the handle never points at a freed object.
   TextureManager::releaseRef(std::exchange(mObject, nullptr));
}

void TextureHandle::setFilterNearest()
{
   TextureManager::setFilterNearest(mObject);
}

void TextureHandle::setClamp(bool clamp)
{
   TextureManager::setClamp(mObject, clamp);
}

void TextureHandle::refresh()
{
   TextureManager::refreshTexture(mObject);
}

// ---- TextureManager ---------------------------------------------------------------------

namespace TextureManager
{
void create()
{
   // A second call does nothing. Bound preferences let scripts write these statics directly.
   if (sCreated)
      return;
   Con::bindVar("$pref::OpenGL::force16BitTexture", TypeBool, &sForce16BitTexture);
   Con::bindVar("$pref::OpenGL::forcePalettedTexture", TypeBool, &sForcePalettedTexture);
   Con::bindVar("$pref::OpenGL::allowCompression", TypeBool, &sAllowCompression);
   Con::bindVar("$pref::OpenGL::disableSubImage", TypeBool, &sDisableSubImage);
   Con::bindVar("$pref::OpenGL::textureTrilinear", TypeBool, &sTextureTrilinear);
   Con::bindVar("$pref::OpenGL::textureAnisotropy", TypeF32, &sTextureAnisotropy);
   Con::bindVar("$pref::OpenGL::textureForceNoFilter", TypeBool, &sTextureForceNoFilter);
   sCompressionHint = GL_FASTEST;
   sCreated = true;
   sAlive = true;
   sResurrecting = false;
}

void destroy()
{
   if (!sCreated)
      return;
   // Chunked textures go first; clearing their grids releases chunk objects from the list below.
   ChunkedTexture::destroyAll();
   // Handles that outlive the manager keep their object (without GL names)
   // until they go; everything else is freed now.
   while (sList)
   {
      TextureObject* t = sList;
      deleteGLNames(t);
      unlink(t);
      // Objects still referenced are unlinked and kept. releaseRef later deletes them directly,
      // because a detached object is neither the head nor has a prev.
      if (t->refCount > 0)
         t->next = t->prev = t->hashNext = nullptr;
      else
         delete t;
   }
   sHash.fill(nullptr);
   sCreated = false;
   sAlive = false;
}

bool isActive()
{
   return sCreated && sAlive;
}

size_t textureCount()
{
   return sCount;
}

void addRef(TextureObject* object)
{
   if (object)
      ++object->refCount;
}

void releaseRef(TextureObject* object)
{
   if (!object)
      return;
   --object->refCount;
   // Holding objects are never freed here; a count below zero only logs a warning.
   if (object->holding)
   {
      if (object->refCount < 0)
         Con::warn("Texture holding out of balance: %d (0x%x)", object->refCount, object->refCount);
      return;
   }
   if (object->refCount > 0)
      return;
   // An object is in the list exactly when it is the head or has a prev.
   if (sList == object || object->prev)
      freeTexture(object);
   else
      delete object; // outlived the manager that made it
}

std::unique_ptr<GBitmap> loadBitmapInstance(std::string_view name, std::string_view alphaSuffix)
{
   return findImage(std::string(name), std::string(alphaSuffix));
}

TextureObject* loadTexture(std::string_view name, uint32_t type, bool clamp, std::string_view suffix,
                           std::string_view alphaFile)
{
   // Empty names, and calls before create, give null.
   if (name.empty() || !sCreated)
      return nullptr;
   InternedString iname = intern(name);
   InternedString isuffix = internSuffix(suffix);
   // An empty alpha name is stored as null, so it matches entries loaded without one.
   InternedString ialpha = alphaFile.empty() ? nullptr : intern(alphaFile);
   // An existing object is returned without a new reference; the TextureHandle constructor adds
   // it.
   if (TextureObject* t = findEntry(iname, isuffix, type, clamp, ialpha))
      return t;
   std::unique_ptr<GBitmap> bitmap = findImageWithAlpha(std::string(name), std::string(suffix), ialpha);
   if (!bitmap)
   {
      Con::warn("Could not locate texture: %s", std::string(name).c_str());
      return nullptr;
   }
   return createTexture(iname, isuffix, std::move(bitmap), nullptr, type, clamp, false, ialpha);
}

TextureObject* registerTexture(std::string_view name, std::unique_ptr<GBitmap> bitmap, bool clamp,
                               std::string_view suffix)
{
   if (!bitmap || !sCreated)
      return nullptr;
   InternedString iname = name.empty() ? nullptr : intern(name);
   // Registered bitmaps are always TexMipmapped and kept, so refreshTexture and textureResurrect
   // can upload them again.
   return createTexture(iname, internSuffix(suffix), std::move(bitmap), nullptr, TexMipmapped, clamp, true);
}

TextureObject* createFromBitmap(std::string_view name, std::unique_ptr<GBitmap> bitmap, uint32_t type, bool clamp)
{
   if (!bitmap || !sCreated)
      return nullptr;
   InternedString iname = name.empty() ? nullptr : intern(name);
   // An empty name gives an unnamed object that is never shared by lookup.
   return createTexture(iname, internSuffix({}), std::move(bitmap), nullptr, type, clamp, false);
}

TextureObject* registerExternal(std::string_view name, GBitmap* bitmap, bool clamp)
{
   if (!bitmap || !sCreated)
      return nullptr;
   InternedString iname = name.empty() ? nullptr : intern(name);
   // The caller keeps owning the bitmap; it is never stored in the object.
   return createTexture(iname, internSuffix({}), nullptr, bitmap, TexBitmapExternal, clamp, false);
}

void refreshTexture(TextureObject* t)
{
   if (!t || !t->bitmap || (!sAlive && !sResurrecting))
      return;
   // A sub-image upload is used only when the preference allows it and a GL name exists.
   upload(t, t->bitmap.get(), skippedLevels(t, *t->bitmap), !sDisableSubImage && t->texGLName != 0);
}

void setFilterNearest(TextureObject* t)
{
   if (!t)
      return;
   t->filterNearest = true;
   // With no GL name, or no context, only the flag is set, and upload applies it later.
   if (t->texGLName && sAlive)
   {
      glBindTexture(GL_TEXTURE_2D, t->texGLName);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
      glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
   }
}

void setClamp(TextureObject* t, bool clamp)
{
   if (!t)
      return;
   t->clamp = clamp;
   if (!sAlive)
      return;
   // Both the main and the small texture get the new wrap mode.
   for (uint32_t name : {t->texGLName, t->smallTexGLName})
      if (name)
      {
         glBindTexture(GL_TEXTURE_2D, name);
         applyWrap(clamp);
      }
}

void textureKill()
{
   if (!sCreated || !sAlive)
      return;
   // Grids go first; clearing them frees the unnamed chunk objects before the names are gathered.
   ChunkedTexture::dropAllGrids();
   std::vector<GLuint> names;
   for (TextureObject* t = sList; t; t = t->next)
   {
      // These have no GL names to delete.
      if (t->type == TexBitmapNoUpload)
         continue;
      if (t->texGLName)
         names.push_back(t->texGLName);
      if (t->smallTexGLName)
         names.push_back(t->smallTexGLName);
      t->texGLName = 0;
      t->smallTexGLName = 0;
   }
   // All names are deleted in a single call.
   if (!names.empty())
      glDeleteTextures(GLsizei(names.size()), names.data());
   sAlive = false;
}

void textureResurrect()
{
   if (!sCreated || sAlive)
      return;
   // Set first, so upload and createTexture can make GL calls during the loop.
   sResurrecting = true;
   // Clearing the grids frees any chunk objects, so the loop never meets them; rebuildAllGrids
   // makes new ones after sAlive is set.
   ChunkedTexture::dropAllGrids();
   for (TextureObject* t = sList; t; t = t->next)
   {
      if (t->type == TexBitmapNoUpload)
         continue;
      // Registered mipmapped bitmaps go straight back up; their mips already exist.
      if (t->bitmap && t->type == TexMipmapped)
      {
         upload(t, t->bitmap.get(), skippedLevels(t, *t->bitmap));
         continue;
      }
      // Other kept bitmaps are rebuilt through createTexture with the object's own key.
      if (t->bitmap && t->type != TexBitmapKeep)
      {
         std::unique_ptr<GBitmap> bitmap = std::move(t->bitmap);
         createTexture(t->texFileName, t->suffix, std::move(bitmap), nullptr, t->type, t->clamp, false,
                       t->alphaFileName);
         continue;
      }
      // Kept bitmaps come back from the file, which may have changed since.
      t->bitmap.reset();
      std::unique_ptr<GBitmap> bitmap =
         t->texFileName ? findImageWithAlpha(t->texFileName, t->suffix ? t->suffix : "", t->alphaFileName) : nullptr;
      if (!bitmap)
      {
         Con::error("Error resurrecting the texture cache.\n"
                    "Possible cause: a bitmap was deleted during the course of gameplay.");
         // The object stays in the list with no GL name.
         continue;
      }
      createTexture(t->texFileName, t->suffix, std::move(bitmap), nullptr, t->type, t->clamp, false,
                    t->alphaFileName);
   }
   sAlive = true;
   sResurrecting = false;
   ChunkedTexture::rebuildAllGrids();
}

void clearTextureHolds()
{
   TextureObject* t = sList;
   while (t)
   {
      // next is saved first because freeTexture deletes t.
      TextureObject* next = t->next;
      if (t->holding)
      {
         // A referenced held texture only loses its hold; an unreferenced one is freed now.
         if (t->refCount > 0)
            t->holding = false;
         else
            freeTexture(t);
      }
      t = next;
   }
}

int listLoadedTextures()
{
   std::vector<TextureObject*> all;
   for (TextureObject* t = sList; t; t = t->next)
      all.push_back(t);
   auto nameOf = [](const TextureObject* t) { return std::string_view(t->texFileName ? t->texFileName : "NULL"); };
   std::stable_sort(all.begin(), all.end(),
                    [&](const TextureObject* a, const TextureObject* b) { return nameOf(a) < nameOf(b); });
   Con::error("**** list of loaded Textures **** {");
   uint32_t total = 0;
   std::string_view previous;
   bool first = true;
   for (const TextureObject* t : all)
   {
      // Sorting puts equal names next to each other, so only the first object of each name is
      // listed. The return value still counts every object.
      if (!first && nameOf(t) == previous)
         continue;
      first = false;
      previous = nameOf(t);
      uint32_t kb = 0, bs = 0;
      if (t->bitmap)
      {
         // Estimated from the padded size and only for objects with a bitmap: 256 × 256 at 4 bytes
         // gives 256 KB.
         kb = t->bitmap->getBytesPerPixel() * t->texWidth * t->texHeight / 1024;
         bs = t->bitmap->getPixelBytes();
      }
      total += kb;
      Con::error("'%s' (%d), rc = %d, %dx%d (%dx%d) type = %d %s%s size = %d KB (bs = %d)",
                 std::string(previous).c_str(), int(t->texGLName), int(t->refCount), int(t->bitmapWidth),
                 int(t->bitmapHeight), int(t->texWidth), int(t->texHeight), int(t->type),
                 t->holding ? "HOLDING " : "", t->bitmap ? "+BITMAP" : "", int(kb), int(bs));
   }
   Con::error("} size in memory = %d KB", int(total));
   return int(all.size());
}

std::unique_ptr<GBitmap> padToPowerOfTwo(const GBitmap& bitmap)
{
   uint32_t w = bitmap.getWidth(), h = bitmap.getHeight();
   uint32_t pw = nextPow2(w), ph = nextPow2(h);
   if (pw == w && ph == h)
      return nullptr;
   bool mips = bitmap.getNumMipLevels() > 1;
   auto out = std::make_unique<GBitmap>(pw, ph, mips, bitmap.getFormat());
   uint32_t bpp = bitmap.getBytesPerPixel();
   for (uint32_t y = 0; y < ph; ++y)
   {
      // Rows past the bottom repeat the last row, and columns past the right repeat the last
      // pixel, so 300 × 200 becomes 512 × 256 with its edges smeared outward.
      const uint8_t* src = bitmap.pixelAddress(0, std::min(y, h - 1));
      uint8_t* dst = out->pixelAddress(0, y);
      std::copy_n(src, size_t(w) * bpp, dst);
      for (uint32_t x = w; x < pw; ++x)
         std::copy_n(src + size_t(w - 1) * bpp, bpp, dst + size_t(x) * bpp);
   }
   if (bitmap.getPalette())
      out->setPalette(std::make_unique<GPalette>(*bitmap.getPalette()));
   // Mips are built again for the padded copy, except for palettized images.
   if (mips && bitmap.getFormat() != GBitmap::FormatPalettized)
      out->buildMips();
   return out;
}

} // namespace TextureManager

// ---- console functions ----------------------------------------------------------------

namespace
{
uint32_t clampReduction(const char* text)
{
   // Any reduction is clamped to 0 through 5.
   return uint32_t(std::clamp(StrConvert::toInt(text), 0, 5));
}
} // namespace

// setOpenGLMipReduction(0-5)
EngineFunction(setOpenGLMipReduction, void, 1, 1)
{
   sMipReduction = clampReduction(args.text(0));
}

// setOpenGLSkyMipReduction(0-5)
EngineFunction(setOpenGLSkyMipReduction, void, 1, 1)
{
   sSkyMipReduction = clampReduction(args.text(0));
}

// setOpenGLInteriorMipReduction(0-5)
EngineFunction(setOpenGLInteriorMipReduction, void, 1, 1)
{
   sInteriorMipReduction = clampReduction(args.text(0));
}

// setOpenGLTextureCompressionHint(GL_DONT_CARE|GL_FASTEST|GL_NICEST)
EngineFunction(setOpenGLTextureCompressionHint, void, 1, 1)
{
   std::string hint(args.text(0));
   for (char& c : hint)
      c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
   // Case-insensitive; any other text gives GL_DONT_CARE.
   sCompressionHint = hint == "GL_FASTEST" ? GL_FASTEST : hint == "GL_NICEST" ? GL_NICEST : GL_DONT_CARE;
   if (gGLState.suppTextureCompression && sAlive)
      glHint(GL_TEXTURE_COMPRESSION_HINT_ARB, sCompressionHint);
}

// setOpenGLAnisotropy(level)
EngineFunction(setOpenGLAnisotropy, void, 1, 1)
{
   // Clamped to the driver maximum. The GL call affects only the texture bound right now; other
   // textures take the value at their next upload.
   float value = std::clamp(float(args.getDouble(0)), 0.0f, gGLState.maxAnisotropy);
   sTextureAnisotropy = value;
   if (gGLState.suppTexAnisotropic && sAlive)
      glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAX_ANISOTROPY_EXT, std::max(1.0f, value));
}

// clearTextureHolds()
EngineFunction(clearTextureHolds, int, 0, 0)
{
   TextureManager::clearTextureHolds();
   return 0;
}

// listLoadedTextures()
EngineFunction(listLoadedTextures, int, 0, 0)
{
   // The returned count includes objects skipped as repeated names in the listing.
   return TextureManager::listLoadedTextures();
}
