// The OpenGL display device over SDL: the game window and its context come
// from the window layer (createGameWindow), modes from SDL's display list.
#include "platform/sdl/sdlOGLVideo.h"

#include <SDL_opengl.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

#include "console/consoleLog.h"
#include "core/strConvert.h"
#include "platform/glExtensions.h"
#include "platform/sdl/sdlPlatformState.h"
#include "platform/video.h"

namespace
{
constexpr int kMinWidth = 640;
constexpr int kMinHeight = 480;
constexpr const char* kLoadingPicture = "game/res/images/loading_api.jpg";
// The loading screen's colour without its picture: 0x2900BD as the Windows
// colour value (blue, green, red from the top byte down).
constexpr float kLoadingRed = 0xBD / 255.0f;
constexpr float kLoadingGreen = 0x00 / 255.0f;
constexpr float kLoadingBlue = 0x29 / 255.0f;

/// Window sizes a display that reports only its desktop mode (a virtual
/// frame buffer, the offscreen driver) still offers for windows.
constexpr std::array<std::array<int, 2>, 9> kStandardWindowSizes{{
   {640, 480}, {800, 600}, {1024, 768}, {1152, 864}, {1280, 720},
   {1280, 960}, {1280, 1024}, {1600, 1200}, {1920, 1080},
}};

// Returns the GL string, or an empty one when glGetString gives null (as it does with no current
// context), so the std::string constructions and "%s" prints that use it never receive a null
// pointer.
const char* glText(GLenum name)
{
   const char* text = reinterpret_cast<const char*>(glGetString(name));
   return text ? text : "";
}

// ---- the loading screen's words, drawn without any font ---------------------------
// 5 x 7 cells, top row first, for the letters of "Please wait...".
struct Glyph
{
   char letter;
   const char* rows[7];
};
constexpr Glyph kGlyphs[] = {
   {'P', {"11110", "10001", "10001", "11110", "10000", "10000", "10000"}},
   {'l', {"01100", "00100", "00100", "00100", "00100", "00100", "01110"}},
   {'e', {"00000", "00000", "01110", "10001", "11111", "10000", "01110"}},
   {'a', {"00000", "00000", "01110", "00001", "01111", "10001", "01111"}},
   {'s', {"00000", "00000", "01111", "10000", "01110", "00001", "11110"}},
   {'w', {"00000", "00000", "10001", "10001", "10101", "10101", "01010"}},
   {'i', {"00100", "00000", "01100", "00100", "00100", "00100", "01110"}},
   {'t', {"01000", "01000", "11100", "01000", "01000", "01001", "00110"}},
   {'.', {"00000", "00000", "00000", "00000", "00000", "01100", "01100"}},
};
constexpr const char* kPleaseWait = "Please wait...";
// Cells of 2 x 3 pixels make letters about 10 wide and 21 tall.
constexpr int kCellWidth = 2;
constexpr int kCellHeight = 3;
// One letter takes five cells plus one blank cell column, so each character advances 6 x 2 = 12
// pixels.
constexpr int kAdvance = 6 * kCellWidth;

// Centres the line with white rectangles in the pixel coordinates set up by paintLoadingPicture.
// For 14 characters the text is 14 x 12 = 168 wide, so a 640 x 480 window gives left = (640 - 168)
// / 2 = 236 and top = (480 - 21) / 2 = 229.
void drawPleaseWait(int width, int height)
{
   int textWidth = int(std::strlen(kPleaseWait)) * kAdvance;
   int left = (width - textWidth) / 2;
   int top = (height - 7 * kCellHeight) / 2;
   glColor3f(1.0f, 1.0f, 1.0f);
   for (size_t n = 0; kPleaseWait[n]; ++n)
   {
      const Glyph* glyph = nullptr;
      for (const Glyph& g : kGlyphs)
         if (g.letter == kPleaseWait[n])
            glyph = &g;
      // A character with no glyph, such as the space, draws nothing, but its slot still counts
      // because x0 is derived from n.
      if (!glyph)
         continue;
      int x0 = left + int(n) * kAdvance;
      // Each '1' in the bitmap fills one 2 x 3 cell; rows grow downward because the projection
      // puts y = 0 at the window's top.
      for (int row = 0; row < 7; ++row)
         for (int column = 0; column < 5; ++column)
            if (glyph->rows[row][column] == '1')
               glRecti(x0 + column * kCellWidth, top + row * kCellHeight, x0 + (column + 1) * kCellWidth,
                       top + (row + 1) * kCellHeight);
   }
}
} // namespace

