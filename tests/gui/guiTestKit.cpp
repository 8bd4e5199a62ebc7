/*
 * Test support for GUI code. GuiProbeCtrl writes each callback it gets as "name what" into one
 * static log shared by every probe. GuiFixture adds a global action map and a canvas on top of
 * SimFixture, and sends made-up keyboard, mouse-button, axis and cursor events through
 * game.submitEvent, so they take the canvas's normal input path. GuiFrameFixture sets up a window,
 * the console classes and Sim with a canvas, then reads pixels back after a canvas frame or a
 * single control's draw. The log is cleared at both SetUp and TearDown, so no entries carry over
 * from one test to the next.
 */
#include "gui/guiTestKit.h"

#include <GL/gl.h>

#include "console/consoleBinding.h"
#include "core/strConvert.h"
#include "platform/platform.h"
#include "sim/actionMap.h"

IMPLEMENT_CONOBJECT(GuiProbeCtrl);

GuiProbeCtrl::GuiProbeCtrl() { active = true; }

// A function-local static, created on first use and shared across probes and tests; only the
// fixtures and takeLog empty it.
std::vector<std::string>& GuiProbeCtrl::log()
{
   static std::vector<std::string> entries;
   return entries;
}

// An unnamed probe logs as "?". When a count is asked for, the click count is appended, e.g. a
// double click on probe A gives "A down 2".
void GuiProbeCtrl::note(const char* what, const GuiEventRecord* event, bool withCount)
{
   std::string entry = std::string(getName() ? getName() : "?") + " " + what;
   if (event && withCount)
      entry += " " + std::to_string(event->clickCount);
   log().push_back(entry);
}

bool GuiProbeCtrl::onWake()
{
   // Returning before note and Parent::onWake means a failed wake leaves no "wake" entry and skips
   // the parent's wake.
   if (failWake)
      return false;
   note("wake");
   return Parent::onWake();
}
void GuiProbeCtrl::onSleep()
{
   note("sleep");
   Parent::onSleep();
}
void GuiProbeCtrl::onMouseDown(const GuiEventRecord& e)
{
   note("down", &e, true);
   // With captureOnDown the probe holds the mouse from press to release, letting tests see what a
   // capturing control receives.
   if (captureOnDown)
      captureMouse();
}
void GuiProbeCtrl::onMouseUp(const GuiEventRecord&)
{
   note("up");
   if (captureOnDown)
      releaseMouse();
}
void GuiProbeCtrl::onMouseMove(const GuiEventRecord&) { note("move"); }
void GuiProbeCtrl::onMouseDragged(const GuiEventRecord&) { note("drag"); }
void GuiProbeCtrl::onMouseEnter(const GuiEventRecord&) { note("enter"); }
void GuiProbeCtrl::onMouseLeave(const GuiEventRecord&) { note("leave"); }
void GuiProbeCtrl::onRightMouseDown(const GuiEventRecord& e) { note("rightDown", &e, true); }
void GuiProbeCtrl::onMiddleDown(const GuiEventRecord& e) { note("middleDown", &e, true); }
// Both wheel handlers return true, reporting the event as handled.
bool GuiProbeCtrl::onWheelUp(const GuiEventRecord&)
{
   note("wheelUp");
   return true;
}
bool GuiProbeCtrl::onWheelDown(const GuiEventRecord&)
{
   note("wheelDown");
   return true;
}
void GuiProbeCtrl::onFocusLost()
{
   note("focusLost");
   Parent::onFocusLost();
}
void GuiProbeCtrl::onAction()
{
   note("action");
   Parent::onAction();
}

// ---- GuiFixture ----------------------------------------------------------------------------

void GuiFixture::SetUp()
{
   SimFixture::SetUp();
   // The order here is: first register and push the action map, then register the canvas, then
   // check that GuiCanvas::get now returns this canvas.
   auto* globalMap = new ActionMap;
   ASSERT_TRUE(globalMap->registerSelf("GlobalActionMap"));
   Sim::getActiveActionMapSet()->pushMember(globalMap);
   canvas = new GuiCanvas;
   ASSERT_TRUE(canvas->registerSelf("Canvas"));
   ASSERT_EQ(GuiCanvas::get(), canvas);
   GuiProbeCtrl::log().clear();
}

void GuiFixture::TearDown()
{
   // Clearing the log after SimFixture::TearDown also drops any entries written during that
   // teardown.
   ActionMap::clearBreakTable();
   SimFixture::TearDown();
   GuiProbeCtrl::log().clear();
}

