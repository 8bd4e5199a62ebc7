#pragma once
// fxSceneWindow2D: the GUI control through which a scene graph is seen. It
// owns a camera (an area of the world with a zoom) that can move smoothly to
// a target, shake, follow a scene object through a link point, stay within
// view limits and undo its moves. Every frame it advances the camera, sets
// an orthographic projection of the camera's view over its visible
// rectangle and has the scene draw that view; it converts points between
// window and world and reports mouse events to script in world units.
#include <cstdint>
#include <deque>

#include "console/simObjectPtr.h"
#include "core/resourceHandle.h"
#include "dgl/gColor.h"
#include "gui/guiMouseReporter.h"
#include "math/mPoint2F.h"
#include "math/mRectF.h"

class GFont;
class fxSceneGraph2D;
class fxSceneObject2D;

class fxSceneWindow2D : public GuiMouseReporter<GuiControl>
{
   DECLARE_CONOBJECT(fxSceneWindow2D, GuiControl);
   static void declareFields();
   /// Defines the $EventModifier::* variables scripts test modifier bits with.
   static void classConsoleInit();

   enum InterpolationMode : int32_t
   {
      Linear = 0,
      Slerp = 1,
   };
   static constexpr size_t kCameraHistoryLimit = 64;

   /// A camera: the world area asked for and its zoom; the rest is derived
   /// from them (and the view limit and the control's size).
   struct CameraView
   {
      RectF area;
      float zoom = 1.0f;
      RectF view;
      Point2F clipMin;
      Point2F clipMax;
      /// World units per window pixel.
      Point2F scale{1.0f, 1.0f};

      /// Same area and zoom.
      bool sameTarget(const CameraView& other) const { return area == other.area && zoom == other.zoom; }
   };

   struct ViewLimit
   {
      bool on = false;
      Point2F min;
      Point2F max;
   };

   /// The derived values of `camera`: the zoomed view centred on the area,
   /// kept within the limit, and the scale over a control of `extent` (a
   /// scale of 1 for an empty control).
   static void computeView(CameraView& camera, const ViewLimit& limit, Point2I extent);
   /// Between a and b at t (0..1): straight, or along the smooth S-curve.
   static float interpolate(float a, float b, float t, InterpolationMode mode);

   fxSceneWindow2D();
   ~fxSceneWindow2D() override;

   bool onAdd() override;
   void onRemove() override;
   void resize(Point2I newPosition, Point2I newExtent) override;
   void draw(Point2I offset, const RectI& updateRect) override;

   // ---- the scene ------------------------------------------------------------------------------
   /// Detaches from the current scene first.
   void attachScene(fxSceneGraph2D* scene);
   /// Also dismounts the camera.
   void detachScene();
   fxSceneGraph2D* getSceneGraph() const;

   // ---- camera ---------------------------------------------------------------------------------
   // The setters that change the camera are refused while it is mounted:
   // false with the console message.
   bool setCurrentCameraArea(const RectF& area);
   /// The area of `size` centred on `centre`.
   bool setCurrentCameraPosition(const Point2F& centre, const Point2F& size);
   bool setCurrentCameraZoom(float zoom);
   bool setTargetCameraArea(const RectF& area);
   bool setTargetCameraPosition(const Point2F& centre, const Point2F& size);
   bool setTargetCameraZoom(float zoom);
   const CameraView& getCurrentCamera() const { return mCamera; }
   const CameraView& getTargetCamera() const { return mTarget; }
   void setCameraInterpolationTime(float seconds) { mMoveTime = seconds; }
   void setCameraInterpolationMode(InterpolationMode mode) { mInterpolationMode = mode; }
   /// Moves to the target over `seconds`; a negative time takes the
   /// interpolation time.
   bool startCameraMove(float seconds);
   bool stopCameraMove();
   bool completeCameraMove();
   bool undoCameraMove(float seconds);
   bool isCameraMoving() const { return mMoving; }
   size_t getCameraHistoryCount() const { return mHistory.size(); }

   void startCameraShake(float magnitude, float seconds);
   void stopCameraShake();

   /// Follows `object` through a link point at `offset` (object space).
   void mount(fxSceneObject2D* object, const Point2F& offset, float force, bool sendToMount);
   void dismount();
   /// `object`, which the camera may follow, leaves its scene or goes away.
   void dismountMe(fxSceneObject2D* object);
   bool isCameraMounted() const { return mMounted; }

   void setViewLimitOn(const Point2F& min, const Point2F& max);
   void setViewLimitOff();
   void setRenderMasks(uint32_t layerMask, uint32_t groupMask);
   void setUseMouse(bool use) { mUseMouse = use; }
   void setDebugFont(const char* fontName, int32_t fontSize);
   void setDebugColours(const ColorF& text, const ColorF& banner)
   {
      mDebugTextColour = text;
      mDebugBannerColour = banner;
   }

   // ---- points ---------------------------------------------------------------------------------
   /// The derived camera values, recomputed when something changed.
   const CameraView& updatedCamera();
   Point2F windowToWorld(const Point2F& window);
   Point2F worldToWindow(const Point2F& world);
   /// Whether the world point falls on the control.
   bool isWindowPoint(const Point2F& world);

   /// Refuses `command` while the camera is mounted, with its message.
   bool refusedWhileMounted(const char* command) const;

protected:
   /// Reports a mouse event with its position in world coordinates (window
   /// coordinates while no scene is shown).
   void reportMouse(const char* callback, const GuiEventRecord& event) override;

private:
   void pushHistory(const CameraView& camera);
   /// Starts a move from the current camera to the target.
   void beginMove(float seconds);
   void advanceMove(float elapsed);
   void followMount(float dt);
   void renderScene(fxSceneGraph2D* scene, Point2I offset, const RectI& updateRect);
   void drawBanner(fxSceneGraph2D* scene, const RectI& updateRect);
   SimObjectPtr<fxSceneGraph2D> mScene;
   uint32_t mLastRenderTime = 0;

   CameraView mCamera;
   CameraView mSource;
   CameraView mTarget;
   bool mCameraDirty = true;

   bool mMoving = false;
   float mMoveTime = 2.0f;
   float mMoveProgress = 0.0f;
   InterpolationMode mInterpolationMode = Slerp;
   std::deque<CameraView> mHistory;

   bool mMounted = false;
   SimObjectPtr<fxSceneObject2D> mMountObject;
   Point2F mMountOffset;
   int32_t mMountNode = -1;
   float mMountForce = 0.0f;

   ViewLimit mViewLimit;

   bool mShaking = false;
   float mShakeTime = 0.0f;
   float mShakeMagnitude = 0.0f;
   float mShakeDecay = 0.0f;
   Point2F mShakeOffset;

   uint32_t mLayerMask = 0xFFFFFFFFu;
   uint32_t mGroupMask = 0xFFFFFFFFu;
   bool mUseMouse = false;

   ResourceHandle<GFont> mDebugFont;
   bool mDebugFontChosen = false; // by setDebugFont, or the default at the first banner
   ColorF mDebugTextColour{1.0f, 1.0f, 1.0f, 1.0f};
   ColorF mDebugBannerColour{0.0f, 0.0f, 1.0f, 0.5f};
};
