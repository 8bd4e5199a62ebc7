/*
 * Holds the object system's global state in one SimState built on first use. init creates the id
 * and name tables, publishes the id table through Sim::gIdDictionary, and registers RootGroup with
 * the named containers beneath it. shutdown deletes the root while the tables still exist, then
 * drops them. lookupObject resolves paths, ids and names against these tables, and two counters
 * hand out object and data block ids.
 */
#include "console/simManager.h"

#include <cstring>
#include <memory>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simDataBlock.h"
#include "console/simDataBlockGroup.h"
#include "console/simDictionary.h"
#include "console/simEvents.h"
#include "console/simGroup.h"
#include "console/simObjectPtr.h"
#include "core/strConvert.h"

// A plain pointer (constant-initialised): lookups by id run on every script
// field access and should not pay for the guarded static below.
SimIdDictionary* Sim::gIdDictionary = nullptr;

namespace
{
// Owns the lookup tables and the container handles. Its destructor clears Sim::gIdDictionary
// before the members are destroyed, so the inline id lookup returns none rather than reading a
// freed table after static destruction.
struct SimState
{
   ~SimState() { Sim::gIdDictionary = nullptr; }

   bool initialized = false;
   std::unique_ptr<SimIdDictionary> ids;
   std::unique_ptr<SimNameDictionary> names;
   // Both counters hand out ids by post-increment: the first Sim::nextObjectId call after init
   // returns kFirstObjectId, and the next returns one more.
   uint32_t nextObjectId = Sim::kFirstObjectId;
   uint32_t nextDataBlockId = SimDataBlock::kFirstDataBlockId;