// ---- detection ------------------------------------------------------------------------

std::unique_ptr<DisplayDevice> createOpenGLDevice()
{
   return OpenGLDevice::create();
}

// The Direct3D wrapper library and Glide boards exist only on Windows.
std::unique_ptr<DisplayDevice> createD3DDevice()
{
   return nullptr;
}

std::unique_ptr<DisplayDevice> createVoodoo2Device()
{
   return nullptr;
}

OpenGLDevice::OpenGLDevice() = default;
OpenGLDevice::~OpenGLDevice() = default;

// Without started video there is no device. Otherwise a hidden 64 x 64 window and a throwaway
// context are built to see whether a context can exist, then the device is created and its
// resolution list filled.
std::unique_ptr<DisplayDevice> OpenGLDevice::create()
{
   SdlPlatformState& s = sdlState();
   if (!s.videoStarted)
      return nullptr;

   // A hidden test window tells whether a context of the engine's kind can
   // be made at all. Software rasterisers count: on this platform they are
   // complete OpenGL implementations.
   SdlWindow::setContextAttributes();
   // The driver stays loaded from here until the window system stops:
   // otherwise closing the test window would unload it, and the game's
   // window would load it all over again (tens of milliseconds with a
   // software rasteriser).
   if (!s.glLibraryHeld)
      s.glLibraryHeld = SDL_GL_LoadLibrary(nullptr) == 0;
   SDL_Window* test = SDL_CreateWindow("OGLTest", 0, 0, 64, 64, SDL_WINDOW_OPENGL | SDL_WINDOW_HIDDEN);
   if (!test)
      return nullptr;
   // Creating the test context makes it current and deleting it leaves none current, so the game
   // window's context, if one exists, is made current again below.
   SDL_GLContext context = SDL_GL_CreateContext(test);
   bool usable = context != nullptr;
   if (context)
      SDL_GL_DeleteContext(context);
   SDL_DestroyWindow(test);
   if (s.window && s.glContext)
      SDL_GL_MakeCurrent(s.window, s.glContext);
   if (!usable)
      return nullptr;

   auto device = std::make_unique<OpenGLDevice>();
   device->initDevice();
   return device;
}

// Builds the list from (width, height, bpp) triples. For example, a 1280 x 1024 x 32 desktop that
// reports only itself yields 640x480, 800x600, 1024x768 and 1152x864 for windows only, then
// 1280x1024. Sizes of 1280 wide are left out because they must be strictly smaller in both
// dimensions.
std::vector<DisplayDevice::Resolution> OpenGLDevice::buildResolutionList(
   const std::vector<std::array<int, 3>>& displayModes, const std::array<int, 3>& desktop)
{
   std::vector<Resolution> list;
   auto add = [&](int w, int h, int bpp, bool windowedOnly) {
      Resolution r{w, h, bpp, windowedOnly};
      // Sizes under 640 x 480 and depths other than 16 or 32 are dropped, even for the desktop
      // mode itself.
      if (w < kMinWidth || h < kMinHeight || (bpp != 16 && bpp != 32))
         return;
      // An entry is skipped when sameMode reports it matches one already in the list, so the
      // desktop added again in the fallback does not appear twice.
      if (std::none_of(list.begin(), list.end(), [&](const Resolution& o) { return o.sameMode(r); }))
         list.push_back(r);
   };
   // The desktop's depth cannot be switched here: only modes at that depth.
   for (const auto& mode : displayModes)
      if (mode[2] == desktop[2])
         add(mode[0], mode[1], mode[2], false);
   // Reached when at most one mode at the desktop depth survived, so windows still get a choice of
   // smaller sizes.
   if (list.size() <= 1)
   {
      add(desktop[0], desktop[1], desktop[2], false);
      for (const auto& size : kStandardWindowSizes)
         if (size[0] < desktop[0] && size[1] < desktop[1])
            add(size[0], size[1], desktop[2], true);
   }
   // Smallest first: stepping through resolutions and the largest mode that
   // fits in a window both read the list that way.
   std::stable_sort(list.begin(), list.end(), [](const Resolution& a, const Resolution& b) {
      // Width decides first and height breaks ties; stable_sort keeps entries with the same width
      // and height in the order they were added.
      return a.width != b.width ? a.width < b.width : a.height < b.height;
   });
   return list;
}

