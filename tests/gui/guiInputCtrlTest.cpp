// The input-capture control: while awake it holds the mouse and the focus
// and reports presses (with their modifier words) and modifier-key releases
// to script, consuming them; everything else goes on as if it were not
// there. Without a profile it takes "GuiInputCtrlProfile".
#include <gtest/gtest.h>

#include <string>

#include "gui/guiInputCtrl.h"
#include "gui/guiTestKit.h"
#include "platform/event.h"
#include "platform/keyCodes.h"

class GuiInputCtrlTest : public GuiFixture
{
protected:
   void SetUp() override
   {
      GuiFixture::SetUp();
      profile("GuiDefaultProfile");
      // The default profile must exist before the control is created. This one gets canKeyFocus so
      // that the control can take the focus the tests expect it to hold.
      profile("GuiInputCtrlProfile", "canKeyFocus = 1;");
      // The script handler appends "device|action|state;" to $got for each reported event, so a
      // run of events reads as one string, e.g. "keyboard|ctrl a|1;keyboard|lcontrol|0;".
      eval("new GuiControl(Page) { extent = \"640 480\"; };"
           "new GuiInputCtrl(Capture) { extent = \"640 480\"; };"
           "Page.add(Capture);"
           "function Capture::onInputEvent(%this, %device, %action, %state)"
           "{ $got = $got @ %device @ \"|\" @ %action @ \"|\" @ %state @ \";\"; }");
      // Making the page the content wakes Capture, and waking is when it takes the mouse and the
      // focus.
      canvas->setContent(Sim::lookupObject<GuiControl>("Page"));
      capture = Sim::lookupObject<GuiInputCtrl>("Capture");
      ASSERT_NE(capture, nullptr);
   }
   // Returns what $got has collected and empties it, so each call sees only the reports made since
   // the previous one, or "" if none.
   std::string got()
   {
      std::string text = eval("return $got;");
      eval("$got = \"\";");
      return text;
   }
   GuiInputCtrl* capture = nullptr;
};

TEST_F(GuiInputCtrlTest, HoldsMouseAndFocusWithItsOwnProfileWhileAwake)
{
   // SetUp gave Capture no profile, so this name shows the default being filled in.
   EXPECT_EQ(eval("return Capture.profile;"), "GuiInputCtrlProfile");
   EXPECT_TRUE(capture->hasMouseCapture());
   EXPECT_TRUE(capture->hasFocus());
   // Removing it from the page puts it to sleep, and both the capture and the focus go with it.
   eval("Page.remove(Capture);");
   EXPECT_FALSE(capture->hasMouseCapture());
   EXPECT_FALSE(capture->hasFocus());
   // A profile given keeps.
   eval("new GuiControlProfile(Chosen) { canKeyFocus = 1; }; Capture.profile = Chosen; Page.add(Capture);");
   // The wake after re-adding keeps the profile set by script instead of replacing it with the
   // default.
   EXPECT_EQ(eval("return Capture.profile;"), "Chosen");
}

