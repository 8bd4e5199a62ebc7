/*
 * Base behaviour shared by GUI controls: a group of child controls, each with a position, extent
 * and profile, plus the default handling of wake and sleep, layout, hit testing, input, keyboard
 * focus, tab stops, accelerators, console variables and drawing. Wake and sleep recurse children
 * first, and a profile use is held only between onWake and onSleep. Unhandled mouse-move, wheel
 * and key events climb to the parent, and keyboard focus is recorded as a chain of firstResponder
 * fields running down from the root. Script callbacks can delete any control, so methods that call
 * out hold a SimObjectPtr and stop once it goes null.
 */
#include "gui/guiControl.h"

#include <GL/gl.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simEvents.h"
#include "console/simManager.h"
#include "core/strConvert.h"
#include "dgl/dgl.h"
#include "gui/guiCanvas.h"
#include "gui/guiDraw.h"
#include "sim/actionMap.h"

IMPLEMENT_CONOBJECT(GuiControl);

namespace
{
// The slots the tab walks share while they recurse through a tree.
SimObjectPtr<GuiControl>& previousResponderSlot()
{
   // These are function-local statics, so every tree and every recursive call of one walk write
   // the same slot. A walk clears its slot on its first call.
   static SimObjectPtr<GuiControl> slot;
   return slot;
}
SimObjectPtr<GuiControl>& currentResponderSlot()
{
   static SimObjectPtr<GuiControl> slot;
   return slot;
}

/// Deletes a control whose wake failed, once the wake pass that found out
/// has returned: its callers still hold it.
class GuiDeleteEvent : public SimEvent
{
public:
   void processEvent(SimObject* target) override { target->deleteSelf(); }
};

// Folds a 64-bit layout result back into an int32_t through RectMath::wrap.
int32_t narrow(int64_t value) { return RectMath::wrap(value); }
} // namespace

GuiControl::GuiControl() = default;

GuiControl::~GuiControl()
{
   // A control freed with its group never went to sleep.
   if (GuiControlProfile* held = mProfileInUse)
      held->removeUser();
}

// ---- object system -----------------------------------------------------------------------

bool GuiControl::onAdd()
{
   // Script namespaces are linked before the script onAdd runs. The control is also placed in the
   // GUI group, so a control created without a parent still belongs to a group.
   if (!Parent::onAdd())
      return false;
   linkScriptNamespaces(nullptr, nullptr);
   if (SimGroup* gui = Sim::getGuiGroup())
      gui->addMember(this);
   Con::callScriptMethod(this, "onAdd");
   return true;
}

void GuiControl::onRemove()
{
   SimObjectPtr<GuiControl> self(this);
   Con::callScriptMethod(this, "onRemove");
   // dropFocus is skipped when the onRemove script has deleted the control.
   if (self)
      dropFocus();
   Parent::onRemove();
}

void GuiControl::addMember(SimObject* object)
{
   // Adding a control that is already a child does nothing, so it is never woken twice.
   GuiControl* child = dynamic_cast<GuiControl*>(object);
   // A canvas is the root of its tree: it is never a child.
   if (!child || child->getGroup() == this || dynamic_cast<GuiCanvas*>(child))
      return;
   Parent::addMember(child);
   // A child joining an awake parent wakes at once. The group check skips the wake when
   // Parent::addMember did not take the child.
   if (awake && child->getGroup() == this)
      child->awaken();
}

void GuiControl::removeMember(SimObject* object)
{
   // The child sleeps while it is still attached, so its onSleep can still reach the canvas
   // through its parents to drop focus and release the mouse.
   if (awake && object && object->getGroup() == this)
   {
      SimObjectPtr<GuiControl> self(this);
      SimObjectPtr<GuiControl> child(static_cast<GuiControl*>(object));
      child->sleep();
      // A script that deleted either while it slept has already taken it out.
      if (!self || !child)
         return;
   }
   Parent::removeMember(object);
}