   // Scripts may delete any of these; the pointers then read as none.
   SimObjectPtr<SimGroup> root;
   SimObjectPtr<SimDataBlockGroup> dataBlockGroup;
   SimObjectPtr<SimSet> activeActionMapSet;
   SimObjectPtr<SimSet> ghostAlwaysSet;
   SimObjectPtr<SimSet> lightSet;
   SimObjectPtr<SimSet> wayPointSet;
   SimObjectPtr<SimSet> fxReplicatorSet;
   SimObjectPtr<SimSet> fxFoliageSet;
   SimObjectPtr<SimGroup> actionMapGroup;
   SimObjectPtr<SimGroup> clientGroup;
   SimObjectPtr<SimGroup> guiGroup;
   SimObjectPtr<SimGroup> guiDataGroup;
   SimObjectPtr<SimGroup> tcpGroup;
   SimObjectPtr<SimGroup> clientConnectionGroup;
};

SimState& state()
{
   static SimState s;
   return s;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Registers the container under its name so lookupObject finds it, and adds it to the root group
// so shutdown deletes it. This needs state().root to be set, which init does before the first
// call.
template <class T>
void createContainer(SimObjectPtr<T>& holder, const char* name)
{
   T* container = new T;
   container->registerSelf(name);
   state().root->addMember(container);
   holder = container;
}
} // namespace

namespace Sim
{
// ---- life cycle -------------------------------------------------------------------------

void init()
{
   SimState& s = state();
   if (s.initialized)
      return;
   // Console start normally did this already; objects need class namespaces.
   AbstractClassRep::initializeClasses();
   resetEventQueue();
   s.ids = std::make_unique<SimIdDictionary>();
   s.names = std::make_unique<SimNameDictionary>();
   // The tables and the initialized flag must be in place before RootGroup registers, because
   // registerSelf fails without the id table.
   Sim::gIdDictionary = s.ids.get();
   s.initialized = true;
   installObjectHooks();

   // Presetting the id stops registerSelf from drawing one from the counter, so the root always
   // gets kRootGroupId.
   SimGroup* root = new SimGroup;
   root->setObjectId(kRootGroupId);
   root->registerSelf("RootGroup");
   s.root = root;
   // Each init restarts both counters, so a run after shutdown and init hands out the same ids as
   // the first run.
   s.nextObjectId = kFirstObjectId;
   s.nextDataBlockId = SimDataBlock::kFirstDataBlockId;

   createContainer(s.activeActionMapSet, "ActiveActionMapSet");
   // Popping or deleting a map must not reorder the maps above it.
   s.activeActionMapSet->setKeepsOrder(true);
   createContainer(s.ghostAlwaysSet, "GhostAlwaysSet");
   createContainer(s.lightSet, "LightSet");
   createContainer(s.wayPointSet, "WayPointSet");
   createContainer(s.fxReplicatorSet, "fxReplicatorSet");
   createContainer(s.fxFoliageSet, "fxFoliageSet");
   createContainer(s.actionMapGroup, "ActionMapGroup");
   createContainer(s.clientGroup, "ClientGroup");
   createContainer(s.guiGroup, "GuiGroup");
   createContainer(s.guiDataGroup, "GuiDataGroup");
   createContainer(s.tcpGroup, "TCPGroup");
   createContainer(s.clientConnectionGroup, "ClientConnectionGroup");
   createContainer(s.dataBlockGroup, "DataBlockGroup");
}

void shutdown()
{
   SimState& s = state();
   if (!s.initialized)
      return;
   // The root goes first, while the tables still exist, because unregistering its members removes
   // them from those tables. A root that a script already deleted reads as none and is skipped.
   if (SimGroup* root = s.root)
      root->deleteSelf();
   resetEventQueue();
   removeObjectHooks();
   // Cleared before the table is freed, so the inline lookup never reaches it.
   Sim::gIdDictionary = nullptr;
   s.ids.reset();
   s.names.reset();
   s.initialized = false;
}

bool isInitialized() { return state().initialized; }

// ---- lookup -------------------------------------------------------------------------------

SimObject* lookupObjectById(uint32_t id) { return findObjectById(id); }

// Example: for "Foo/bar", the 3 characters before the slash form the name. The object that most
// recently took "Foo" is found, and its findChild is asked for "bar". A name the string table does
// not know gives none.
SimObject* lookupObject(const char* text)
{
   SimState& s = state();
   if (!text || !s.initialized)
      return nullptr;
   if (text[0] == '/')
      return s.root ? s.root->findChild(text + 1) : nullptr;
   const char* slash = std::strchr(text, '/');
   // Text starting with a digit is treated as an id, and any "/child" part is passed to the found
   // object's findChild.
   if (isDigit(text[0]))
   {
      SimObject* object = lookupObjectById(static_cast<uint32_t>(StrConvert::toInt(text)));
      return object && slash ? object->findChild(slash + 1) : object;
   }
   // Without a string table, no name can match.
   if (!StringTable::instance())
      return nullptr;
   size_t length = slash ? static_cast<size_t>(slash - text) : std::strlen(text);
   InternedString name = StringTable::instance()->findN(text, length);
   SimObject* object = name ? s.names->find(name) : nullptr;
   return object && slash ? object->findChild(slash + 1) : object;
}

SimGroup* getRootGroup() { return state().root; }
SimDataBlockGroup* getDataBlockGroup() { return state().dataBlockGroup; }
SimSet* getActiveActionMapSet() { return state().activeActionMapSet; }
SimSet* getGhostAlwaysSet() { return state().ghostAlwaysSet; }
SimSet* getLightSet() { return state().lightSet; }
SimSet* getWayPointSet() { return state().wayPointSet; }
SimSet* getfxReplicatorSet() { return state().fxReplicatorSet; }
SimSet* getfxFoliageSet() { return state().fxFoliageSet; }
SimGroup* getActionMapGroup() { return state().actionMapGroup; }
SimGroup* getClientGroup() { return state().clientGroup; }
SimGroup* getGuiGroup() { return state().guiGroup; }
SimGroup* getGuiDataGroup() { return state().guiDataGroup; }
SimGroup* getTCPGroup() { return state().tcpGroup; }
SimGroup* getClientConnectionGroup() { return state().clientConnectionGroup; }

// ---- ids ------------------------------------------------------------------------------------

uint32_t nextObjectId() { return state().nextObjectId++; }

// Once the range is used up the counter stops advancing, so every call returns 0 until
// resetDataBlockIds.
uint32_t nextDataBlockId()
{
   SimState& s = state();
   if (s.nextDataBlockId > SimDataBlock::kLastDataBlockId)
      return 0;
   return s.nextDataBlockId++;
}

void resetDataBlockIds() { state().nextDataBlockId = SimDataBlock::kFirstDataBlockId; }

SimIdDictionary* idDictionary() { return state().ids.get(); }
SimNameDictionary* nameDictionary() { return state().names.get(); }
} // namespace Sim
