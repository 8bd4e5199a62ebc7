/*
 * A GUI control that shows one scene graph through a camera. The camera has a current view, a
 * target it can move to over time (linearly or on an S-shaped curve), a bounded history for
 * undoing moves, a shake, and a mount that makes it follow a link point on a scene object. Setters
 * mark the camera dirty, and updatedCamera reruns computeView only when needed, so point
 * conversions and drawing use the same view, clip bounds and world-per-pixel scale. A draw with a
 * scene advances the move or mount, sets an orthographic projection over the update rectangle,
 * renders, restores GL state and may draw a debug banner. While mounted, scripted camera commands
 * are refused with an error.
 */
#include "scene2d/fxSceneWindow2D.h"

#include <GL/gl.h>

#include <algorithm>
#include <cmath>
#include <span>
#include <strings.h>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "dgl/dgl.h"
#include "dgl/gFont.h"
#include "gui/guiCanvas.h"
#include "platform/platform.h"
#include "scene2d/fxBaseDatablock2D.h"
#include "scene2d/fxSceneGraph2D.h"
#include "scene2d/fxSceneObject2D.h"
#include "scene2d/fxSceneUtil2D.h"

IMPLEMENT_CONOBJECT(fxSceneWindow2D);

namespace
{
// The fallback face and size, used when a banner first shows without a chosen font and when
// setDebugFont cannot load the requested one.
constexpr const char* kDefaultDebugFont = "Lucida Console";
constexpr int32_t kDefaultDebugFontSize = 12;
// e as a float, as the smooth move's curve has always used it.
constexpr double kSlerpBase = 2.7182819843292236;

// An empty span counts as all finite.
bool allFinite(std::span<const float> values)
{
   return std::all_of(values.begin(), values.end(), [](float v) { return std::isfinite(v); });
}

/// Reads a camera text: at least `minimum` words (exactly, with `exact`),
/// every number finite; otherwise the message and false.
bool readCameraText(const char* text, std::span<float> out, int minimum, bool exact, const char* message)
{
   // readFloats returns the word count, which can exceed the buffer. read caps it, so only entries
   // that were filled are checked. Example: "1 2 3" into two slots gives words 3 and read 2, which
   // passes a minimum of 2 but would fail an exact count of 2.
   const int words = Scene2D::readFloats(text, out);
   const int read = std::min(words, static_cast<int>(out.size()));
   if (words < minimum || (exact && words != minimum) || !allFinite(out.first(static_cast<size_t>(read))))
   {
      Con::error("%s", message);
      return false;
   }
   return true;
}
} // namespace

// ---- pure camera arithmetic -----------------------------------------------------------------

void fxSceneWindow2D::computeView(CameraView& camera, const ViewLimit& limit, Point2I extent)
{
   const RectF& area = camera.area;
   // A positive zoom scales the area by 1/zoom, so zoom 2 shows half the width and height. A zoom
   // of zero or below leaves k non-positive, the extent becomes non-positive, and the next check
   // turns it into 1×1.
   const float k = camera.zoom > 0.0f ? 1.0f / camera.zoom : camera.zoom;
   RectF view;
   view.extent = {area.extent.x * k, area.extent.y * k};
   // The zoomed view stays centred on the area. Example: the default area at (-50, -37.5) sized
   // 100×75 with zoom 2 gives a 50×37.5 view at (-25, -18.75).
   view.point = {area.point.x + (area.extent.x - view.extent.x) / 2.0f,
                 area.point.y + (area.extent.y - view.extent.y) / 2.0f};
   // The negated comparisons also catch NaN extents. The finite check after it puts a view with a
   // NaN or infinite corner back at the area's corner with size 1×1.
   if (!(view.extent.x > 0.0f) || !(view.extent.y > 0.0f))
      view.extent = {1.0f, 1.0f};
   if (!view.point.isFinite() || !view.extent.isFinite())
      view = RectF(area.point, Point2F(1.0f, 1.0f));

   Point2F clipMin = view.point;
   Point2F clipMax = view.point + view.extent;
   if (limit.on)
   {
      // A view larger than the limit is centred on the limit; otherwise it is shifted back inside.
      // Example: limit x 0..100 and view 90..120 give shift min(0, 100 − 120) = -20, so the view
      // becomes 70..100. A view 150 wide becomes -25..125 around the centre at 50.
      auto keepInside = [](float& lo, float& hi, float limitLo, float limitHi) {
         const float size = hi - lo;
         if (size > limitHi - limitLo)
         {
            const float centre = (limitLo + limitHi) / 2.0f;
            lo = centre - size / 2.0f;
            hi = centre + size / 2.0f;
         }
         else
         {
            const float shift = std::max(0.0f, limitLo - lo) + std::min(0.0f, limitHi - hi);
            lo += shift;
            hi += shift;
         }
      };
      keepInside(clipMin.x, clipMax.x, limit.min.x, limit.max.x);
      keepInside(clipMin.y, clipMax.y, limit.min.y, limit.max.y);
      // With a limit, the visible rectangle becomes the clipped one, so the renderer and the point
      // conversions see the same area.
      view = RectF(clipMin, clipMax - clipMin);
   }
   camera.view = view;
   camera.clipMin = clipMin;
   camera.clipMax = clipMax;
   // World units per pixel. Example: 100 world units across an 800-pixel control gives 0.125. A
   // control with no width or height uses 1 on that axis, which avoids dividing by zero.
   camera.scale = {extent.x > 0 ? (clipMax.x - clipMin.x) / static_cast<float>(extent.x) : 1.0f,
                   extent.y > 0 ? (clipMax.y - clipMin.y) / static_cast<float>(extent.y) : 1.0f};
}

