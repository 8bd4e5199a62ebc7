// Buttons through real input: a click acts once and only when released over
// the button, the capture always ends on release, return and space act on
// release, toggles and radio groups keep their bound variables, and handlers
// may delete the button that runs them. Check boxes choose their skin piece
// from their state.
#include <gtest/gtest.h>

#include <string>

#include "gui/guiButtonCtrl.h"
#include "gui/guiCheckBoxCtrl.h"
#include "gui/guiRadioCtrl.h"
#include "gui/guiTestKit.h"
#include "core/strConvert.h"
#include "platform/keyCodes.h"

// Drives buttons, check boxes and radios inside a 640 × 480 probe content with real mouse and key
// events, and reads results back from the script globals $ran and $acted.
class GuiButtonTest : public GuiFixture
{
protected:
   void SetUp() override
   {
      GuiFixture::SetUp();
      // canKeyFocus on the default profile lets a button become first responder, which the return
      // and space cases and the deletion-by-return case need.
      profile("GuiDefaultProfile", "canKeyFocus = 1;");
      content = probe("Content", nullptr, RectI(0, 0, 640, 480));
      canvas->setContent(content);
      // Each test starts with both counters at zero, and takeLog drops the setup's entries so
      // later log reads hold only the test's own events.
      eval("$ran = 0; $acted = 0;");
      takeLog();
   }
   /// A button of `className` named `name` in the content at x, y (100 × 30)
   /// with the given field texts.
   template <class T>
   T* add(const char* className, const char* name, Point2I at, const char* fields = "")
   {
      // For add<GuiButtonCtrl>("GuiButtonCtrl", "B", {10, 10}, "command = ...;") this evaluates
      // new GuiButtonCtrl(B) { position = "10 10"; extent = "100 30"; command = ...; };
      // Content.add(B); the fields come last, after position and extent.
      eval(StrConvert::formatString("new %s(%s) { position = \"%d %d\"; extent = \"100 30\"; %s }; Content.add(%s);",
                                    className, name, at.x, at.y, fields, name)
              .c_str());
      // The lookup is by name, so the result is nullptr if the script did not create the object or
      // if T does not match its class.
      return Sim::lookupObject<T>(name);
   }
   void clickAt(int32_t x, int32_t y)
   {
      moveTo(x, y);
      click(MouseButton::Left);
   }
   // Both counters come back from script as text; std::stoi throws if the variable does not parse
   // as a number.
   int ran() { return std::stoi(eval("return $ran;")); }
   int acted() { return std::stoi(eval("return $acted;")); }

   GuiProbeCtrl* content = nullptr;
};

TEST_F(GuiButtonTest, DefaultsAndTheScriptFace)
{
   // No fields are given, so the values checked below are the class defaults.
   GuiButtonCtrl* b = add<GuiButtonCtrl>("GuiButtonCtrl", "B", {0, 0}, "");
   ASSERT_NE(b, nullptr);
   EXPECT_TRUE(b->isActive());
   EXPECT_EQ(eval("return B.text;"), "Button");
   EXPECT_EQ(eval("return B.buttonType;"), "PushButton");
   EXPECT_EQ(eval("return B.groupNum;"), "-1");
   // These three are created but never added to the content, so their extents show the class
   // default rather than the 100 × 30 that add sets.
   eval("new GuiButtonCtrl(Fresh); new GuiCheckBoxCtrl(Box); new GuiRadioCtrl(Radio);");
   EXPECT_EQ(eval("return Fresh.getExtent();"), "140 30");
   EXPECT_EQ(eval("return Box.getExtent() SPC Box.buttonType;"), "140 30 ToggleButton");
   EXPECT_EQ(eval("return Radio.buttonType;"), "RadioButton");
   eval("B.setText(\"Quit\");");
   EXPECT_EQ(eval("return B.getText();"), "Quit");
   eval("Fresh.delete(); Box.delete(); Radio.delete();");
}

