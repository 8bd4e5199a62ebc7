#pragma once
// What the current OpenGL driver offers beyond OpenGL 1.1: the extension
// flags the renderer consults and the entry points bound for them. Filled
// by the probe the OpenGL device runs once its first context is current.
#include <GL/gl.h>
#include <GL/glext.h>

#include <string>

struct GLState
{
   // ---- features (the probe's log lists them in this order) ----------------
   bool suppARBMultitexture = false;
   bool suppPalettedTexture = false;
   bool suppLockedArrays = false;
   bool suppVertexArrayRange = false;
   bool suppTextureEnvCombine = false;
   bool suppPackedPixels = false;
   bool suppFogCoord = false;
   bool suppTextureCompression = false; ///< ARB_texture_compression
   bool suppS3TC = false;
   bool suppFXT1 = false;
   bool suppTexEnvAdd = false;
   bool suppTexAnisotropic = false;
   bool suppSwapInterval = false;
   bool suppNPatch = false;

   // ---- flags not listed in the log ---------------------------------------------
   bool suppEdgeClamp = false;
   bool supp3DFXGamma = false;
   bool suppVertexBuffer = false;

   int maxTextureUnits = 1;
   float maxAnisotropy = 1.0f;
   int maxNPatchLevel = 0;
   bool nPatchEnabled = false; ///< $pref::OpenGL::nPatch when NPatch exists
   int nPatchLevel = 2;        ///< $pref::OpenGL::nPatchLevel

   // ---- entry points (null when the feature is missing) -----------------------
   PFNGLCOLORTABLEEXTPROC glColorTableEXT = nullptr;
   PFNGLLOCKARRAYSEXTPROC glLockArraysEXT = nullptr;
   PFNGLUNLOCKARRAYSEXTPROC glUnlockArraysEXT = nullptr;
   PFNGLACTIVETEXTUREARBPROC glActiveTextureARB = nullptr;
   PFNGLCLIENTACTIVETEXTUREARBPROC glClientActiveTextureARB = nullptr;
   PFNGLMULTITEXCOORD2FARBPROC glMultiTexCoord2fARB = nullptr;
   PFNGLMULTITEXCOORD2FVARBPROC glMultiTexCoord2fvARB = nullptr;
   PFNGLVERTEXARRAYRANGENVPROC glVertexArrayRangeNV = nullptr;
   PFNGLFLUSHVERTEXARRAYRANGENVPROC glFlushVertexArrayRangeNV = nullptr;
   void* (*allocateMemoryNV)(GLsizei size, GLfloat readFrequency, GLfloat writeFrequency, GLfloat priority) = nullptr;
   void (*freeMemoryNV)(void* pointer) = nullptr;
   PFNGLFOGCOORDFEXTPROC glFogCoordfEXT = nullptr;
   PFNGLFOGCOORDPOINTEREXTPROC glFogCoordPointerEXT = nullptr;
   PFNGLCOMPRESSEDTEXIMAGE3DARBPROC glCompressedTexImage3DARB = nullptr;
   PFNGLCOMPRESSEDTEXIMAGE2DARBPROC glCompressedTexImage2DARB = nullptr;
   PFNGLCOMPRESSEDTEXIMAGE1DARBPROC glCompressedTexImage1DARB = nullptr;
   PFNGLCOMPRESSEDTEXSUBIMAGE3DARBPROC glCompressedTexSubImage3DARB = nullptr;
   PFNGLCOMPRESSEDTEXSUBIMAGE2DARBPROC glCompressedTexSubImage2DARB = nullptr;
   PFNGLCOMPRESSEDTEXSUBIMAGE1DARBPROC glCompressedTexSubImage1DARB = nullptr;
   PFNGLGETCOMPRESSEDTEXIMAGEARBPROC glGetCompressedTexImageARB = nullptr;
   PFNGLPNTRIANGLESIATIPROC glPNTrianglesiATI = nullptr;
};

extern GLState gGLState;

namespace GLExtensions
{
/// Reads the extension string of the current context, binds what it finds,
/// logs enabled and disabled features, and sets the $...Supported globals.
/// canSetSwapInterval tells whether the window system takes a swap interval.
void probe(bool canSetSwapInterval);
/// Whether the extension string names the extension.
bool hasExtension(const std::string& extensions, const char* name);
/// The tessellation level for later drawing: min(level, maximum), 0 for a
/// negative level; nothing while NPatch is off.
void setNPatchLevel(int level);
} // namespace GLExtensions