float fxSceneWindow2D::interpolate(float a, float b, float t, InterpolationMode mode)
{
   // Linear mode clamps t, so t outside 0..1 returns an end value exactly.
   if (mode == Linear)
   {
      if (t <= 0.0f)
         return a;
      if (t >= 1.0f)
         return b;
      return (1.0f - t) * a + t * b;
   }
   // The S-curve is a logistic function of t mapped to -1..1. At t = 0.5, e = 0 and g = 0.5. At t
   // = 0, g = 1/(e^15 + 1) ≈ 3e-7, so the ends are close to a and b but not exactly equal.
   // Clamping e makes t outside 0..1 behave like its nearest end.
   const float e = std::clamp(2.0f * t - 1.0f, -1.0f, 1.0f);
   const float g = std::clamp(static_cast<float>(1.0 / (std::pow(kSlerpBase, -15.0 * e) + 1.0)), 0.0f, 1.0f);
   return (1.0f - g) * a + g * b;
}

// ---- object system ------------------------------------------------------------------------------

fxSceneWindow2D::fxSceneWindow2D() = default;

fxSceneWindow2D::~fxSceneWindow2D()
{
   // A window freed without unregistering still lets go of its scene and mount.
   detachScene();
   dismount();
}

void fxSceneWindow2D::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("lockMouse", TypeBool, mLockMouse);
}

// Defines the console variables for event modifier bits that the mouse callbacks report.
void fxSceneWindow2D::classConsoleInit() { Gui::defineEventModifierVariables(); }

bool fxSceneWindow2D::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The default camera shows 100×75 world units centred on the origin, a 4:3 ratio. Copying it to
   // the target leaves no move pending.
   mCamera.area = RectF(-50.0f, -37.5f, 100.0f, 75.0f);
   mCamera.zoom = 1.0f;
   mTarget = mCamera;
   mCameraDirty = true;
   // Starts the render clock here so that the first draw's dt covers only the time since the
   // window was added.
   mLastRenderTime = virtualMilliseconds();
   return true;
}

void fxSceneWindow2D::onRemove()
{
   // The scene and mount links are released before the parent removes the control, while this
   // window is still a valid object for them to compare against.
   detachScene();
   dismount();
   Parent::onRemove();
}

void fxSceneWindow2D::resize(Point2I newPosition, Point2I newExtent)
{
   // If the window is deleted during Parent::resize, self reads false and neither the dirty flag
   // nor the script callback touches it.
   SimObjectPtr<fxSceneWindow2D> self(this);
   Parent::resize(newPosition, newExtent);
   if (!self)
      return;
   mCameraDirty = true;
   Con::callScriptMethod(this, "onExtentChange", Con::rectResult(getBounds()));
}

// ---- the scene ----------------------------------------------------------------------------------

void fxSceneWindow2D::attachScene(fxSceneGraph2D* scene)
{
   // Attaching to another scene first releases the current one, which also dismounts the camera. A
   // null scene just leaves the window detached.
   detachScene();
   if (!scene)
      return;
   mScene = scene;
   scene->attachWindow(this);
}

fxSceneGraph2D* fxSceneWindow2D::getSceneGraph() const { return mScene; }

void fxSceneWindow2D::detachScene()
{
   dismount();
   if (fxSceneGraph2D* scene = mScene)
   {
      scene->detachWindow(this);
      // The scene's rendering window is cleared only if it points here, so another window's claim
      // is left alone.
      if (scene->getRenderingWindow() == this)
         scene->setRenderingWindow(nullptr);
   }
   mScene = nullptr;
}

// ---- camera -------------------------------------------------------------------------------------

bool fxSceneWindow2D::refusedWhileMounted(const char* command) const
{
   // Every camera setter, move, undo and stop starts with this check. While mounted, each one
   // fails with an error that names the command.
   if (!mMounted)
      return false;
   Con::error("fxSceneWindow2D::%s - Cannot use this command when camera is mounted!", command);
   return true;
}

bool fxSceneWindow2D::setCurrentCameraArea(const RectF& area)
{
   if (refusedWhileMounted("setCurrentCameraArea"))
      return false;
   // Setting the current camera cancels any move and copies it to the target, so a later
   // startCameraMove with no new target moves nothing.
   mMoving = false;
   mCamera.area = area;
   mTarget = mCamera;
   mCameraDirty = true;
   return true;
}

bool fxSceneWindow2D::setCurrentCameraPosition(const Point2F& centre, const Point2F& size)
{
   if (refusedWhileMounted("setCurrentCameraPosition"))
      return false;
   mMoving = false;
   mCamera.area = RectF(centre - size * 0.5f, size);
   mTarget = mCamera;
   mCameraDirty = true;
   return true;
}

bool fxSceneWindow2D::setCurrentCameraZoom(float zoom)
{
   if (refusedWhileMounted("setCurrentCameraZoom"))
      return false;
   mMoving = false;
   mCamera.zoom = zoom;
   mTarget = mCamera;
   mCameraDirty = true;
   return true;
}

bool fxSceneWindow2D::setTargetCameraArea(const RectF& area)
{
   if (refusedWhileMounted("setTargetCameraArea"))
      return false;
   // The target changes without marking the camera dirty; nothing on screen moves until
   // startCameraMove or completeCameraMove.
   mTarget.area = area;
   return true;
}

bool fxSceneWindow2D::setTargetCameraPosition(const Point2F& centre, const Point2F& size)
{
   if (refusedWhileMounted("setTargetCameraPosition"))
      return false;
   mTarget.area = RectF(centre - size * 0.5f, size);
   return true;
}

bool fxSceneWindow2D::setTargetCameraZoom(float zoom)
{
   if (refusedWhileMounted("setTargetCameraZoom"))
      return false;
   mTarget.zoom = zoom;
   return true;
}

void fxSceneWindow2D::pushHistory(const CameraView& camera)
{
   // Keeps at most kCameraHistoryLimit entries, dropping the oldest first.
   mHistory.push_back(camera);
   while (mHistory.size() > kCameraHistoryLimit)
      mHistory.pop_front();
}

