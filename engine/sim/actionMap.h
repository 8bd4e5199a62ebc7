#pragma once
// Action maps: input events bound to script. A binding names a device, a
// key, button, axis or hat with optional modifier keys ("ctrl x"), and
// either a script function called with the event's value or a pair of
// statements run on press and release. Maps stack in ActiveActionMapSet:
// the first member, GlobalActionMap, sees every event before the GUI; the
// others, the last pushed first, see what the canvas left. Bindings can be
// written out as an input map file, a script that rebuilds the map.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "console/simObject.h"
#include "platform/event.h"

class ActionMap : public SimObject
{
   DECLARE_CONOBJECT(ActionMap, SimObject);

   // ---- descriptors --------------------------------------------------------------
   /// What a descriptor names: the kind of input (key 10, button 2, axis or
   /// hat 3) and its code, with the modifier bits its words set.
   struct EventDescriptor
   {
      uint8_t modifiers = 0;
      uint8_t kind = 0;
      uint16_t code = 0;
      bool operator==(const EventDescriptor&) const = default;
   };
   enum DescriptorKind : uint8_t
   {
      KindButton = 2,
      KindAxis = 3,
      KindKey = 10,
   };
   /// Modifier words beyond the event's six bits.
   static constexpr uint32_t kOptModifiers = 0xC0;

   /// "[modifier words] key", e.g. "shift-ctrl a", "comma", "button1".
   static bool parseEventText(std::string_view text, EventDescriptor& out);
   /// "keyboard", "mouse0", "joystick1" (case-insensitive prefixes; the
   /// instance is the number that follows, 0 when absent or negative).
   static bool parseDeviceName(std::string_view name, uint32_t& deviceType, uint32_t& deviceInstance);
   /// "keyboard", "mouse%d", "joystick%d"; "" for other device types.
   static std::string getDeviceName(uint32_t deviceType, uint32_t deviceInstance);
   /// "shift ", "ctrl-alt ", ...: either key of a pair counts as the pair;
   /// "" without modifiers or for a combination that has no text.
   static const char* getModifierText(uint32_t modifiers);
   /// The name of a key, button, axis or hat ("a", "comma", "f1", "xaxis");
   /// false, after a console error, when it has none.
   static bool getKeyString(uint32_t code, std::string& out);
   /// An event's text as descriptors write it: modifier text, then key string.
   static bool getEventText(uint32_t modifiers, uint32_t code, std::string& out);

   // ---- bindings -------------------------------------------------------------------
   enum NodeFlags : uint32_t
   {
      Ranged = 0x01,
      HasScale = 0x02,
      HasDeadZone = 0x04,
      Inverted = 0x08,
      BindCmd = 0x10,
   };

   struct Node
   {
      uint32_t modifierMask = 0;
      uint32_t inputCode = 0;
      uint32_t flags = 0;
      float deadZoneLow = 0.0f;
      float deadZoneHigh = 0.0f;
      float scale = 1.0f;
      InternedString functionName = nullptr;
      std::string pressCommand;
      std::string releaseCommand;
      /// Unique for the run: break entries name their node by it, so a
      /// removed node is never reached.
      uint64_t id = 0;
   };

   struct DeviceMap
   {
      uint32_t deviceType = 0;
      uint32_t deviceInstance = 0;
      std::vector<Node> nodes;
   };

   ~ActionMap() override;
   bool onAdd() override;
   void onRemove() override;

   /// bind(device, action, [flags, [dead zone], [scale]], function): false
   /// after the console message when the binding is refused.
   bool processBind(std::span<const char* const> args);
   /// bindCmd(device, action, press statement, release statement).
   bool processBindCmd(std::string_view device, std::string_view action, const char* press, const char* release);
   void unbind(std::string_view device, std::string_view action);
   /// Writes the input map file (appended to when `append`); without a file
   /// name, prints each binding line to the console.
   void save(const char* fileName, bool append);

   const std::vector<DeviceMap>& deviceMaps() const { return mDeviceMaps; }
   /// The node an event finds: modifiers normalised (either key of a pair
   /// counts as both), "anykey" nodes taking printable keys; the first match.
   const Node* findNode(uint32_t deviceType, uint32_t deviceInstance, uint32_t modifiers, uint32_t code) const;
   const Node* findNodeById(uint64_t id) const;
   /// The node of (device, action) a getter names; none, after the console
   /// error, when it is not bound.
   const Node* findBoundNode(std::string_view device, std::string_view action) const;

   /// Runs this map's binding of the event; true when the map handled it.
   bool processAction(const InputEventRecord& event);

   /// The global map (the first member of ActiveActionMapSet) only.
   static bool dispatchGlobal(const InputEventRecord& event);
   /// The other pushed maps, the last pushed first, up to the first that
   /// handles the event.
   static bool dispatchStacked(const InputEventRecord& event);

   /// Forgets every pending release (tests and restarts of the object system).
   static void clearBreakTable();

private:
   DeviceMap* findDeviceMap(uint32_t deviceType, uint32_t deviceInstance);
   const DeviceMap* findDeviceMap(uint32_t deviceType, uint32_t deviceInstance) const;
   Node& findOrCreateNode(uint32_t deviceType, uint32_t deviceInstance, uint32_t modifiers, uint32_t code);
   void removeFunctionNodes(InternedString functionName);
   /// One line of the input map file (no line feed); false when the node's
   /// key has no name.
   bool writeBindingLine(const DeviceMap& device, const Node& node, bool forFile, std::string& out) const;

   std::vector<DeviceMap> mDeviceMaps;
};