TEST_F(GuiButtonTest, AClickActsOnceOnReleaseOverTheButton)
{
   // The two buttons sit 40 pixels apart, so a click at y 20 hits only WithCommand and one at y 60
   // only WithCallback.
   add<GuiButtonCtrl>("GuiButtonCtrl", "WithCommand", {10, 10}, "command = \"$ran++;\";");
   add<GuiButtonCtrl>("GuiButtonCtrl", "WithCallback", {10, 50});
   eval("function WithCommand::onAction(%this) { $acted++; }"
        "function WithCallback::onAction(%this) { $acted++; }");

   // The command wins over the callback; without one the callback runs.
   clickAt(20, 20);
   EXPECT_EQ(ran(), 1);
   EXPECT_EQ(acted(), 0);
   clickAt(20, 60);
   EXPECT_EQ(ran(), 1);
   EXPECT_EQ(acted(), 1);

   // Pressed, dragged off and released elsewhere: nothing. Dragged back
   // before the release: it acts.
   moveTo(20, 20);
   // button() with true presses and with false releases without moving, so each press or release
   // happens at the last moveTo position.
   button(MouseButton::Left, true);
   moveTo(300, 300);
   button(MouseButton::Left, false);
   EXPECT_EQ(ran(), 1);
   moveTo(20, 20);
   button(MouseButton::Left, true);
   moveTo(300, 300);
   // The release lands at 25, 25, inside the button's 10..110 by 10..40 rectangle, so the press
   // that wandered off still acts.
   moveTo(25, 25);
   button(MouseButton::Left, false);
   EXPECT_EQ(ran(), 2);
}

TEST_F(GuiButtonTest, AButtonMadeInactiveWhilePressedLetsTheMouseGo)
{
   auto* first = add<GuiButtonCtrl>("GuiButtonCtrl", "First", {10, 10}, "command = \"$ran += 100;\";");
   add<GuiButtonCtrl>("GuiButtonCtrl", "Second", {10, 50}, "command = \"$ran++;\";");
   moveTo(20, 20);
   button(MouseButton::Left, true);
   // Deactivated between press and release: the release must not run the command and must end the
   // capture, and the later click on Second shows the mouse is no longer held by First.
   eval("First.setActive(false);");
   button(MouseButton::Left, false);
   EXPECT_FALSE(first->hasMouseCapture());
   EXPECT_FALSE(first->isPressed());
   EXPECT_EQ(ran(), 0);
   clickAt(20, 60);
   EXPECT_EQ(ran(), 1);
}

TEST_F(GuiButtonTest, ReturnAndSpaceActOnReleaseWithoutModifiers)
{
   auto* b = add<GuiButtonCtrl>("GuiButtonCtrl", "B", {10, 10}, "command = \"$ran++;\";");
   // Gives the button key focus so the key events below are routed to it.
   b->setFirstResponder();
   ASSERT_TRUE(b->hasFocus());
   struct Case
   {
      uint16_t code;
      uint8_t modifier;
      int expected;
   } cases[] = {
      {KeyCode::Return, 0, 1},
      {KeyCode::Space, 0, 1},
      {KeyCode::Return, InputModifier::LShift, 0},
      {KeyCode::A, 0, 0},
   };
   for (const Case& c : cases)
   {
      eval("$ran = 0;");
      key(InputAction::Make, c.code, c.modifier);
      // Nothing runs on the press; only the release acts, and shift held or a key other than
      // return or space leaves $ran at 0.
      EXPECT_EQ(ran(), 0) << "on the press of " << c.code;
      key(InputAction::Break, c.code, c.modifier);
      EXPECT_EQ(ran(), c.expected) << "after the release of " << c.code << " with " << int(c.modifier);
   }
}

TEST_F(GuiButtonTest, TogglesFollowAndWriteTheirVariable)
{
   eval("$x = 0; $n = 0;");
   // The variable field ties $x to the toggle state, while the command counts clicks in $n.
   auto* box = add<GuiCheckBoxCtrl>("GuiCheckBoxCtrl", "Box", {10, 10}, "variable = \"$x\"; command = \"$n++;\";");
   clickAt(20, 20);
   EXPECT_EQ(eval("return $x SPC $n SPC Box.getValue();"), "1 1 1");
   clickAt(20, 20);
   EXPECT_EQ(eval("return $x SPC $n SPC Box.getValue();"), "0 2 0");
   // A value set from script writes the variable and runs nothing.
   eval("Box.setValue(1);");
   EXPECT_EQ(eval("return $x SPC $n;"), "1 2");
   EXPECT_TRUE(box->isToggledOn());
   // Waking reads the variable.
   eval("$x = 0; Content.remove(Box); Content.add(Box);");
   EXPECT_FALSE(box->isToggledOn());
}