void fxSceneWindow2D::beginMove(float seconds)
{
   mMoving = false;
   // The chosen time is stored in mMoveTime, so an explicit time also becomes the default for
   // later moves and undos called without one.
   mMoveTime = seconds;
   mMoveProgress = 0.0f;
   mSource = mCamera;
   // mMoving is set before a possible jump, and completeCameraMove clears it again. Callers have
   // already passed the mounted check, so that jump is not refused.
   mMoving = true;
   // A time that is not positive (or not a number) jumps to the target.
   if (!(seconds > 0.0f))
      completeCameraMove();
}

bool fxSceneWindow2D::startCameraMove(float seconds)
{
   if (refusedWhileMounted("startCameraMove"))
      return false;
   // When the camera already matches the target, nothing moves and nothing goes onto the history.
   if (mCamera.sameTarget(mTarget))
   {
      mMoving = false;
      return true;
   }
   // The camera from before the move is the one an undo returns to, also
   // when a move of no time has already reached the target.
   const CameraView before = mCamera;
   // A negative time, which the binding passes when the time is omitted, uses the stored
   // interpolation time.
   beginMove(seconds < 0.0f ? mMoveTime : seconds);
   pushHistory(before);
   return true;
}

bool fxSceneWindow2D::stopCameraMove()
{
   if (refusedWhileMounted("stopCameraMove"))
      return false;
   // Stopping also moves the target to the camera's present position, so a later startCameraMove
   // with no new target moves nothing.
   mTarget = mCamera;
   mMoving = false;
   return true;
}

bool fxSceneWindow2D::completeCameraMove()
{
   if (refusedWhileMounted("completeCameraMove"))
      return false;
   mCamera = mTarget;
   mMoving = false;
   mCameraDirty = true;
   return true;
}

bool fxSceneWindow2D::undoCameraMove(float seconds)
{
   if (refusedWhileMounted("undoCameraMove"))
      return false;
   // With an empty history, undo does nothing and still reports success.
   if (mHistory.empty())
      return true;
   // The saved camera becomes the target and is removed from the history. Nothing is pushed back,
   // so repeated undos walk further back.
   mTarget = mHistory.back();
   mHistory.pop_back();
   beginMove(seconds < 0.0f ? mMoveTime : seconds);
   return true;
}

void fxSceneWindow2D::advanceMove(float elapsed)
{
   // Example: a 0.5-second move stepped every 0.1 seconds gains 0.2 per step and completes on the
   // fifth step, landing exactly on the target.
   mMoveProgress += elapsed / mMoveTime;
   // An interpolation time changed to 0 or to no number mid-move ends it.
   if (!(mMoveProgress < 1.0f))
   {
      completeCameraMove();
      return;
   }
   // Each rectangle component and the zoom is blended on its own with the same progress, so
   // position, size and zoom arrive together.
   auto blend = [this](float a, float b) { return interpolate(a, b, mMoveProgress, mInterpolationMode); };
   mCamera.area = RectF(blend(mSource.area.point.x, mTarget.area.point.x),
                        blend(mSource.area.point.y, mTarget.area.point.y),
                        blend(mSource.area.extent.x, mTarget.area.extent.x),
                        blend(mSource.area.extent.y, mTarget.area.extent.y));
   mCamera.zoom = blend(mSource.zoom, mTarget.zoom);
   mCameraDirty = true;
}

void fxSceneWindow2D::startCameraShake(float magnitude, float seconds)
{
   // A shake with both magnitude and time near zero acts as a stop.
   if (std::fabs(magnitude) < 1e-6f && std::fabs(seconds) < 1e-6f)
   {
      stopCameraShake();
      return;
   }
   // A shake without a finite size would carry the view off to infinity.
   if (!std::isfinite(magnitude))
   {
      stopCameraShake();
      return;
   }
   // The magnitude is truncated to whole pixels and made positive, so -3.7 becomes 3. The decay
   // makes it reach zero when the time runs out: 8 pixels over 2 seconds loses 4 per second.
   mShakeMagnitude = std::fabs(std::trunc(magnitude));
   mShakeTime = seconds;
   mShakeDecay = mShakeMagnitude / seconds;
   mShaking = true;
}

void fxSceneWindow2D::stopCameraShake()
{
   mShaking = false;
   mShakeOffset = Point2F();
}

void fxSceneWindow2D::mount(fxSceneObject2D* object, const Point2F& offset, float force, bool sendToMount)
{
   if (!object)
      return;
   // Remounting releases the old object first. A fresh mount cancels any running move, because
   // renderScene advances a move before it follows a mount.
   if (mMounted)
      dismount();
   else
      mMoving = false;
   mMountObject = object;
   mMountOffset = offset;
   mMountForce = force;
   // The link point is created at the offset on the object, and its node id is kept for lookups
   // while following and for removal on dismount.
   mMountNode = object->addLinkPoint(offset);
   object->setMountedCamera(this);
   mMounted = true;
   if (sendToMount)
      if (const fxSceneObject2D::LinkPoint* link = object->getLinkPoint(mMountNode))
      {
         // With sendToMount the camera is centred on the link point at once instead of closing in
         // over later frames.
         mCamera.area.point = link->world - mCamera.area.extent * 0.5f;
         mCameraDirty = true;
      }
}

void fxSceneWindow2D::dismount()
{
   if (fxSceneObject2D* object = mMountObject)
   {
      // The object's camera reference is cleared only if it still points at this window.
      object->removeMountNodeReference(mMountNode);
      if (object->getMountedCamera() == this)
         object->setMountedCamera(nullptr);
   }
   mMountObject = nullptr;
   mMountNode = -1;
   mMounted = false;
}

void fxSceneWindow2D::dismountMe(fxSceneObject2D* object)
{
   if (!mMounted)
      return;
   // A call from an object other than the mount only warns; the camera stays mounted.
   if (object != mMountObject.get())
   {
      Con::warn("fxSceneWindow2D::dismountMe() - Object is not mounted by the camera!");
      return;
   }
   dismount();
}

