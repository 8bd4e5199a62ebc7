/*
 * Tests the action map's text parsing of event descriptors, device names, modifier texts and key
 * strings, then its binding and dispatch of input events. The descriptor tests call the static
 * ActionMap parsers directly with tables of input text and expected modifier, kind and code. The
 * fixture tests build maps in console script through eval, feed synthetic InputEventRecords
 * through dispatch (the global map first, then the stack), and read what the script handlers
 * appended to $log. The break table is static and outlives a test, so the fixture clears it before
 * and after each one.
 */
#include <gtest/gtest.h>

#include <string>

#include "console/simFixture.h"
#include "platform/keyCharacters.h"
#include "platform/keyCodes.h"
#include "sim/actionMap.h"
#include "support/consoleCapture.h"

namespace
{
using Descriptor = ActionMap::EventDescriptor;

// One expected parse: the descriptor text and the three fields parseEventText must produce,
// compared as a whole Descriptor.
struct DescriptorCase
{
   const char* text;
   uint8_t modifiers;
   uint8_t kind;
   uint16_t code;
};

// ---- descriptors -------------------------------------------------------------------------------

TEST(ActionMapDescriptor, ParsesModifierWordsAndKeys)
{
   // Upper and lower case give the same code, modifiers may be joined by spaces or hyphens, an
   // unknown modifier word is skipped ("shift-bogus a" still gives shift), and buttons, axes and
   // povs come out with a kind different from keys.
   const DescriptorCase cases[] = {
      {"a", 0, 10, 0x21},
      {"A", 0, 10, 0x21},
      {"z", 0, 10, 0x3A},
      {"0", 0, 10, 0x17},
      {"9", 0, 10, 0x20},
      {",", 0, 10, 0x43},
      {"`", 0, 10, 0x3B},
      {"ctrl x", 0x0C, 10, 0x38},
      {"shift-ctrl a", 0x0F, 10, 0x21},
      {"SHIFT f", 0x03, 10, 0x26},
      {"alt-cmd-opt q", 0xF0, 10, 0x31},
      {"shift-bogus a", 0x03, 10, 0x21},
      {"comma", 0, 10, 0x43},
      {"doublequote", 0, 10, 0x42},
      {"grave", 0, 10, 0x3B},
      {"space", 0, 10, 0x0A},
      {"Enter", 0, 10, 0x03},
      {"f1", 0, 10, 0x57},
      {"f24", 0, 10, 0x6E},
      {"numpad7", 0, 10, 0x4D},
      {"lessthan", 0, 10, 0x80},
      {"button0", 0, 2, 0x100},
      {"button31", 0, 2, 0x11F},
      {"xaxis", 0, 3, 0x20B},
      {"slider", 0, 3, 0x211},
      {"upov", 0, 3, 0x206},
      {"rpov2", 0, 3, 0x217},
      {"anykey", 0, 10, 0xFFFE},
      {"shift anykey", 0x03, 10, 0xFFFE},
   };
   // Each case starts from a default Descriptor, so a field the parser forgets to set shows up as
   // a mismatch.
   for (const DescriptorCase& c : cases)
   {
      Descriptor d;
      // ASSERT rather than EXPECT stops the test at the first refusal, so the equality check never
      // runs on a descriptor that was not filled.
      ASSERT_TRUE(ActionMap::parseEventText(c.text, d)) << c.text;
      EXPECT_EQ(d, (Descriptor{c.modifiers, c.kind, c.code})) << c.text;
   }
}

TEST(ActionMapDescriptor, RefusesWhatNamesNoKey)
{
   // 300 characters after the modifier check that an overlong key name is refused rather than
   // accepted.
   const std::string tooLong = "ctrl " + std::string(300, 'x');
   // Covers empty text, a modifier with no key, control and high characters, an unknown name, a
   // doubled separator and a button index one past "button31".
   const char* cases[] = {"", "ctrl ", " ", "\x7f", "\x01", "\t", "\x85", "nosuchkey", "ctrl  x", "button32",
                          tooLong.c_str()};
   for (const char* text : cases)
   {
      // The sentinel {7, 7, 7} shows whether a failed parse wrote anything into the output.
      Descriptor d{7, 7, 7};
      EXPECT_FALSE(ActionMap::parseEventText(text, d)) << text;
      EXPECT_EQ(d, (Descriptor{7, 7, 7})) << "a refused descriptor is left alone: " << text;
   }
}

// Platform key characters are global state, so this test uses EXPECT throughout; an ASSERT failure
// would return before resetKeyCharacters and leak the layout into later tests.
TEST(ActionMapDescriptor, OneCharacterFollowsTheLayout)
{
   // A layout whose 'q' key types 'a' (AZERTY): "a" names that key.
   Platform::setKeyCharacters(KeyCode::letter('Q'), 'a', 'A', 0);
   // Both keys are swapped so that the letter 'a' is typed only by the key whose code is
   // letter('Q').
   Platform::setKeyCharacters(KeyCode::letter('A'), 'q', 'Q', 0);
   Descriptor d;
   EXPECT_TRUE(ActionMap::parseEventText("a", d));
   EXPECT_EQ(d.code, KeyCode::letter('Q'));
   std::string key;
   // getKeyString goes the other way through the same layout, so the Q key reads back as "a".
   EXPECT_TRUE(ActionMap::getKeyString(KeyCode::letter('Q'), key));
   EXPECT_EQ(key, "a");
   // A character no key types falls back to the letter's own code.
   Platform::setKeyCharacters(KeyCode::letter('Q'), 0, 0, 0);
   Platform::setKeyCharacters(KeyCode::letter('A'), 0, 0, 0);
   EXPECT_TRUE(ActionMap::parseEventText("a", d));
   EXPECT_EQ(d.code, KeyCode::letter('A'));
   Platform::resetKeyCharacters();
}

// A device name is matched without case; trailing digits give the instance, and a suffix that is
// not plain digits ("-5", "x") leaves the instance at 0.
TEST(ActionMapDescriptor, DeviceNames)
{
   struct Case
   {
      const char* name;
      bool ok;
      uint32_t type;
      uint32_t instance;
   };
   const Case cases[] = {
      {"keyboard", true, 2, 0},   {"Keyboard1", true, 2, 1},  {"mouse", true, 1, 0},
      {"mouse0", true, 1, 0},     {"MOUSE3", true, 1, 3},     {"joystick2", true, 3, 2},
      {"joystick-5", true, 3, 0}, {"joystickx", true, 3, 0},  {"gamepad", false, 0, 0},
      {"mous", false, 0, 0},      {"", false, 0, 0},
   };
   for (const Case& c : cases)
   {
      // 99 marks outputs that a refused name must not be checked against; only accepted names
      // compare type and instance.
      uint32_t type = 99;
      uint32_t instance = 99;
      EXPECT_EQ(ActionMap::parseDeviceName(c.name, type, instance), c.ok) << c.name;
      if (c.ok)
      {
         EXPECT_EQ(type, c.type) << c.name;
         EXPECT_EQ(instance, c.instance) << c.name;
      }
   }
   uint32_t type = 0;
   uint32_t instance = 0;
   // A number too large for 32 bits must still parse, with the instance kept non-negative.
   EXPECT_TRUE(ActionMap::parseDeviceName("joystick99999999999999999999", type, instance));
   EXPECT_LE(instance, 0x7FFFFFFFu) << "a huge instance never turns negative";

   // The keyboard's name never carries an instance, while mouse and joystick names carry theirs
   // even when it is 0.
   EXPECT_EQ(ActionMap::getDeviceName(2, 5), "keyboard");
   EXPECT_EQ(ActionMap::getDeviceName(1, 0), "mouse0");
   EXPECT_EQ(ActionMap::getDeviceName(3, 2), "joystick2");
}

TEST(ActionMapDescriptor, ModifierTexts)
{
   // Each text ends in a space so it can be put straight in front of a key name; 0x01 and 0x02
   // both read as "shift ", and the last two rows expect empty text for those bit combinations.
   const std::pair<uint32_t, const char*> cases[] = {
      {0x00, ""},           {0x01, "shift "},      {0x02, "shift "},          {0x08, "ctrl "},
      {0x05, "shift-ctrl "}, {0x10, "alt "},        {0x21, "shift-alt "},      {0x14, "ctrl-alt "},
      {0x3F, "shift-ctrl-alt "}, {0x40, "opt "},    {0x83, "shift-opt "},      {0xCC, "ctrl-opt "},
      {0xC5, "shift-ctrl-opt "}, {0x30 | 0xC0, ""}, {0xFF, ""},
   };
   for (const auto& [bits, text] : cases)
      EXPECT_STREQ(ActionMap::getModifierText(bits), text) << bits;
}

TEST(ActionMapDescriptor, KeyStrings)
{
   // Punctuation reads back as a word ("comma", "minus") where such a name exists, while "[" reads
   // back as itself.
   const std::pair<uint32_t, const char*> cases[] = {
      {0x21, "a"},       {0x3A, "z"},      {0x17, "0"},          {0x43, "comma"},   {0x3C, "minus"},
      {0x44, "period"},  {0x42, "apostrophe"}, {0x40, "backslash"}, {0x3B, "grave"}, {0x3E, "["},
      {0x0A, "space"},   {0x03, "return"}, {0x05, "alt"},        {0x09, "escape"},  {0x57, "f1"},
      {0x50, "numpadmult"},       {0x46, "numpad0"}, {0x71, "lcontrol"},  {0x100, "button0"}, {0x20B, "xaxis"},
      {0x206, "upov"},   {0x217, "rpov2"}, {0xFFFE, "anykey"},
   };
   for (const auto& [code, text] : cases)
   {
      std::string key;
      EXPECT_TRUE(ActionMap::getKeyString(code, key)) << code;
      EXPECT_EQ(key, text) << code;
   }
   // The capture must exist before the failing call so the complaint is collected instead of
   // printed.
   ConsoleCapture capture;
   std::string key;
   EXPECT_FALSE(ActionMap::getKeyString(0x9999, key));
   // The code is printed in decimal: 0x9999 is 9*4096 + 9*256 + 9*16 + 9 = 39321.
   EXPECT_EQ(capture.text(), "ActionMap::getKeyString: no string for action 39321\n");
}

TEST(ActionMapDescriptor, EveryNamedCodeReadsBackAsItsKeyString)
{
   // A round trip over every code up to the last pov code: any code with a name must parse back
   // from that name to itself.
   for (uint32_t code = 1; code <= 0x217; ++code)
   {
      // Constructed inside the loop so that each unnamed code's complaint is swallowed and the
      // capture does not grow over all 535 iterations.
      ConsoleCapture quiet;
      std::string key;
      if (!ActionMap::getKeyString(code, key))
         continue;
      Descriptor d;
      ASSERT_TRUE(ActionMap::parseEventText(key, d)) << key;
      EXPECT_EQ(d.code, code) << key;
      std::string text;
      // 0x0C is the ctrl modifier seen in the descriptor table, so the event text must be "ctrl "
      // followed by the key string.
      ASSERT_TRUE(ActionMap::getEventText(0x0C, code, text));
      EXPECT_EQ(text, "ctrl " + key);
   }
}

// ---- maps and events ----------------------------------------------------------------------------

class ActionMapTest : public SimFixture
{
protected:
   void SetUp() override
   {
      SimFixture::SetUp();
      // Cleared before the maps are built so no pending release from an earlier test can be taken
      // by this one.
      ActionMap::clearBreakTable();
      // As the game starts: the global map first.
      eval("new ActionMap(GlobalActionMap); GlobalActionMap.push();");
      // onKey logs the value in brackets and logIt logs it bare, so the log shows which handler
      // ran and with what value.
      eval("function onKey(%v) { $log = $log @ \"[\" @ %v @ \"]\"; }"
           "function logIt(%t) { $log = $log @ %t; }");
      Con::setVar("log", "");
   }
   void TearDown() override
   {
      ActionMap::clearBreakTable();
      SimFixture::TearDown();
   }

