/*
 * Probes the current OpenGL context's extension string, binds each feature's entry points into the
 * global gGLState, logs which features are on and which are off, and mirrors a few flags into
 * console globals. probe resets gGLState first, so every run starts from defaults. A feature's
 * flag is set only when all its entry points resolved, and the pointers of a feature left off are
 * nulled. setNPatchLevel relies on the NPatch flag, pointer and maximum that probe stored, so it
 * does nothing until probe has found NPatch.
 */
#include "platform/glExtensions.h"

#include <algorithm>
#include <initializer_list>

#include "console/console.h"
#include "platform/platform.h"

GLState gGLState;

namespace
{
/// Binds every named entry point; true only when all of them exist (a
/// feature with a missing entry point would crash its first caller).
template <class... Pointers>
bool bindAll(std::initializer_list<const char*> names, Pointers*... pointers)
{
   // Starts true, and the lookup runs for every pointer even after one fails, so each pointer is
   // written with whatever the driver returned.
   bool all = true;
   // Names and pointers are paired by position: the nth name fills the nth pointer, so both lists
   // must match in length and order.
   auto name = names.begin();
   auto bindOne = [&](auto* pointer) {
      void* address = Platform::getGLProcAddress(*name++);
      *pointer = reinterpret_cast<std::remove_pointer_t<decltype(pointer)>>(address);
      all = all && address != nullptr;
   };
   (bindOne(pointers), ...);
   return all;
}

// Nulls each given pointer through a fold expression, so a feature that stayed off exposes no
// half-bound entry points.
template <class... Pointers>
void clearAll(Pointers*... pointers)
{
   ((*pointers = nullptr), ...);
}

// One row of the log table: a pointer to a GLState flag member and the text printed for it.
struct FeatureLine
{
   bool GLState::*flag;
   const char* name;
};
} // namespace