void fxSceneWindow2D::followMount(float dt)
{
   fxSceneObject2D* object = mMountObject;
   const fxSceneObject2D::LinkPoint* link = object ? object->getLinkPoint(mMountNode) : nullptr;
   if (!link)
      return;
   // The target is the area corner that centres the camera on the link point. With force 5 and dt
   // 0.02, each frame covers a tenth of the remaining distance.
   const Point2F target = link->world - mCamera.area.extent * 0.5f;
   // Without force the camera sits on the target; with force it closes in
   // and lands on the target once a step would reach it.
   mCamera.area.point = mMountForce <= 0.0f
                           ? target
                           : Scene2D::followWithForce(mCamera.area.point, target, mMountForce, dt);
   mCameraDirty = true;
}

void fxSceneWindow2D::setViewLimitOn(const Point2F& min, const Point2F& max)
{
   // Limits take effect at the next computeView through the dirty flag; they are not checked
   // against each other here.
   mViewLimit.on = true;
   mViewLimit.min = min;
   mViewLimit.max = max;
   mCameraDirty = true;
}

void fxSceneWindow2D::setViewLimitOff()
{
   mViewLimit.on = false;
   mCameraDirty = true;
}

void fxSceneWindow2D::setRenderMasks(uint32_t layerMask, uint32_t groupMask)
{
   mLayerMask = layerMask;
   mGroupMask = groupMask;
}

void fxSceneWindow2D::setDebugFont(const char* fontName, int32_t fontSize)
{
   // Fonts are cached in the directory named by the console variable. A size of zero or below
   // skips the request and goes straight to the default face.
   const char* cacheDirectory = Con::getVar("$GUI::fontCacheDirectory");
   ResourceHandle<GFont> font;
   if (fontSize > 0)
      font = GFont::acquire(fontName ? fontName : "", static_cast<uint32_t>(fontSize), cacheDirectory);
   if (!font)
   {
      Con::error("fxSceneWindow2D::setDebugFont - Invalid font selected! '%s' (%d). (Using default)",
                fontName ? fontName : "", fontSize);
      font = GFont::acquire(kDefaultDebugFont, kDefaultDebugFontSize, cacheDirectory);
   }
   mDebugFont = font;
   // The choice is marked done even if the default face also failed, so drawBanner does not retry
   // every frame and shows no banner without a font.
   mDebugFontChosen = true;
}

// ---- points -------------------------------------------------------------------------------------

const fxSceneWindow2D::CameraView& fxSceneWindow2D::updatedCamera()
{
   // The view is recomputed lazily, so several setter calls in one frame cost a single
   // computeView.
   if (mCameraDirty)
   {
      computeView(mCamera, mViewLimit, extent);
      mCameraDirty = false;
   }
   return mCamera;
}

Point2F fxSceneWindow2D::windowToWorld(const Point2F& window)
{
   const CameraView& camera = updatedCamera();
   // Example: with scale 0.125 and clipMin (-50, -37.5), window point (400, 300) maps to world (0,
   // 0). worldToWindow below is its inverse.
   return {window.x * camera.scale.x + camera.clipMin.x, window.y * camera.scale.y + camera.clipMin.y};
}

Point2F fxSceneWindow2D::worldToWindow(const Point2F& world)
{
   const CameraView& camera = updatedCamera();
   return {(world.x - camera.clipMin.x) / camera.scale.x, (world.y - camera.clipMin.y) / camera.scale.y};
}

bool fxSceneWindow2D::isWindowPoint(const Point2F& world)
{
   const Point2F window = worldToWindow(world);
   // The window point is floored to a whole pixel and tested against the control's own rectangle,
   // so it counts when 0 ≤ floor(window) < extent on both axes.
   const float x = std::floor(window.x) + static_cast<float>(position.x);
   const float y = std::floor(window.y) + static_cast<float>(position.y);
   return x >= static_cast<float>(position.x) && y >= static_cast<float>(position.y) &&
          x < static_cast<float>(position.x) + static_cast<float>(extent.x) &&
          y < static_cast<float>(position.y) + static_cast<float>(extent.y);
}

// ---- rendering ----------------------------------------------------------------------------------

void fxSceneWindow2D::draw(Point2I offset, const RectI& updateRect)
{
   // If rendering deletes the window, self reads false and the children are not drawn.
   SimObjectPtr<fxSceneWindow2D> self(this);
   // A control of no size has no scale to draw a scene with.
   if (fxSceneGraph2D* scene = mScene; scene && extent.x > 0 && extent.y > 0)
      renderScene(scene, offset, updateRect);
   if (self)
      drawChildren(offset, updateRect);
}

