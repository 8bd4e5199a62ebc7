/*
 * The canvas is the root control: its first child is the content and the children above it are
 * dialogs, ordered by layer. Raw input enters through routeInputEvent, where the first responder
 * gets the first look; keys then go to key handlers, tab focus and the accelerator table, and
 * mouse input moves the cursor and reaches the capturing control or the hovered one. drawFrame
 * fits the children to the window, picks a cursor, draws the area needing redraw and swaps
 * buffers. Handlers may delete the canvas or a control, so most methods hold SimObjectPtr copies
 * and stop once one turns empty.
 */
#include "gui/guiCanvas.h"

#include <GL/gl.h>

#include <climits>
#include <cmath>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "dgl/dgl.h"
#include "platform/displayDevice.h"
#include "platform/event.h"
#include "platform/keyCodes.h"
#include "platform/platform.h"
#include "platform/video.h"

IMPLEMENT_CONOBJECT(GuiCanvas);

namespace
{
// The canvas most recently added to the simulation: onAdd stores it here and get() reads it.
SimObjectPtr<GuiCanvas>& currentCanvas()
{
   static SimObjectPtr<GuiCanvas> canvas;
   return canvas;
}

// With no gate set, renderingEnabled() is always true.
GuiCanvas::RenderGate gRenderGate = nullptr;

/// A cursor coordinate after a move: whole pixels inside 0 ... limit - 1
/// (NaN and infinities from a damaged event land on an edge).
float clampCoordinate(double value, int32_t limit)
{
   // A limit of 0 or less gives a top of 0. The test below is false for negatives and NaN, so both
   // give 0; +infinity exceeds top. Example with limit 640: 700.4 gives 639, 12.7 gives 12, -3
   // gives 0.
   const double top = limit > 0 ? double(limit) - 1.0 : 0.0;
   if (!(value >= 0.0))
      return 0.0f;
   return static_cast<float>(value > top ? top : std::trunc(value));
}

/// The modifier an accelerator is registered with: either key of a pair
/// stands for both.
uint32_t acceleratorModifier(uint8_t bits)
{
   // Bits other than Shift, Ctrl and Alt are dropped, so a table entry stored with any other bit
   // never matches in routeKeyboard.
   uint32_t out = 0;
   if (bits & InputModifier::Shift)
      out |= InputModifier::Shift;
   if (bits & InputModifier::Ctrl)
      out |= InputModifier::Ctrl;
   if (bits & InputModifier::Alt)
      out |= InputModifier::Alt;
   return out;
}
} // namespace

GuiCanvas::GuiCanvas()
{
   awake = true;
   extent = Point2I{640, 480};
   // Removing a dialog keeps the stacking order of the others.
   setKeepsOrder(true);
}

GuiCanvas::~GuiCanvas() = default;

GuiCanvas* GuiCanvas::get() { return currentCanvas(); }

void GuiCanvas::setRenderGate(RenderGate gate) { gRenderGate = gate; }

bool GuiCanvas::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // Only after the parent accepts the object; a later canvas replaces an earlier one as the
   // current canvas.
   currentCanvas() = this;
   return true;
}

void GuiCanvas::setFirstResponder(GuiControl* control)
{
   // The old responder is read before the base call changes it, and hears onFocusLost only when
   // focus really moved elsewhere.
   SimObjectPtr<GuiControl> old = firstResponder;
   GuiControl::setFirstResponder(control);
   if (old && old.get() != firstResponder.get())
      old->onFocusLost();
}

GuiEventRecord GuiCanvas::eventAtCursor() const
{
   // Only the point is filled in; it feeds enter and leave calls that happen outside an input
   // event.
   GuiEventRecord event;
   event.point = getCursorPos();
   return event;
}

// ---- input ------------------------------------------------------------------------------------

bool GuiCanvas::routeInputEvent(const InputEventRecord& event)
{
   // A handler may delete the canvas; once self is empty, no member may be touched, so the event
   // counts as handled.
   SimObjectPtr<GuiCanvas> self(this);
   if (SimObjectPtr<GuiControl> responder = firstResponder)
   {
      if (responder->onInputEvent(event) || !self)
         return true;
   }
   if (event.deviceType == InputDeviceType::Keyboard)
      return routeKeyboard(event);
   if (event.deviceType == InputDeviceType::Mouse)
      return routeMouse(event);
   return false;
}