void OpenGLDevice::initDevice()
{
   mDeviceName = "OpenGL";
   std::vector<std::array<int, 3>> modes;
   for (const Platform::DisplayMode& m : Platform::getDisplayModes())
      modes.push_back({m.width, m.height, m.bitsPerPixel});
   Platform::DisplayMode desktop = Platform::getDesktopMode();
   mResolutionList = buildResolutionList(modes, {desktop.width, desktop.height, desktop.bitsPerPixel});
}

// Tears down any existing context and window, then builds new ones through setScreenMode. The
// first activation also probes extensions, and the display's gamma ramp is saved so shutdownDevice
// can put it back.
bool OpenGLDevice::activateDevice(int width, int height, int bpp, bool fullScreen)
{
   SdlPlatformState& s = sdlState();
   Con::print("Activating the OpenGL display device...");

   bool needResurrect = false;
   // Textures are killed before the context that owns them is deleted, and needResurrect rebuilds
   // them once the new context is current.
   if (s.glContext)
   {
      Con::print("Killing the texture manager...");
      Video::killTextures();
      needResurrect = true;
      Con::print("Making the rendering context not current...");
      SDL_GL_MakeCurrent(s.window, nullptr);
      Con::print("Deleting the rendering context ...");
      SDL_GL_DeleteContext(s.glContext);
      s.glContext = nullptr;
   }
   if (s.window)
   {
      Con::print("Releasing the device context...");
      Con::print("Destroying the window...");
      Platform::destroyGameWindow();
   }

   // Read before setScreenMode, which goes on to make the window and context the probe needs.
   bool firstActivation = !mExtensionsProbed;
   if (mFullScreenOnly)
      fullScreen = true;
   // force makes the mode change happen even when the requested mode equals the current one,
   // because the window was just destroyed; repaint is false, so the canvas is not reset here.
   if (!setScreenMode(width, height, bpp, fullScreen, true, false))
      return false;

   // Read once the new window exists, and kept only when SDL reports success, so shutdown never
   // writes back an unread ramp.
   Uint16* ramps[3] = {mSavedGamma[0].data(), mSavedGamma[1].data(), mSavedGamma[2].data()};
   mGammaSaved = SDL_GetWindowGammaRamp(s.window, ramps[0], ramps[1], ramps[2]) == 0;

   std::string vendor = glText(GL_VENDOR);
   std::string renderer = glText(GL_RENDERER);
   Con::print("OpenGL driver information:");
   Con::print("  Vendor: %s", vendor.c_str());
   Con::print("  Renderer: %s", renderer.c_str());
   Con::print("  Version: %s", glText(GL_VERSION));
   if (needResurrect)
   {
      Con::print("Resurrecting the texture manager...");
      Video::resurrectTextures();
   }
   if (firstActivation)
   {
      // Runs only once per device; the result of setting swap interval 0 is handed to the probe.
      GLExtensions::probe(Platform::setSwapInterval(0));
      mExtensionsProbed = true;
   }
   VideoPrefs::rememberDevice(mDeviceName);
   Video::profileCardIfNeeded(*this, vendor, renderer);

   // Vertical sync is applied only when the probe reported swap-interval support.
   if (gGLState.suppSwapInterval)
      setVerticalSync(!VideoPrefs::disableVerticalSync());
   VideoPrefs::setAllowTexGen();
   return true;
}

void OpenGLDevice::shutdownDevice()
{
   SdlPlatformState& s = sdlState();
   Con::print("Shutting down the OpenGL display device...");
   // The saved ramp goes back while the window still exists.
   if (mGammaSaved && s.window)
      SDL_SetWindowGammaRamp(s.window, mSavedGamma[0].data(), mSavedGamma[1].data(), mSavedGamma[2].data());

   Con::print("Making the GL rendering context not current...");
   if (s.window)
      SDL_GL_MakeCurrent(s.window, nullptr);
   // The context is deleted only when the preference asks for it; otherwise it stays in the shared
   // state.
   if (s.glContext && VideoPrefs::deleteContext())
   {
      Con::print("Deleting the GL rendering context...");
      SDL_GL_DeleteContext(s.glContext);
      s.glContext = nullptr;
   }
   Con::print("Releasing the device context...");
   // Leaves full screen so the desktop mode returns; the log line prints 0 when setFullScreen
   // succeeds and -1 when it fails.
   if (Video::isFullScreen() && s.window)
   {
      Platform::DisplayMode desktop = Platform::getDesktopMode();
      Con::print("Restoring the desktop display settings (%dx%dx%d)...", desktop.width, desktop.height,
                 desktop.bitsPerPixel);
      // 0 is success, as the display settings call reports it.
      Con::print("Restoring result = %d", Platform::setFullScreen(false) ? 0 : -1);
   }
}