void fxSceneWindow2D::renderScene(fxSceneGraph2D* scene, Point2I offset, const RectI& updateRect)
{
   SimObjectPtr<fxSceneGraph2D> sceneAlive(scene);
   // The scene is marked as being drawn by this window for the duration of the render and is
   // unmarked at the end only if the mark is still this window's.
   scene->setRenderingWindow(this);

   const uint32_t now = virtualMilliseconds();
   // The unsigned subtraction of millisecond counters stays correct across a counter wrap.
   const float dt = static_cast<float>(now - mLastRenderTime) * 0.001f;
   mLastRenderTime = now;

   // A move advances by the scene's last step time, and mounting follows by wall-clock dt. A mount
   // cancels any move, so at most one of the two runs in a frame.
   if (mMoving)
      advanceMove(scene->getLastStepTime());
   else if (mMounted)
      followMount(dt);

   const CameraView& camera = updatedCamera();
   if (mShaking)
   {
      // Each offset is uniform in [-h, h], where h is half the shake in pixels converted to world
      // units. Example: a view 100 wide on 800 pixels with magnitude 8 gives h = 0.125 × 8 × 0.5 =
      // 0.5.
      auto jitter = [&scene](float h) { return -h + 2.0f * h * scene->getRandom().randF(); };
      mShakeOffset = {jitter(camera.view.extent.x / static_cast<float>(extent.x) * mShakeMagnitude * 0.5f),
                      jitter(camera.view.extent.y / static_cast<float>(extent.y) * mShakeMagnitude * 0.5f)};
   }

   // The update rectangle is taken relative to the control and mapped into world units, so only
   // the part being redrawn is projected. The shake shifts both corners by the same amount.
   const Point2F windowMin = Point2F(static_cast<float>(updateRect.point.x - offset.x),
                                static_cast<float>(updateRect.point.y - offset.y));
   const Point2F windowMax = windowMin + Point2F(static_cast<float>(updateRect.extent.x), static_cast<float>(updateRect.extent.y));
   const Point2F topLeft = Point2F(windowMin.x * camera.scale.x, windowMin.y * camera.scale.y) + camera.clipMin + mShakeOffset;
   const Point2F bottomRight = Point2F(windowMax.x * camera.scale.x, windowMax.y * camera.scale.y) + camera.clipMin + mShakeOffset;

   const RectI savedViewport = dgl::getViewport();
   glMatrixMode(GL_PROJECTION);
   glPushMatrix();
   glLoadIdentity();
   // Bottom and top are passed in swapped order, so world y grows downwards, as window y does.
   glOrtho(topLeft.x, bottomRight.x, bottomRight.y, topLeft.y, 0.0, 32.0);
   dgl::setViewport(updateRect);
   glMatrixMode(GL_MODELVIEW);
   glPushMatrix();
   glLoadIdentity();

   // Fragments with zero alpha are discarded, so fully transparent texels do not draw over what
   // lies behind them.
   glEnable(GL_ALPHA_TEST);
   glAlphaFunc(GL_GREATER, 0.0f);
   scene->renderView(camera.view, mLayerMask, mGroupMask, scene->getDebugStats());
   glDisable(GL_ALPHA_TEST);

   glMatrixMode(GL_PROJECTION);
   glPopMatrix();
   glMatrixMode(GL_MODELVIEW);
   glPopMatrix();
   // The saved viewport is restored, and the current clip rectangle is reapplied so dgl's clipping
   // matches the restored viewport.
   dgl::setViewport(savedViewport);
   dgl::setClipRect(dgl::getClipRect());

   if (mShaking)
   {
      // The shake counts down in wall-clock time and its magnitude shrinks linearly without going
      // below zero. When the time runs out the offset is cleared, so the next frame draws
      // unshaken.
      mShakeTime -= dt;
      if (mShakeTime > 0.0f)
         mShakeMagnitude = std::max(0.0f, mShakeMagnitude - dt * mShakeDecay);
      else
         stopCameraShake();
   }

   // If the scene was deleted during rendering, nothing further is asked of it.
   if (!sceneAlive)
      return;
   if (scene->getDebugMask() & fxSceneGraph2D::DebugBanner)
      drawBanner(scene, updateRect);
   if (scene->getRenderingWindow() == this)
      scene->setRenderingWindow(nullptr);
}

void fxSceneWindow2D::drawBanner(fxSceneGraph2D* scene, const RectI& updateRect)
{
   // The default face is rasterised when a banner first shows: most windows
   // never show one, and starting the font rasteriser costs milliseconds.
   if (!mDebugFontChosen)
      setDebugFont(kDefaultDebugFont, kDefaultDebugFontSize);
   const GFont* font = mDebugFont.get();
   if (!font)
      return;
   const bool physicsLines = scene->getScenePhysicsFPSActive();
   const int32_t lineHeight = static_cast<int32_t>(font->getHeight());
   // Two extra lines show physics timing. The backdrop is lines × lineHeight + 16 pixels high,
   // leaving the same 8-pixel margin above and below the text, which starts 8 pixels in.
   const int32_t lines = physicsLines ? 10 : 8;

   glEnable(GL_BLEND);
   glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
   glDisable(GL_TEXTURE_2D);
   glColor4f(mDebugBannerColour.red, mDebugBannerColour.green, mDebugBannerColour.blue, mDebugBannerColour.alpha);
   glRecti(updateRect.point.x, updateRect.point.y, updateRect.point.x + updateRect.extent.x,
           updateRect.point.y + lines * lineHeight + 16);

   const SceneDebugStats& stats = scene->getDebugStats();
   const CameraView& camera = mCamera;
   const float minFps = scene->getMinFPS();
   const float maxFps = scene->getMaxFPS();
   // Counters are converted to int to match the %d conversions in the format strings.
   auto count = [](uint32_t value) { return static_cast<int>(value); };
   // All ten slots exist, but only the first `lines` are drawn, so slots 8 and 9 are not read when
   // the physics lines are off.
   std::string text[10];
   text[0] = StrConvert::formatString("TotalObj : %7.1d /", count(scene->getSceneObjectCount()));
   text[1] = StrConvert::formatString(
      "SceneTime: %7.1f / ActualFPS: %7.1f /    MinFPS: %7.1f  /    MaxFPS: %7.1f / DeltaFPS: %7.1f /",
      scene->getSceneTime(), Con::getFloatVar("fps::real"), minFps, maxFps, maxFps - minFps);
   text[2] = StrConvert::formatString(
      "X-Pos    : %7.1f / Y-Pos    : %7.1f / X-Width  : %7.1f  / Y-Height : %7.1f / Zoom    : %7.1f /",
      camera.area.point.x + camera.area.extent.x / 2.0f, camera.area.point.y + camera.area.extent.y / 2.0f,
      camera.area.extent.x, camera.area.extent.y, camera.zoom);
   text[3] = StrConvert::formatString("X-Min    : %7.1f / Y-Min    : %7.1f / X-Max    : %7.1f  / Y-Max    : %7.1f /",
                                      camera.area.left(), camera.area.top(), camera.area.right(),
                                      camera.area.bottom());
   text[4] = StrConvert::formatString("BinReloc : %7.1d / MaxReloc : %7.1d / BinCollis: %7.1d  / MaxCollis: %7.1d /",
                                      count(stats.binReloc), count(scene->getMaxReloc()), count(stats.binCollis),
                                      count(scene->getMaxCollis()));
   text[5] = StrConvert::formatString("PotCol   : %7.1d / ActCol   : %7.1d / ColHit   : %7.1f%% / Contacts : %7.1d /",
                                      count(stats.potCol), count(stats.actCol), stats.colHit, count(stats.contacts));
   text[6] = StrConvert::formatString(
      "PotRender: %7.1d / ActRender: %7.1d / RenderHit: %7.1f%% / SortedObj: %7.1d /", count(stats.potRender),
      count(stats.actRender), stats.renderHit, count(stats.sortedObj));
   text[7] = StrConvert::formatString("ParFree  : %7.1d / ParUsed  : %7.1d /", count(stats.parFree),
                                      count(stats.parUsed));
   if (physicsLines)
   {
      text[8] = StrConvert::formatString(
         "PhyFpsLim: %7.1f / PhyFpsTgt: %7.1f / PhyMaxItr: %7.1d  / PhyItrCur: %7.1d /",
         scene->getScenePhysicsLimitFPS(), scene->getScenePhysicsTargetFPS(), scene->getScenePhysicsMaxIterations(),
         count(stats.phyItrCur));
      text[9] = StrConvert::formatString(
         "FrameDown: %7.1d / PhyItrTim: %7.5f / PhyUnfTim: %7.5f  / PhyOflTim: %7.5f /", count(scene->getFrameDown()),
         stats.phyItrTim, stats.phyUnfTim, stats.phyOflTim);
   }

   // The text colour is applied as a modulation around the drawText calls and reset afterwards, so
   // later drawing is not tinted.
   dgl::setModulation(mDebugTextColour);
   for (int32_t line = 0; line < lines; ++line)
      dgl::drawText(*font, Point2I{updateRect.point.x + 8, updateRect.point.y + 8 + line * lineHeight},
                    text[line].c_str());
   dgl::resetModulation();
   glDisable(GL_BLEND);
}