bool GuiCanvas::routeKeyboard(const InputEventRecord& input)
{
   SimObjectPtr<GuiCanvas> self(this);
   // currentEvent is shared state: keyboard events overwrite only the character, modifiers and
   // key, so the point and click count from the last mouse event stay in it. The key is the low
   // byte of objectInstance.
   currentEvent.character = input.character;
   currentEvent.modifierBits = input.modifier;
   currentEvent.key = static_cast<uint8_t>(input.objectInstance & 0xFF);
   // A copy, so handlers that run later see this key even if currentEvent changes under them.
   const GuiEventRecord event = currentEvent;
   const uint32_t modifier = acceleratorModifier(input.modifier);

   // The first entry with this key and modifier wins. Control and index are copied out before the
   // call and the lambda returns right after it, so the handler may rebuild acceleratorTable; the
   // key counts as handled even when that entry's control is gone.
   auto fireAccelerator = [&](bool down) {
      for (const AcceleratorKey& entry : acceleratorTable)
         if (entry.keyCode == event.key && entry.modifier == modifier)
         {
            SimObjectPtr<GuiControl> control = entry.control;
            const uint32_t index = entry.index;
            if (control)
               down ? control->onAcceleratorDown(index) : control->onAcceleratorUp(index);
            return true;
         }
      return false;
   };

   switch (input.action)
   {
   case InputAction::Make:
      if (SimObjectPtr<GuiControl> responder = firstResponder)
         if (responder->handleKeyDown(event) || !self)
            return true;
      // Tab works only with the cursor on and at least one child. Any Tab holding Shift, even with
      // Ctrl or Alt, goes backward; plain Tab goes forward; Tab with Ctrl or Alt alone falls
      // through to the accelerators.
      if (cursorOn && event.key == KeyCode::Tab && !empty())
      {
         if (input.modifier & InputModifier::Shift)
         {
            focusPreviousTabStop();
            return true;
         }
         if (input.modifier == 0)
         {
            focusNextTabStop();
            return true;
         }
      }
      return fireAccelerator(true);
   case InputAction::Break:
      if (SimObjectPtr<GuiControl> responder = firstResponder)
         if (responder->handleKeyUp(event) || !self)
            return true;
      return fireAccelerator(false);
   // Repeats never fire accelerators and always count as handled, even with no responder.
   case InputAction::Repeat:
      if (SimObjectPtr<GuiControl> responder = firstResponder)
         responder->handleKeyRepeat(event);
      return true;
   default: return false;
   }
}

bool GuiCanvas::routeMouse(const InputEventRecord& input)
{
   // With the cursor off, mouse input is left unhandled and the cursor position does not move.
   if (!cursorOn)
      return false;
   currentEvent.modifierBits = input.modifier;
   if (input.objectType == InputObject::Button)
   {
      const bool press = input.action == InputAction::Make;
      const uint32_t now = virtualMilliseconds();
      currentEvent.point = getCursorPos();
      switch (input.objectInstance)
      {
      case MouseButton::Left:
         if (press)
         {
            // pressCount and lastPressTime are shared by all three buttons. A left press within
            // 500 ms of the last press counts up: presses at 1000 and 1300 give 2, a third at 1900
            // gives 1. Unsigned subtraction keeps this right across a timer wrap; the uint8_t
            // count wraps after 255.
            if (lastPressWasLeft)
               pressCount = now - lastPressTime > 500 ? 1 : uint8_t(pressCount + 1);
            else
            {
               lastPressWasLeft = true;
               pressCount = 1;
            }
            lastPressTime = now;
            currentEvent.clickCount = pressCount;
            dispatchLeftDown(currentEvent);
         }
         else
         {
            currentEvent.clickCount = pressCount;
            dispatchLeftUp(currentEvent);
         }
         return true;
      case MouseButton::Right:
         if (press)
         {
            // A right press straight after a left one always starts over at 1; otherwise the
            // window is 50 ms instead of 500.
            if (lastPressWasLeft)
            {
               lastPressWasLeft = false;
               pressCount = 1;
            }
            else
               pressCount = now - lastPressTime > 50 ? 1 : uint8_t(pressCount + 1);
            lastPressTime = now;
            currentEvent.clickCount = pressCount;
            dispatchRightDown(currentEvent);
         }
         else
         {
            currentEvent.clickCount = pressCount;
            dispatchRightUp(currentEvent);
         }
         return true;
      case MouseButton::Middle:
         if (press)
         {
            // Middle presses neither check nor change lastPressWasLeft, so one 50 ms after a left
            // or right press still counts up from that button's count.
            pressCount = now - lastPressTime > 50 ? 1 : uint8_t(pressCount + 1);
            lastPressTime = now;
            currentEvent.clickCount = pressCount;
            dispatchMiddleDown(currentEvent);
         }
         else
         {
            currentEvent.clickCount = pressCount;
            dispatchMiddleUp(currentEvent);
         }
         return true;
      default: return false;
      }
   }
   if (input.objectType == InputObject::XAxis || input.objectType == InputObject::YAxis)
   {
      // Axis values are relative: scaled by mouseScale, added to the position and clamped into the
      // extent. Example: x 100, mouseScale 2, value 3.5 gives 107.
      const double delta = double(mouseScale) * double(input.value);
      if (input.objectType == InputObject::XAxis)
         moveCursorTo(clampCoordinate(double(cursorPositionX) + delta, extent.x), cursorPositionY);
      else
         moveCursorTo(cursorPositionX, clampCoordinate(double(cursorPositionY) + delta, extent.y));
      return true;
   }
   if (input.objectType == InputObject::ZAxis)
   {
      currentEvent.point = getCursorPos();
      // Zero, positive and NaN values count as wheel up, negative as wheel down.
      dispatchWheel(currentEvent, !(input.value < 0.0f));
      // The wheel also reaches the action maps.
      return false;
   }
   return false;
}