TEST_F(GuiInputCtrlTest, ReportsPressesAndModifierReleases)
{
   // Builds a raw event for a direct onInputEvent call, bypassing the canvas. The value is 0 for
   // Break and 1 otherwise, as GuiFixture::key does.
   auto event = [](uint16_t device, uint32_t instance, uint16_t object, uint16_t code, uint8_t action,
                   uint8_t modifier) {
      InputEventRecord e;
      e.deviceType = device;
      e.deviceInstance = instance;
      e.objectType = object;
      e.objectInstance = code;
      e.action = action;
      e.modifier = modifier;
      e.value = action == InputAction::Break ? 0.0f : 1.0f;
      return e;
   };
   namespace D = InputDeviceType;
   namespace O = InputObject;
   namespace A = InputAction;
   // The case below expects the name "b", so it relies on the code after KeyCode::A being B.
   const uint16_t keyB = KeyCode::A + 1;
   // consumed is onInputEvent's return value, and reported is exactly what $got holds after that
   // one event.
   struct Case
   {
      const char* what;
      InputEventRecord event;
      bool consumed;
      const char* reported;
   } cases[] = {
      {"ctrl a", event(D::Keyboard, 0, O::Key, KeyCode::A, A::Make, InputModifier::LCtrl), true, "keyboard|ctrl a|1;"},
      {"shift-ctrl b", event(D::Keyboard, 0, O::Key, keyB, A::Make, InputModifier::LShift | InputModifier::RCtrl),
       true, "keyboard|shift-ctrl b|1;"},
      {"left control up", event(D::Keyboard, 0, O::Key, KeyCode::LControl, A::Break, 0), true, "keyboard|lcontrol|0;"},
      {"right shift up", event(D::Keyboard, 0, O::Key, KeyCode::RShift, A::Break, 0), true, "keyboard|rshift|0;"},
      {"a modifier's press", event(D::Keyboard, 0, O::Key, KeyCode::LControl, A::Make, InputModifier::LCtrl), false, ""},
      {"a key's release", event(D::Keyboard, 0, O::Key, KeyCode::A, A::Break, 0), false, ""},
      {"a key's repeat", event(D::Keyboard, 0, O::Key, KeyCode::A, A::Repeat, 0), false, ""},
      {"mouse button", event(D::Mouse, 0, O::Button, MouseButton::Left, A::Make, 0), true, "mouse0|button0|1;"},
      {"joystick button", event(D::Joystick, 1, O::Button, MouseButton::Left + 3, A::Make, 0), true,
       "joystick1|button3|1;"},
      {"hat", event(D::Joystick, 0, O::Pov, 0x206, A::Make, 0), true, "joystick0|upov|1;"},
      {"mouse movement", event(D::Mouse, 0, O::XAxis, 0, A::Move, 0), false, ""},
      {"a device without a name", event(D::Unknown, 0, O::Key, KeyCode::A, A::Make, 0), false, ""},
      // A code without a name leaves the modifier words.
      {"a key without a name", event(D::Keyboard, 0, O::Key, 0xFE, A::Make, InputModifier::LAlt), true,
       "keyboard|alt |1;"},
   };
   // The cases share one control in order, and got() empties $got after each, so a stray report
   // shows up only in the case that caused it.
   for (const Case& c : cases)
   {
      EXPECT_EQ(capture->onInputEvent(c.event), c.consumed) << c.what;
      EXPECT_EQ(got(), c.reported) << c.what;
   }
}

// Here the keys go through game.submitEvent and the canvas. Of the four events, only A's press and
// LControl's release are expected to be reported.
TEST_F(GuiInputCtrlTest, KeysComeThroughTheCanvasAndMovesGoOn)
{
   key(InputAction::Make, KeyCode::LControl, InputModifier::LCtrl);
   key(InputAction::Make, KeyCode::A, InputModifier::LCtrl);
   key(InputAction::Break, KeyCode::A, InputModifier::LCtrl);
   key(InputAction::Break, KeyCode::LControl);
   EXPECT_EQ(got(), "keyboard|ctrl a|1;keyboard|lcontrol|0;");
   // The mouse still moves the cursor.
   const Point2I before = canvas->getCursorPos();
   // The capture holds the mouse, yet the canvas cursor still moves and nothing is reported.
   axis(InputObject::XAxis, 10.0f);
   EXPECT_NE(canvas->getCursorPos(), before);
   EXPECT_EQ(got(), "");
}

// The handler deletes the control inside its own event.
TEST_F(GuiInputCtrlTest, AHandlerMayDeleteTheControl)
{
   eval("function Capture::onInputEvent(%this) { %this.delete(); }");
   key(InputAction::Make, KeyCode::A);
   EXPECT_EQ(Sim::lookupObject("Capture"), nullptr);
   // A second press after the deletion must still go through the canvas with Capture gone.
   key(InputAction::Make, KeyCode::A + 1);
}