// ---- mouse ------------------------------------------------------------------------------------------

void fxSceneWindow2D::reportMouse(const char* callback, const GuiEventRecord& event)
{
   // Without a scene the callback receives window pixels; with one it receives world coordinates.
   const Point2I local = canvasToLocal(event.point);
   Point2F point(static_cast<float>(local.x), static_cast<float>(local.y));
   if (mScene)
      point = windowToWorld(point);
   Con::callScriptMethod(this, callback, static_cast<int32_t>(event.modifierBits), point,
                         static_cast<int32_t>(event.clickCount));
}


// ---- script bindings ---------------------------------------------------------------------------

namespace
{
/// "x y" and an optional size, as text "w h" or two arguments; the current
/// size when omitted. False after the message.
bool readCameraPosition(const Con::ArgReader& args, const Point2F& currentSize, Point2F& centre, Point2F& size,
                        const char* message)
{
   // Accepts "x y" plus an optional size, either as one "w h" text (two arguments) or as two
   // separate numbers (three or more). Every value must be finite.
   float xy[2] = {0.0f, 0.0f};
   if (!readCameraText(args.text(0), xy, 2, false, message))
      return false;
   centre = {xy[0], xy[1]};
   size = currentSize;
   if (args.count() == 2)
   {
      float wh[2] = {0.0f, 0.0f};
      if (!readCameraText(args.text(1), wh, 2, false, message))
         return false;
      size = {wh[0], wh[1]};
   }
   else if (args.count() >= 3)
   {
      const float wh[2] = {args.getFloat(1), args.getFloat(2)};
      if (!allFinite(wh))
      {
         Con::error("%s", message);
         return false;
      }
      size = {wh[0], wh[1]};
   }
   return true;
}

bool readCameraArea(const Con::ArgReader& args, RectF& area, const char* message)
{
   // Needs at least four numbers; any after the fourth are ignored.
   float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   if (!readCameraText(args.text(0), v, 4, false, message))
      return false;
   area = RectF(v[0], v[1], v[2], v[3]);
   return true;
}

/// Reads "x y" for the point conversions; false after the message.
bool readPoint(const Con::ArgReader& args, Point2F& point, const char* message)
{
   float xy[2] = {0.0f, 0.0f};
   // Unlike the camera readers, this one does not check that the numbers are finite.
   if (Scene2D::readFloats(args.text(0), xy) < 2)
   {
      Con::error("%s", message);
      return false;
   }
   point = {xy[0], xy[1]};
   return true;
}

/// A "%d %d %d %d" colour of 0-255 components with at least three numbers;
/// `alpha` when the fourth is missing.
bool readBannerColour(const char* text, int32_t alpha, ColorF& colour)
{
   // Example: "300 -5 128" clamps to 255, 0 and 128, giving (1, 0, 0.502) with the default alpha.
   int32_t c[4] = {0, 0, 0, alpha};
   const int words = Scene2D::wordCount(text);
   if (words < 3)
      return false;
   Con::scanInts(text, c, words >= 4 ? 4 : 3);
   auto channel = [](int32_t v) { return static_cast<float>(std::clamp(v, 0, 255)) / 255.0f; };
   colour = ColorF{channel(c[0]), channel(c[1]), channel(c[2]), channel(c[3])};
   return true;
}

} // namespace

// setSceneGraph([scene]): detaches from the current scene, then attaches to the one named.
EngineMethod(fxSceneWindow2D, setSceneGraph, void, 0, 1)
{
   // The window detaches even when the named scene cannot be found, so a bad name leaves it with
   // no scene.
   object->detachScene();
   if (!args.has(0))
      return;
   auto* scene = args.object<fxSceneGraph2D>(0);
   if (!scene)
   {
      Con::error("fxSceneWindow2D::setSceneGraph() - Couldn't find object '%s'.", args.text(0));
      return;
   }
   object->attachScene(scene);
}

// resetSceneGraph(): detaches from the scene.
EngineMethod(fxSceneWindow2D, resetSceneGraph, void, 0, 0) { object->detachScene(); }