void GuiCanvas::routeMouseMove(const MouseMoveRecord& move)
{
   if (!cursorOn)
      return;
   currentEvent.modifierBits = move.modifier;
   // The cursor moves mouseScale of the way toward the reported point: from 100 toward 200 at
   // scale 0.5 it lands on 150; at scale 1 it jumps to the point.
   const double x = std::trunc(double(cursorPositionX) + (double(move.x) - cursorPositionX) * double(mouseScale));
   const double y = std::trunc(double(cursorPositionY) + (double(move.y) - cursorPositionY) * double(mouseScale));
   moveCursorTo(clampCoordinate(x, extent.x), clampCoordinate(y, extent.y));
}

void GuiCanvas::moveCursorTo(float x, float y)
{
   // Compared in whole pixels, so a change below one pixel sends no event.
   const Point2I old = getCursorPos();
   cursorPositionX = x;
   cursorPositionY = y;
   if (getCursorPos() == old)
      return;
   currentEvent.point = getCursorPos();
   const GuiEventRecord event = currentEvent;
   // A held left button takes priority over right, right over middle; with none held it is a plain
   // move.
   void (GuiControl::*handler)(const GuiEventRecord&) = &GuiControl::onMouseMove;
   if (leftHeld)
      handler = &GuiControl::onMouseDragged;
   else if (rightHeld)
      handler = &GuiControl::onRightMouseDragged;
   else if (middleHeld)
      handler = &GuiControl::onMiddleDragged;
   // Tracking is on here, so the captured control still hears enter and leave while dragged over.
   if (SimObjectPtr<GuiControl> target = mouseTarget(event, true))
      (target.get()->*handler)(event);
}

// ---- mouse routing ------------------------------------------------------------------------------

void GuiCanvas::updateHoverControl(const GuiEventRecord& event)
{
   // With no children the hover is dropped without an onMouseLeave call.
   if (empty())
   {
      hoverControl = nullptr;
      return;
   }
   SimObjectPtr<GuiControl> hit = controlAt(event.point, -1);
   if (hit.get() == hoverControl.get())
      return;
   SimObjectPtr<GuiCanvas> self(this);
   // The old control hears leave before the new one is stored; if that deletes the canvas, the new
   // control never hears enter.
   if (SimObjectPtr<GuiControl> old = hoverControl)
   {
      old->onMouseLeave(event);
      if (!self)
         return;
   }
   hoverControl = hit;
   if (hit)
      hit->onMouseEnter(event);
}

void GuiCanvas::trackHoverWhileCaptured(const GuiEventRecord& event)
{
   // While captured, only the captured control hears enter and leave: leave as the cursor moves
   // off it, enter as it comes back; other controls hear nothing, though hoverControl still
   // follows the cursor.
   SimObjectPtr<GuiControl> hit = controlAt(event.point, -1);
   if (hit.get() == hoverControl.get())
      return;
   SimObjectPtr<GuiCanvas> self(this);
   SimObjectPtr<GuiControl> captured = captureControl;
   if (hoverControl.get() == captured.get())
      captured->onMouseLeave(event);
   else if (hit.get() == captured.get())
      captured->onMouseEnter(event);
   if (self)
      hoverControl = hit;
}