   // A make carries value 1 and every other action 0, and the key code travels in objectInstance.
   static InputEventRecord key(uint8_t action, uint16_t code, uint8_t modifiers = 0)
   {
      InputEventRecord event;
      event.deviceType = InputDeviceType::Keyboard;
      event.objectType = InputObject::Key;
      event.objectInstance = code;
      event.action = action;
      event.modifier = modifiers;
      event.value = action == InputAction::Make ? 1.0f : 0.0f;
      return event;
   }
   // Axis events are moves carrying only a value; the instance stays at its default.
   static InputEventRecord axis(uint16_t device, uint16_t object, float value)
   {
      InputEventRecord event;
      event.deviceType = device;
      event.objectType = object;
      event.action = InputAction::Move;
      event.value = value;
      return event;
   }
   static bool dispatch(const InputEventRecord& event)
   {
      // The stack is tried only if the global map did not take the event, which is the order the
      // fixture sets up.
      return ActionMap::dispatchGlobal(event) || ActionMap::dispatchStacked(event);
   }
   // Reading also clears $log, so each check sees only what happened since the previous read.
   static std::string log()
   {
      std::string text = Con::getVar("log");
      Con::setVar("log", "");
      return text;
   }
};

TEST_F(ActionMapTest, AMapJoinsActionMapGroup)
{
   eval("new ActionMap(M);");
   EXPECT_EQ(eval("return ActionMapGroup.isMember(M);"), "1");
}

TEST_F(ActionMapTest, ValuePipelineOfPressesAndMoves)
{
   struct Case
   {
      const char* bind;
      uint16_t device;
      uint16_t object;
      float value;
      const char* expected;
   };
   // The expected values fit scaling before the dead zone and inversion after it: with SDI, -0.5
   // scales by 0.1 to -0.05, inside -0.1..0.1, so 0; -2.0 scales to -0.2, outside, and inverts to
   // 0.2. A value outside a dead zone is passed on unchanged (0.2 stays 0.2).
   const Case cases[] = {
      {"M.bind(joystick0, xaxis, onKey);", 3, 0x20B, 0.5f, "[0.5]"},
      {"M.bind(joystick0, xaxis, I, onKey);", 3, 0x20B, 0.5f, "[-0.5]"},
      {"M.bind(joystick0, xaxis, SR, 3, onKey);", 3, 0x20B, 0.5f, "[1.5]"},
      {"M.bind(joystick0, xaxis, D, \"-0.1 0.1\", onKey);", 3, 0x20B, 0.05f, "[0]"},
      {"M.bind(joystick0, xaxis, D, \"-0.1 0.1\", onKey);", 3, 0x20B, 0.2f, "[0.2]"},
      {"M.bind(joystick0, xaxis, SDI, \"-0.1 0.1\", 0.1, onKey);", 3, 0x20B, -0.5f, "[0]"},
      {"M.bind(joystick0, xaxis, SDI, \"-0.1 0.1\", 0.1, onKey);", 3, 0x20B, -2.0f, "[0.2]"},
      // The mouse moves by distances: no dead zone.
      {"M.bind(mouse0, xaxis, D, \"-5 5\", onKey);", 1, 0x20B, 3.0f, "[3]"},
      {"M.bind(mouse0, zaxis, S, 0.5, onKey);", 1, 0x20D, -120.0f, "[-60]"},
   };
   for (const Case& c : cases)
   {
      // Each case gets a fresh pushed map M so one case's binding cannot answer for the next.
      eval("if (isObject(M)) M.delete(); new ActionMap(M); M.push();");
      eval(c.bind);
      EXPECT_TRUE(dispatch(axis(c.device, c.object, c.value))) << c.bind;
      EXPECT_EQ(log(), c.expected) << c.bind;
   }
   // The key binding is on letter a (0x21), and the make/break pair is sent in order so the
   // release finds the pressed binding.
   eval("M.delete(); new ActionMap(M); M.push(); M.bind(keyboard, a, I, onKey);");
   dispatch(key(InputAction::Make, 0x21));
   dispatch(key(InputAction::Break, 0x21));
   EXPECT_EQ(log(), "[0][1]") << "an inverted key gives 0 then 1";
}

TEST_F(ActionMapTest, PressFallsBackToTheBindingWithoutModifiers)
{
   eval("new ActionMap(M); M.push(); M.bind(keyboard, f, onKey); M.bind(keyboard, \"ctrl x\", logIt);");
   // Shift-f finds no shift binding and falls back to plain f; the release without modifiers still
   // reaches the same binding.
   EXPECT_TRUE(dispatch(key(InputAction::Make, 0x26, 0x01)));
   EXPECT_TRUE(dispatch(key(InputAction::Break, 0x26, 0x00)));
   EXPECT_EQ(log(), "[1][0]");
   EXPECT_TRUE(dispatch(key(InputAction::Make, 0x38, 0x08)));
   EXPECT_EQ(log(), "1");
   // The fallback only drops modifiers: a binding that needs ctrl does not fire for the bare key.
   EXPECT_FALSE(dispatch(key(InputAction::Make, 0x38, 0x00))) << "ctrl x needs a control key";
   // No repeat is taken for a binding made with bind.
   EXPECT_FALSE(dispatch(key(InputAction::Repeat, 0x26)));
}

TEST_F(ActionMapTest, AnyKeyTakesPrintableKeyCodes)
{
   eval("new ActionMap(M); M.push(); M.bind(keyboard, anykey, onKey);");
   // The expected flags list which codes anykey takes and which it refuses; it is not a full map
   // of the key table.
   const std::pair<uint16_t, bool> cases[] = {
      {0x21, true}, {0x57, true}, {0x43, true}, {0x18, false}, {0x09, false}, {0x10, false}, {0x100, false},
   };
   for (const auto& [code, fires] : cases)
   {
      EXPECT_EQ(dispatch(key(InputAction::Make, code)), fires) << code;
      // Each press is released so the break table is empty before the next code.
      dispatch(key(InputAction::Break, code));
   }
}

TEST_F(ActionMapTest, BindingAFunctionElsewhereMovesIt)
{
   // Binding onKey to g removes its f binding, while the command bound to h by bindCmd is left
   // alone.
   eval("new ActionMap(M); M.bind(keyboard, f, onKey); M.bindCmd(keyboard, h, \"x();\", \"\");"
        " M.bind(keyboard, g, onKey);");
   EXPECT_EQ(eval("return M.getBinding(onKey);"), "keyboard\tg");
   EXPECT_EQ(eval("return M.getCommand(keyboard, f);"), "");
   // getCommand returns the make and break commands joined by a tab, here "x();" and an empty
   // break.
   EXPECT_EQ(eval("return M.getCommand(keyboard, h);"), "x();\t");
   eval("M.bind(keyboard, \"ctrl x\", onKey);");
   // Function names are looked up without case, so ONKEY finds the binding to onKey.
   EXPECT_EQ(eval("return M.getBinding(ONKEY);"), "keyboard\tctrl x");
}

TEST_F(ActionMapTest, GettersOfUnboundEventsComplain)
{
   // SDI gives inverted, a dead zone and a scale, read back below; the dead zone is printed with
   // six decimals.
   eval("new ActionMap(M); M.bind(joystick1, yaxis, SDI, \"-0.25 0.25\", 2.5, onKey);");
   EXPECT_EQ(eval("return M.isInverted(joystick1, yaxis);"), "1");
   EXPECT_EQ(eval("return M.getScale(joystick1, yaxis);"), "2.5");
   EXPECT_EQ(eval("return M.getDeadZone(joystick1, yaxis);"), "-0.250000 0.250000");
   ConsoleCapture capture;
   // Each getter on an event not in the map returns a neutral value (0, 1 or empty) and logs one
   // line naming the device and event.
   EXPECT_EQ(eval("return M.isInverted(joystick0, yaxis);"), "0");
   EXPECT_EQ(eval("return M.getScale(joystick1, xaxis);"), "1");
   EXPECT_EQ(eval("return M.getDeadZone(joystick1, nokey);"), "");
   EXPECT_EQ(capture.text(), "The input event specified by joystick0 yaxis is not in this action map!\n"
                             "The input event specified by joystick1 xaxis is not in this action map!\n"
                             "The input event specified by joystick1 nokey is not in this action map!\n");
}

TEST_F(ActionMapTest, BadBindsChangeNothing)
{
   eval("new ActionMap(M);");
   ConsoleCapture capture;
   eval("M.bind(gamepad, a, onKey);"
        "M.bind(keyboard, \"ctrl \", onKey);"
        // Quoted: a bare word is interned, and the table keeps the first
        // case it saw of a word ("d" from another test in this process).
        "M.bind(keyboard, a, \"D\", onKey);"
        "M.bind(keyboard, a, \"DS\", \"1 2\", onKey);"
        "M.bindCmd(wheel, a, \"\", \"\");"
        "M.bindCmd(keyboard, nokey, \"\", \"\");");
   EXPECT_EQ(capture.text(), "processBind: unknown device: gamepad\n"
                             "Could not create a description for binding: ctrl \n"
                             "Improperly specified bind for key: D\n"
                             "Improperly specified bind for key: DS\n"
                             "processBindCmd: unknown device: wheel\n"
                             "Could not create a description for binding: nokey\n");
   auto* map = Sim::lookupObject<ActionMap>("M");
   ASSERT_TRUE(map);
   // No device map was created, so each of the six refused binds left the map as it was.
   EXPECT_TRUE(map->deviceMaps().empty());
   // Unknown flags and numbers that are not numbers are read as C reads them.
   eval("M.bind(keyboard, a, XDQS, \"junk\", \"junk\", onKey);");
   EXPECT_EQ(eval("return M.getDeadZone(keyboard, a);"), "0.000000 0.000000");
   EXPECT_EQ(eval("return M.getScale(keyboard, a);"), "0");
}

// Mend: a release finds its node by a stable id; a node removed by unbind,
// by binding its function elsewhere or with its map is never reached, and
// nodes added meanwhile do not disturb a pending release.
TEST_F(ActionMapTest, ReleaseOfARemovedBindingDoesNothing)
{
   // A binding can vanish by unbind, by its function being bound to another key, or by its map
   // being deleted.
   const char* removals[] = {
      "M.unbind(keyboard, f);",
      "M.bind(keyboard, g, onKey);",
      "M.delete();",
   };
   for (const char* removal : removals)
   {
      eval("if (isObject(M)) M.delete(); new ActionMap(M); M.push(); M.bind(keyboard, f, onKey);");
      EXPECT_TRUE(dispatch(key(InputAction::Make, 0x26)));
      eval(removal);
      // The release is still reported as taken, but the log shows only the press, so the handler
      // did not run for the removed binding.
      EXPECT_TRUE(dispatch(key(InputAction::Break, 0x26))) << "the release is still taken: " << removal;
      EXPECT_EQ(log(), "[1]") << removal;
   }

   eval("if (isObject(M)) M.delete(); new ActionMap(M); M.push(); M.bind(keyboard, f, onKey);");
   dispatch(key(InputAction::Make, 0x26));
   // Binds the 26 letters from a (0x21) to z (0x3A) to functions named by code, between the press
   // and the release of f; the release must still reach f's handler with 0.
   for (int code = 0x21; code <= 0x3A; ++code)
      eval(("M.bind(keyboard, " + std::string(1, static_cast<char>('a' + code - 0x21)) + ", f" +
            std::to_string(code) + ");")
              .c_str());
   dispatch(key(InputAction::Break, 0x26));
   EXPECT_EQ(log(), "[1][0]");
}

// Mend: popping a map that is not on top leaves the others in their order.
TEST_F(ActionMapTest, PoppingKeepsTheStackInOrder)
{
   // MapB and MapC both bind a; popping MapA from the bottom must leave MapC above MapB.
   eval("new ActionMap(MapA); new ActionMap(MapB); new ActionMap(MapC); MapA.push(); MapB.push(); MapC.push();"
        "MapB.bind(keyboard, a, \"logIt\"); MapC.bind(keyboard, a, onKey);");
   eval("MapA.pop();");
   dispatch(key(InputAction::Make, 0x21));
   EXPECT_EQ(log(), "[1]") << "MapC stays on top";
   eval("new ActionMap(MapD); new ActionMap(MapE); MapD.push(); MapE.push(); MapC.delete();");
   // After MapC is deleted, entries 1 to 3 of the active set must be B, D and E in push order;
   // index 0 is not checked.
   EXPECT_EQ(eval("return ActiveActionMapSet.getObject(1).getName() SPC ActiveActionMapSet.getObject(2).getName() SPC"
                  " ActiveActionMapSet.getObject(3).getName();"),
             "MapB MapD MapE");
}

TEST_F(ActionMapTest, HandlersMayRemoveTheirOwnMap)
{
   // Each handler removes or replaces its own binding or map during dispatch; only the first press
   // is asserted, and the later events check that dispatch goes on without touching what was
   // removed.
   const char* handlers[] = {
      "function onKey(%v) { M.delete(); }",
      "function onKey(%v) { M.unbind(keyboard, a); M.bind(keyboard, b, onKey); }",
      "function onKey(%v) { M.pop(); new ActionMap(N); N.push(); N.bind(keyboard, a, onKey); }",
   };
   for (const char* handler : handlers)
   {
      eval("if (isObject(M)) M.delete(); if (isObject(N)) N.delete();"
           "new ActionMap(M); M.push(); M.bind(keyboard, a, onKey);");
      eval(handler);
      EXPECT_TRUE(dispatch(key(InputAction::Make, 0x21))) << handler;
      dispatch(key(InputAction::Break, 0x21));
      dispatch(key(InputAction::Make, 0x21));
      dispatch(key(InputAction::Break, 0x21));
   }
}
} // namespace
