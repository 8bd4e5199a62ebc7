// Input routing through the canvas with real events: click counts, capture,
// hits that fall through or stop at a modal parent, tab navigation, the
// wheel, and dialog stacks (content replacement, pops that keep the order).
#include <gtest/gtest.h>

#include "gui/guiTestKit.h"
#include "platform/keyCodes.h"

using Log = std::vector<std::string>;

// Each test starts with a full-window probe content whose events are logged as "<name> <event>"
// entries.
class GuiCanvasTest : public GuiFixture
{
protected:
   void SetUp() override
   {
      GuiFixture::SetUp();
      profile("GuiDefaultProfile");
      content = probe("Content", nullptr, RectI(0, 0, 640, 480));
      canvas->setContent(content);
      // Drops entries from the content's wake in SetUp, so each test's log holds only its own
      // events.
      takeLog();
   }
   GuiProbeCtrl* content = nullptr;
};

TEST_F(GuiCanvasTest, ClickCountsFollowTheVirtualClock)
{
   struct Case
   {
      uint16_t first, second;
      uint32_t gap;
      Log expected;
   } cases[] = {
      {MouseButton::Left, MouseButton::Left, 400, {"Content down 1", "Content down 2"}},
      {MouseButton::Left, MouseButton::Left, 600, {"Content down 1", "Content down 1"}},
      {MouseButton::Right, MouseButton::Right, 40, {"Content rightDown 1", "Content rightDown 2"}},
      {MouseButton::Right, MouseButton::Right, 60, {"Content rightDown 1", "Content rightDown 1"}},
      // A right press after a left one starts again, however soon.
      {MouseButton::Left, MouseButton::Right, 10, {"Content down 1", "Content rightDown 1"}},
      {MouseButton::Middle, MouseButton::Middle, 40, {"Content middleDown 1", "Content middleDown 2"}},
   };
   for (const Case& c : cases)
   {
      // The long wait keeps the previous case's clicks from counting toward this case's click
      // count.
      wait(5000);
      click(c.first);
      wait(c.gap);
      click(c.second);
      Log log;
      // Only entries containing "own" are kept, that is the down, rightDown and middleDown events
      // with their counts; left gaps of 400 and 600 give counts 2 and 1, so the left window ends
      // between them, and the right one between 40 and 60.
      for (const std::string& entry : takeLog())
         if (entry.find("own") != std::string::npos)
            log.push_back(entry);
      EXPECT_EQ(log, c.expected) << c.first << " then " << c.second << " after " << c.gap;
   }
}

TEST_F(GuiCanvasTest, CapturedControlHearsLeaveAndEnterAndKeepsItsDrags)
{
   GuiProbeCtrl* grab = probe("Grab", content, RectI(0, 0, 100, 100));
   // captureOnDown makes Grab take the capture on the press, so while the button is held it still
   // hears leave, drag and enter as the mouse crosses its 100 × 100 edge.
   grab->captureOnDown = true;
   takeLog();
   moveTo(50, 50);
   button(MouseButton::Left, true);
   moveTo(150, 50);
   moveTo(160, 50);
   moveTo(50, 50);
   button(MouseButton::Left, false);
   // The release ended the capture, so this move goes back to normal hit testing and Content hears
   // enter and move.
   moveTo(300, 300);
   EXPECT_EQ(takeLog(), (Log{"Content leave", "Grab enter", "Grab move", "Grab down 1", "Grab leave", "Grab drag",
                              "Grab drag", "Grab enter", "Grab drag", "Grab up", "Grab leave",
                              "Content enter", "Content move"}));
   EXPECT_EQ(canvas->getCaptureControl(), nullptr);
}