SimObjectPtr<GuiControl> GuiCanvas::mouseTarget(const GuiEventRecord& event, bool trackWhileCaptured)
{
   SimObjectPtr<GuiCanvas> self(this);
   // A capturing control gets every mouse event, wherever the cursor is; otherwise the hovered
   // control does, after the hover is brought up to date.
   if (captureControl)
   {
      if (trackWhileCaptured)
         trackHoverWhileCaptured(event);
      return self ? captureControl : SimObjectPtr<GuiControl>();
   }
   updateHoverControl(event);
   return self ? hoverControl : SimObjectPtr<GuiControl>();
}

void GuiCanvas::dispatchLeftDown(const GuiEventRecord event)
{
   SimObjectPtr<GuiCanvas> self(this);
   lastButtonTime = virtualMilliseconds();
   leftHeld = true;
   // Unlike the other buttons, a left press without capture skips mouseTarget and does not update
   // the hover; it searches the dialogs from the top. If no dialog accepts, the press goes
   // nowhere.
   if (SimObjectPtr<GuiControl> captured = captureControl)
      captured->onMouseDown(event);
   else
   {
      // From the top dialog down; an inactive control without a modal profile
      // lets the click fall through to the dialog below.
      for (size_t i = size(); i-- > 0;)
      {
         GuiControl* hit = childAt(i)->controlAt(event.point, -1);
         GuiControlProfile* hitProfile = hit->getProfile();
         if (hit->isActive() || (hitProfile && hitProfile->modal))
         {
            hit->onMouseDown(event);
            break;
         }
      }
   }
   // Set only if the canvas survived the press and something is hovered, whichever control took
   // the press.
   if (self && hoverControl)
      hoverControlPressed = true;
}

void GuiCanvas::dispatchLeftUp(const GuiEventRecord event)
{
   lastButtonTime = virtualMilliseconds();
   leftHeld = false;
   if (SimObjectPtr<GuiControl> target = mouseTarget(event, false))
      target->onMouseUp(event);
}

void GuiCanvas::dispatchRightDown(const GuiEventRecord event)
{
   lastButtonTime = virtualMilliseconds();
   rightHeld = true;
   if (SimObjectPtr<GuiControl> target = mouseTarget(event, false))
      target->onRightMouseDown(event);
}

void GuiCanvas::dispatchRightUp(const GuiEventRecord event)
{
   lastButtonTime = virtualMilliseconds();
   rightHeld = false;
   if (SimObjectPtr<GuiControl> target = mouseTarget(event, false))
      target->onRightMouseUp(event);
}

void GuiCanvas::dispatchMiddleDown(const GuiEventRecord event)
{
   lastButtonTime = virtualMilliseconds();
   middleHeld = true;
   if (SimObjectPtr<GuiControl> target = mouseTarget(event, false))
      target->onMiddleDown(event);
}

void GuiCanvas::dispatchMiddleUp(const GuiEventRecord event)
{
   lastButtonTime = virtualMilliseconds();
   middleHeld = false;
   if (SimObjectPtr<GuiControl> target = mouseTarget(event, false))
      target->onMiddleUp(event);
}

void GuiCanvas::dispatchWheel(const GuiEventRecord event, bool up)
{
   if (SimObjectPtr<GuiControl> target = mouseTarget(event, false))
      up ? target->onWheelUp(event) : target->onWheelDown(event);
}

// ---- capture ------------------------------------------------------------------------------------

void GuiCanvas::captureMouse(GuiControl* control)
{
   // The first capture holds; later requests are ignored until it is released.
   if (captureControl || !control)
      return;
   captureControl = control;
   // Only a hovered control other than the capturer hears leave; hoverControl keeps pointing at
   // it.
   if (SimObjectPtr<GuiControl> hover = hoverControl; hover && hover.get() != control)
      hover->onMouseLeave(eventAtCursor());
}

void GuiCanvas::releaseMouse(GuiControl* control)
{
   // Only the capturing control can release the capture.
   if (!control || captureControl.get() != control)
      return;
   SimObjectPtr<GuiCanvas> self(this);
   const GuiEventRecord event = eventAtCursor();
   SimObjectPtr<GuiControl> hit = controlAt(event.point, -1);
   // When the cursor has left the capturer, the control under it becomes the hover and hears enter
   // while the capture is still set; the capturer itself hears no leave here.
   if (hit.get() != control)
   {
      hoverControl = hit;
      hoverControlPressed = false;
      if (hit)
         hit->onMouseEnter(event);
      if (!self)
         return;
   }
   captureControl = nullptr;
}

// ---- keyboard focus -----------------------------------------------------------------------------