TEST_F(GuiButtonTest, ARadioTurnsOffOnlyItsGroup)
{
   add<GuiRadioCtrl>("GuiRadioCtrl", "R1", {10, 10}, "groupNum = 1;");
   add<GuiRadioCtrl>("GuiRadioCtrl", "R2", {10, 50}, "groupNum = 1;");
   add<GuiRadioCtrl>("GuiRadioCtrl", "R3", {10, 90}, "groupNum = 2;");
   // R3 in group 2 stays on; in group 1, R2 clicked last turns R1 off, which gives "0 1 1".
   eval("R3.performClick(); R1.performClick(); R2.performClick();");
   EXPECT_EQ(eval("return R1.getValue() SPC R2.getValue() SPC R3.getValue();"), "0 1 1");
   // Clicking an on radio again keeps it on.
   clickAt(20, 60);
   EXPECT_EQ(eval("return R1.getValue() SPC R2.getValue() SPC R3.getValue();"), "0 1 1");
}

TEST_F(GuiButtonTest, CheckBoxPieceFollowsTheState)
{
   auto* box = add<GuiCheckBoxCtrl>("GuiCheckBoxCtrl", "Box", {10, 10});
   // Traced through the steps below: untouched gives 0, pressed while off 2, released and now on
   // 1, pressed while on 3; set on and made inactive it reads 2.
   EXPECT_EQ(box->boxPiece(), 0u);
   moveTo(20, 20);
   button(MouseButton::Left, true);
   EXPECT_EQ(box->boxPiece(), 2u);
   button(MouseButton::Left, false);
   EXPECT_EQ(box->boxPiece(), 1u);
   button(MouseButton::Left, true);
   EXPECT_EQ(box->boxPiece(), 3u);
   button(MouseButton::Left, false);
   eval("Box.setValue(1); Box.setActive(false);");
   EXPECT_EQ(box->boxPiece(), 2u);
}

TEST_F(GuiButtonTest, HandlersMayDeleteTheirButton)
{
   // Each case makes a button B whose handler deletes B and then increments $ran; a pass needs the
   // handler to finish after the deletion and B to be gone.
   enum class Act
   {
      Click,
      PerformClick,
      Return,
      Accelerator,
   };
   struct Case
   {
      const char* what;
      const char* fields;
      Act act;
   } cases[] = {
      {"command on a click", "command = \"B.delete(); $ran++;\";", Act::Click},
      {"onAction of a toggle", "buttonType = \"ToggleButton\";", Act::Click},
      {"a radio's command", "buttonType = \"RadioButton\"; groupNum = 3; command = \"B.delete(); $ran++;\";",
       Act::PerformClick},
      {"command on return", "command = \"B.delete(); $ran++;\";", Act::Return},
      {"command on the accelerator", "accelerator = \"ctrl b\"; command = \"B.delete(); $ran++;\";",
       Act::Accelerator},
   };
   // The B namespace callback serves the toggle case, which has no command, so onAction runs
   // instead.
   eval("function B::onAction(%this) { %this.delete(); $ran++; }");
   const uint16_t keyB = KeyCode::A + 1;
   for (const Case& c : cases)
   {
      eval("$ran = 0;");
      // The name B can be reused each round because the previous B deleted itself.
      GuiButtonCtrl* b = add<GuiButtonCtrl>("GuiButtonCtrl", "B", {10, 10}, c.fields);
      ASSERT_NE(b, nullptr) << c.what;
      // A sibling of the same group hears the radio's message first.
      add<GuiRadioCtrl>("GuiRadioCtrl", "Other", {10, 200}, "groupNum = 3;");
      switch (c.act)
      {
      case Act::Click: clickAt(20, 20); break;
      case Act::PerformClick: eval("B.performClick();"); break;
      case Act::Return:
         b->setFirstResponder();
         key(InputAction::Make, KeyCode::Return);
         key(InputAction::Break, KeyCode::Return);
         break;
      case Act::Accelerator:
         // The canvas collects accelerators when its content is set.
         canvas->setContent(content);
         // Control goes down first and stays held, with the LCtrl modifier on every event, while
         // keyB is pressed and released, the combination named by the "ctrl b" accelerator.
         key(InputAction::Make, KeyCode::LControl, InputModifier::LCtrl);
         key(InputAction::Make, keyB, InputModifier::LCtrl);
         key(InputAction::Break, keyB, InputModifier::LCtrl);
         key(InputAction::Break, KeyCode::LControl);
         break;
      }
      EXPECT_EQ(Sim::lookupObject("B"), nullptr) << c.what;
      EXPECT_EQ(ran(), 1) << c.what;
      // Deleting Other each round frees its name for the next round's add.
      eval("Other.delete();");
   }
}