void GuiControl::beforeInspectApply()
{
   // Runs onSleep for the inspector's field changes, then sets awake back so the rest of the tree
   // still treats the control as awake.
   if (awake)
   {
      onSleep();
      awake = true;
   }
}

void GuiControl::afterInspectApply()
{
   if (awake)
   {
      // Clears awake first, because onWake refuses a control that is already awake.
      awake = false;
      onWake();
   }
}

void GuiControl::onFieldModified(InternedString fieldName)
{
   Parent::onFieldModified(fieldName);
   // The profile field holds a reference only; an awake control moves its
   // use to the new profile.
   static const InternedString kProfile = intern("profile");
   // mProfileInUse still names the old profile. Its use is released and a use of the new profile
   // taken, so each profile's user count covers exactly the awake controls on it.
   if (fieldName == kProfile && awake && mProfileInUse.get() != profile.get())
   {
      GuiControlProfile* next = profile;
      useProfile(false);
      profile = next;
      useProfile(true);
   }
}

// mProfileInUse remembers which profile received addUser, so the matching removeUser goes to that
// profile even after the profile field has changed.
void GuiControl::useProfile(bool use)
{
   if (use)
   {
      mProfileInUse = profile;
      if (mProfileInUse)
         mProfileInUse->addUser();
   }
   else
   {
      if (mProfileInUse)
         mProfileInUse->removeUser();
      mProfileInUse = nullptr;
   }
}

void GuiControl::setProfile(GuiControlProfile* newProfile)
{
   // A null or unchanged profile leaves the user counts alone.
   if (!newProfile || newProfile == profile.get())
      return;
   if (awake)
      useProfile(false);
   profile = newProfile;
   // A sleeping control only records the profile; its use is taken at the next wake.
   if (awake)
      useProfile(true);
}

// ---- tree ---------------------------------------------------------------------------------

GuiControl* GuiControl::getParent() const { return dynamic_cast<GuiControl*>(getGroup()); }

GuiCanvas* GuiControl::getCanvas() const
{
   // Walks up to the root. The result is null when the root is not a canvas, for example for a
   // control whose group is not a control.
   const GuiControl* walk = this;
   while (GuiControl* parent = walk->getParent())
      walk = parent;
   return dynamic_cast<GuiCanvas*>(const_cast<GuiControl*>(walk));
}

Point2I GuiControl::localToCanvas(Point2I point) const
{
   // Adds every position from this control up to the root. Example: with the canvas at (0,0), a
   // control at (10,5) inside a parent at (100,50) maps local (2,3) to (112,58).
   for (const GuiControl* walk = this; walk; walk = walk->getParent())
      point += walk->position;
   return point;
}

Point2I GuiControl::canvasToLocal(Point2I point) const
{
   // The inverse of localToCanvas. This control's own position is included, so the result is
   // relative to the control's own top-left corner.
   for (const GuiControl* walk = this; walk; walk = walk->getParent())
      point -= walk->position;
   return point;
}

bool GuiControl::isDescendant(GuiControl* control)
{
   // Also true when control is this control itself.
   for (GuiControl* walk = control; walk; walk = walk->getParent())
      if (walk == this)
         return true;
   return false;
}

// ---- wake and sleep ------------------------------------------------------------------------

void GuiControl::awaken()
{
   if (awake)
      return;
   SimObjectPtr<GuiControl> self(this);
   // Children first; a child's wake may run scripts that change the list.
   for (size_t i = 0; i < size(); ++i)
   {
      // size() is re-read on each pass, because a child's wake may add or remove children.
      SimObjectPtr<GuiControl> child(childAt(i));
      if (!child->awake)
         child->awaken();
      if (!self)
         return;
   }
   // A child's wake script may already have woken this control.
   if (awake)
      return;
   if (!onWake())
   {
      if (!self)
         return;
      Con::error("GuiControl::awaken: failed onWake for obj: %s", getName() ? getName() : "");
      // The delete is queued rather than done here, so awaken and its callers return before the
      // control goes away.
      Sim::queueEvent(this, std::make_unique<GuiDeleteEvent>(), Sim::getCurrentTime());
   }
}