void GuiCanvas::focusNextTabStop()
{
   // Focus moves only within the top child. With no next stop it wraps to the first one, and
   // nothing happens when the result is already focused.
   if (empty())
      return;
   SimObjectPtr<GuiControl> top = childAt(size() - 1);
   SimObjectPtr<GuiControl> next = top->nextTabStop(firstResponder, true);
   if (!next && top)
      next = top->firstTabStop();
   if (!next || next.get() == firstResponder.get())
      return;
   SimObjectPtr<GuiControl> old = firstResponder;
   // The new control takes focus before the old one hears onFocusLost.
   next->setFirstResponder(next.get());
   if (old)
      old->onFocusLost();
}

void GuiCanvas::focusPreviousTabStop()
{
   if (empty())
      return;
   SimObjectPtr<GuiControl> top = childAt(size() - 1);
   SimObjectPtr<GuiControl> previous = top->previousTabStop(firstResponder, true);
   if (!previous && top)
      previous = top->lastTabStop(true);
   if (!previous || previous.get() == firstResponder.get())
      return;
   SimObjectPtr<GuiControl> old = firstResponder;
   previous->setFirstResponder(previous.get());
   if (old)
      old->onFocusLost();
}

void GuiCanvas::addAccelerator(GuiControl* control, uint32_t index, uint32_t keyCode, uint32_t modifiers)
{
   // A null control or key 0 is ignored; duplicates are kept, and the earlier entry is the one
   // routeKeyboard fires.
   if (!control || keyCode == 0)
      return;
   acceleratorTable.push_back(AcceleratorKey{control, index, keyCode, modifiers});
}

// ---- content and dialogs -------------------------------------------------------------------------

bool GuiCanvas::canHold(GuiControl* control)
{
   // Not itself, nor a control that holds it.
   return control && control != this && !control->isDescendant(this);
}

void GuiCanvas::releaseChild(GuiControl* child)
{
   // The held pointer notices if removal deleted the child; one left in no group is put into the
   // gui group, when there is one.
   SimObjectPtr<GuiControl> held(child);
   removeMember(child);
   if (held && !held->getGroup())
      if (SimGroup* gui = Sim::getGuiGroup())
         gui->addMember(held);
}

void GuiCanvas::rebuildAccelerators(bool wholeStack)
{
   // With wholeStack false only the top child is collected; with true, collection goes down to and
   // includes the first modal child, or through all children.
   acceleratorTable.clear();
   // Dialogs from the top down, down to the first modal one (or just the top).
   for (size_t i = size(); i-- > 0;)
   {
      GuiControl* child = childAt(i);
      child->collectAccelerators();
      if (!wholeStack)
         break;
      GuiControlProfile* childProfile = child->getProfile();
      if (childProfile && childProfile->modal)
         break;
   }
}

void GuiCanvas::changeResponder(GuiControl* newResponder)
{
   // Stores the responder directly instead of going through setFirstResponder; the old one hears
   // onFocusLost only when it differs.
   SimObjectPtr<GuiControl> old = firstResponder;
   firstResponder = newResponder;
   if (old && old.get() != newResponder)
      old->onFocusLost();
}

void GuiCanvas::setContent(GuiControl* control)
{
   if (!canHold(control))
      return;
   SimObjectPtr<GuiCanvas> self(this);
   SimObjectPtr<GuiControl> content(control);
   // Content that is already shown leaves alone and comes back, so that it
   // sleeps and wakes; the dialogs above it stay. New content replaces
   // everything.
   if (getContent() == control)
      releaseChild(control);
   else
   {
      // Children are copied first because each release shifts the indices; each is released only
      // if it is still a member when its turn comes.
      std::vector<SimObjectPtr<GuiControl>> leaving;
      for (size_t i = 0; i < size(); ++i)
         leaving.emplace_back(childAt(i));
      for (SimObjectPtr<GuiControl>& child : leaving)
      {
         if (!self)
            return;
         if (child && child->getGroup() == this)
            releaseChild(child);
      }
   }
   if (!self || !content)
      return;
   // Focus goes to the content's first tab stop before the content is added back.
   changeResponder(content->firstTabStop());
   if (!self || !content)
      return;
   // The content is now not a member, so it is added at the end and then moved in front of the
   // first child, giving it the lowest place.
   if (empty() || getContent() != content.get())
   {
      addMember(content);
      if (!self || !content)
         return;
      if (size() >= 2)
         reorderMember(content, first());
   }
   resetUpdateRegions();
   rebuildAccelerators(true);
   updateHoverControl(eventAtCursor());
}