TEST_F(GuiCanvasTest, ClicksFallThroughInactiveGlassAndStopAtModalParents)
{
   profile("Glass", "modal = 0;");
   // An inactive dialog without a modal profile lets the click reach the content.
   GuiProbeCtrl* glass = probe("Pane", nullptr, RectI(0, 0, 640, 480));
   glass->setProfile(Sim::lookupObject<GuiControlProfile>("Glass"));
   // Inactive and with the non-modal Glass profile, the pane lets the hit through; the one-second
   // wait keeps the click from counting with earlier ones.
   glass->active = false;
   canvas->pushDialog(glass, 0);
   takeLog();
   moveTo(10, 10);
   wait(1000);
   click(MouseButton::Left);
   EXPECT_EQ(takeLog(), (Log{"Content move", "Content down 1", "Content up"}));

   // A non-modal child inside a modal dialog: the dialog gets the click.
   canvas->popDialog(glass);
   GuiProbeCtrl* dialog = probe("Dialog", nullptr, RectI(0, 0, 640, 480));
   GuiProbeCtrl* child = probe("Child", dialog, RectI(0, 0, 50, 50));
   // Only the child gets the non-modal profile; the click at 20, 20 lands inside the child, yet
   // the log shows the dialog receiving it.
   child->setProfile(Sim::lookupObject<GuiControlProfile>("Glass"));
   canvas->pushDialog(dialog, 0);
   takeLog();
   moveTo(20, 20);
   wait(1000);
   click(MouseButton::Left);
   EXPECT_EQ(takeLog(), (Log{"Dialog move", "Dialog down 1", "Dialog up"}));
}

TEST_F(GuiCanvasTest, TabWalksActiveStopsAndControlTabGoesToAccelerators)
{
   GuiControlProfile* tabbing = profile("Tabbing", "tab = 1; canKeyFocus = 1;");
   eval("new GuiControl(Page);");
   auto* page = Sim::lookupObject<GuiControl>("Page");
   GuiProbeCtrl* stops[3];
   for (int i = 0; i < 3; ++i)
   {
      // Three stops stacked 20 pixels apart in Page, each with tab and canKeyFocus on.
      stops[i] = probe(("Stop" + std::to_string(i)).c_str(), page, RectI(0, 20 * i, 50, 20));
      stops[i]->setProfile(tabbing);
   }
   stops[1]->active = false;
   // Page takes ctrl tab as its accelerator, and its command stores $ThisControl, which the last
   // check compares with Page's id.
   eval("Page.setActive(1); Page.accelerator = \"ctrl tab\"; Page.command = \"$accelerated = $ThisControl;\";");
   canvas->setContent(page);
   // Each tab stop takes focus as it wakes: the last one keeps it.
   EXPECT_EQ(canvas->getFirstResponder(), stops[2]);

   struct Step
   {
      uint8_t modifier;
      GuiControl* focus;
   } steps[] = {
      {0, stops[0]},                    // wraps to the first stop
      {0, stops[2]},                    // the inactive stop is skipped
      {InputModifier::LShift, stops[0]}, // backwards, skipping it again
   };
   for (const Step& step : steps)
   {
      key(InputAction::Make, KeyCode::Tab, step.modifier);
      key(InputAction::Break, KeyCode::Tab, step.modifier);
      EXPECT_EQ(canvas->getFirstResponder(), step.focus) << int(step.modifier);
   }
   // With ctrl held, tab reaches the accelerator instead of moving focus, so the focus stays on
   // stops[0].
   key(InputAction::Make, KeyCode::Tab, InputModifier::RCtrl);
   EXPECT_EQ(canvas->getFirstResponder(), stops[0]);
   EXPECT_EQ(Con::getIntVar("$accelerated"), int(page->getId()));
}

TEST_F(GuiCanvasTest, WheelReachesTheControlAndThePushedMaps)
{
   // The pushed action map binds the mouse z axis, so the wheel can be seen reaching the maps as
   // well as the control under the mouse.
   eval("function onWheel(%v) { $wheel = %v; }"
        "new ActionMap(WheelMap); WheelMap.bind(mouse, zaxis, onWheel); WheelMap.push();");
   moveTo(5, 5);
   takeLog();
   // A negative value logs wheelDown and a positive one wheelUp, while the map's function receives
   // the value itself, -120.
   axis(InputObject::ZAxis, -120.0f);
   EXPECT_EQ(takeLog(), Log{"Content wheelDown"});
   EXPECT_EQ(Con::getIntVar("$wheel"), -120);
   axis(InputObject::ZAxis, 120.0f);
   EXPECT_EQ(takeLog(), Log{"Content wheelUp"});
}

