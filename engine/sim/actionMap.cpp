/*
 * Binds input events from keyboards, mice and joysticks, per named map, to script functions or to
 * script command strings, and turns incoming events into those calls. Text such as "shift-ctrl a"
 * on a device such as "joystick0" is parsed into modifier bits and a code and stored as a node,
 * grouped by device; bind, bindCmd and unbind change these nodes, and save writes them back as
 * script that rebuilds the map. A press finds its node, falling back to no modifiers, records a
 * break entry in a table shared by every map, and runs the function or command. The matching
 * release takes that entry, so it reaches the binding as it was pressed, but only while the map
 * and node still exist. Axis moves are shaped and passed straight to the bound function. Maps are
 * stacked in the active action map set by push and pop; dispatchGlobal asks only its first member,
 * and dispatchStacked walks the rest from the top.
 */
#include "sim/actionMap.h"

#include <algorithm>
#include <array>
#include <string>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "console/simManager.h"
#include "console/simGroup.h"
#include "console/simSet.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/strConvert.h"
#include "core/strUtil.h"
#include "math/mTextScan.h"
#include "platform/keyCharacters.h"
#include "platform/keyCodes.h"

IMPLEMENT_CONOBJECT(ActionMap);

namespace
{
// ---- names ---------------------------------------------------------------------------------

struct KeyName
{
   // Lower-case spelling; parseEventText matches it without regard to case.
   std::string name;
   // A DescriptorKind value; only the button and axis rows differ from KindKey.
   uint8_t kind;
   uint16_t code;
};

/// Every named key, button, axis and hat. Rows sharing a code ("return" and
/// "enter") are written back by the first.
const std::vector<KeyName>& keyNames()
{
   // Built once on first use, because the numpad, function-key and button rows come from loops and
   // calls rather than literals.
   static const std::vector<KeyName> names = [] {
      using K = ActionMap::DescriptorKind;
      std::vector<KeyName> table = {
         {"backspace", K::KindKey, 0x01}, {"tab", K::KindKey, 0x02},       {"return", K::KindKey, 0x03},
         {"enter", K::KindKey, 0x03},     {"shift", K::KindKey, 0x06},     {"ctrl", K::KindKey, 0x04},
         {"alt", K::KindKey, 0x05},       {"pause", K::KindKey, 0x07},     {"capslock", K::KindKey, 0x08},
         {"escape", K::KindKey, 0x09},    {"space", K::KindKey, 0x0A},     {"pagedown", K::KindKey, 0x0B},
         {"pageup", K::KindKey, 0x0C},    {"end", K::KindKey, 0x0D},       {"home", K::KindKey, 0x0E},
         {"left", K::KindKey, 0x0F},      {"up", K::KindKey, 0x10},        {"right", K::KindKey, 0x11},
         {"down", K::KindKey, 0x12},      {"print", K::KindKey, 0x13},     {"insert", K::KindKey, 0x14},
         {"delete", K::KindKey, 0x15},    {"help", K::KindKey, 0x16},      {"win_lwindow", K::KindKey, 0x77},
         {"win_rwindow", K::KindKey, 0x78}, {"win_apps", K::KindKey, 0x79}, {"cmd", K::KindKey, 0x05},
         {"opt", K::KindKey, 0x90},       {"lopt", K::KindKey, 0x91},      {"ropt", K::KindKey, 0x92},
      };
      // Adds "numpad0" to "numpad9", with codes taken from KeyCode::numpad.
      for (int n = 0; n <= 9; ++n)
         table.push_back({"numpad" + std::to_string(n), K::KindKey, KeyCode::numpad(n)});
      table.insert(table.end(), {
         {"numpadmult", K::KindKey, 0x50}, {"numpadadd", K::KindKey, 0x51},     {"numpadsep", K::KindKey, 0x52},
         {"numpadminus", K::KindKey, 0x53}, {"numpaddecimal", K::KindKey, 0x54}, {"numpaddivide", K::KindKey, 0x55},
         {"numpadenter", K::KindKey, 0x56},
      });
      // Adds "f1" to "f24", with codes taken from KeyCode::function.
      for (int n = 1; n <= 24; ++n)
         table.push_back({"f" + std::to_string(n), K::KindKey, KeyCode::function(n)});
      table.insert(table.end(), {
         {"numlock", K::KindKey, 0x6F},  {"scrolllock", K::KindKey, 0x70}, {"lshift", K::KindKey, 0x75},
         {"rshift", K::KindKey, 0x76},   {"lcontrol", K::KindKey, 0x71},   {"rcontrol", K::KindKey, 0x72},
         {"lalt", K::KindKey, 0x73},     {"ralt", K::KindKey, 0x74},       {"tilde", K::KindKey, 0x3B},
         {"minus", K::KindKey, 0x3C},    {"equals", K::KindKey, 0x3D},     {"lbracket", K::KindKey, 0x3E},
         {"rbracket", K::KindKey, 0x3F}, {"backslash", K::KindKey, 0x40},  {"semicolon", K::KindKey, 0x41},
         {"apostrophe", K::KindKey, 0x42}, {"comma", K::KindKey, 0x43},    {"period", K::KindKey, 0x44},
         {"slash", K::KindKey, 0x45},    {"lessthan", K::KindKey, 0x80},
      });
      // Adds "button0" to "button31" with codes 0x100 to 0x11F, so "button5" gets 0x105.
      for (int n = 0; n <= 31; ++n)
         table.push_back({"button" + std::to_string(n), K::KindButton, static_cast<uint16_t>(0x100 + n)});
      table.insert(table.end(), {
         {"xaxis", K::KindAxis, 0x20B}, {"yaxis", K::KindAxis, 0x20C},  {"zaxis", K::KindAxis, 0x20D},
         {"rxaxis", K::KindAxis, 0x20E}, {"ryaxis", K::KindAxis, 0x20F}, {"rzaxis", K::KindAxis, 0x210},
         {"slider", K::KindAxis, 0x211}, {"xpov", K::KindAxis, 0x204},   {"ypov", K::KindAxis, 0x205},
         {"upov", K::KindAxis, 0x206},   {"dpov", K::KindAxis, 0x207},   {"lpov", K::KindAxis, 0x208},
         {"rpov", K::KindAxis, 0x209},   {"xpov2", K::KindAxis, 0x212},  {"ypov2", K::KindAxis, 0x213},
         {"upov2", K::KindAxis, 0x214},  {"dpov2", K::KindAxis, 0x215},  {"lpov2", K::KindAxis, 0x216},
         {"rpov2", K::KindAxis, 0x217},  {"anykey", K::KindKey, KeyCode::AnyKey},
      });
      return table;
   }();
   return names;
}

/// Characters whose key depends on the layout, by name.
struct CharacterName
{
   const char* name;
   uint16_t character;
};
// Checked by parseEventText before keyNames. A name such as "minus" appears in both tables, so
// when the platform maps its character to no usable key, parsing falls back to the fixed code in
// keyNames.
constexpr CharacterName kCharacterNames[] = {
   {"space", 32},     {"doublequote", 34}, {"apostrophe", 39}, {"comma", 44},   {"minus", 45},  {"period", 46},
   {"backslash", 92}, {"grave", 96},       {"super2", 178},    {"super3", 179}, {"acute", 180},
};

struct ModifierWord
{
   const char* word;
   uint8_t bits;
};
// Each word sets a whole two-bit pair, so "shift-alt" gives 0x03 | 0x30 = 0x33. "cmd" sets the
// same pair as "alt", so both words read back as "alt ".
constexpr ModifierWord kModifierWords[] = {
   {"shift", 0x03}, {"ctrl", 0x0C}, {"alt", 0x30}, {"cmd", 0x30}, {"opt", 0xC0},
};

struct DeviceName
{
   const char* prefix;
   uint32_t type;
};
// Matched as a prefix, and the digits that follow give the instance.
constexpr DeviceName kDeviceNames[] = {
   {"keyboard", InputDeviceType::Keyboard},
   {"mouse", InputDeviceType::Mouse},
   {"joystick", InputDeviceType::Joystick},
};

/// Characters a descriptor or an input map file may hold as themselves;
/// "anykey" takes the keys whose codes are these numbers.
bool isDecentCharacter(uint32_t c)
{
   // The same set of numbers serves two purposes: single characters a descriptor may hold, and, in
   // findNode, the input codes an "anykey" node accepts.
   return (c >= 33 && c <= 126) || c == 0x91 || c == 0x92 || (c >= 0xA0 && c <= 0xFF);
}

bool isAsciiLetter(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool isAsciiDigit(unsigned char c) { return c >= '0' && c <= '9'; }

/// Either key of a pair counts as the pair.
uint32_t normaliseModifiers(uint32_t modifiers)
{
   // Example: 0x01 becomes 0x03, and 0x04 | 0x40 becomes 0x0C | 0xC0 = 0xCC. Masks are compared
   // only after this step, so either key of a pair matches a binding made for that pair.
   for (uint32_t pair : {0x03u, 0x0Cu, 0x30u, 0xC0u})
      if (modifiers & pair)
         modifiers |= pair;
   return modifiers;
}

/// A name as the input map file writes it: a plain identifier bare, anything
/// else (empty, "A::b", a keyword) as a quoted, escaped string, so that the
/// file always executes.
std::string scriptName(const char* name)
{
   std::string_view text(name ? name : "");
   static constexpr std::string_view kReserved[] = {
      "break", "case", "continue", "datablock", "default", "else", "for", "function", "if", "new", "or",
      "package", "return", "switch", "while", "NL", "TAB", "SPC", "true", "false",
   };
   // The name is left bare only if it is non-empty, does not start with a digit, holds only ASCII
   // letters, digits and underscores, and is not a reserved word. So "moveX" stays bare, while
   // "9lives", "if", "A::b" and a null name (which becomes empty) are quoted.
   bool plain = !text.empty() && !isAsciiDigit(static_cast<unsigned char>(text[0])) &&
                std::all_of(text.begin(), text.end(), [](char c) {
                   unsigned char u = static_cast<unsigned char>(c);
                   return isAsciiLetter(u) || isAsciiDigit(u) || c == '_';
                }) &&
                std::find(std::begin(kReserved), std::end(kReserved), text) == std::end(kReserved);
   if (plain)
      return std::string(text);
   return "\"" + expandEscape(text) + "\"";
}

// ---- the value pipeline ----------------------------------------------------------------------

struct ValueShape
{
   // ActionMap flag bits from the node: Inverted, Ranged, HasScale, HasDeadZone and, in a break
   // entry, BindCmd.
   uint32_t flags = 0;
   // The dead zone is the closed range [deadZoneLow, deadZoneHigh], tested against the value after
   // scaling.
   float deadZoneLow = 0.0f;
   float deadZoneHigh = 0.0f;
   float scale = 1.0f;
};

bool inDeadZone(const ValueShape& shape, float v)
{
   // The zone applies only when HasDeadZone is set, so the zero default bounds do nothing on their
   // own.
   return (shape.flags & ActionMap::HasDeadZone) && shape.deadZoneLow <= v && v <= shape.deadZoneHigh;
}

/// A press or release value: inverted, ranged, scaled, then the dead zone.
float buttonValue(const ValueShape& shape, float v)
{
   // Ranged maps 0..1 onto -1..1. Inverting a ranged value negates it, so a press of 1 gives -1,
   // while a plain value becomes 1 - v.
   bool ranged = (shape.flags & ActionMap::Ranged) != 0;
   if (shape.flags & ActionMap::Inverted)
      v = ranged ? -(2.0f * v - 1.0f) : 1.0f - v;
   else if (ranged)
      v = 2.0f * v - 1.0f;
   // Example: scale 0.5 with a dead zone of 0 to 0.2 turns 0.3 into 0.15, which lies in the zone
   // and so returns 0.
   if (shape.flags & ActionMap::HasScale)
      v *= shape.scale;
   return inDeadZone(shape, v) ? 0.0f : v;
}

/// An axis move: inverted, scaled, then the dead zone (not for the mouse,
/// whose moves are distances).
float moveValue(const ValueShape& shape, float v, uint32_t deviceType)
{
   // Axis values are signed already, so inverting only negates them; there is no Ranged step here.
   if (shape.flags & ActionMap::Inverted)
      v = -v;
   if (shape.flags & ActionMap::HasScale)
      v *= shape.scale;
   // Example: with a zone of -0.1 to 0.1, a joystick value of 0.05 returns 0, while the same mouse
   // value passes through.
   if (deviceType != InputDeviceType::Mouse && inDeadZone(shape, v))
      return 0.0f;
   return v;
}

void callBoundFunction(InternedString function, float value)
{
   // Calls the named script function with one argument, the value formatted as text by
   // Con::floatArg.
   const char* argv[] = {function, Con::floatArg(value)};
   Con::execute(2, argv);
}

// ---- the break table ---------------------------------------------------------------------------

/// What a press left for its release: the binding as it was pressed, so the
/// release reaches it after the map was popped or the modifiers changed,
/// and the node it came from, which must still exist.
struct BreakEntry
{
   // Together with deviceInstance and objectInstance, this is the key findBreakEntry matches a
   // release against; there is at most one entry per key.
   uint32_t deviceType = 0;
   uint32_t deviceInstance = 0;
   uint32_t objectInstance = 0;
   // Copied from the node at press time so the release still runs after the node is rebound or
   // removed from a map that still exists.
   InternedString functionName = nullptr;
   // Used only when shape.flags holds BindCmd.
   std::string releaseCommand;
   ValueShape shape;
   // The sim id of the map that handled the press; at release the map is looked up by this id
   // rather than kept as a pointer, so a deleted map is simply not found.
   uint32_t mapId = 0;
   // The pressed node's unique id; the release runs only if findNodeById still finds it in that
   // map.
   uint64_t nodeId = 0;
};

std::vector<BreakEntry>& breakTable()
{
   // One table shared by all maps and kept for the whole run, so a release is matched even when a
   // different map is on top by then.
   static std::vector<BreakEntry> table;
   return table;
}

std::vector<BreakEntry>::iterator findBreakEntry(const InputEventRecord& event)
{
   std::vector<BreakEntry>& table = breakTable();
   // Linear search; the table holds one entry per key that is currently held down.
   return std::find_if(table.begin(), table.end(), [&](const BreakEntry& e) {
      return e.deviceType == event.deviceType && e.deviceInstance == event.deviceInstance &&
             e.objectInstance == event.objectInstance;
   });
}

// Shared by all maps and only ever increased, so no two nodes receive the same id and 0 (the
// BreakEntry default) is never assigned.
uint64_t gNextNodeId = 1;
} // namespace

// ---- descriptors ---------------------------------------------------------------------------------

bool ActionMap::parseEventText(std::string_view text, EventDescriptor& out)
{
   // Text past 255 characters is ignored.
   text = text.substr(0, 255);
   EventDescriptor descriptor;
   std::string_view key = text;
   // Everything before the first space is modifier words separated by dashes, and the rest is the
   // key. Example: "shift-ctrl a" gives modifiers 0x0F and the key "a". Unknown words are skipped.
   if (size_t space = text.find(' '); space != std::string_view::npos)
   {
      std::string_view words = text.substr(0, space);
      key = text.substr(space + 1);
      while (!words.empty())
      {
         size_t dash = words.find('-');
         std::string_view word = words.substr(0, dash);
         words = dash == std::string_view::npos ? std::string_view() : words.substr(dash + 1);
         for (const ModifierWord& modifier : kModifierWords)
            if (StrUtil::equalsNoCase(word, modifier.word))
               descriptor.modifiers |= modifier.bits;
      }
   }
   // A descriptor that holds only modifiers, such as "shift ", has no key and is rejected.
   if (key.empty())
      return false;

   descriptor.kind = KindKey;
   if (key.size() == 1)
   {
      unsigned char c = static_cast<unsigned char>(key[0]);
      if (!isDecentCharacter(c))
         return false;
      // The platform's mapping wins when it returns a code above KeyCode::Help. Otherwise a letter
      // gets (c | 0x20) - 64, so 'a' and 'A' both give 33, and a digit gets c - 25, so '0' gives
      // 23.
      if (uint16_t code = Platform::charToKey(c); code > KeyCode::Help)
         descriptor.code = code;
      else if (isAsciiLetter(c))
         descriptor.code = static_cast<uint16_t>((c | 0x20) - 64);
      else if (isAsciiDigit(c))
         descriptor.code = static_cast<uint16_t>(c - 25);
      else
         return false;
      out = descriptor;
      return true;
   }

   for (const CharacterName& name : kCharacterNames)
      if (StrUtil::equalsNoCase(key, name.name))
      {
         // A named character counts only if the platform maps it to a code at or above
         // KeyCode::Digit0. Otherwise the loop stops and the name is tried in keyNames.
         if (uint16_t code = Platform::charToKey(name.character); code >= KeyCode::Digit0)
         {
            descriptor.code = code;
            out = descriptor;
            return true;
         }
         break;
      }
   // The first row wins, so a name that appears twice keeps its first code.
   for (const KeyName& name : keyNames())
      if (StrUtil::equalsNoCase(key, name.name))
      {
         descriptor.kind = name.kind;
         descriptor.code = name.code;
         out = descriptor;
         return true;
      }
   return false;
}

bool ActionMap::parseDeviceName(std::string_view name, uint32_t& deviceType, uint32_t& deviceInstance)
{
   for (const DeviceName& device : kDeviceNames)
      if (StrUtil::startsWithNoCase(name, device.prefix))
      {
         // Whatever follows the prefix is read as an integer, so "joystick2" gives instance 2.
         // "keyboard" with nothing after it gives whatever StrConvert::toInt returns for empty
         // text, and a negative result is clamped to 0.
         std::string rest(name.substr(std::string_view(device.prefix).size()));
         int32_t instance = StrConvert::toInt(rest.c_str());
         deviceType = device.type;
         deviceInstance = instance < 0 ? 0 : static_cast<uint32_t>(instance);
         return true;
      }
   return false;
}

std::string ActionMap::getDeviceName(uint32_t deviceType, uint32_t deviceInstance)
{
   switch (deviceType)
   {
   // The keyboard is written without an instance, so reading it back always uses whatever instance
   // parseDeviceName produces for "keyboard".
   case InputDeviceType::Keyboard: return "keyboard";
   case InputDeviceType::Mouse: return StrConvert::formatString("mouse%u", deviceInstance);
   case InputDeviceType::Joystick: return StrConvert::formatString("joystick%u", deviceInstance);
   default: return "";
   }
}

const char* ActionMap::getModifierText(uint32_t modifiers)
{
   // The mask is normalised first, so a single bit such as 0x01 still prints "shift ". A mask that
   // holds both the 0x30 and the 0xC0 pairs matches no case and prints nothing. The trailing space
   // separates the modifiers from the key in the descriptor.
   switch (normaliseModifiers(modifiers))
   {
   case 0x03: return "shift ";
   case 0x0C: return "ctrl ";
   case 0x0F: return "shift-ctrl ";
   case 0x30: return "alt ";
   case 0x33: return "shift-alt ";
   case 0x3C: return "ctrl-alt ";
   case 0x3F: return "shift-ctrl-alt ";
   case 0xC0: return "opt ";
   case 0xC3: return "shift-opt ";
   case 0xCC: return "ctrl-opt ";
   case 0xCF: return "shift-ctrl-opt ";
   default: return "";
   }
}

bool ActionMap::getKeyString(uint32_t code, std::string& out)
{
   // A key that yields a character is written as that character, or as its name from
   // kCharacterNames, so a layout-dependent key round-trips through parseEventText.
   if (uint16_t c = Platform::keyToChar(code, Platform::KeyLower); isDecentCharacter(c))
   {
      for (const CharacterName& name : kCharacterNames)
         if (name.character == c)
         {
            out = name.name;
            return true;
         }
      out.assign(1, static_cast<char>(c));
      return true;
   }
   // This range check and the digit range below cover keys for which the platform returns no
   // usable character.
   if (code >= KeyCode::A && code < KeyCode::A + 26u)
   {
      out.assign(1, static_cast<char>('a' + (code - KeyCode::A)));
      return true;
   }
   if (code >= KeyCode::Digit0 && code < KeyCode::Digit0 + 10u)
   {
      out.assign(1, static_cast<char>('0' + (code - KeyCode::Digit0)));
      return true;
   }
   // Takes the first row with this code, so 0x03 is written as "return" and 0x05 as "alt", never
   // as "enter" or "cmd".
   for (const KeyName& name : keyNames())
      if (name.code == code)
      {
         out = name.name;
         return true;
      }
   Con::error("ActionMap::getKeyString: no string for action %d", static_cast<int>(code));
   return false;
}

bool ActionMap::getEventText(uint32_t modifiers, uint32_t code, std::string& out)
{
   std::string key;
   if (!getKeyString(code, key))
      return false;
   // Example: modifiers 0x0C and the key "a" give "ctrl a".
   out = std::string(getModifierText(modifiers)) + key;
   return true;
}

// ---- the map -------------------------------------------------------------------------------------

ActionMap::~ActionMap() = default;

bool ActionMap::onAdd()
{
   if (!Parent::onAdd())
      return false;
   // The map joins the action map group only when that group exists; adding still succeeds without
   // it.
   if (SimGroup* group = Sim::getActionMapGroup())
      group->addMember(this);
   return true;
}

void ActionMap::onRemove()
{
   // Clearing the nodes means a release still pending for this map finds no node and runs nothing.
   mDeviceMaps.clear();
   Parent::onRemove();
}

ActionMap::DeviceMap* ActionMap::findDeviceMap(uint32_t deviceType, uint32_t deviceInstance)
{
   for (DeviceMap& device : mDeviceMaps)
      if (device.deviceType == deviceType && device.deviceInstance == deviceInstance)
         return &device;
   return nullptr;
}

const ActionMap::DeviceMap* ActionMap::findDeviceMap(uint32_t deviceType, uint32_t deviceInstance) const
{
   // Reuses the non-const search, which changes nothing.
   return const_cast<ActionMap*>(this)->findDeviceMap(deviceType, deviceInstance);
}

ActionMap::Node& ActionMap::findOrCreateNode(uint32_t deviceType, uint32_t deviceInstance, uint32_t modifiers,
                                             uint32_t code)
{
   DeviceMap* device = findDeviceMap(deviceType, deviceInstance);
   if (!device)
   {
      // The device map is created on first use, so a failed bind never leaves an empty one behind;
      // only successful binds create them.
      mDeviceMaps.push_back(DeviceMap{deviceType, deviceInstance, {}});
      device = &mDeviceMaps.back();
   }
   for (Node& node : device->nodes)
      if (node.modifierMask == modifiers && node.inputCode == code)
         return node;
   Node& node = device->nodes.emplace_back();
   node.modifierMask = modifiers;
   node.inputCode = code;
   // Every new node gets a fresh id. Rebinding an existing node keeps its id, so a release that is
   // pending when the node is rebound still finds it.
   node.id = gNextNodeId++;
   return node;
}

void ActionMap::removeFunctionNodes(InternedString functionName)
{
   for (DeviceMap& device : mDeviceMaps)
      std::erase_if(device.nodes, [&](const Node& node) {
         // A function keeps at most one bind binding in this map, across all devices; command
         // bindings are never removed here. Names are compared by identity of the interned string.
         return !(node.flags & BindCmd) && node.functionName == functionName;
      });
}

const ActionMap::Node* ActionMap::findNode(uint32_t deviceType, uint32_t deviceInstance, uint32_t modifiers,
                                           uint32_t code) const
{
   const DeviceMap* device = findDeviceMap(deviceType, deviceInstance);
   if (!device)
      return nullptr;
   // Stored masks are whole pairs, so the incoming event's modifiers must be normalised before
   // they can match.
   uint32_t wanted = normaliseModifiers(modifiers);
   for (const Node& node : device->nodes)
   {
      if (node.modifierMask != wanted)
         continue;
      // An "anykey" node matches any code that isDecentCharacter accepts, but only when it comes
      // before a node for that exact code in the same device map.
      if (node.inputCode == KeyCode::AnyKey ? isDecentCharacter(code) : node.inputCode == code)
         return &node;
   }
   return nullptr;
}

const ActionMap::Node* ActionMap::findNodeById(uint64_t id) const
{
   for (const DeviceMap& device : mDeviceMaps)
      for (const Node& node : device.nodes)
         if (node.id == id)
            return &node;
   return nullptr;
}

const ActionMap::Node* ActionMap::findBoundNode(std::string_view device, std::string_view action) const
{
   uint32_t type = 0;
   uint32_t instance = 0;
   EventDescriptor descriptor;
   const Node* node = nullptr;
   // A name that cannot be parsed is reported just like a binding that is not found.
   if (parseDeviceName(device, type, instance) && parseEventText(action, descriptor))
      node = findNode(type, instance, descriptor.modifiers, descriptor.code);
   if (!node)
      Con::error("The input event specified by %.*s %.*s is not in this action map!", static_cast<int>(device.size()),
                 device.data(), static_cast<int>(action.size()), action.data());
   return node;
}

bool ActionMap::processBind(std::span<const char* const> args)
{
   // At least a device, an action and a function are needed. With exactly three arguments the
   // third is the function and no flag letters are read.
   if (args.size() < 3)
      return false;
   const char* deviceName = args[0];
   const char* action = args[1];
   uint32_t type = 0;
   uint32_t instance = 0;
   if (!parseDeviceName(deviceName, type, instance))
   {
      Con::print("processBind: unknown device: %s", deviceName);
      return false;
   }
   EventDescriptor descriptor;
   if (!parseEventText(action, descriptor))
   {
      Con::print("Could not create a description for binding: %s", action);
      return false;
   }

   uint32_t flags = 0;
   float deadZone[2] = {0.0f, 0.0f};
   float scale = 1.0f;
   // Flag letters, then dead zone, then scale, are read only when something lies between the
   // action and the function.
   if (args.size() > 3)
   {
      // Ranged values are never asked for here: "R" sets the scale, as "S" does.
      for (const char* c = args[2]; *c; ++c)
      {
         switch (*c)
         {
         case 'D': case 'd': flags |= HasDeadZone; break;
         case 'I': case 'i': flags |= Inverted; break;
         case 'R': case 'r': case 'S': case 's': flags |= HasScale; break;
         default: break;
         }
      }
      // The values must follow in the order dead zone, then scale, and leave exactly the function
      // last. Example: ("joystick0", "xaxis", "DS", "-0.1 0.1", "2", "moveX") reads the zone from
      // index 3 and the scale from index 4, and 5 equals size - 1. A missing or extra value
      // rejects the whole bind.
      size_t next = 3;
      if ((flags & HasDeadZone) && next < args.size())
         Math::scanFloats(args[next++], deadZone);
      if ((flags & HasScale) && next < args.size())
         scale = static_cast<float>(StrConvert::toFloat(args[next++]));
      if (next != args.size() - 1)
      {
         Con::print("Improperly specified bind for key: %s", args[2]);
         return false;
      }
   }

   InternedString function = intern(args.back());
   // Only a non-empty function is moved off its other bindings first, so several keys may share
   // the empty name.
   if (*function)
      removeFunctionNodes(function);
   Node& node = findOrCreateNode(type, instance, descriptor.modifiers, descriptor.code);
   // Every field is overwritten, so rebinding a command node as a function clears its command
   // strings, and no old flag or value survives.
   node.flags = flags;
   node.deadZoneLow = deadZone[0];
   node.deadZoneHigh = deadZone[1];
   node.scale = scale;
   node.functionName = function;
   node.pressCommand.clear();
   node.releaseCommand.clear();
   return true;
}

bool ActionMap::processBindCmd(std::string_view device, std::string_view action, const char* press,
                               const char* release)
{
   uint32_t type = 0;
   uint32_t instance = 0;
   if (!parseDeviceName(device, type, instance))
   {
      Con::print("processBindCmd: unknown device: %.*s", static_cast<int>(device.size()), device.data());
      return false;
   }
   EventDescriptor descriptor;
   if (!parseEventText(action, descriptor))
   {
      Con::print("Could not create a description for binding: %.*s", static_cast<int>(action.size()),
                 action.data());
      return false;
   }
   Node& node = findOrCreateNode(type, instance, descriptor.modifiers, descriptor.code);
   // BindCmd replaces every other flag, so shaping values never apply to a command.
   node.flags = BindCmd;
   node.deadZoneLow = node.deadZoneHigh = 0.0f;
   node.scale = 1.0f;
   node.functionName = nullptr;
   // A null command is stored as empty, and an empty command runs nothing.
   node.pressCommand = press ? press : "";
   node.releaseCommand = release ? release : "";
   return true;
}

void ActionMap::unbind(std::string_view deviceName, std::string_view action)
{
   uint32_t type = 0;
   uint32_t instance = 0;
   EventDescriptor descriptor;
   // Unknown devices and descriptors are ignored without a message, unlike bind.
   if (!parseDeviceName(deviceName, type, instance) || !parseEventText(action, descriptor))
      return;
   DeviceMap* device = findDeviceMap(type, instance);
   if (!device)
      return;
   uint32_t modifiers = normaliseModifiers(descriptor.modifiers);
   // A pending release of a removed node finds no node by its id and does nothing.
   std::erase_if(device->nodes, [&](const Node& node) {
      return node.modifierMask == modifiers && node.inputCode == descriptor.code;
   });
}

// ---- events --------------------------------------------------------------------------------------

bool ActionMap::processAction(const InputEventRecord& event)
{
   switch (event.action)
   {
   // A press, keyed by the event's objectInstance.
   case InputAction::Make:
   {
      const Node* node = findNode(event.deviceType, event.deviceInstance, event.modifier, event.objectInstance);
      // Example: ctrl held on a key that has only an unmodified binding; the exact lookup fails
      // and the unmodified binding runs.
      if (!node && event.modifier != 0)
         node = findNode(event.deviceType, event.deviceInstance, 0, event.objectInstance);
      if (!node)
         return false;
      // The script may unbind the node or delete this map: everything the
      // call needs is copied out first.
      ValueShape shape{node->flags, node->deadZoneLow, node->deadZoneHigh, node->scale};
      bool command = (node->flags & BindCmd) != 0;
      std::string pressCommand = node->pressCommand;
      InternedString function = node->functionName;

      // The break entry is written before the script runs, so the release is matched even if the
      // script pops or deletes this map. A second press of the same key overwrites the first
      // entry.
      std::vector<BreakEntry>& table = breakTable();
      auto entry = findBreakEntry(event);
      if (entry == table.end())
         entry = table.insert(table.end(), BreakEntry{});
      *entry = BreakEntry{event.deviceType, event.deviceInstance, event.objectInstance, function,
                          node->releaseCommand, shape, getId(), node->id};

      // A command binding with an empty press command, or a function binding without a function,
      // still consumes the press, and its release is still tracked.
      if (command)
      {
         if (!pressCommand.empty())
            Con::evalText(pressCommand.c_str());
      }
      else if (function && *function)
         callBoundFunction(function, buttonValue(shape, event.value));
      return true;
   }
   case InputAction::Break:
   {
      auto found = findBreakEntry(event);
      if (found == breakTable().end())
         return false;
      // The entry is taken out before any script runs, so each press leads to at most one release
      // call.
      BreakEntry entry = std::move(*found);
      breakTable().erase(found);
      ActionMap* map = dynamic_cast<ActionMap*>(Sim::lookupObjectById(entry.mapId));
      // The release is consumed even when the map or node has gone, so no other map sees it.
      if (!map || !map->findNodeById(entry.nodeId))
         return true;
      if (entry.shape.flags & BindCmd)
      {
         if (!entry.releaseCommand.empty())
            Con::evalText(entry.releaseCommand.c_str());
      }
      else if (entry.functionName && *entry.functionName)
         callBoundFunction(entry.functionName, buttonValue(entry.shape, event.value));
      return true;
   }
   // An axis move, keyed by the event's objectType instead of objectInstance; moves leave no break
   // entry.
   case InputAction::Move:
   {
      const Node* node = findNode(event.deviceType, event.deviceInstance, event.modifier, event.objectType);
      if (!node && event.modifier != 0)
         node = findNode(event.deviceType, event.deviceInstance, 0, event.objectType);
      if (!node)
         return false;
      InternedString function = node->functionName;
      // A move on a command binding or an empty function is consumed without calling anything.
      if (!function || !*function)
         return true;
      ValueShape shape{node->flags, node->deadZoneLow, node->deadZoneHigh, node->scale};
      callBoundFunction(function, moveValue(shape, event.value, event.deviceType));
      return true;
   }
   default:
      return false;
   }
}

bool ActionMap::dispatchGlobal(const InputEventRecord& event)
{
   SimSet* set = Sim::getActiveActionMapSet();
   if (!set || set->empty())
      return false;
   // Only the first member of the active set is asked; dispatchStacked skips that member.
   ActionMap* map = dynamic_cast<ActionMap*>(set->first());
   return map && map->processAction(event);
}

bool ActionMap::dispatchStacked(const InputEventRecord& event)
{
   SimSet* set = Sim::getActiveActionMapSet();
   if (!set)
      return false;
   // A map that does not handle the event runs no script, so the set only
   // changes once the walk is over.
   for (size_t i = set->size(); i > 1; --i)
   {
      ActionMap* map = dynamic_cast<ActionMap*>(set->at(i - 1));
      if (map && map->processAction(event))
         return true;
   }
   return false;
}

void ActionMap::clearBreakTable()
{
   // Any pending releases are forgotten, so their later break events go unmatched and return
   // false.
   breakTable().clear();
}

// ---- the input map file ---------------------------------------------------------------------------

bool ActionMap::writeBindingLine(const DeviceMap& device, const Node& node, bool forFile, std::string& out) const
{
   std::string key;
   // A node whose code has no text is left out of the output.
   if (!getKeyString(node.inputCode, key))
      return false;
   bool command = (node.flags & BindCmd) != 0;
   // Example output: moveMap.bind(joystick0, "shift xaxis", SD, "-0.100000 0.100000", 2.000000,
   // moveX); The device name is not quoted, and the modifiers and key form a single quoted
   // descriptor.
   out = StrConvert::formatString("%s.%s(%s, \"%s%s\"", scriptName(getName()).c_str(), command ? "bindCmd" : "bind",
                                  getDeviceName(device.deviceType, device.deviceInstance).c_str(),
                                  getModifierText(node.modifierMask), key.c_str());
   if (node.flags & (Ranged | HasScale | HasDeadZone | Inverted))
   {
      // The flag letters are written in the order S, R, D, I, but the values follow in the order
      // bind reads them: dead zone first, then scale.
      out += ", ";
      if (node.flags & HasScale)
         out += 'S';
      if (node.flags & Ranged)
         out += 'R';
      if (node.flags & HasDeadZone)
         out += 'D';
      if (node.flags & Inverted)
         out += 'I';
   }
   if (node.flags & HasDeadZone)
      out += StrConvert::formatString(", \"%f %f\"", static_cast<double>(node.deadZoneLow),
                                      static_cast<double>(node.deadZoneHigh));
   if (node.flags & HasScale)
      out += StrConvert::formatString(", %f", static_cast<double>(node.scale));
   if (command)
   {
      // Both the press and release commands are always written, even when empty. They are escaped
      // only for the file; console output shows them raw.
      for (const std::string* statement : {&node.pressCommand, &node.releaseCommand})
         out += ", \"" + (forFile ? expandEscape(*statement) : *statement) + "\"";
   }
   else
   {
      out += ", " + scriptName(node.functionName);
   }
   out += ");";
   return true;
}

void ActionMap::save(const char* fileName, bool append)
{
   // A map without a name cannot be written, because every line begins with the map's name.
   if (!getName() || !*getName())
   {
      Con::error("ActionMap::save - a map without a name cannot be written.");
      return;
   }
   std::string line;
   // Without a file name, each binding line is printed to the console instead of written to disk.
   if (!fileName || !*fileName)
   {
      for (const DeviceMap& device : mDeviceMaps)
         for (const Node& node : device.nodes)
            if (writeBindingLine(device, node, false, line))
               Con::printText(Con::LevelNormal, Con::TypeGeneral, line);
      return;
   }

   char path[1024];
   if (!Con::expandScriptPath(path, sizeof(path), fileName))
   {
      Con::error("Unable to open file '%s' for writing.", fileName);
      return;
   }
   FileStream stream;
   if (!ResourceManager::get()->openFileForWrite(stream, path, append ? FileStream::ModeAppend : FileStream::ModeWrite))
   {
      Con::error("Unable to open file '%s' for writing.", path);
      return;
   }
   // The write starts at the end of the stream, so the appended text follows what the file already
   // holds.
   if (append)
      stream.setPosition(stream.getStreamSize());

   std::string name = scriptName(getName());
   std::string text;
   if (!append)
      text += "// Korvex Input Map File\n";
   // When the file is executed, the existing map of this name is deleted and recreated before its
   // bindings are replayed, so loading it replaces the map rather than adding to it.
   text += StrConvert::formatString("%s.delete();\nnew ActionMap(%s);\n", name.c_str(), name.c_str());
   for (const DeviceMap& device : mDeviceMaps)
      for (const Node& node : device.nodes)
         if (writeBindingLine(device, node, true, line))
            text += line + "\n";
   // The whole file text is built first and written with a single call.
   stream.writeBytes(static_cast<uint32_t>(text.size()), text.data());
}

// ---- console methods -------------------------------------------------------------------------------

// bind(device, action, [flags, [deadZone], [scale]], function)
EngineMethod(ActionMap, bind, void, 3, 8)
{
   // All arguments go through, and processBind checks their count and order. A rejected bind
   // changes nothing and returns nothing to the script.
   object->processBind(args.from(0));
}

// bindCmd(device, action, pressCommand, releaseCommand)
EngineMethod(ActionMap, bindCmd, void, 4, 4)
{
   object->processBindCmd(args.text(0), args.text(1), args.text(2), args.text(3));
}

// unbind(device, action)
EngineMethod(ActionMap, unbind, void, 2, 2)
{
   object->unbind(args.text(0), args.text(1));
}

// save([fileName, [append]])
EngineMethod(ActionMap, save, void, 0, 2)
{
   // Missing arguments print the bindings to the console and overwrite rather than append.
   object->save(args.text(0), args.getBool(1));
}

// Makes the map the top of the stack (moved there when already pushed).
EngineMethod(ActionMap, push, void, 0, 0)
{
   // The set keeps the map on top until pop, and dispatchStacked asks the top map first.
   if (SimSet* set = Sim::getActiveActionMapSet())
      set->pushMember(object);
}

// Takes the map off the stack; the others keep their order.
EngineMethod(ActionMap, pop, void, 0, 0)
{
   if (SimSet* set = Sim::getActiveActionMapSet())
      set->removeMember(object);
}

// getBinding(function): "device\tdescriptor" of the first binding of the function, else "".
EngineMethod(ActionMap, getBinding, const char*, 1, 1)
{
   // The name is looked up rather than interned. Nodes compare function names by identity, so a
   // name that was never interned cannot be bound, and the method returns "".
   InternedString function = StringTable::instance()->find(args.text(0));
   if (!function)
      return "";
   // Device maps are walked in creation order, and the first function binding found is returned.
   for (const ActionMap::DeviceMap& device : object->deviceMaps())
      for (const ActionMap::Node& node : device.nodes)
      {
         if ((node.flags & ActionMap::BindCmd) || node.functionName != function)
            continue;
         std::string key;
         ActionMap::getKeyString(node.inputCode, key);
         return Con::textResult(StrConvert::formatString(
            "%s\t%s%s", ActionMap::getDeviceName(device.deviceType, device.deviceInstance).c_str(),
            ActionMap::getModifierText(node.modifierMask), key.c_str()));
      }
   return "";
}

// getCommand(device, action): "press\trelease" of a command binding, the function of another, "" when unbound.
EngineMethod(ActionMap, getCommand, const char*, 2, 2)
{
   uint32_t type = 0;
   uint32_t instance = 0;
   ActionMap::EventDescriptor descriptor;
   if (!ActionMap::parseDeviceName(args.text(0), type, instance) ||
       !ActionMap::parseEventText(args.text(1), descriptor))
      return "";
   // Unlike the getters below, a failed lookup here returns "" without logging an error.
   const ActionMap::Node* node = object->findNode(type, instance, descriptor.modifiers, descriptor.code);
   if (!node)
      return "";
   if (node->flags & ActionMap::BindCmd)
      return Con::textResult(node->pressCommand + "\t" + node->releaseCommand);
   return Con::textResult(node->functionName ? node->functionName : "");
}

// isInverted(device, action)
EngineMethod(ActionMap, isInverted, bool, 2, 2)
{
   // findBoundNode reports a missing binding to the console, and the method then returns false.
   const ActionMap::Node* node = object->findBoundNode(args.text(0), args.text(1));
   return node && (node->flags & ActionMap::Inverted);
}

// getScale(device, action): the scale when the binding has one, else 1.
EngineMethod(ActionMap, getScale, double, 2, 2)
{
   const ActionMap::Node* node = object->findBoundNode(args.text(0), args.text(1));
   // A binding without a scale, or a missing binding, both give 1.
   return node && (node->flags & ActionMap::HasScale) ? node->scale : 1.0;
}

// getDeadZone(device, action): "low high" when the binding has a dead zone, else "0 0".
EngineMethod(ActionMap, getDeadZone, const char*, 2, 2)
{
   const ActionMap::Node* node = object->findBoundNode(args.text(0), args.text(1));
   // A missing binding returns "", which a caller can tell apart from the "0 0" returned for a
   // binding that has no dead zone.
   if (!node)
      return "";
   if (!(node->flags & ActionMap::HasDeadZone))
      return "0 0";
   return Con::textResult(StrConvert::formatString("%f %f", static_cast<double>(node->deadZoneLow),
                                                   static_cast<double>(node->deadZoneHigh)));
}
