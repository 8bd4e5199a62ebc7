#pragma once
// GuiControl: the base of every GUI element. A rectangle in its parent's
// coordinates with children (it is a group), a profile for its look, rules
// for following its parent's size, script bindings (a variable, a command,
// an alternate command, an accelerator key) and the virtual operations for
// drawing, input, focus and layout that controls override.
//
// A control is its header (DECLARE_CONOBJECT and its overrides) and its
// .cpp ending in IMPLEMENT_CONOBJECT, declareFields and its EngineMethods.
// Script handlers may delete any control, the one whose handler runs too:
// engine code holds controls in SimObjectPtr and checks them after each call
// into script (runCommand and Con::callScriptMethod say whether the control
// survived).
#include <cstdint>

#include "console/simGroup.h"
#include "console/simObjectPtr.h"
#include "dgl/gRect.h"
#include "gui/guiTypes.h"

class GuiCanvas;
struct InputEventRecord;

class GuiControl : public SimGroup
{
   DECLARE_CONOBJECT(GuiControl, SimGroup);

   enum HorizSizing : int32_t
   {
      horizResizeRight = 0,
      horizResizeWidth = 1,
      horizResizeLeft = 2,
      horizResizeCenter = 3,
      horizResizeRelative = 4,
   };
   enum VertSizing : int32_t
   {
      vertResizeBottom = 0,
      vertResizeHeight = 1,
      vertResizeTop = 2,
      vertResizeCenter = 3,
      vertResizeRelative = 4,
   };

   GuiControl();
   ~GuiControl() override;
   static void declareFields();

   // ---- object system ----
   bool onAdd() override;
   void onRemove() override;
   void addMember(SimObject* object) override;
   void removeMember(SimObject* object) override;
   void beforeInspectApply() override;
   void afterInspectApply() override;
   void onFieldModified(InternedString fieldName) override;

   // ---- the virtual operations, in slot order ----
   virtual void setVisible(bool value);
   virtual void getScrollSteps(int32_t& rowHeight, int32_t& columnWidth);
   virtual void queryCursor(GuiCursor*& cursor, bool& visible, const GuiEventRecord& event);
   virtual void resize(Point2I newPosition, Point2I newExtent);
   virtual void onChildResized(GuiControl* child);
   virtual void onParentResized(Point2I oldParentExtent, Point2I newParentExtent);
   virtual void draw(Point2I offset, const RectI& updateRect);
   virtual bool onWake();
   virtual void onSleep();
   virtual void beforeDraw();
   virtual const char* getValueText();
   virtual void setValueText(const char* text);
   virtual bool containsPoint(Point2I parentPoint);
   virtual bool isPointInside(Point2I canvasPoint);
   virtual GuiControl* controlAt(Point2I point, int32_t initialLayer);
   virtual bool onInputEvent(const InputEventRecord& event);
   virtual void onMouseUp(const GuiEventRecord& event);
   virtual void onMouseDown(const GuiEventRecord& event);
   virtual void onMouseMove(const GuiEventRecord& event);
   virtual void onMouseDragged(const GuiEventRecord& event);
   virtual void onMouseEnter(const GuiEventRecord& event);
   virtual void onMouseLeave(const GuiEventRecord& event);
   virtual bool onWheelUp(const GuiEventRecord& event);
   virtual bool onWheelDown(const GuiEventRecord& event);
   virtual void onRightMouseDown(const GuiEventRecord& event);
   virtual void onRightMouseUp(const GuiEventRecord& event);
   virtual void onRightMouseDragged(const GuiEventRecord& event);
   virtual void onMiddleDown(const GuiEventRecord& event);
   virtual void onMiddleUp(const GuiEventRecord& event);
   virtual void onMiddleDragged(const GuiEventRecord& event);
   virtual GuiControl* firstTabStop();
   virtual GuiControl* lastTabStop(bool firstCall = true);
   virtual GuiControl* previousTabStop(GuiControl* current, bool firstCall = true);
   virtual GuiControl* nextTabStop(GuiControl* current, bool firstCall = true);
   virtual bool isDescendant(GuiControl* control);
   virtual void setFirstResponder(GuiControl* control);
   virtual void makeFirstResponder(bool value);
   virtual void onFocusLost();
   virtual void collectAccelerators();
   virtual void onAcceleratorDown(uint32_t index);
   virtual void onAcceleratorUp(uint32_t index);
   virtual bool handleKeyDown(const GuiEventRecord& event);
   virtual bool handleKeyUp(const GuiEventRecord& event);
   virtual bool handleKeyRepeat(const GuiEventRecord& event);
   virtual void onAction();
   virtual void onSiblingMessage(GuiControl* sender, int32_t message);
   virtual void onLayerPushed();
   virtual void onLayerPopped();