void GuiCanvas::pushDialog(GuiControl* control, int32_t dialogLayer)
{
   if (!canHold(control))
      return;
   SimObjectPtr<GuiCanvas> self(this);
   SimObjectPtr<GuiControl> dialog(control);
   // The layer is set before adding so the ordering loop below can compare it.
   control->setLayer(dialogLayer);
   addMember(control);
   if (!self || !dialog || dialog->getGroup() != this)
      return;
   // Above every dialog of its layer or below, under the first of a higher one.
   for (size_t i = 0; i < size(); ++i)
      if (GuiControl* child = childAt(i); child->getLayer() > dialog->getLayer())
      {
         // Example: children with layers 0, 0, 5 and a pushed layer 2 give the order 0, 0, 2, 5;
         // an equal layer stays above the others of its layer.
         reorderMember(dialog, child);
         break;
      }
   // onLayerPushed runs after ordering and before focus moves to the dialog's first tab stop; only
   // the top child's accelerators are rebuilt.
   dialog->onLayerPushed();
   if (!self || !dialog)
      return;
   changeResponder(dialog->firstTabStop());
   if (!self)
      return;
   resetUpdateRegions();
   rebuildAccelerators(false);
   updateHoverControl(eventAtCursor());
}

void GuiCanvas::popDialog(GuiControl* control)
{
   // A control that is not a child of the canvas is ignored.
   if (empty())
      return;
   if (control && control->getGroup() != this)
      return;
   SimObjectPtr<GuiCanvas> self(this);
   // With no control given, the topmost child is popped, whatever it is.
   SimObjectPtr<GuiControl> dialog(control ? control : childAt(size() - 1));
   // onLayerPopped runs while the dialog is still a child.
   dialog->onLayerPopped();
   if (!self)
      return;
   if (dialog && dialog->getGroup() == this)
      releaseChild(dialog);
   if (!self)
      return;
   // Focus goes to the first responder of the new top child, or to nothing when no child is left.
   changeResponder(empty() ? nullptr : childAt(size() - 1)->getFirstResponder());
   if (!self)
      return;
   resetUpdateRegions();
   rebuildAccelerators(false);
   updateHoverControl(eventAtCursor());
}

void GuiCanvas::popLayer(int32_t dialogLayer)
{
   // Only the topmost child of that layer is popped; each call removes at most one.
   for (size_t i = size(); i-- > 0;)
      if (childAt(i)->getLayer() == dialogLayer)
      {
         popDialog(childAt(i));
         return;
      }
}

// ---- cursor -------------------------------------------------------------------------------------

namespace
{
/// A cursor coordinate as whole pixels (scripts may put the cursor anywhere).
int32_t toPixel(float value)
{
   // The test is false for NaN and values at or below -2^31: NaN gives 0, the rest INT32_MIN.
   // Others truncate toward zero, so -0.7 gives 0 and 12.9 gives 12.
   if (!(value > -2147483648.0f))
      return value < 0.0f ? INT32_MIN : 0;
   if (value >= 2147483648.0f)
      return INT32_MAX;
   return static_cast<int32_t>(value);
}
} // namespace

Point2I GuiCanvas::getCursorPos() const { return Point2I{toPixel(cursorPositionX), toPixel(cursorPositionY)}; }

void GuiCanvas::setCursorPos(Point2I point)
{
   // No clamping to the extent and no move events; the next frame draws the cursor at the new
   // place.
   cursorPositionX = static_cast<float>(point.x);
   cursorPositionY = static_cast<float>(point.y);
}

void GuiCanvas::setCursorOn(bool on)
{
   cursorOn = on;
   // The hover is dropped without onMouseLeave.
   if (!on)
      hoverControl = nullptr;
}

// ---- rendering ----------------------------------------------------------------------------------

void GuiCanvas::addDirtyRect(Point2I point, Point2I rectExtent)
{
   const RectI rect(point, rectExtent);
   // A zero width marks the dirty rect as empty, so the first rect replaces it instead of growing
   // it.
   if (dirtyRect.extent.x == 0)
      dirtyRect = rect;
   else
      dirtyRect.unionRect(rect);
}

void GuiCanvas::markAllDirty()
{
   // All three slots take the full bounds, so the next three frames each redraw the whole canvas.
   priorDirtyRects[0] = priorDirtyRects[1] = dirtyRect = getBounds();
}

void GuiCanvas::resetUpdateRegions() { markAllDirty(); }

