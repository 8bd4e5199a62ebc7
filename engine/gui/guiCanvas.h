#pragma once
// GuiCanvas: the root of the GUI. It covers the window and holds a stack of
// top-level controls (the content at the bottom, dialogs on numbered layers
// above it), turns input events into GUI events for the control that should
// have them (focus, mouse capture, the control under the cursor, accelerator
// keys, tab navigation), draws the software cursor and renders the tree
// once a frame.
#include <cstdint>
#include <vector>

#include "gui/guiControl.h"

struct InputEventRecord;
struct MouseMoveRecord;

class GuiCanvas : public GuiControl
{
   DECLARE_CONOBJECT(GuiCanvas, GuiControl);

   /// Awake from the start: it never goes through a wake.
   GuiCanvas();
   ~GuiCanvas() override;

   /// The canvas the main loop hands events to (the last one registered,
   /// while it lives), or none.
   static GuiCanvas* get();
   /// Whether the application renders at all (a minimised full-screen game
   /// does not); repaint asks it. Without a gate rendering is on.
   using RenderGate = bool (*)();
   static void setRenderGate(RenderGate gate);
   static bool renderingEnabled();

   bool onAdd() override;

   void setFirstResponder(GuiControl* control) override;
   using GuiControl::setFirstResponder;

   // ---- input ----
   /// True when the event was consumed.
   bool routeInputEvent(const InputEventRecord& event);
   /// A window mouse position.
   void routeMouseMove(const MouseMoveRecord& event);

   // ---- rendering ----
   /// One frame; with skipDrawing only the pre-render pass runs.
   void drawFrame(bool skipDrawing);
   void addDirtyRect(Point2I point, Point2I rectExtent);
   void markAllDirty();
   /// Every frame redraws the whole canvas: the regions start as its bounds.
   void resetUpdateRegions();

   // ---- mouse and keyboard ----
   void captureMouse(GuiControl* control);
   void releaseMouse(GuiControl* control);
   GuiControl* getCaptureControl() const { return captureControl; }
   GuiControl* getHoverControl() const { return hoverControl; }
   void addAccelerator(GuiControl* control, uint32_t index, uint32_t keyCode, uint32_t modifiers);
   void focusNextTabStop();
   void focusPreviousTabStop();

   // ---- content and dialogs ----
   void setContent(GuiControl* control);
   void pushDialog(GuiControl* control, int32_t dialogLayer);
   /// Without a control, the top one.
   void popDialog(GuiControl* control);
   void popLayer(int32_t dialogLayer);
   /// Neither the canvas itself nor a control that holds it.
   bool canHold(GuiControl* control);
   /// The bottom child, or none.
   GuiControl* getContent() const { return empty() ? nullptr : childAt(0); }

   // ---- cursor ----
   Point2I getCursorPos() const;
   void setCursorPos(Point2I point);
   void setCursorOn(bool on);
   bool isCursorOn() const { return cursorOn; }
   void setShowCursor(bool show) { showCursor = show; }
   bool isCursorShown() const { return showCursor; }
   void setRenderFront(bool front) { renderFront = front; }
   void setFallbackCursor(GuiCursor* cursor) { fallbackCursor = cursor; }
   void setMouseScale(float scale) { mouseScale = scale; }

private:
   struct AcceleratorKey
   {
      SimObjectPtr<GuiControl> control;
      uint32_t index;
      uint32_t keyCode;
      uint32_t modifier;
   };

   bool routeKeyboard(const InputEventRecord& event);
   bool routeMouse(const InputEventRecord& event);
   /// Moves the cursor and sends the drag or move the held buttons ask for.
   void moveCursorTo(float x, float y);

   void updateHoverControl(const GuiEventRecord& event);
   void trackHoverWhileCaptured(const GuiEventRecord& event);
   /// The control a mouse event goes to: the captured one, else the one under
   /// the cursor (after updating it); none when a handler deleted the canvas.
   SimObjectPtr<GuiControl> mouseTarget(const GuiEventRecord& event, bool trackWhileCaptured);
   // Events are copies: a handler may delete the canvas that holds currentEvent.
   void dispatchLeftDown(const GuiEventRecord event);
   void dispatchLeftUp(const GuiEventRecord event);
   void dispatchRightDown(const GuiEventRecord event);
   void dispatchRightUp(const GuiEventRecord event);
   void dispatchMiddleDown(const GuiEventRecord event);
   void dispatchMiddleUp(const GuiEventRecord event);
   void dispatchWheel(const GuiEventRecord event, bool up);

   /// Takes a child out of the canvas into the GUI group (it sleeps).
   void releaseChild(GuiControl* child);
   /// Sets the first responder directly; the one that loses it hears of it.
   void changeResponder(GuiControl* newResponder);
   /// The top dialog's accelerators, or with wholeStack those of every
   /// dialog from the top down to the first modal one.
   void rebuildAccelerators(bool wholeStack);
   GuiEventRecord eventAtCursor() const;

   bool cursorOn = true;
   bool showCursor = true;
   bool renderFront = false;
   float cursorPositionX = 0.0f;
   float cursorPositionY = 0.0f;
   float mouseScale = 1.0f;
   SimObjectPtr<GuiCursor> fallbackCursor;
   bool cursorWasOn = false;
   SimObjectPtr<GuiCursor> shownCursor;
   Point2I shownCursorPosition;
   SimObjectPtr<GuiControl> captureControl;
   SimObjectPtr<GuiControl> hoverControl;
   bool hoverControlPressed = false;
   bool leftHeld = false;
   bool rightHeld = false;
   bool middleHeld = false;
   uint32_t lastButtonTime = 0;
   uint32_t lastPressTime = 0;
   uint8_t pressCount = 0;
   bool lastPressWasLeft = false;
   GuiEventRecord currentEvent;
   RectI priorDirtyRects[2];
   RectI dirtyRect;
   std::vector<AcceleratorKey> acceleratorTable;
   int32_t framesRendered = 0;
};