void GuiControl::sleep()
{
   // A script deleting the control while it goes to sleep asks for the
   // sleep again on its way out.
   if (!awake || mSleeping)
      return;
   // mSleeping stays set while the children and onSleep run. A repeated sleep request during that
   // time returns at the guard above.
   mSleeping = true;
   SimObjectPtr<GuiControl> self(this);
   for (size_t i = 0; i < size(); ++i)
   {
      SimObjectPtr<GuiControl> child(childAt(i));
      if (child->awake)
         child->sleep();
      if (!self)
         return;
   }
   // As with wake, the children sleep before this control's own onSleep.
   onSleep();
   if (self)
      mSleeping = false;
}

void GuiControl::runBeforeDraw()
{
   // Sleeping subtrees are skipped whole. Children run their beforeDraw before their parent does.
   if (!awake)
      return;
   SimObjectPtr<GuiControl> self(this);
   for (size_t i = 0; i < size(); ++i)
   {
      SimObjectPtr<GuiControl> child(childAt(i));
      child->runBeforeDraw();
      if (!self)
         return;
   }
   beforeDraw();
}

bool GuiControl::onWake()
{
   if (awake)
      return false;
   if (!profile)
   {
      // GuiButtonCtrl wakes with GuiButtonProfile, GuiCanvas with GuiCanvasProfile.
      std::string name = getClassName();
      const size_t ctrl = name.find("Ctrl");
      if (ctrl != std::string::npos)
         name.resize(ctrl);
      name += "Profile";
      GuiControlProfile* found = Sim::lookupObject<GuiControlProfile>(name.c_str());
      // The profile found is stored, so later wakes skip the lookup.
      profile = found ? found : Sim::lookupObject<GuiControlProfile>(GuiControlProfile::kDefaultProfileName);
   }
   // Set before the focus steps, because firstTabStop and setFirstResponder only act on an awake
   // control.
   awake = true;
   GuiControl* parent = getParent();
   // Children of the canvas keep the layer they were given. Deeper controls take their parent's
   // layer.
   if (parent && parent != getCanvas())
      layer = parent->layer;
   // Without a recorded focus, the first tab stop in the subtree becomes this control's
   // firstResponder.
   if (!firstResponder)
      firstResponder = firstTabStop();
   if (profile && profile->tab && profile->canKeyFocus)
      setFirstResponder();
   useProfile(true);
   // Whether the wake succeeds is decided by the script onWake result.
   return Con::callScriptMethod(this, "onWake");
}

void GuiControl::onSleep()
{
   if (!awake)
      return;
   // The reverse of onWake. The profile use is released, and focus and mouse capture are given up
   // while the canvas is still reachable.
   useProfile(false);
   dropFocus();
   releaseMouse();
   SimObjectPtr<GuiControl> self(this);
   Con::callScriptMethod(this, "onSleep");
   // awake is cleared only if the onSleep script did not delete the control.
   if (self)
      awake = false;
}

void GuiControl::beforeDraw() {}

// ---- layout ---------------------------------------------------------------------------------

void GuiControl::resize(Point2I newPosition, Point2I newExtent)
{
   // Only the extent is clamped, and only upward to minExtent. The position is taken as given.
   const Point2I actual{std::max(minExtent.x, newExtent.x), std::max(minExtent.y, newExtent.y)};
   SimObjectPtr<GuiControl> self(this);
   // Invalidated both before and after the change, so the old area and the new area both repaint.
   invalidate();
   const Point2I oldExtent = extent;
   for (size_t i = 0; i < size(); ++i)
   {
      SimObjectPtr<GuiControl> child(childAt(i));
      // Children see the old extent and the clamped new one before this control's own fields
      // change.
      child->onParentResized(oldExtent, actual);
      if (!self)
         return;
   }
   position = newPosition;
   extent = actual;
   if (GuiControl* parent = getParent())
   {
      // The parent hears of the change after position and extent are stored.
      parent->onChildResized(this);
      if (!self)
         return;
   }
   invalidate();
}