   // ---- tree ----
   /// The group when it is a control.
   GuiControl* getParent() const;
   /// The canvas at the top of the control's tree, or none.
   GuiCanvas* getCanvas() const;
   Point2I localToCanvas(Point2I point) const;
   Point2I canvasToLocal(Point2I point) const;

   // ---- wake and sleep ----
   void awaken();
   void sleep();
   void runBeforeDraw();
   bool isAwake() const { return awake; }

   // ---- drawing ----
   void drawChildren(Point2I offset, const RectI& updateRect);
   /// Text placed by the profile's justification, centred vertically.
   void drawAlignedText(Point2I offset, Point2I extent, const char* text);
   void drawBorder(const RectI& bounds);
   void invalidateRect(Point2I point, Point2I extent);
   void invalidate();

   // ---- mouse and focus ----
   void captureMouse();
   void releaseMouse();
   bool hasMouseCapture() const;
   bool hasFocus() const;
   /// Takes focus.
   void setFirstResponder();
   void dropFocus();
   void broadcastToSiblings(int32_t message);

   // ---- script bindings ----
   /// Evaluates `text` with $ThisControl set to this control; false when the
   /// script deleted the control.
   bool runCommand(const char* text);
   void writeVariable(const char* value) const;
   void writeVariable(int32_t value) const;
   void writeVariable(float value) const;
   /// The bound variable's value, none when no variable is bound.
   const char* readVariable() const;

   // ---- access ----
   GuiControlProfile* getProfile() const { return profile; }
   /// The named profile; while awake the old profile loses a user and the
   /// new one gains one. Same profile: nothing.
   void setProfile(GuiControlProfile* newProfile);
   bool isVisible() const { return visible; }
   bool isActive() const { return active; }
   void setActive(bool value);
   Point2I getPosition() const { return position; }
   Point2I getExtent() const { return extent; }
   Point2I getMinExtent() const { return minExtent; }
   RectI getBounds() const { return RectI(position, extent); }
   int32_t getLayer() const { return layer; }
   void setLayer(int32_t value) { layer = value; }
   GuiControl* getFirstResponder() const { return firstResponder; }
   InternedString getCommand() const { return command; }
   InternedString getAltCommand() const { return altCommand; }
   /// The child at `index`; every member of a control is a control.
   GuiControl* childAt(size_t index) const { return static_cast<GuiControl*>(at(index)); }

protected:
   SimObjectPtr<GuiControlProfile> profile;
   bool visible = true;
   bool active = false;
   bool awake = false;
   int32_t layer = 0;
   Point2I position;
   Point2I extent{64, 64};
   Point2I minExtent{8, 2};
   SimObjectPtr<GuiControl> firstResponder;
   HorizSizing horizSizing = horizResizeRight;
   VertSizing vertSizing = vertResizeBottom;
   InternedString variable = nullptr;
   InternedString command = nullptr;
   InternedString altCommand = nullptr;
   InternedString accelerator = nullptr;

private:
   /// Puts the profile in `profile` in use (wake) or out of use (sleep).
   void useProfile(bool use);
   /// The profile that holds a user for this control while it is awake: the
   /// field may be set to another meanwhile.
   SimObjectPtr<GuiControlProfile> mProfileInUse;
   bool mSleeping = false;
};

/// The script face every control shares.
namespace Gui
{
/// The control argument `index` names when it is a T; otherwise prints
/// "%s(): Invalid control: %s" (the method's name, the argument) and gives none.
template <class T>
T* controlArg(const Con::ArgReader& args, int index)
{
   return args.objectOrReport<T>(index, "%s(): Invalid control: %s");
}
} // namespace Gui