GuiProbeCtrl* GuiFixture::probe(const char* name, GuiControl* parent, RectI bounds)
{
   auto* control = new GuiProbeCtrl;
   // Scripts may set its fields, as for an object a script created.
   control->setFlags(SimObject::FlagStaticFieldsOpen);
   // Position and extent are set before registration. EXPECT rather than ASSERT means the control
   // is returned even if registration fails, and a null parent leaves it unattached.
   control->position = bounds.point;
   control->extent = bounds.extent;
   EXPECT_TRUE(control->registerSelf(name));
   if (parent)
      parent->addMember(control);
   return control;
}

GuiControlProfile* GuiFixture::profile(const char* name, const char* fields)
{
   // The fields are spliced into script, e.g. ("P", "canKeyFocus = 1;") runs "new
   // GuiControlProfile(P) { canKeyFocus = 1; };". The result is null if no profile of that name
   // can be looked up.
   eval(StrConvert::formatString("new GuiControlProfile(%s) { %s };", name, fields).c_str());
   return Sim::lookupObject<GuiControlProfile>(name);
}

void GuiFixture::key(uint8_t action, uint16_t code, uint8_t modifier, uint16_t character)
{
   InputEventRecord e;
   e.deviceType = InputDeviceType::Keyboard;
   e.objectType = InputObject::Key;
   e.objectInstance = code;
   e.action = action;
   e.modifier = modifier;
   e.character = character;
   // The value is 0 for Break, and 1 for Make and Repeat alike.
   e.value = action == InputAction::Break ? 0.0f : 1.0f;
   game.submitEvent(Event(e));
}

void GuiFixture::button(uint16_t buttonCode, bool press, uint8_t modifier)
{
   InputEventRecord e;
   e.deviceType = InputDeviceType::Mouse;
   e.objectType = InputObject::Button;
   e.objectInstance = buttonCode;
   e.action = press ? InputAction::Make : InputAction::Break;
   e.modifier = modifier;
   e.value = press ? 1.0f : 0.0f;
   game.submitEvent(Event(e));
}

void GuiFixture::axis(uint16_t axisObject, float value)
{
   // Only the object type, action and value are set, so any axis object can be sent as a mouse
   // move.
   InputEventRecord e;
   e.deviceType = InputDeviceType::Mouse;
   e.objectType = axisObject;
   e.action = InputAction::Move;
   e.value = value;
   game.submitEvent(Event(e));
}

void GuiFixture::moveTo(int32_t x, int32_t y)
{
   MouseMoveRecord m;
   m.x = x;
   m.y = y;
   game.submitEvent(Event(m));
}

void GuiFixture::wait(uint32_t ms) { advanceVirtualTime(ms); }

// Swapping hands back every entry and leaves the shared log empty, so consecutive calls return
// only the new entries.
std::vector<std::string> GuiFixture::takeLog()
{
   std::vector<std::string> out;
   out.swap(GuiProbeCtrl::log());
   return out;
}

// ---- GuiFrameFixture -----------------------------------------------------------------------

void GuiFrameFixture::SetUp()
{
   // Sim and the canvas need the window and the initialized classes first. TearDown undoes this in
   // reverse, shutting Sim down before the window.
   Window::SetUp();
   AbstractClassRep::initializeClasses();
   Sim::init();
   canvas = new GuiCanvas;
   ASSERT_TRUE(canvas->registerSelf("Canvas"));
}

void GuiFrameFixture::TearDown()
{
   Sim::shutdown();
   Window::TearDown();
}

DrawTest::Window::Pixels GuiFrameFixture::frame()
{
   // glFinish makes the read wait for the frame's drawing. Packing alignment 1 keeps the rows
   // tight, so kWidth*kHeight*4 bytes hold the image. The read comes from the front buffer.
   canvas->drawFrame(false);
   Pixels p;
   p.bytes.resize(size_t(kWidth) * kHeight * 4);
   glFinish();
   glPixelStorei(GL_PACK_ALIGNMENT, 1);
   glReadBuffer(GL_FRONT);
   glReadPixels(0, 0, kWidth, kHeight, GL_RGBA, GL_UNSIGNED_BYTE, p.bytes.data());
   return p;
}

DrawTest::Window::Pixels GuiFrameFixture::render(GuiControl* control)
{
   // A single control is drawn directly, bypassing the canvas, and clipped to the whole window.
   // flushQuads sends any batched quads to GL before the read.
   clear();
   const RectI window(0, 0, kWidth, kHeight);
   dgl::setClipRect(window);
   control->draw(control->getPosition(), window);
   dgl::flushQuads();
   return read();
}