// Adjusts the requested mode to what the device and desktop allow, then reuses the window where
// possible and otherwise recreates it. It paints the loading screen and records the mode; it
// returns false on a size below 640 x 480 or a failed switch.
bool OpenGLDevice::setScreenMode(int width, int height, int bpp, bool fullScreen, bool force, bool repaint)
{
   SdlPlatformState& s = sdlState();
   const VideoState& video = Video::state();
   Platform::DisplayMode desktop = Platform::getDesktopMode();

   if (!fullScreen && mFullScreenOnly)
   {
      Con::warn("OpenGLDevice::setScreenMode - device or desktop color depth does not allow windowed mode!");
      fullScreen = true;
   }
   // A window as large as the desktop is shrunk to the largest list entry smaller in both
   // dimensions. With the list above and a 1280 x 1024 desktop, a 1280 x 1024 window becomes 1152
   // x 864. When no entry fits, the size is left as asked.
   if (!fullScreen && (width >= desktop.width || height >= desktop.height))
   {
      Con::warn("OpenGLDevice::setScreenMode -- can't switch to resolution larger than desktop in windowed mode!");
      for (auto r = mResolutionList.rbegin(); r != mResolutionList.rend(); ++r)
         if (r->width < desktop.width && r->height < desktop.height)
         {
            width = r->width;
            height = r->height;
            break;
         }
   }
   if (width < kMinWidth || height < kMinHeight)
   {
      Con::warn("OpenGLDevice::setScreenMode -- can't go smaller than 640x480!");
      return false;
   }
   if (fullScreen)
   {
      if (mFullScreenOnly)
         bpp = 16;
      Resolution chosen;
      // When findFullScreenMode finds a mode, its width, height and depth replace the request;
      // otherwise the request is used unchanged.
      if (findFullScreenMode(width, height, bpp, chosen))
      {
         width = chosen.width;
         height = chosen.height;
         bpp = chosen.bpp;
      }
   }
   else
      bpp = desktop.bitsPerPixel;

   // Without force, a request equal to the current state changes nothing and still counts as
   // success.
   if (!force && width == video.width && height == video.height && bpp == video.bpp &&
       fullScreen == video.fullScreen)
      return true;

   Con::print("Setting screen mode to %dx%dx%d (%s)...", width, height, bpp, fullScreen ? "fs" : "w");

   bool needResurrect = false;
   bool hasWindow = Platform::hasGameWindow();
   if (hasWindow)
   {
      bool fullScreenChange = fullScreen != Platform::isFullScreen();
      bool safeMode = VideoPrefs::safeMode();
      // A depth change, or safe mode with full screen involved, means a new window. The window's
      // destruction takes its context along.
      if (bpp != video.bpp || (safeMode && (fullScreen || fullScreenChange)))
      {
         // When textures are already waiting for restoration they are not killed a second time,
         // and needResurrect stays false.
         if (!video.texturesNeedRestore)
         {
            Con::print("Killing the texture manager...");
            Video::killTextures();
            needResurrect = true;
         }
         Con::print("Making the rendering context not current...");
         // A context does not outlive its window here: it always goes with it.
         Con::print("Deleting the rendering context...");
         Platform::destroyGameWindow();
         hasWindow = false;
      }
      else if (fullScreenChange)
         Con::print("Changing the window style...");
   }

   // Falls back to windowed state in the video state, the preferences and the window, reports the
   // failure, and yields false for the caller to return.
   auto fullScreenFailed = [&](const char* reason) {
      Video::state().fullScreen = false;
      VideoPrefs::rememberFullScreen(false);
      if (Platform::hasGameWindow())
         Platform::setFullScreen(false);
      Con::error("OpenGLDevice::setScreenMode - ChangeDisplaySettings failed.");
      alertOK("Display Change Failed", reason);
      return false;
   };

   if (fullScreen)
   {
      Con::print("Changing the display settings to %dx%dx%d...", width, height, bpp);
      if (hasWindow)
      {
         // An existing window first goes full screen, then takes the size; each failure gives its
         // own message.
         if (!Platform::setFullScreen(true))
            return fullScreenFailed("Hardware failed to switch to the specified mode.");
         if (!Platform::setWindowSize(width, height))
            return fullScreenFailed("The specified mode is not supported by this device.");
      }
   }
   else if (hasWindow && Platform::isFullScreen())
   {
      Con::print("Changing to the desktop display settings (%dx%dx%d)...", desktop.width, desktop.height,
                 desktop.bitsPerPixel);
      Platform::setFullScreen(false);
   }

   // needResurrect is only set when the window was destroyed, so it can only be true on this
   // new-window path.
   bool newWindow = false;
   if (!hasWindow)
   {
      Con::print("Creating a new %swindow...", fullScreen ? "full-screen " : "");
      if (!createGameWindow(width, height, fullScreen))
      {
         if (fullScreen)
            return fullScreenFailed("Hardware failed to switch to the specified mode.");
         return false;
      }
      newWindow = true;
   }
   else if (!fullScreen && !Platform::setWindowSize(width, height))
      return false;

   // Reached by every path that still has a window, so both new and reused windows are shown and
   // raised.
   SDL_ShowWindow(s.window);
   SDL_RaiseWindow(s.window);

   if (newWindow)
   {
      // The window layer makes the window, its surface and its context in
      // one go; the log tells the steps in their usual order.
      int red = 0, green = 0, blue = 0, alpha = 0, depth = 0, stencil = 0;
      SDL_GL_GetAttribute(SDL_GL_RED_SIZE, &red);
      SDL_GL_GetAttribute(SDL_GL_GREEN_SIZE, &green);
      SDL_GL_GetAttribute(SDL_GL_BLUE_SIZE, &blue);
      SDL_GL_GetAttribute(SDL_GL_ALPHA_SIZE, &alpha);
      SDL_GL_GetAttribute(SDL_GL_DEPTH_SIZE, &depth);
      SDL_GL_GetAttribute(SDL_GL_STENCIL_SIZE, &stencil);
      Con::print("Acquiring a new device context...");
      Con::print("Pixel format set:");
      // The colour bits are the sum of the four channel sizes that SDL reports for the current
      // attributes.
      Con::print("  %d color bits, %d depth bits, %d stencil bits", red + green + blue + alpha, depth, stencil);
      Con::print("Creating a new rendering context...");
      Con::print("Making the new rendering context current...");
      if (needResurrect)
      {
         Con::print("Resurrecting the texture manager...");
         Video::resurrectTextures();
      }
   }
   // The loading picture's rows are packed with no padding; the default alignment of 4 would
   // misread, for example, an RGB row of 641 pixels, which is 1923 bytes.
   glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
   paintLoadingPicture();

   // A new window brings a new context, so the swap interval is set again for it.
   if (newWindow && gGLState.suppSwapInterval)
      setVerticalSync(!VideoPrefs::disableVerticalSync());

   // The state is recorded only after every step succeeded, so failed paths leave the previous
   // mode in Video's state.
   Video::setCurrentMode(width, height, bpp, fullScreen);
   VideoPrefs::rememberMode(width, height, bpp, fullScreen);
   if (repaint)
      Video::resetCanvas();
   return true;
}