bool GuiCanvas::renderingEnabled() { return !gRenderGate || gRenderGate(); }

void GuiCanvas::drawFrame(bool skipDrawing)
{
   SimObjectPtr<GuiCanvas> self(this);
   // Without a window there is no GL context to select a buffer of.
   const Platform::DisplayMode window = Platform::getDrawableSize();
   // A zero or negative drawable size skips the frame entirely.
   if (window.width <= 0 || window.height <= 0)
      return;
   glDrawBuffer(renderFront ? GL_FRONT : GL_BACK);
   position = Point2I{};
   extent = Point2I{window.width, window.height};
   // Each child is fitted to the window; a resize may delete the canvas, and each resize marks
   // everything dirty.
   for (size_t i = 0; i < size(); ++i)
   {
      SimObjectPtr<GuiControl> child(childAt(i));
      if (child->getPosition() != Point2I{} || child->getExtent() != extent)
      {
         child->resize(Point2I{}, extent);
         if (!self)
            return;
         resetUpdateRegions();
      }
   }

   runBeforeDraw();
   if (!self || skipDrawing)
      return;

   // Since this runs every frame, the update area computed below always covers the whole canvas.
   resetUpdateRegions();

   // The cursor: what the control under it (or holding the mouse) asks for.
   GuiCursor* cursor = nullptr;
   bool cursorVisible = true;
   // The capturing control chooses the cursor, otherwise the hovered one; the fallback cursor
   // applies when neither names one.
   if (GuiControl* asker = captureControl ? captureControl.get() : hoverControl.get())
      asker->queryCursor(cursor, cursorVisible, currentEvent);
   if (!self)
      return;
   if (!cursor)
      cursor = fallbackCursor;
   const Point2I cursorPoint = getCursorPos();
   // The old and new cursor areas are marked with a 2 pixel margin. Example: cursor at 100,100
   // with hot spot 4,4 and a 16 by 16 extent marks 94,94 with size 20 by 20.
   if (cursorWasOn && shownCursor)
      addDirtyRect(shownCursorPosition - shownCursor->getHotSpot() - Point2I{2, 2},
                   shownCursor->getExtent() + Point2I{4, 4});
   if (cursorVisible && cursor)
      addDirtyRect(cursorPoint - cursor->getHotSpot() - Point2I{2, 2}, cursor->getExtent() + Point2I{4, 4});
   cursorWasOn = cursorVisible;
   shownCursor = cursor;
   shownCursorPosition = cursorPoint;

   // The update area is this frame's dirty rect joined with those of the two frames before it; the
   // slots then shift and the current rect is emptied.
   RectI updateUnion = priorDirtyRects[0];
   updateUnion.unionRect(priorDirtyRects[1]);
   updateUnion.unionRect(dirtyRect);
   priorDirtyRects[0] = priorDirtyRects[1];
   priorDirtyRects[1] = dirtyRect;
   dirtyRect = RectI();

   if (updateUnion.intersect(getBounds()))
   {
      // The clip is reset before each child so every child starts from the update area; the loop
      // ends early if a draw deletes the canvas.
      for (size_t i = 0; self && i < size(); ++i)
      {
         GuiControl* child = childAt(i);
         dgl::setClipRect(updateUnion);
         glDisable(GL_CULL_FACE);
         child->draw(child->getPosition(), updateUnion);
      }
      if (!self)
         return;
      dgl::setClipRect(updateUnion);
   }

   // A cursor far outside the window (scripts may put it anywhere) shows nothing.
   RectI nearWindow = getBounds();
   // The cursor is drawn only within 4096 pixels of the window on every side.
   nearWindow.point -= Point2I{4096, 4096};
   nearWindow.extent += Point2I{8192, 8192};
   if (cursorOn && showCursor && nearWindow.pointInRect(cursorPoint))
   {
      // Without any cursor image, a 2 by 2 red square marks the position.
      if (!shownCursor)
         dgl::fillRect(cursorPoint, cursorPoint + Point2I{2, 2}, ColorI{255, 0, 0, 255});
      else
         shownCursor->render(cursorPoint - shownCursor->getHotSpot());
   }

   // The second frame ends on a cleared buffer.
   if (framesRendered < 2)
   {
      if (framesRendered == 1)
      {
         glClear(GL_COLOR_BUFFER_BIT);
         glFinish();
      }
      ++framesRendered;
   }

   // Buffers are swapped only when drawing to the back buffer, and only when a display device is
   // current.
   if (!renderFront)
      if (DisplayDevice* device = Video::state().current)
         device->swapBuffers();
}