void GuiControl::onChildResized(GuiControl*) {}

void GuiControl::onParentResized(Point2I oldParentExtent, Point2I newParentExtent)
{
   // Sums and products in 64 bits: positions and extents may be anything a
   // script wrote.
   int64_t x = position.x, y = position.y, w = extent.x, h = extent.y;
   auto follow = [](int32_t rule, int64_t& pos, int64_t& size, int64_t oldSide, int64_t newSide) {
      switch (rule)
      {
      case 1: size += newSide - oldSide; break; // width / height
      case 2: pos += newSide - oldSide; break;  // left / top
      // Example: a new side of 200 and a size of 50 give pos 75.
      case 3: pos = (newSide - size) >> 1; break; // center
      case 4: // relative
         if (oldSide != 0)
         {
            // (pos + size) * newSide can pass 63 bits; only the low 32 bits
            // of the result are kept in the end.
            const int64_t newPos = pos * newSide / oldSide;
            const __int128 end = static_cast<__int128>(pos + size) * newSide / oldSide;
            size = static_cast<int64_t>(static_cast<uint64_t>(end - newPos));
            pos = newPos;
         }
         break;
      default: break; // right / bottom
      }
   };
   follow(horizSizing, x, w, oldParentExtent.x, newParentExtent.x);
   follow(vertSizing, y, h, oldParentExtent.y, newParentExtent.y);
   // Each result is folded back to 32 bits before resize clamps the extent.
   resize(Point2I{narrow(x), narrow(y)}, Point2I{narrow(w), narrow(h)});
}

void GuiControl::setVisible(bool value)
{
   visible = value;
   SimObjectPtr<GuiControl> self(this);
   invalidate();
   // Focus held by any direct child is dropped, whether the control is being shown or hidden.
   for (size_t i = 0; i < size(); ++i)
      childAt(i)->dropFocus();
   // The parent gets onChildResized, as for a change of size.
   if (GuiControl* parent = getParent())
      parent->onChildResized(this);
}

void GuiControl::getScrollSteps(int32_t& rowHeight, int32_t& columnWidth)
{
   // Default scroll steps for a control that gives none of its own.
   rowHeight = 10;
   columnWidth = 30;
}

void GuiControl::setActive(bool value)
{
   active = value;
   // An inactive control gives up focus. It repaints only when it is visible and awake.
   if (!active)
      dropFocus();
   if (visible && awake)
      invalidate();
}

// ---- hit testing ----------------------------------------------------------------------------

bool GuiControl::containsPoint(Point2I parentPoint) { return getBounds().pointInRect(parentPoint); }

bool GuiControl::isPointInside(Point2I canvasPoint)
{
   GuiControl* parent = getParent();
   // containsPoint tests bounds in parent coordinates, so the canvas point is first converted into
   // the parent's space.
   return containsPoint(parent ? parent->canvasToLocal(canvasPoint) : canvasPoint);
}

GuiControl* GuiControl::controlAt(Point2I point, int32_t initialLayer)
{
   // Children are searched from last to first, so the one drawn on top wins.
   for (size_t i = size(); i-- > 0;)
   {
      GuiControl* child = childAt(i);
      // A non-negative initialLayer skips children on higher layers. The recursive call passes -1,
      // so this filter applies only at the first level.
      if (initialLayer >= 0 && child->layer > initialLayer)
         continue;
      if (!child->visible || !child->containsPoint(point))
         continue;
      // When nothing deeper is hit, the child returns itself. If that child is not modal, the
      // search moves on to siblings below it and finally returns this control.
      GuiControl* hit = child->controlAt(point - child->position, -1);
      // A control without a modal profile is transparent to the mouse.
      if (hit->profile && hit->profile->modal)
         return hit;
   }
   return this;
}