// Draws one frame at once: the picture if it loaded, otherwise the plain colour with the bitmap
// text. The load is tried once per device, so a missing file is not read again on each mode
// change.
void OpenGLDevice::paintLoadingPicture()
{
   if (!mLoadingPictureTried)
   {
      mLoadingPictureTried = true;
      auto picture = std::make_unique<Video::Picture>();
      if (Video::readPicture(kLoadingPicture, *picture))
         mLoadingPicture = std::move(picture);
   }

   Platform::DisplayMode size = Platform::getDrawableSize();
   glViewport(0, 0, size.width, size.height);
   glDisable(GL_SCISSOR_TEST);
   glDisable(GL_TEXTURE_2D);
   glDisable(GL_BLEND);
   glMatrixMode(GL_PROJECTION);
   glLoadIdentity();
   // Top 0 and bottom height make one unit one drawable pixel, with y growing downward for both
   // the picture and the text.
   glOrtho(0, size.width, size.height, 0, -1, 1);
   glMatrixMode(GL_MODELVIEW);
   glLoadIdentity();

   if (mLoadingPicture)
   {
      glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      // Top row first from the window's top-left corner.
      glRasterPos2i(0, 0);
      // With y pointing down, a zoom of -1 lays the rows out downward from the raster position;
      // the zoom is restored afterwards so later pixel draws are not flipped.
      glPixelZoom(1.0f, -1.0f);
      GLenum format = mLoadingPicture->rgb ? GL_RGB : GL_LUMINANCE;
      glDrawPixels(GLsizei(mLoadingPicture->width), GLsizei(mLoadingPicture->height), format, GL_UNSIGNED_BYTE,
                   mLoadingPicture->pixels.data());
      glPixelZoom(1.0f, 1.0f);
   }
   else
   {
      glClearColor(kLoadingRed, kLoadingGreen, kLoadingBlue, 1.0f);
      glClear(GL_COLOR_BUFFER_BIT);
      drawPleaseWait(size.width, size.height);
   }
   // The frame is finished before the swap so the screen shows it completely.
   glFinish();
   Platform::swapBuffers();
}