// getWindowExtents(): "x y width height" of the control.
EngineMethod(fxSceneWindow2D, getWindowExtents, const char*, 0, 0) { return Con::rectResult(object->getBounds()); }

// setCurrentCameraArea("x y width height")
EngineMethod(fxSceneWindow2D, setCurrentCameraArea, void, 1, 1)
{
   // The mounted check runs before parsing, so a mounted camera reports that error instead of a
   // parameter error.
   if (object->refusedWhileMounted("setCurrentCameraArea"))
      return;
   RectF area;
   if (readCameraArea(args, area, "fxSceneObject2D::setCurrentCameraArea - Invalid number of parameters!"))
      object->setCurrentCameraArea(area);
}

// getCurrentCameraArea(): "x y width height"
EngineMethod(fxSceneWindow2D, getCurrentCameraArea, const char*, 0, 0)
{
   return Con::rectResult(object->getCurrentCamera().area);
}

// setCurrentCameraPosition("x y", ["width height"] or width, height)
EngineMethod(fxSceneWindow2D, setCurrentCameraPosition, void, 1, 3)
{
   if (object->refusedWhileMounted("setCurrentCameraPosition"))
      return;
   Point2F centre, size;
   // When no size is given, the camera's present size is kept.
   if (readCameraPosition(args, object->getCurrentCamera().area.extent, centre, size,
                          "fxSceneObject2D::setCurrentCameraPosition - Invalid number of parameters!"))
      object->setCurrentCameraPosition(centre, size);
}

// getCurrentCameraPosition(): the centre of the camera area, "x y".
EngineMethod(fxSceneWindow2D, getCurrentCameraPosition, const char*, 0, 0)
{
   const RectF& area = object->getCurrentCamera().area;
   return Con::pointResult(Point2F(area.point.x + area.extent.x / 2.0f, area.point.y + area.extent.y / 2.0f));
}

// setCurrentCameraZoom(zoom)
EngineMethod(fxSceneWindow2D, setCurrentCameraZoom, void, 1, 1)
{
   const float zoom = args.getFloat(0);
   // When mounted, the zoom is passed on anyway so the setter prints the mounted error. Otherwise
   // a zoom that is not finite is ignored without a message.
   if (object->isCameraMounted() || std::isfinite(zoom))
      object->setCurrentCameraZoom(zoom);
}

// getCurrentCameraZoom()
EngineMethod(fxSceneWindow2D, getCurrentCameraZoom, double, 0, 0) { return object->getCurrentCamera().zoom; }

// setTargetCameraArea("x y width height")
EngineMethod(fxSceneWindow2D, setTargetCameraArea, void, 1, 1)
{
   if (object->refusedWhileMounted("setTargetCameraArea"))
      return;
   RectF area;
   if (readCameraArea(args, area, "fxSceneObject2D::setTargetCameraArea - Invalid number of parameters!"))
      object->setTargetCameraArea(area);
}

// setTargetCameraPosition("x y", ["width height"] or width, height)
EngineMethod(fxSceneWindow2D, setTargetCameraPosition, void, 1, 3)
{
   if (object->refusedWhileMounted("setTargetCameraPosition"))
      return;
   Point2F centre, size;
   if (readCameraPosition(args, object->getTargetCamera().area.extent, centre, size,
                          "fxSceneObject2D::setTargetCameraPosition - Invalid number of parameters!"))
      object->setTargetCameraPosition(centre, size);
}

// setTargetCameraZoom(zoom)
EngineMethod(fxSceneWindow2D, setTargetCameraZoom, void, 1, 1)
{
   const float zoom = args.getFloat(0);
   if (object->isCameraMounted() || std::isfinite(zoom))
      object->setTargetCameraZoom(zoom);
}

// setCameraInterpolationTime(seconds)
EngineMethod(fxSceneWindow2D, setCameraInterpolationTime, void, 1, 1)
{
   object->setCameraInterpolationTime(args.getFloat(0));
}

// setCameraInterpolationMode("LINEAR" | "SLERP"): any other text selects SLERP.
EngineMethod(fxSceneWindow2D, setCameraInterpolationMode, void, 1, 1)
{
   // Any text other than "linear", in any case, selects Slerp.
   object->setCameraInterpolationMode(strcasecmp(args.text(0), "LINEAR") == 0 ? fxSceneWindow2D::Linear
                                                                             : fxSceneWindow2D::Slerp);
}

// startCameraMove([seconds]): to the target, over the interpolation time when omitted.
EngineMethod(fxSceneWindow2D, startCameraMove, void, 0, 1)
{
   // A negative time becomes 0, which jumps at once. An omitted time becomes -1, which uses the
   // stored interpolation time.
   object->startCameraMove(args.has(0) ? std::max(0.0f, args.getFloat(0)) : -1.0f);
}

// stopCameraMove(): the camera stays where it is.
EngineMethod(fxSceneWindow2D, stopCameraMove, void, 0, 0) { object->stopCameraMove(); }

// completeCameraMove(): the camera jumps to the target.
EngineMethod(fxSceneWindow2D, completeCameraMove, void, 0, 0) { object->completeCameraMove(); }

// undoCameraMove([seconds]): moves back to the camera before the last move.
EngineMethod(fxSceneWindow2D, undoCameraMove, void, 0, 1)
{
   object->undoCameraMove(args.has(0) ? std::max(0.0f, args.getFloat(0)) : -1.0f);
}

EngineMethod(fxSceneWindow2D, getIsCameraMoving, bool, 0, 0) { return object->isCameraMoving(); }
EngineMethod(fxSceneWindow2D, getIsCameraMounted, bool, 0, 0) { return object->isCameraMounted(); }

// startCameraShake(magnitude in pixels, seconds)
EngineMethod(fxSceneWindow2D, startCameraShake, void, 2, 2)
{
   // Both values go through unchecked; startCameraShake handles zero and non-finite magnitudes.
   object->startCameraShake(args.getFloat(0), args.getFloat(1));
}
EngineMethod(fxSceneWindow2D, stopCameraShake, void, 0, 0) { object->stopCameraShake(); }