// ---- input ----------------------------------------------------------------------------------

bool GuiControl::onInputEvent(const InputEventRecord&) { return false; }
void GuiControl::onMouseUp(const GuiEventRecord&) {}
void GuiControl::onMouseDown(const GuiEventRecord&) {}
void GuiControl::onMouseMove(const GuiEventRecord& event)
{
   if (!visible || !awake)
      return;
   // Mouse moves climb to the parent until some control overrides the handler.
   if (GuiControl* parent = getParent())
      parent->onMouseMove(event);
}
void GuiControl::onMouseDragged(const GuiEventRecord&) {}
void GuiControl::onMouseEnter(const GuiEventRecord&) {}
void GuiControl::onMouseLeave(const GuiEventRecord&) {}

bool GuiControl::onWheelUp(const GuiEventRecord& event)
{
   // A hidden or sleeping control reports the wheel as handled. Otherwise the event climbs, and
   // the root, which has no parent, reports it unhandled.
   if (!visible || !awake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onWheelUp(event) : false;
}

bool GuiControl::onWheelDown(const GuiEventRecord& event)
{
   if (!visible || !awake)
      return true;
   GuiControl* parent = getParent();
   return parent ? parent->onWheelDown(event) : false;
}

void GuiControl::onRightMouseDown(const GuiEventRecord&) {}
void GuiControl::onRightMouseUp(const GuiEventRecord&) {}
void GuiControl::onRightMouseDragged(const GuiEventRecord&) {}
void GuiControl::onMiddleDown(const GuiEventRecord&) {}
void GuiControl::onMiddleUp(const GuiEventRecord&) {}
void GuiControl::onMiddleDragged(const GuiEventRecord&) {}

bool GuiControl::handleKeyDown(const GuiEventRecord& event)
{
   GuiControl* parent = getParent();
   // Keys climb to the root, which reports them unhandled.
   return parent ? parent->handleKeyDown(event) : false;
}

bool GuiControl::handleKeyUp(const GuiEventRecord& event)
{
   GuiControl* parent = getParent();
   return parent ? parent->handleKeyUp(event) : false;
}

// A repeat is handled as another key down.
bool GuiControl::handleKeyRepeat(const GuiEventRecord& event) { return handleKeyDown(event); }

void GuiControl::queryCursor(GuiCursor*& cursor, bool& visibleCursor, const GuiEventRecord&)
{
   // By default a control asks for no cursor of its own and leaves the cursor visible.
   cursor = nullptr;
   visibleCursor = true;
}

// ---- focus and tab stops ----------------------------------------------------------------------

GuiControl* GuiControl::firstTabStop()
{
   // Depth first: the first child subtree that has a tab stop wins, and each control on the way
   // records it as its firstResponder. A control counts itself only when none of its children has
   // a tab stop.
   for (size_t i = 0; i < size(); ++i)
      if (GuiControl* found = childAt(i)->firstTabStop())
      {
         firstResponder = found;
         return found;
      }
   return profile && profile->tab && awake && visible ? this : nullptr;
}

GuiControl* GuiControl::lastTabStop(bool firstCall)
{
   SimObjectPtr<GuiControl>& slot = previousResponderSlot();
   if (firstCall)
      slot = nullptr;
   // The slot is overwritten at each tab stop in tree order, so it ends at the last one. Each
   // control records the slot as it stands after its own subtree.
   if (profile && profile->tab)
      slot = this;
   for (size_t i = 0; i < size(); ++i)
      childAt(i)->lastTabStop(false);
   firstResponder = slot;
   return slot;
}

GuiControl* GuiControl::previousTabStop(GuiControl* current, bool firstCall)
{
   SimObjectPtr<GuiControl>& slot = previousResponderSlot();
   if (firstCall)
      slot = nullptr;
   // When current is reached, the slot holds the last eligible tab stop visited before it in tree
   // order. That control is passed back up the recursion.
   if (this == current)
      return slot;
   if (profile && profile->tab && awake && visible && active)
      slot = this;
   GuiControl* found = nullptr;
   for (size_t i = 0; i < size() && !found; ++i)
      found = childAt(i)->previousTabStop(current, false);
   firstResponder = found;
   return found;
}

GuiControl* GuiControl::nextTabStop(GuiControl* current, bool firstCall)
{
   SimObjectPtr<GuiControl>& slot = currentResponderSlot();
   if (firstCall)
      slot = nullptr;
   // Reaching current marks the slot. After that, the first eligible control visited is returned,
   // so when current is the last tab stop the result is null.
   if (this == current)
      slot = this;
   else if (slot && profile && profile->tab && awake && visible && active)
      return this;
   GuiControl* found = nullptr;
   for (size_t i = 0; i < size() && !found; ++i)
      found = childAt(i)->nextTabStop(current, false);
   firstResponder = found;
   return found;
}

void GuiControl::setFirstResponder(GuiControl* control)
{
   // Each ancestor records control only if the control can take key focus. The request climbs to
   // the root either way.
   if (control && control->profile && control->profile->canKeyFocus)
      firstResponder = control;
   if (GuiControl* parent = getParent())
      parent->setFirstResponder(control);
}

void GuiControl::setFirstResponder()
{
   // A control asks for focus only while it is awake and visible. The request goes to the parent,
   // so this control's own firstResponder is left unchanged.
   if (!awake || !visible)
      return;
   GuiControl* parent = getParent();
   if (profile && profile->canKeyFocus && parent)
      parent->setFirstResponder(this);
   invalidate();
}

void GuiControl::makeFirstResponder(bool value)
{
   if (value)
      setFirstResponder();
   else
      dropFocus();
}

void GuiControl::dropFocus()
{
   // Clears firstResponder upward only while it points at this control, stopping at the first
   // ancestor that records something else.
   for (GuiControl* parent = getParent(); parent && parent->firstResponder.get() == this; parent = parent->getParent())
      parent->firstResponder = nullptr;
}

bool GuiControl::hasFocus() const
{
   GuiCanvas* canvas = getCanvas();
   // A control has focus when it is its canvas's first responder.
   return canvas && canvas->getFirstResponder() == this;
}

void GuiControl::onFocusLost() { invalidate(); }

// ---- accelerators and actions -------------------------------------------------------------------

void GuiControl::collectAccelerators()
{
   if (accelerator && accelerator[0])
   {
      ActionMap::EventDescriptor descriptor;
      // The accelerator text is parsed as an action-map event and registered with index 0. A
      // control off any canvas, or with text that does not parse, registers nothing.
      if (GuiCanvas* canvas = getCanvas(); canvas && ActionMap::parseEventText(accelerator, descriptor))
         canvas->addAccelerator(this, 0, descriptor.code, descriptor.modifiers);
   }
   for (size_t i = 0; i < size(); ++i)
      childAt(i)->collectAccelerators();
}

void GuiControl::onAcceleratorDown(uint32_t) { onAction(); }
void GuiControl::onAcceleratorUp(uint32_t) {}

void GuiControl::onAction()
{
   if (!active)
      return;
   // Command text, when present, replaces the script onAction callback.
   if (command && command[0])
      runCommand(command);
   else
      Con::callScriptMethod(this, "onAction");
}

bool GuiControl::runCommand(const char* text)
{
   SimObjectPtr<GuiControl> self(this);
   // $ThisControl holds this control's id while the text runs. The result tells whether the
   // control survived the evaluation.
   Con::setIntVar("$ThisControl", static_cast<int>(getId()));
   Con::evalText(text ? text : "");
   return bool(self);
}

void GuiControl::onSiblingMessage(GuiControl*, int32_t) {}
void GuiControl::onLayerPushed() {}
void GuiControl::onLayerPopped() {}

void GuiControl::broadcastToSiblings(int32_t message)
{
   GuiControl* parent = getParent();
   if (!parent)
      return;
   SimObjectPtr<GuiControl> self(this);
   SimObjectPtr<GuiControl> group(parent);
   // Stops as soon as a handler deletes the sender or the parent. size() is re-read on each pass.
   for (size_t i = 0; group && self && i < group->size(); ++i)
      if (GuiControl* sibling = group->childAt(i); sibling != this)
         sibling->onSiblingMessage(this, message);
}

// ---- values and variables -------------------------------------------------------------------

const char* GuiControl::getValueText() { return nullptr; }
void GuiControl::setValueText(const char*) {}

void GuiControl::writeVariable(const char* value) const
{
   // Writes nothing when no variable is bound.
   if (variable && variable[0])
      Con::setVar(variable, value);
}

void GuiControl::writeVariable(int32_t value) const
{
   if (variable && variable[0])
      Con::setIntVar(variable, value);
}

void GuiControl::writeVariable(float value) const
{
   if (variable && variable[0])
      Con::setFloatVar(variable, value);
}

// Null when no variable is bound.
const char* GuiControl::readVariable() const { return variable && variable[0] ? Con::getVar(variable) : nullptr; }

// ---- drawing -----------------------------------------------------------------------------------

void GuiControl::draw(Point2I offset, const RectI& updateRect)
{
   const RectI bounds(offset, extent);
   // The order is fill, then border, then children.
   if (profile && profile->opaque)
      GuiDraw::fill(profile, bounds);
   if (profile && profile->border)
      drawBorder(bounds);
   drawChildren(offset, updateRect);
}

void GuiControl::drawChildren(Point2I offset, const RectI& updateRect)
{
   SimObjectPtr<GuiControl> self(this);
   // Children are drawn in index order, so later ones cover earlier ones. This matches controlAt's
   // reverse search.
   for (size_t i = 0; self && i < size(); ++i)
   {
      GuiControl* child = childAt(i);
      if (!child->visible)
         continue;
      const Point2I childOffset = offset + child->position;
      RectI childClip(childOffset, child->extent);
      // Each child is clipped to its own bounds intersected with the update rectangle. That
      // intersection becomes the child's own update rectangle.
      if (!childClip.intersect(updateRect))
         continue;
      dgl::setClipRect(childClip);
      glDisable(GL_CULL_FACE);
      child->draw(childOffset, childClip);
   }
}

void GuiControl::drawAlignedText(Point2I offset, Point2I textExtent, const char* text)
{
   GuiDraw::drawAlignedText(profile, offset, textExtent, text);
}

void GuiControl::drawBorder(const RectI& bounds) { GuiDraw::drawBorder(profile, bounds); }

void GuiControl::invalidateRect(Point2I point, Point2I rectExtent)
{
   // Dirty areas go to the canvas in canvas coordinates. A control with no canvas above it marks
   // nothing.
   if (GuiCanvas* canvas = getCanvas())
      canvas->addDirtyRect(localToCanvas(point), rectExtent);
}

void GuiControl::invalidate() { invalidateRect(Point2I{}, extent); }

// ---- mouse capture ----------------------------------------------------------------------------

void GuiControl::captureMouse()
{
   // Capture is held by the canvas, so a control off any canvas cannot capture the mouse.
   if (GuiCanvas* canvas = getCanvas())
      canvas->captureMouse(this);
}

void GuiControl::releaseMouse()
{
   if (GuiCanvas* canvas = getCanvas())
      canvas->releaseMouse(this);
}

bool GuiControl::hasMouseCapture() const
{
   GuiCanvas* canvas = getCanvas();
   return canvas && canvas->getCaptureControl() == this;
}

// ---- fields ------------------------------------------------------------------------------------

namespace
{
// The script names for the sizing rules that onParentResized applies.
const EnumTable::Entry kHorizEntries[] = {
   {GuiControl::horizResizeRight, "right"},   {GuiControl::horizResizeWidth, "width"},
   {GuiControl::horizResizeLeft, "left"},     {GuiControl::horizResizeCenter, "center"},
   {GuiControl::horizResizeRelative, "relative"},
};
const EnumTable kHorizTable{5, kHorizEntries};
const EnumTable::Entry kVertEntries[] = {
   {GuiControl::vertResizeBottom, "bottom"}, {GuiControl::vertResizeHeight, "height"},
   {GuiControl::vertResizeTop, "top"},       {GuiControl::vertResizeCenter, "center"},
   {GuiControl::vertResizeRelative, "relative"},
};
const EnumTable kVertTable{5, kVertEntries};
} // namespace

void GuiControl::declareFields()
{
   Parent::declareFields();
   beginFieldGroup("Parent");
   CONSOLE_FIELD("profile", TypeGuiProfile, profile);
   CONSOLE_ENUM_FIELD("horizSizing", horizSizing, &kHorizTable);
   CONSOLE_ENUM_FIELD("vertSizing", vertSizing, &kVertTable);
   CONSOLE_FIELD("position", TypePoint2I, position);
   CONSOLE_FIELD("extent", TypePoint2I, extent);
   CONSOLE_FIELD("minExtent", TypePoint2I, minExtent);
   CONSOLE_FIELD("visible", TypeBool, visible);
   declareRetiredField("modal");
   declareRetiredField("setFirstResponder");
   CONSOLE_FIELD("variable", TypeString, variable);
   CONSOLE_FIELD("command", TypeString, command);
   CONSOLE_FIELD("altCommand", TypeString, altCommand);
   CONSOLE_FIELD("accelerator", TypeString, accelerator);
   endFieldGroup("Parent");
}

// ---- script methods ----------------------------------------------------------------------------

// setValue(text)
EngineMethod(GuiControl, setValue, void, 1, 1) { object->setValueText(args.text(0)); }

// getValue()
EngineMethod(GuiControl, getValue, const char*, 0, 0)
{
   const char* value = object->getValueText();
   // A null value reaches scripts as an empty string.
   return value ? value : "";
}

// setActive(bool)
EngineMethod(GuiControl, setActive, void, 1, 1) { object->setActive(args.getBool(0)); }

// isActive()
EngineMethod(GuiControl, isActive, bool, 0, 0) { return object->isActive(); }

// setVisible(bool)
EngineMethod(GuiControl, setVisible, void, 1, 1) { object->setVisible(args.getBool(0)); }

// isVisible()
EngineMethod(GuiControl, isVisible, bool, 0, 0) { return object->isVisible(); }

// isAwake()
EngineMethod(GuiControl, isAwake, bool, 0, 0) { return object->isAwake(); }

// makeFirstResponder(bool)
EngineMethod(GuiControl, makeFirstResponder, void, 1, 1) { object->makeFirstResponder(args.getBool(0)); }

// setProfile(profile): a name that is not a profile changes nothing.
EngineMethod(GuiControl, setProfile, void, 1, 1)
{
   object->setProfile(args.object<GuiControlProfile>(0));
}

// resize(x, y, width, height)
EngineMethod(GuiControl, resize, void, 4, 4)
{
   object->resize(Point2I{args.getInt(0), args.getInt(1)}, Point2I{args.getInt(2), args.getInt(3)});
}

// getPosition()
EngineMethod(GuiControl, getPosition, const char*, 0, 0) { return Con::pointResult(object->getPosition()); }

// getExtent()
EngineMethod(GuiControl, getExtent, const char*, 0, 0) { return Con::pointResult(object->getExtent()); }

// getMinExtent()
EngineMethod(GuiControl, getMinExtent, const char*, 0, 0) { return Con::pointResult(object->getMinExtent()); }

// isPointInside("x y")
EngineMethod(GuiControl, isPointInside, bool, 1, 1)
{
   int32_t v[2] = {0, 0};
   Con::scanInts(args.text(0), v, 2);
   // The point is given in canvas coordinates.
   return object->isPointInside(Point2I{v[0], v[1]});
}