void OpenGLDevice::swapBuffers()
{
   Platform::swapBuffers();
}

std::string OpenGLDevice::getDriverInfo()
{
   // Without a context, three tabs still give four empty tab-separated fields.
   if (!sdlState().glContext)
      return "\t\t\t";
   return StrConvert::formatString("%s\t%s\t%s\t%s", glText(GL_VENDOR), glText(GL_RENDERER), glText(GL_VERSION),
                                   glText(GL_EXTENSIONS));
}

// Estimates the exponent from the red ramp: entry i is assumed to be (i / 256)^g x 65535, so g =
// log(v / 65535) / log(i / 256). For example, with g = 2, entry 128 holds 16383, giving log(0.25)
// / log(0.5) = 2. The result is the average over the usable entries.
bool OpenGLDevice::getGammaCorrection(float& gamma)
{
   SDL_Window* window = sdlState().window;
   if (!window)
      return false;
   std::array<Uint16, 256> red{}, green{}, blue{};
   if (SDL_GetWindowGammaRamp(window, red.data(), green.data(), blue.data()) != 0)
      return false;
   // SDL answers with a made-up ramp where the display has none: only a
   // ramp the display takes back is real.
   if (SDL_SetWindowGammaRamp(window, red.data(), green.data(), blue.data()) != 0)
      return false;
   double sum = 0.0;
   int count = 0;
   for (int i = 1; i < 256; ++i)
   {
      // Entries at 0 or 65535 are clipped and would give log 0 or an exponent of 0, so they are
      // skipped; i starts at 1 because log(0) is undefined.
      if (red[size_t(i)] == 0 || red[size_t(i)] == 65535)
         continue;
      sum += std::log(red[size_t(i)] / 65535.0) / std::log(i / 256.0);
      ++count;
   }
   // A ramp that is clipped everywhere leaves nothing to average, and gamma is left unchanged.
   if (count == 0)
      return false;
   gamma = static_cast<float>(sum / count);
   return true;
}

// Writes the same ramp to all three channels as (i / 256)^gamma x 65535, truncated to an integer;
// for example, gamma 1 gives entry 128 = 32767.
bool OpenGLDevice::setGammaCorrection(float gamma)
{
   SDL_Window* window = sdlState().window;
   if (!window)
      return false;
   std::array<Uint16, 256> ramp{};
   for (int i = 0; i < 256; ++i)
      ramp[size_t(i)] = static_cast<Uint16>(std::pow(i / 256.0, double(gamma)) * 65535.0);
   return SDL_SetWindowGammaRamp(window, ramp.data(), ramp.data(), ramp.data()) == 0;
}

// Returns false without touching the interval when the probe found no swap-interval support;
// otherwise 1 turns sync on and 0 turns it off.
bool OpenGLDevice::setVerticalSync(bool on)
{
   if (!gGLState.suppSwapInterval)
      return false;
   return Platform::setSwapInterval(on ? 1 : 0);
}