// mount(object, ["x y" offset], [force], [sendToMount])
EngineMethod(fxSceneWindow2D, mount, void, 1, 4)
{
   auto* target = args.object<fxSceneObject2D>(0);
   if (!target)
   {
      Con::error("fxSceneWindow2D::mount - Couldn't find/Invalid object '%s'.", args.text(0));
      return;
   }
   // The offset defaults to (0, 0), and both parts return to zero if either is not finite.
   float offset[2] = {0.0f, 0.0f};
   if (args.has(1))
      Scene2D::readFloats(args.text(1), offset);
   if (!allFinite(offset))
      offset[0] = offset[1] = 0.0f;
   // sendToMount defaults to true when the fourth argument is omitted.
   object->mount(target, Point2F(offset[0], offset[1]), args.getFloat(2), args.getBool(3, true));
}
EngineMethod(fxSceneWindow2D, dismount, void, 0, 0) { object->dismount(); }

// setViewLimitOn("minX minY maxX maxY")
EngineMethod(fxSceneWindow2D, setViewLimitOn, void, 1, 1)
{
   float v[4] = {0.0f, 0.0f, 0.0f, 0.0f};
   // Needs exactly four finite numbers: the minimum corner, then the maximum corner.
   if (readCameraText(args.text(0), v, 4, true, "fxSceneWindow2D::setViewLimitOn() - Invalid number of parameters!"))
      object->setViewLimitOn(Point2F(v[0], v[1]), Point2F(v[2], v[3]));
}
EngineMethod(fxSceneWindow2D, setViewLimitOff, void, 0, 0) { object->setViewLimitOff(); }

// setRenderMasks(layerMask, groupMask)
EngineMethod(fxSceneWindow2D, setRenderMasks, void, 2, 2)
{
   // The ints are reinterpreted as unsigned, so -1 selects every layer or group.
   object->setRenderMasks(static_cast<uint32_t>(args.getInt(0)), static_cast<uint32_t>(args.getInt(1)));
}

// setUseMouse(flag)
EngineMethod(fxSceneWindow2D, setUseMouse, void, 1, 1) { object->setUseMouse(args.getBool(0)); }

// setDebugBanner(fontName, fontSize, ["r g b [a]" text], ["r g b [a]" banner])
EngineMethod(fxSceneWindow2D, setDebugBanner, void, 2, 4)
{
   // Defaults are opaque black text on a grey banner with alpha 50/255. Both colours are checked
   // before the font changes, so a bad colour leaves the whole banner setup as it was.
   ColorF text{0.0f, 0.0f, 0.0f, 1.0f};
   ColorF banner{128.0f / 255.0f, 128.0f / 255.0f, 128.0f / 255.0f, 50.0f / 255.0f};
   if (args.has(2) && !readBannerColour(args.text(2), 255, text))
   {
      Con::error("fxSceneWindow2D::setDebugBanner() - Invalid debug text colour specified! (%s)", args.text(2));
      return;
   }
   if (args.has(3) && !readBannerColour(args.text(3), 50, banner))
   {
      Con::error("fxSceneWindow2D::setDebugBanner() - Invalid debug banner colour specified! (%s)", args.text(3));
      return;
   }
   object->setDebugFont(args.text(0), args.getInt(1));
   object->setDebugColours(text, banner);
}

// getWorldPoint("x y" window point): "x y" in the world.
EngineMethod(fxSceneWindow2D, getWorldPoint, const char*, 1, 1)
{
   Point2F point;
   // Bad input gives an empty result after the error message.
   if (!readPoint(args, point, "fxSceneObject2D::getWorldPoint() - Invalid number of parameters!"))
      return "";
   return Con::pointResult(object->windowToWorld(point));
}

// getWindowPoint("x y" world point): "x y" in the window.
EngineMethod(fxSceneWindow2D, getWindowPoint, const char*, 1, 1)
{
   Point2F point;
   if (!readPoint(args, point, "fxSceneObject2D::getWindowPoint() - Invalid number of parameters!"))
      return "";
   return Con::pointResult(object->worldToWindow(point));
}

// getCanvasPoint("x y" window point): "x y" on the canvas.
EngineMethod(fxSceneWindow2D, getCanvasPoint, const char*, 1, 1)
{
   int32_t xy[2] = {0, 0};
   // Canvas points are whole pixels, so the numbers are read as ints, and "12.7" reads by integer
   // scanning rules.
   if (Scene2D::wordCount(args.text(0)) < 2)
   {
      Con::error("fxSceneObject2D::getCanvasPoint() - Invalid number of parameters!");
      return "";
   }
   Con::scanInts(args.text(0), xy, 2);
   return Con::pointResult(object->localToCanvas(Point2I{xy[0], xy[1]}));
}

// getIsWindowPoint("x y" world point): whether it falls on the control.
EngineMethod(fxSceneWindow2D, getIsWindowPoint, bool, 1, 1)
{
   Point2F point;
   if (!readPoint(args, point, "fxSceneObject2D::getIsWindowPoint() - Invalid number of parameters!"))
      return false;
   return object->isWindowPoint(point);
}

// getMousePosition(): the cursor in the world ("x y"), in the window without a scene.
EngineMethod(fxSceneWindow2D, getMousePosition, const char*, 0, 0)
{
   // A window not placed on a canvas has no cursor position to report.
   GuiCanvas* canvas = object->getCanvas();
   if (!canvas)
   {
      Con::error("fxSceneWindow2D::getMousePosition() - Window not attached to canvas!");
      return "";
   }
   const Point2I local = object->canvasToLocal(canvas->getCursorPos());
   Point2F point(static_cast<float>(local.x), static_cast<float>(local.y));
   // Without a scene the point stays in window pixels, the same as the mouse callbacks.
   if (object->getSceneGraph())
      point = object->windowToWorld(point);
   return Con::pointResult(point);
}