// ---- script methods -----------------------------------------------------------------------------

namespace
{
/// The control a canvas method names; the canvas itself and controls that
/// hold it count as not found.
GuiControl* placeableArg(GuiCanvas* canvas, const Con::ArgReader& args, int index)
{
   // A control that the canvas cannot hold is reported and treated as not found.
   GuiControl* control = Gui::controlArg<GuiControl>(args, index);
   if (control && !canvas->canHold(control))
   {
      Con::print("%s(): Invalid control: %s", args.commandName(), args.text(index));
      return nullptr;
   }
   return control;
}
} // namespace

// getContent(): the bottom control's id, -1 without one.
EngineMethod(GuiCanvas, getContent, int32_t, 0, 0)
{
   GuiControl* content = object->getContent();
   return content ? static_cast<int32_t>(content->getId()) : -1;
}

// setContent(control); an empty argument does nothing.
EngineMethod(GuiCanvas, setContent, void, 1, 1)
{
   // An empty first argument does nothing and prints nothing.
   if (!args.text(0)[0])
      return;
   if (GuiControl* control = placeableArg(object, args, 0))
      object->setContent(control);
}

// pushDialog(control [, layer])
EngineMethod(GuiCanvas, pushDialog, void, 1, 2)
{
   if (GuiControl* control = placeableArg(object, args, 0))
      object->pushDialog(control, args.getInt(1, 0));
}

// popDialog([control]): without one, the top dialog of layer 0.
EngineMethod(GuiCanvas, popDialog, void, 0, 1)
{
   // Unlike setContent and pushDialog, the control is not checked with placeableArg; popDialog
   // itself ignores controls that are not children.
   if (!args.has(0))
   {
      object->popLayer(0);
      return;
   }
   if (GuiControl* control = Gui::controlArg<GuiControl>(args, 0))
      object->popDialog(control);
}

// popLayer([layer])
EngineMethod(GuiCanvas, popLayer, void, 0, 1) { object->popLayer(args.getInt(0, 0)); }

// cursorOn()
EngineMethod(GuiCanvas, cursorOn, void, 0, 0) { object->setCursorOn(true); }

// cursorOff()
EngineMethod(GuiCanvas, cursorOff, void, 0, 0) { object->setCursorOn(false); }

// setCursor(cursor): an empty name clears it.
EngineMethod(GuiCanvas, setCursor, void, 1, 1)
{
   const char* name = args.text(0);
   if (!name[0])
   {
      object->setFallbackCursor(nullptr);
      return;
   }
   // A name that does not resolve to a cursor leaves the fallback cursor unchanged.
   GuiCursor* cursor = args.object<GuiCursor>(0);
   if (!cursor)
   {
      Con::print("%s is not a valid cursor.", name);
      return;
   }
   object->setFallbackCursor(cursor);
}

// renderFront(bool)
EngineMethod(GuiCanvas, renderFront, void, 1, 1) { object->setRenderFront(args.getBool(0)); }

// showCursor()
EngineMethod(GuiCanvas, showCursor, void, 0, 0) { object->setShowCursor(true); }

// hideCursor()
EngineMethod(GuiCanvas, hideCursor, void, 0, 0) { object->setShowCursor(false); }

// isCursorOn()
EngineMethod(GuiCanvas, isCursorOn, bool, 0, 0) { return object->isCursorOn(); }

// repaint(): a whole frame now, when rendering is enabled.
EngineMethod(GuiCanvas, repaint, void, 0, 0)
{
   // Regions are reset even when the gate blocks drawing, so the next frame redraws everything.
   object->resetUpdateRegions();
   if (GuiCanvas::renderingEnabled())
      object->drawFrame(false);
}

// reset()
EngineMethod(GuiCanvas, reset, void, 0, 0) { object->resetUpdateRegions(); }

// getCursorPos(): "x y"
EngineMethod(GuiCanvas, getCursorPos, const char*, 0, 0) { return Con::pointResult(object->getCursorPos()); }

// setCursorPos("x y") or setCursorPos(x, y)
EngineMethod(GuiCanvas, setCursorPos, void, 1, 2)
{
   int32_t v[2] = {0, 0};
   // Two arguments are read as x and y; one is scanned for up to two integers, and both values
   // start at 0.
   if (args.count() == 2)
   {
      v[0] = args.getInt(0);
      v[1] = args.getInt(1);
   }
   else
      Con::scanInts(args.text(0), v, 2);
   object->setCursorPos(Point2I{v[0], v[1]});
}