TEST_F(GuiCanvasTest, ShownContentSleepsAndWakesWhileDialogsStay)
{
   GuiProbeCtrl* first = probe("First", nullptr, RectI(0, 0, 10, 10));
   GuiProbeCtrl* second = probe("Second", nullptr, RectI(0, 0, 10, 10));
   canvas->pushDialog(first, 0);
   canvas->pushDialog(second, 1);
   takeLog();
   canvas->setContent(content);
   // Content is already shown from SetUp, so setting it again only sleeps and wakes it, and the
   // pushed dialogs stay above it at indices 1 and 2.
   EXPECT_EQ(takeLog(), (Log{"Content sleep", "Content wake"}));
   ASSERT_EQ(canvas->size(), 3u);
   EXPECT_EQ(canvas->at(0), content);
   EXPECT_EQ(canvas->at(1), first);
   EXPECT_EQ(canvas->at(2), second);

   // New content replaces everything.
   GuiProbeCtrl* other = probe("Other", nullptr, RectI(0, 0, 10, 10));
   canvas->setContent(other);
   ASSERT_EQ(canvas->size(), 1u);
   EXPECT_EQ(canvas->getContent(), other);
   // A replaced dialog goes back to the GUI group asleep and is not deleted.
   EXPECT_EQ(first->getGroup(), Sim::getGuiGroup());
   EXPECT_FALSE(first->isAwake());
}

TEST_F(GuiCanvasTest, PoppingADialogKeepsTheOrderOfTheOthers)
{
   GuiProbeCtrl* dialogs[3];
   for (int i = 0; i < 3; ++i)
   {
      dialogs[i] = probe(("D" + std::to_string(i)).c_str(), nullptr, RectI(0, 0, 10, 10));
      // All three go to layer 0, each above the one pushed before it.
      canvas->pushDialog(dialogs[i], 0);
   }
   // The content stays at index 0, so after D0 leaves, D1 and D2 keep their order at 1 and 2.
   canvas->popDialog(dialogs[0]);
   ASSERT_EQ(canvas->size(), 3u);
   EXPECT_EQ(canvas->at(1), dialogs[1]);
   EXPECT_EQ(canvas->at(2), dialogs[2]);
}

TEST_F(GuiCanvasTest, FailedWakeDeletesTheControlOnlyAfterThePush)
{
   eval("new GuiControl(Holder);");
   auto* dialog = Sim::lookupObject<GuiControl>("Holder");
   GuiProbeCtrl* failing = probe("Failing", dialog, RectI(0, 0, 10, 10));
   failing->failWake = true;
   // The SimObjectPtr turns null when its object is deleted, which lets the test see when the
   // failing control goes.
   SimObjectPtr<GuiProbeCtrl> watch(failing);
   canvas->pushDialog(dialog, 0);
   // Its parent and the push still use it: it goes at the next time step.
   ASSERT_TRUE(watch);
   EXPECT_TRUE(dialog->isAwake());
   // Advancing time by zero runs the pending deletion of the control whose wake failed.
   Sim::advanceTime(0);
   EXPECT_FALSE(watch);
   EXPECT_EQ(dialog->size(), 0u);
}

TEST_F(GuiCanvasTest, ScriptsDeletingControlsAndTheCanvasMidEventLeaveNothingDangling)
{
   // The accelerator deletes its own control, then the whole canvas.
   GuiProbeCtrl* doomed = probe("Doomed", content, RectI(0, 0, 10, 10));
   eval("Doomed.accelerator = \"a\"; Doomed.command = \"Doomed.delete();\";"
        "Content.accelerator = \"b\"; Content.command = \"Canvas.delete();\";");
   canvas->setContent(content);
   SimObjectPtr<GuiProbeCtrl> watch(doomed);
   // The a key runs Doomed's command, which deletes Doomed itself; the b key then runs Content's
   // command, which deletes the canvas.
   key(InputAction::Make, KeyCode::letter('A'));
   EXPECT_FALSE(watch);
   key(InputAction::Make, KeyCode::letter('B'));
   EXPECT_EQ(GuiCanvas::get(), nullptr);
   // Input goes on to the action maps.
   eval("function onC(%v) { $c = %v; } new ActionMap(After); After.bind(keyboard, c, onC); After.push();");
   key(InputAction::Make, KeyCode::letter('C'));
   EXPECT_EQ(Con::getIntVar("$c"), 1);
   // The canvas was deleted by script, so the fixture's pointer to it is cleared.
   canvas = nullptr;
}