namespace GLExtensions
{
// A plain substring search, so a name also matches inside a longer extension name, as
// "GL_EXT_texture" would inside "GL_EXT_texture_env_add".
bool hasExtension(const std::string& extensions, const char* name)
{
   return extensions.find(name) != std::string::npos;
}

void probe(bool canSetSwapInterval)
{
   GLState& gl = gGLState;
   // Resetting to defaults means a later probe on a new context keeps no flags, limits or pointers
   // from the previous one.
   gl = GLState{};
   const char* text = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
   // A null result becomes an empty string, so every has() check fails and all extension features
   // stay off.
   const std::string extensions = text ? text : "";
   auto has = [&](const char* name) { return hasExtension(extensions, name); };

   if (has("GL_EXT_paletted_texture"))
      gl.suppPalettedTexture = bindAll({"glColorTableEXT"}, &gl.glColorTableEXT);
   if (has("GL_EXT_compiled_vertex_array"))
      gl.suppLockedArrays = bindAll({"glLockArraysEXT", "glUnlockArraysEXT"}, &gl.glLockArraysEXT,
                                    &gl.glUnlockArraysEXT);
   if (has("GL_ARB_multitexture"))
      gl.suppARBMultitexture =
         bindAll({"glActiveTextureARB", "glClientActiveTextureARB", "glMultiTexCoord2fARB", "glMultiTexCoord2fvARB"},
                 &gl.glActiveTextureARB, &gl.glClientActiveTextureARB, &gl.glMultiTexCoord2fARB,
                 &gl.glMultiTexCoord2fvARB);
   // The memory allocator of vertex array ranges belongs to the window
   // system's binding.
   if (has("GL_NV_vertex_array_range"))
      gl.suppVertexArrayRange =
         bindAll({"glVertexArrayRangeNV", "glFlushVertexArrayRangeNV", "glXAllocateMemoryNV", "glXFreeMemoryNV"},
                 &gl.glVertexArrayRangeNV, &gl.glFlushVertexArrayRangeNV, &gl.allocateMemoryNV, &gl.freeMemoryNV);
   if (has("GL_EXT_fog_coord"))
      gl.suppFogCoord =
         bindAll({"glFogCoordfEXT", "glFogCoordPointerEXT"}, &gl.glFogCoordfEXT, &gl.glFogCoordPointerEXT);
   if (has("GL_ARB_texture_compression"))
      gl.suppTextureCompression =
         bindAll({"glCompressedTexImage3DARB", "glCompressedTexImage2DARB", "glCompressedTexImage1DARB",
                  "glCompressedTexSubImage3DARB", "glCompressedTexSubImage2DARB", "glCompressedTexSubImage1DARB",
                  "glGetCompressedTexImageARB"},
                 &gl.glCompressedTexImage3DARB, &gl.glCompressedTexImage2DARB, &gl.glCompressedTexImage1DARB,
                 &gl.glCompressedTexSubImage3DARB, &gl.glCompressedTexSubImage2DARB,
                 &gl.glCompressedTexSubImage1DARB, &gl.glGetCompressedTexImageARB);
   // These features need no entry points, so the extension name alone decides them.
   gl.suppFXT1 = has("GL_3DFX_texture_compression_FXT1");
   gl.suppS3TC = has("GL_EXT_texture_compression_s3tc");
   gl.supp3DFXGamma = has("WGL_3DFX_gamma_control");
   gl.suppVertexBuffer = has("GL_EXT_vertex_buffer");
   gl.suppPackedPixels = has("GL_EXT_packed_pixels");
   gl.suppTextureEnvCombine = has("GL_EXT_texture_env_combine");
   // Either vendor's extension name turns the feature on, here and for texture env add below.
   gl.suppEdgeClamp = has("GL_EXT_texture_edge_clamp") || has("GL_SGIS_texture_edge_clamp");
   gl.suppTexEnvAdd = has("GL_ARB_texture_env_add") || has("GL_EXT_texture_env_add");
   if (has("GL_EXT_texture_filter_anisotropic"))
   {
      gl.suppTexAnisotropic = true;
      // Queried only when the extension exists; otherwise maxAnisotropy keeps its default of 1.
      glGetFloatv(GL_MAX_TEXTURE_MAX_ANISOTROPY_EXT, &gl.maxAnisotropy);
   }
   // Taken from the caller because the window system, not the extension string, decides whether a
   // swap interval can be set.
   gl.suppSwapInterval = canSetSwapInterval;

   // Entry points of a feature that did not bind all of them are not used.
   if (!gl.suppPalettedTexture)
      clearAll(&gl.glColorTableEXT);
   if (!gl.suppLockedArrays)
      clearAll(&gl.glLockArraysEXT, &gl.glUnlockArraysEXT);
   if (!gl.suppARBMultitexture)
      clearAll(&gl.glActiveTextureARB, &gl.glClientActiveTextureARB, &gl.glMultiTexCoord2fARB,
               &gl.glMultiTexCoord2fvARB);
   if (!gl.suppVertexArrayRange)
      clearAll(&gl.glVertexArrayRangeNV, &gl.glFlushVertexArrayRangeNV, &gl.allocateMemoryNV, &gl.freeMemoryNV);
   if (!gl.suppFogCoord)
      clearAll(&gl.glFogCoordfEXT, &gl.glFogCoordPointerEXT);
   if (!gl.suppTextureCompression)
      clearAll(&gl.glCompressedTexImage3DARB, &gl.glCompressedTexImage2DARB, &gl.glCompressedTexImage1DARB,
               &gl.glCompressedTexSubImage3DARB, &gl.glCompressedTexSubImage2DARB,
               &gl.glCompressedTexSubImage1DARB, &gl.glGetCompressedTexImageARB);

   if (gl.suppARBMultitexture)
   {
      // Starts at 1 so that one unit remains if the query writes nothing.
      GLint units = 1;
      glGetIntegerv(GL_MAX_TEXTURE_UNITS_ARB, &units);
      gl.maxTextureUnits = units;
   }

   // NPatch needs both the entry point and a nonzero maximum level; with a zero maximum the
   // feature stays off and its pointer is nulled.
   if (has("GL_ATI_pn_triangles"))
   {
      GLint level = 0;
      glGetIntegerv(GL_MAX_PN_TRIANGLES_TESSELATION_LEVEL_ATI, &level);
      gl.maxNPatchLevel = level;
      gl.suppNPatch = bindAll({"glPNTrianglesiATI"}, &gl.glPNTrianglesiATI) && level != 0;
      if (gl.suppNPatch)
      {
         // Preferences are read only when NPatch is on; otherwise nPatchEnabled and nPatchLevel
         // keep their defaults of false and 2.
         gl.nPatchEnabled = Con::getBoolVar("$pref::OpenGL::nPatch", false);
         gl.nPatchLevel = Con::getIntVar("$pref::OpenGL::nPatchLevel", 2);
      }
      else
         gl.glPNTrianglesiATI = nullptr;
   }

   // The same table drives both the enabled and the disabled list, so each feature is printed in
   // exactly one of them, in this order.
   static const FeatureLine kFeatures[] = {
      {&GLState::suppARBMultitexture, "  ARB_multitexture"},
      {&GLState::suppPalettedTexture, "  EXT_paletted_texture"},
      {&GLState::suppLockedArrays, "  EXT_compiled_vertex_array"},
      {&GLState::suppVertexArrayRange, "  NV_vertex_array_range"},
      {&GLState::suppTextureEnvCombine, "  EXT_texture_env_combine"},
      {&GLState::suppPackedPixels, "  EXT_packed_pixels"},
      {&GLState::suppFogCoord, "  EXT_fog_coord"},
      {&GLState::suppTextureCompression, "  ARB_texture_compression"},
      {&GLState::suppS3TC, "  EXT_texture_compression_s3tc"},
      {&GLState::suppFXT1, "  3DFX_texture_compression_FXT1"},
      {&GLState::suppTexEnvAdd, "  (ARB|EXT)_texture_env_add"},
      {&GLState::suppTexAnisotropic, "  EXT_texture_filter_anisotropic"},
      {&GLState::suppSwapInterval, "  WGL_EXT_swap_control"},
      {&GLState::suppNPatch, "  NPatch tessellation"},
   };
   Con::print("OpenGL Init: Enabled Extensions");
   for (const FeatureLine& f : kFeatures)
   {
      if (!(gl.*f.flag))
         continue;
      // Two features print an extra number: the unit count and the anisotropy maximum queried
      // above.
      if (f.flag == &GLState::suppARBMultitexture)
         Con::print("%s (Max Texture Units: %d)", f.name, gl.maxTextureUnits);
      else if (f.flag == &GLState::suppTexAnisotropic)
         Con::print("%s (Max anisotropy: %f)", f.name, double(gl.maxAnisotropy));
      else
         Con::print("%s", f.name);
   }
   // Disabled features go through Con::warn so that they stand apart from the enabled list.
   Con::warn("OpenGL Init: Disabled Extensions");
   for (const FeatureLine& f : kFeatures)
      if (!(gl.*f.flag))
         Con::warn("%s", f.name);
   Con::print(" ");

   // Exposes the support flags to script code as console globals.
   Con::setBoolVar("$FogCoordSupported", gl.suppFogCoord);
   Con::setBoolVar("$TextureCompressionSupported", gl.suppTextureCompression);
   Con::setBoolVar("$AnisotropySupported", gl.suppTexAnisotropic);
   Con::setBoolVar("$PalettedTextureSupported", gl.suppPalettedTexture);
   Con::setBoolVar("$SwapIntervalSupported", gl.suppSwapInterval);

   // A forced paletted preference on a driver without paletted textures is written back as off,
   // and 16-bit textures are forced instead.
   if (!gl.suppPalettedTexture && Con::getBoolVar("$pref::OpenGL::forcePalettedTexture"))
   {
      Con::setBoolVar("$pref::OpenGL::forcePalettedTexture", false);
      Con::setBoolVar("$pref::OpenGL::force16BitTexture", true);
   }
}

void setNPatchLevel(int level)
{
   GLState& gl = gGLState;
   // Returns without touching any state when probe found no NPatch or the pointer was cleared.
   if (!gl.suppNPatch || !gl.glPNTrianglesiATI)
      return;
   // Clamps into 0..maxNPatchLevel: with a maximum of 7, level 10 gives 7, -3 gives 0 and 4 stays
   // 4.
   gl.nPatchLevel = level < 0 ? 0 : std::min(level, gl.maxNPatchLevel);
   gl.glPNTrianglesiATI(GL_PN_TRIANGLES_TESSELATION_LEVEL_ATI, gl.nPatchLevel);
}
} // namespace GLExtensions
