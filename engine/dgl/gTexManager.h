#pragma once
// The owner of every GL texture: finds images by name, pads them to powers
// of two, uploads them with the formats and filters their type asks for,
// shares them by (name, suffix, type, clamp), and rebuilds them all when a
// display change has destroyed the GL context.
#include <cstdint>
#include <memory>
#include <string_view>

#include "dgl/gTextureObject.h"

class TextureHandle
{
public:
   TextureHandle() = default;
   /// Loads (or shares) the named image; a null handle when it is missing.
   /// `alphaFile` names a second image whose values give the alpha channel.
   TextureHandle(std::string_view name, uint32_t type = TexBitmap, bool clamp = false, std::string_view suffix = {},
                 std::string_view alphaFile = {});
   /// Takes the bitmap as a type-3 texture (the kept bitmap of the texture).
   TextureHandle(std::string_view name, std::unique_ptr<GBitmap> bitmap, bool clamp = false);
   /// Uploads a bitmap of the caller's; the texture keeps no copy.
   TextureHandle(std::string_view name, GBitmap* externalBitmap, bool clamp = false);
   explicit TextureHandle(TextureObject* object);
   TextureHandle(const TextureHandle& other);
   TextureHandle(TextureHandle&& other) noexcept;
   TextureHandle& operator=(const TextureHandle& other);
   TextureHandle& operator=(TextureHandle&& other) noexcept;
   ~TextureHandle();

   explicit operator bool() const { return mObject != nullptr; }
   TextureObject* object() const { return mObject; }

   uint32_t getGLName() const { return mObject ? mObject->texGLName : 0; }
   uint32_t getWidth() const { return mObject ? mObject->bitmapWidth : 0; }
   uint32_t getHeight() const { return mObject ? mObject->bitmapHeight : 0; }
   uint32_t getDownloadedWidth() const { return mObject ? mObject->texWidth : 0; }
   uint32_t getDownloadedHeight() const { return mObject ? mObject->texHeight : 0; }
   GBitmap* getBitmap() const { return mObject ? mObject->bitmap.get() : nullptr; }
   const char* getName() const { return mObject ? mObject->texFileName : nullptr; }

   void setFilterNearest();
   void setClamp(bool clamp);
   /// Uploads the kept bitmap again into the same GL name.
   void refresh();

private:
   void release();
   TextureObject* mObject = nullptr;
};

namespace TextureManager
{
void create();
/// Destroys every texture.
void destroy();
bool isActive();

TextureObject* loadTexture(std::string_view name, uint32_t type, bool clamp, std::string_view suffix = {},
                           std::string_view alphaFile = {});
/// Type 3 with the caller's bitmap; an entry of the same key takes the new
/// bitmap and new GL textures.
TextureObject* registerTexture(std::string_view name, std::unique_ptr<GBitmap> bitmap, bool clamp,
                               std::string_view suffix = {});
/// A texture of any type from a bitmap of the program's (a name may be empty).
TextureObject* createFromBitmap(std::string_view name, std::unique_ptr<GBitmap> bitmap, uint32_t type, bool clamp);
/// Type 5: uploaded from a bitmap the caller keeps owning.
TextureObject* registerExternal(std::string_view name, GBitmap* bitmap, bool clamp);
/// The image that loadTexture would upload (alpha companions combined,
/// parent folders tried), as a fresh bitmap; null when none is found.
std::unique_ptr<GBitmap> loadBitmapInstance(std::string_view name, std::string_view alphaSuffix = {});

void refreshTexture(TextureObject* object);
void setFilterNearest(TextureObject* object);
void setClamp(TextureObject* object, bool clamp);

/// Around a display change that destroys the GL context.
void textureKill();
void textureResurrect();

/// Holding textures with references lose the flag; those without go.
void clearTextureHolds();
/// Prints the list of loaded textures; returns their number.
int listLoadedTextures();
/// Number of texture objects alive.
size_t textureCount();

/// Power-of-two padding: each row's last pixel repeated to the right edge,
/// the last row repeated to the bottom; null when already a power of two.
std::unique_ptr<GBitmap> padToPowerOfTwo(const GBitmap& bitmap);

// Used by TextureHandle.
void addRef(TextureObject* object);
void releaseRef(TextureObject* object);
} // namespace TextureManager
