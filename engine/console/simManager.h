#pragma once
// The object system's global state: its start and shutdown, the lookup of
// objects by id, name or path, id assignment, the named sets and groups
// every game finds at start, and simulated time (unsigned 32-bit
// milliseconds that move only when the main loop's time tick advances them,
// running the scheduled events that fall due; see simEvents.h).
#include <cstdint>

class SimObject;
class SimSet;
class SimGroup;
class SimDataBlockGroup;
class SimIdDictionary;
class SimNameDictionary;

namespace Sim
{
// ---- life cycle -------------------------------------------------------------------
/// Starts the object system: simulated time 0, an empty event queue, the
/// lookup tables, "RootGroup" and the named sets and groups. Installs the
/// object hooks of the console and the interpreter. Needs the console and
/// the class registry running.
void init();
/// Deletes the root group (and everything it owns), the tables and every
/// queued event, and removes the hooks.
void shutdown();
bool isInitialized();

// ---- lookup -------------------------------------------------------------------------
/// An object by "/path" from the root, id ("1234", "1234/child") or name
/// ("name", "name/child/child"); none when absent.
SimObject* lookupObject(const char* text);
SimObject* lookupObjectById(uint32_t id);
/// Object lookup restricted to one class.
template <class T>
T* lookupObject(const char* text);

SimGroup* getRootGroup();
SimDataBlockGroup* getDataBlockGroup();
SimSet* getActiveActionMapSet();
SimSet* getGhostAlwaysSet();
SimSet* getLightSet();
SimSet* getWayPointSet();
SimSet* getfxReplicatorSet();
SimSet* getfxFoliageSet();
SimGroup* getActionMapGroup();
SimGroup* getClientGroup();
SimGroup* getGuiGroup();
SimGroup* getGuiDataGroup();
SimGroup* getTCPGroup();
SimGroup* getClientConnectionGroup();

// ---- ids (used by SimObject and SimDataBlock) ------------------------------------
constexpr uint32_t kFirstObjectId = 32771;
constexpr uint32_t kRootGroupId = 0xFFFFFFFFu;
/// The next object id; ids are never handed out twice in a run.
uint32_t nextObjectId();
/// The next data block id, or 0 when the data block range is used up.
uint32_t nextDataBlockId();
void resetDataBlockIds();
SimIdDictionary* idDictionary();
SimNameDictionary* nameDictionary();

// ---- simulated time -----------------------------------------------------------------
uint32_t currentSimTime();
uint32_t targetSimTime();
/// Runs every event due up to `time`, then sets the current time to it.
void runEventsUntil(uint32_t time);
void runEventsFor(uint32_t delta);

// The main loop's names for the same clock.
inline uint32_t getCurrentTime() { return currentSimTime(); }
inline uint32_t getTargetTime() { return targetSimTime(); }
inline void advanceTime(uint32_t delta) { runEventsFor(delta); }
inline void advanceToTime(uint32_t time) { runEventsUntil(time); }
/// Time back to 0; queued events stay.
void resetTime();

// ---- hooks (installed by init) ----------------------------------------------------------
void installObjectHooks();
void removeObjectHooks();
} // namespace Sim

template <class T>
T* Sim::lookupObject(const char* text)
{
   return dynamic_cast<T*>(lookupObject(text));
}
