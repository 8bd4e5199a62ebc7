/*
 * Holds the interpreter's variable and function state. A VariableTable maps interned names to
 * VariableEntry values: it starts as a short flat list, moves to chained buckets once that list
 * fills, and ScriptState selects one entry at a time for the interpreter to read or write.
 * ConsoleNamespace keeps a linked list of NamespaceEntry functions and a parent link, and resolves
 * names through a per-namespace open-addressing table that is rebuilt lazily once the shared cache
 * stamp has moved. Activating a package splices its namespaces in front of the base ones and swaps
 * their entry lists; deactivating undoes this from the newest activation down. Namespaces and
 * entries live in deques in one static store, so their addresses stay fixed for the life of the
 * process.
 */
#include "console/consoleInternal.h"

#include <algorithm>
#include <cstring>
#include <deque>
#include <unordered_set>

#include "console/codeBlock.h"
#include "console/consoleTypes.h"
#include "core/fileStream.h"
#include "core/findMatch.h"
#include "core/resManager.h"
#include "core/strConvert.h"
#include "console/completion.h"
#include "core/strUtil.h"

ScriptState gEvalState;

namespace
{
// Bucket count for a new or reset table.
constexpr size_t kInitialVariableBuckets = 15;
// activatePackage refuses a new package once this many are active.
constexpr size_t kMaxActivePackages = 512;

// Console flag bound as Con::warnUndefinedVariables (see console.cpp).
bool& warnUndefined()
{
   static bool value = false;
   return value;
}

;

// ---- namespace storage ------------------------------------------------------
// Namespaces and entries live until the process ends.
struct NamespaceStore
{
   // Deques keep element addresses stable as they grow, so the raw pointers held in namespace and
   // entry lists stay valid.
   std::deque<ConsoleNamespace> namespaces;
   std::deque<NamespaceEntry> entries;
   // Head of the list of all namespaces, linked through nextNamespace, newest first.
   ConsoleNamespace* first = nullptr;
   ConsoleNamespace* global = nullptr;
   // Bumped by trashCache; a namespace whose table carries an older stamp rebuilds it before use.
   int cacheStamp = 0;
   // Active packages in activation order; deactivation unwinds from the back.
   std::vector<InternedString> activePackages;
   std::vector<InternedString> suspended;
   // Numbers appended to marker names so each marker gets an entry of its own.
   int groupCounter = 0;
   int overloadCounter = 0;
};

NamespaceStore& store()
{
   static NamespaceStore s;
   return s;
}
} // namespace

bool& consoleWarnUndefinedVariables() { return warnUndefined(); }

// ---- VariableEntry ------------------------------------------------------------

const char* VariableEntry::getStringValue()
{
   switch (kind)
   {
   case KindText:
      return mText ? mText.get() : "";
   case KindInt: {
      // Formatted like the integer console type.
      int32_t v = static_cast<int32_t>(intValue);
      return Con::getTypeText(TypeS32, &v, 0);
   }
   case KindFloat: {
      // Formatted like the float console type ("%g").
      char* out = Con::returnBuffer(32);
      StrConvert::format(out, 32, "%g", floatValue);
      return out;
   }
   default:
      // Any other kind is a console type id, read from the bound storage at address.
      return Con::getTypeText(kind, address, 0);
   }
}

uint32_t VariableEntry::getIntValue()
{
   // A negative kind means the value lives in the entry; otherwise the bound value is formatted as
   // text and parsed back.
   if (kind < 0)
      return intWord();
   return static_cast<uint32_t>(StrConvert::toInt(getStringValue()));
}

double VariableEntry::getFloatValue()
{
   if (kind < 0)
      return floatValue;
   return StrConvert::toFloat(getStringValue());
}

void VariableEntry::setStringValue(const char* text)
{
   if (!text)
      text = "";
   // A bound variable keeps its type: the text goes to the type's parser, which writes the storage
   // at address, and the entry's own fields are left untouched.
   if (kind >= 0)
   {
      const char* argv[1] = {text};
      Con::setTypeText(kind, address, 0, 1, argv);
      return;
   }
   // The text's numeric reading is cached beside it, so getFloatValue returns it without parsing.
   floatValue = StrConvert::toFloat(text);
   intValue = wordFromFloat(floatValue);
   kind = KindText;
   size_t length = std::strlen(text);
   // The buffer is reused when the text fits; otherwise it grows to the length plus sixteen,
   // rounded down to a multiple of sixteen, e.g. length 5 takes 16 bytes and length 16 takes 32.
   if (length + 1 > mTextSize || !mText)
   {
      size_t size = (length + 16) & ~size_t(15);
      if (size < length + 1)
         size += 16;
      std::unique_ptr<char[]> fresh(new char[size]);
      std::memcpy(fresh.get(), text, length + 1);
      mText = std::move(fresh);
      mTextSize = size;
   }
   else
      std::memmove(mText.get(), text, length + 1);
}

// Only for bound variables: the value reaches the type's parser as signed decimal text, e.g.
// 4294967295 is written as "-1".
void VariableEntry::setBoundInt(uint32_t value)
{
   char buffer[32];
   StrConvert::format(buffer, sizeof(buffer), "%d", static_cast<int32_t>(value));
   const char* argv[1] = {buffer};
   Con::setTypeText(kind, address, 0, 1, argv);
}

void VariableEntry::setFloatValue(double value)
{
   // A bound variable receives the value through its type's parser in "%g" form; an unbound one
   // stores the number and becomes a float.
   if (kind >= 0)
   {
      char buffer[32];
      StrConvert::format(buffer, sizeof(buffer), "%g", value);
      const char* argv[1] = {buffer};
      Con::setTypeText(kind, address, 0, 1, argv);
      return;
   }
   floatValue = value;
   kind = KindFloat;
}

// ---- VariableTable ------------------------------------------------------------

VariableTable::VariableTable(ScriptState* owner) : state(owner), mBuckets(kInitialVariableBuckets, nullptr) {}

// The table owns its entries: the flat slots, every bucket chain and the free list are each
// deleted here.
VariableTable::~VariableTable()
{
   for (size_t i = 0; i < mFlatCount; ++i)
      delete mFlat[i];
   for (VariableEntry* head : mBuckets)
      while (head)
      {
         VariableEntry* next = head->next;
         delete head;
         head = next;
      }
   while (mFree)
   {
      VariableEntry* next = mFree->next;
      delete mFree;
      mFree = next;
   }
}

size_t VariableTable::bucketOf(InternedString name) const
{
   // Names are interned, so the pointer identifies one. Scrambled and scaled
   // to the bucket count without a division: calls look locals up often.
   const uint64_t h = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(name)) * 0x9E3779B97F4A7C15ull;
   // The product's top 32 bits, times the bucket count and shifted down 32, give an index in [0,
   // count); e.g. top bits of 2^31 with 15 buckets give 7.
   return static_cast<size_t>(((h >> 32) * static_cast<uint64_t>(mBuckets.size())) >> 32);
}

VariableEntry* VariableTable::lookup(InternedString name) const
{
   // Before the switch to buckets, lookup is a linear scan of the flat slots by pointer equality.
   if (!mHashed)
   {
      for (size_t i = 0; i < mFlatCount; ++i)
         if (mFlat[i]->name == name)
            return mFlat[i];
      return nullptr;
   }
   for (VariableEntry* e = mBuckets[bucketOf(name)]; e; e = e->next)
      if (e->name == name)
         return e;
   return nullptr;
}

VariableEntry* VariableTable::addSlow(InternedString name)
{
   // Adding an existing name returns its entry, so a name never appears twice.
   if (VariableEntry* e = lookup(name))
      return e;
   // Recycles an entry from the free list when one is waiting.
   VariableEntry* entry = mFree;
   if (entry)
      mFree = entry->next;
   else
      entry = new VariableEntry;
   entry->name = name;
   if (!mHashed)
   {
      if (mFlatCount < kFlatEntries)
      {
         entry->next = nullptr;
         mFlat[mFlatCount++] = entry;
         ++mCount;
         return entry;
      }
      // Too many for a plain list: every entry moves into the buckets.
      mHashed = true;
      for (size_t i = 0; i < mFlatCount; ++i)
      {
         const size_t b = bucketOf(mFlat[i]->name);
         mFlat[i]->next = mBuckets[b];
         mBuckets[b] = mFlat[i];
         // Marks the bucket in mUsed so resetHashed can skip empty buckets.
         mUsed |= usedBit(b);
      }
      mFlatCount = 0;
   }
   size_t b = bucketOf(name);
   entry->next = mBuckets[b];
   mBuckets[b] = entry;
   mUsed |= usedBit(b);
   // Grows once entries exceed twice the bucket count: with 15 buckets the 31st entry triggers a
   // rehash to 59, and the 119th a rehash to 235.
   if (++mCount > 2 * mBuckets.size())
      rehash(4 * mBuckets.size() - 1);
   return entry;
}

void VariableTable::rehash(size_t bucketCount)
{
   std::vector<VariableEntry*> old(bucketCount, nullptr);
   old.swap(mBuckets);
   // After resizing, the marks would no longer match bucket indices, so all bits are set and
   // resetHashed visits every bucket.
   mUsed = ~uint64_t(0);
   // Entries are relinked, not copied, so pointers held to them stay valid.
   for (VariableEntry* head : old)
      while (head)
      {
         VariableEntry* next = head->next;
         size_t b = bucketOf(head->name);
         head->next = mBuckets[b];
         mBuckets[b] = head;
         head = next;
      }
}

void VariableTable::setVar(InternedString name, const char* value)
{
   add(name)->setStringValue(value);
}

const char* VariableTable::getVar(InternedString name, bool* found) const
{
   if (VariableEntry* e = lookup(name))
   {
      if (found)
         *found = true;
      return e->getStringValue();
   }
   if (found)
      *found = false;
   // With the warning flag set a missing name is reported; either way the result is "", and found
   // tells a missing variable from an empty one.
   if (warnUndefined())
      Con::warn(" *** Accessed undefined variable '%s'", name);
   return "";
}

void VariableTable::resetHashed()
{
   // Empties the table for reuse, handing each entry to release, and returns to flat mode with the
   // initial bucket count.
   for (size_t i = 0; i < mFlatCount; ++i)
      release(mFlat[i]);
   mFlatCount = 0;
   // Visits only buckets that took an entry: a call's frame mostly holds a
   // few.
   size_t left = mCount;
   // left counts the entries still to free, so the loop stops after the last occupied bucket
   // instead of scanning the rest.
   for (size_t b = 0; left && b < mBuckets.size(); ++b)
   {
      if (!(mUsed & usedBit(b)))
         continue;
      for (VariableEntry*& head = mBuckets[b]; head; --left)
      {
         VariableEntry* e = head;
         head = e->next;
         release(e);
      }
   }
   if (mBuckets.size() != kInitialVariableBuckets)
      mBuckets.assign(kInitialVariableBuckets, nullptr);
   mCount = 0;
   mUsed = 0;
   mHashed = false;
}

void VariableTable::deleteMatching(const char* pattern)
{
   // Removes matches from both storage modes; flat survivors are packed down in order, and mCount
   // drops by one per removal.
   size_t kept = 0;
   for (size_t i = 0; i < mFlatCount; ++i)
   {
      if (wildcardMatch(pattern, mFlat[i]->name))
      {
         delete mFlat[i];
         --mCount;
      }
      else
         mFlat[kept++] = mFlat[i];
   }
   mFlatCount = kept;
   for (VariableEntry*& head : mBuckets)
   {
      // A pointer to the link lets head and inner nodes be unlinked by the same code.
      VariableEntry** link = &head;
      while (*link)
      {
         VariableEntry* e = *link;
         if (wildcardMatch(pattern, e->name))
         {
            *link = e->next;
            delete e;
            --mCount;
         }
         else
            link = &e->next;
      }
   }
}

std::vector<VariableEntry*> VariableTable::entries() const
{
   std::vector<VariableEntry*> all;
   all.reserve(mCount);
   // Flat slots first, then bucket by bucket; the order follows hashing, so callers that need an
   // order sort it.
   all.insert(all.end(), mFlat, mFlat + mFlatCount);
   for (VariableEntry* e : mBuckets)
      for (; e; e = e->next)
         all.push_back(e);
   return all;
}

void VariableTable::exportMatching(const char* pattern, const char* fileName, bool append)
{
   std::vector<VariableEntry*> matches;
   for (VariableEntry* e : entries())
      if (wildcardMatch(pattern, e->name))
         matches.push_back(e);
   if (matches.empty())
      return;
   // Sorted without regard to case, so "$b" follows "$A".
   std::sort(matches.begin(), matches.end(),
             [](VariableEntry* a, VariableEntry* b) { return StrUtil::compareNoCase(a->name, b->name) < 0; });

   FileStream file;
   if (fileName)
   {
      ResourceManager* rm = ResourceManager::get();
      if (!rm || !rm->openFileForWrite(file, fileName, append ? FileStream::ModeReadWrite : FileStream::ModeWrite))
      {
         Con::error("Unable to open file '%s for writing.", fileName);
         return;
      }
      // Appending opens in read-write mode and then moves to the end, so the old contents stay
      // ahead of the new lines.
      if (append)
         file.setPosition(file.getStreamSize());
   }
   // Only file output gets "\r\n"; on the console each line is its own print.
   const char* lineEnd = fileName ? "\r\n" : "";
   for (VariableEntry* e : matches)
   {
      // Whole lines whatever the value's length: a cut line would corrupt
      // the exported script.
      std::string line;
      // Ints and floats print as bare numbers; anything else, bound variables included, is quoted
      // after expandEscape.
      if (e->kind == VariableEntry::KindInt)
         line = StrConvert::formatString("%s = %d;%s", e->name, static_cast<int32_t>(e->intValue), lineEnd);
      else if (e->kind == VariableEntry::KindFloat)
         line = StrConvert::formatString("%s = %g;%s", e->name, static_cast<double>(e->floatValue), lineEnd);
      else
         line = std::string(e->name) + " = \"" + expandEscape(e->getStringValue()) + "\";" + lineEnd;
      if (fileName)
         file.writeBytes(static_cast<uint32_t>(line.size()), line.data());
      else
         Con::print("%s", line.c_str());
   }
}

const char* VariableTable::completeName(const char* prefix, size_t prefixLength, bool forward) const
{
   // Every variable is offered; the chooser picks the name that follows the prefix in the given
   // direction.
   CompletionChooser chooser(prefix, prefixLength, forward);
   for (VariableEntry* e : entries())
      chooser.offer(e->name);
   return chooser.best();
}

// ---- ScriptState --------------------------------------------------------------

void FrameStack::grow(ScriptState* state) { mFrames.push_back(std::make_unique<VariableTable>(state)); }

void FrameStack::trimSpares()
{
   constexpr size_t kSpareFrames = 64;
   // At most 64 frame tables are kept; any beyond that are freed.
   if (mFrames.size() > kSpareFrames)
      mFrames.resize(kSpareFrames);
}

void ScriptState::setCurVarName(InternedString name)
{
   // A leading "$" selects the global table; other names need a frame on the stack, and without
   // one nothing is selected.
   if (name[0] == '$')
      selectedVariable = globalVars.lookup(name);
   else if (VariableTable* frame = topFrame())
      selectedVariable = frame->lookup(name);
   else
      selectedVariable = nullptr;
   if (!selectedVariable && warnUndefined())
      Con::warn(Con::TypeScript, "Variable referenced before assignment: %s", name);
}

void ScriptState::setCurVarNameCreate(InternedString name)
{
   // Unlike setCurVarName this creates the variable; a local name with no frame cannot be created
   // and leaves nothing selected.
   if (name[0] == '$')
      selectedVariable = globalVars.add(name);
   else if (VariableTable* frame = topFrame())
      selectedVariable = frame->add(name);
   else
   {
      selectedVariable = nullptr;
      Con::warn(Con::TypeScript, "Accessing local variable in global scope... failed: %s", name);
   }
}

const char* ScriptState::getStringVariable()
{
   // With nothing selected, reads give "", 0 or 0.0 and writes are ignored.
   return selectedVariable ? selectedVariable->getStringValue() : "";
}

uint32_t ScriptState::getIntVariable()
{
   return selectedVariable ? selectedVariable->getIntValue() : 0;
}

double ScriptState::getFloatVariable()
{
   return selectedVariable ? selectedVariable->getFloatValue() : 0.0;
}

void ScriptState::setStringVariable(const char* value)
{
   if (selectedVariable)
      selectedVariable->setStringValue(value);
}

void ScriptState::setIntVariable(uint32_t value)
{
   if (selectedVariable)
      selectedVariable->setIntValue(value);
}

void ScriptState::setFloatVariable(double value)
{
   if (selectedVariable)
      selectedVariable->setFloatValue(value);
}

// ---- NamespaceEntry -----------------------------------------------------------

void NamespaceEntry::clear()
{
   if (codeBlock)
   {
      // The field is emptied before the count drops, so the entry never names a block whose
      // reference it has given up.
      CodeBlock* block = codeBlock;
      codeBlock = nullptr;
      block->decRefCount();
   }
}

const char* NamespaceEntry::execute(int argc, const char** argv, ScriptState* state)
{
   if (kind == ScriptFunction)
   {
      // A script function runs from its offset in its code block; one lacking either returns "".
      if (functionOffset && codeBlock)
         return codeBlock->exec(functionOffset, argv[0], ns, static_cast<uint32_t>(argc), argv, false, packageName);
      return "";
   }
   // Kinds below ScriptFunction, overload markers among them, cannot be called.
   if (kind < ScriptFunction)
      return "";

   // A zero bound means no limit on that side; e.g. min 2 and max 3 reject argc 1 and 4 with a
   // usage warning.
   if ((minArgs && argc < minArgs) || (maxArgs && argc > maxArgs))
   {
      Con::warn(Con::TypeScript, "%s::%s - wrong number of arguments.", ns->name ? ns->name : "", functionName);
      Con::warn(Con::TypeScript, "usage: %s", usage ? usage : "");
      return "";
   }

   SimObject* object = state ? state->thisObject : nullptr;
   switch (kind)
   {
   case StringCallbackType: {
      const char* result = cb.stringCallbackFunc(object, argc, argv);
      return result ? result : "";
   }
   case IntCallbackType: {
      int32_t value = cb.intCallbackFunc(object, argc, argv);
      // Numeric results are written into a return buffer as text, ints with "%d" and floats with
      // "%g"; bools become "1" or "0".
      char* out = Con::returnBuffer(32);
      StrConvert::format(out, 32, "%d", value);
      return out;
   }
   case FloatCallbackType: {
      double value = cb.floatCallbackFunc(object, argc, argv);
      char* out = Con::returnBuffer(32);
      StrConvert::format(out, 32, "%g", value);
      return out;
   }
   case VoidCallbackType:
      cb.voidCallbackFunc(object, argc, argv);
      return "";
   case BoolCallbackType: {
      bool value = cb.boolCallbackFunc(object, argc, argv);
      return value ? "1" : "0";
   }
   default:
      return "";
   }
}

// ---- ConsoleNamespace ---------------------------------------------------------

void ConsoleNamespace::trashCache()
{
   ++store().cacheStamp;
}

ConsoleNamespace* ConsoleNamespace::first() { return store().first; }

ConsoleNamespace* ConsoleNamespace::find(InternedString name, InternedString package)
{
   NamespaceStore& s = store();
   // Each name and package pair maps to one namespace: an existing one is returned, otherwise a
   // new one is created at the head of the list, so this never fails.
   for (ConsoleNamespace* ns = s.first; ns; ns = ns->nextNamespace)
      if (ns->name == name && ns->package == package)
         return ns;
   ConsoleNamespace* ns = &s.namespaces.emplace_back();
   ns->name = name;
   ns->package = package;
   ns->nextNamespace = s.first;
   s.first = ns;
   return ns;
}

ConsoleNamespace* ConsoleNamespace::global()
{
   NamespaceStore& s = store();
   // The global namespace has no name and no package; it is created on first request and kept.
   if (!s.global)
      s.global = find(nullptr, nullptr);
   return s.global;
}

bool ConsoleNamespace::linkToParent(ConsoleNamespace* newParent)
{
   ConsoleNamespace* walk = this;
   // Active packages stack same-named namespaces above the base one, so the walk climbs through
   // them to the last one, whose parent is the real parent.
   while (walk->parent && walk->parent->name == name)
      walk = walk->parent;
   // A parent chain that leads back here would make every lookup loop.
   bool cycle = false;
   for (ConsoleNamespace* up = newParent; up; up = up->parent)
      if (up == walk || up == this)
         cycle = true;
   // Relinking to the same parent is allowed; a different existing parent or a cycle is refused
   // with an error and leaves the links untouched.
   if ((walk->parent && walk->parent != newParent) || cycle)
   {
      Con::error("Error: cannot change namespace parent linkage for %s from %s to %s.", walk->name ? walk->name : "",
                 walk->parent && walk->parent->name ? walk->parent->name : "",
                 newParent && newParent->name ? newParent->name : "");
      return false;
   }
   ++parentLinkCount;
   walk->parent = newParent;
   trashCache();
   return true;
}

NamespaceEntry* ConsoleNamespace::createLocalEntry(InternedString entryName)
{
   // Redefining a name reuses its entry and releases any code block it held, so a namespace's own
   // list never holds a name twice.
   for (NamespaceEntry* e = entries; e; e = e->next)
      if (e->functionName == entryName)
      {
         e->clear();
         return e;
      }
   NamespaceEntry* e = &store().entries.emplace_back();
   e->ns = this;
   e->functionName = entryName;
   e->kind = NamespaceEntry::InvalidFunction;
   e->packageName = package;
   e->next = entries;
   entries = e;
   return e;
}

void ConsoleNamespace::addScriptFunction(InternedString entryName, CodeBlock* block, uint32_t functionOffset)
{
   NamespaceEntry* e = createLocalEntry(entryName);
   trashCache();
   e->kind = NamespaceEntry::ScriptFunction;
   e->codeBlock = block;
   e->functionOffset = functionOffset;
   e->minArgs = e->maxArgs = 0;
   e->usage = "";
   // The entry holds a reference to its block until clear releases it.
   if (block)
      block->incRefCount();
}

// Each expansion defines one addCommand overload for a callback type, storing it in the matching
// member of cb.
#define ADD_COMMAND(CallbackType, KindValue, member)                                                        \
   void ConsoleNamespace::addCommand(InternedString entryName, CallbackType cb, const char* usage, int minArgs, \
                                     int maxArgs)                                                            \
   {                                                                                                        \
      NamespaceEntry* e = createLocalEntry(entryName);                                                      \
      trashCache();                                                                                         \
      e->kind = NamespaceEntry::KindValue;                                                                  \
      e->usage = usage ? usage : "";                                                                        \
      e->minArgs = minArgs;                                                                                 \
      e->maxArgs = maxArgs;                                                                                 \
      e->cb.member = cb;                                                                                    \
   }
ADD_COMMAND(StringCallback, StringCallbackType, stringCallbackFunc)
ADD_COMMAND(IntCallback, IntCallbackType, intCallbackFunc)
ADD_COMMAND(FloatCallback, FloatCallbackType, floatCallbackFunc)
ADD_COMMAND(VoidCallback, VoidCallbackType, voidCallbackFunc)
ADD_COMMAND(BoolCallback, BoolCallbackType, boolCallbackFunc)
#undef ADD_COMMAND

void ConsoleNamespace::addGroupMarker(const char* markerName, const char* usage)
{
   // The counter makes each marker's entry name unique, e.g. "Tools_0" and "Tools_1", so markers
   // sharing a name are not merged by createLocalEntry.
   std::string full = StrConvert::formatString("%s_%d", markerName, store().groupCounter++);
   NamespaceEntry* e = createLocalEntry(intern(full));
   trashCache();
   // A marker given no usage repeats the last usage given to this namespace.
   if (usage)
      lastGroupUsage = usage;
   e->kind = NamespaceEntry::GroupMarker;
   e->usage = intern(lastGroupUsage);
   e->minArgs = -1;
   e->maxArgs = -2;
   e->cb.groupName = intern(markerName);
}

void ConsoleNamespace::addOverloadMarker(const char* markerName, const char* usage)
{
   std::string full = StrConvert::formatString("%s_%d", markerName, store().overloadCounter++);
   NamespaceEntry* e = createLocalEntry(intern(full));
   trashCache();
   e->kind = NamespaceEntry::OverloadMarker;
   e->usage = usage ? intern(usage) : "";
   e->minArgs = -1;
   e->maxArgs = -2;
   // For an overload marker, groupName names the function it documents; the dump finds that entry
   // by this name.
   e->cb.groupName = intern(markerName);
}

NamespaceEntry* ConsoleNamespace::lookupRecursive(InternedString entryName)
{
   // Searches entry lists directly, nearest namespace first, without using or building the cached
   // table.
   for (ConsoleNamespace* ns = this; ns; ns = ns->parent)
      for (NamespaceEntry* e = ns->entries; e; e = e->next)
         if (e->functionName == entryName)
            return e;
   return nullptr;
}

void ConsoleNamespace::buildLookupTable()
{
   // A namespace with no entries of its own shares its parent's table, rebuilding the parent's
   // first if it is stale.
   if (!entries && parent)
   {
      if (parent->mLookupStamp != store().cacheStamp)
         parent->buildLookupTable();
      mLookupTable = parent->mLookupTable;
      mLookupStamp = store().cacheStamp;
      return;
   }

   std::unordered_set<InternedString> names;
   for (ConsoleNamespace* ns = this; ns; ns = ns->parent)
      for (NamespaceEntry* e = ns->entries; e; e = e->next)
         names.insert(e->functionName);
   // About one and a half slots per name, made odd: 4 names give 7 slots, 6 names give 10 and then
   // 11, so an empty slot always remains to end each probe.
   size_t size = names.size() + names.size() / 2 + 1;
   if (size % 2 == 0)
      ++size;

   auto table = std::make_shared<std::vector<NamespaceEntry*>>(size, nullptr);
   // Namespaces are visited nearest first and a name's slot is filled only once, so an entry
   // shadows any of the same name further up the chain.
   for (ConsoleNamespace* ns = this; ns; ns = ns->parent)
      for (NamespaceEntry* e = ns->entries; e; e = e->next)
      {
         // Interned pointers are hashed by address with the low two bits dropped; collisions move
         // on to the next slot.
         size_t slot = (reinterpret_cast<uintptr_t>(e->functionName) >> 2) % size;
         while ((*table)[slot] && (*table)[slot]->functionName != e->functionName)
            slot = (slot + 1) % size;
         if (!(*table)[slot])
            (*table)[slot] = e;
      }
   mLookupTable = std::move(table);
   mLookupStamp = store().cacheStamp;
}

NamespaceEntry* ConsoleNamespace::lookup(InternedString entryName)
{
   if (mLookupStamp != store().cacheStamp || !mLookupTable)
      buildLookupTable();
   std::vector<NamespaceEntry*>& table = *mLookupTable;
   size_t size = table.size();
   size_t slot = (reinterpret_cast<uintptr_t>(entryName) >> 2) % size;
   // Stops at the first empty slot; since the table is never full, a missing name always ends
   // there.
   while (NamespaceEntry* e = table[slot])
   {
      if (e->functionName == entryName)
         return e;
      slot = (slot + 1) % size;
   }
   return nullptr;
}

// Gives one entry per name as lookup would resolve it, sorted without regard to case.
std::vector<NamespaceEntry*> ConsoleNamespace::entryList()
{
   if (mLookupStamp != store().cacheStamp || !mLookupTable)
      buildLookupTable();
   std::vector<NamespaceEntry*> list;
   for (NamespaceEntry* e : *mLookupTable)
      if (e)
         list.push_back(e);
   std::sort(list.begin(), list.end(),
             [](NamespaceEntry* a, NamespaceEntry* b) { return StrUtil::compareNoCase(a->functionName, b->functionName) < 0; });
   return list;
}

const char* ConsoleNamespace::completeName(const char* prefix, size_t prefixLength, bool forward)
{
   CompletionChooser chooser(prefix, prefixLength, forward);
   // Only callable kinds are offered; kinds below ScriptFunction, such as markers, are left out.
   for (NamespaceEntry* e : entryList())
      if (e->kind >= NamespaceEntry::ScriptFunction)
         chooser.offer(e->functionName);
   return chooser.best();
}

// ---- packages -----------------------------------------------------------------

namespace
{
// Back-pointers follow the swap, so each entry's ns names the namespace whose list holds it, which
// execute reports and passes to script code.
void swapEntries(ConsoleNamespace* a, ConsoleNamespace* b)
{
   std::swap(a->entries, b->entries);
   for (NamespaceEntry* e = a->entries; e; e = e->next)
      e->ns = a;
   for (NamespaceEntry* e = b->entries; e; e = e->next)
      e->ns = b;
}
} // namespace

const std::vector<InternedString>& ConsoleNamespace::activePackages() { return store().activePackages; }

// True for any package that has namespaces, whether active or not.
bool ConsoleNamespace::isPackage(InternedString packageName)
{
   for (ConsoleNamespace* ns = store().first; ns; ns = ns->nextNamespace)
      if (ns->package == packageName)
         return true;
   return false;
}

void ConsoleNamespace::activatePackage(InternedString packageName)
{
   NamespaceStore& s = store();
   if (s.activePackages.size() >= kMaxActivePackages)
   {
      Con::printText(Con::LevelNormal, Con::TypeGeneral,
                     StrConvert::formatString("ActivatePackage(%s) failed - Max package limit reached: %d",
                                              packageName, static_cast<int>(kMaxActivePackages)));
      return;
   }
   if (std::find(s.activePackages.begin(), s.activePackages.end(), packageName) != s.activePackages.end())
      return;
   trashCache();
   for (ConsoleNamespace* p = s.first; p; p = p->nextNamespace)
   {
      if (p->package != packageName)
         continue;
      // find creates the base namespace if the package defines one that does not exist yet.
      ConsoleNamespace* base = find(p->name, nullptr);
      // The package namespace goes between the base and its parent and then swaps entries with the
      // base, so lookups through the base find the package's functions first and the replaced ones
      // one step up; activating A then B gives base, B, A, old parent.
      p->parent = base->parent;
      base->parent = p;
      swapEntries(base, p);
   }
   s.activePackages.push_back(packageName);
}

void ConsoleNamespace::unlinkPackages(size_t downTo)
{
   NamespaceStore& s = store();
   // Undoes activations from the newest down to index downTo, reversing each splice and swap.
   while (s.activePackages.size() > downTo)
   {
      InternedString packageName = s.activePackages.back();
      for (ConsoleNamespace* p = s.first; p; p = p->nextNamespace)
      {
         if (p->package != packageName)
            continue;
         ConsoleNamespace* base = find(p->name, nullptr);
         base->parent = p->parent;
         p->parent = nullptr;
         swapEntries(base, p);
      }
      s.activePackages.pop_back();
   }
}

void ConsoleNamespace::deactivatePackage(InternedString packageName)
{
   NamespaceStore& s = store();
   auto it = std::find(s.activePackages.begin(), s.activePackages.end(), packageName);
   if (it == s.activePackages.end())
      return;
   trashCache();
   // Later packages are unlinked too: with A and then B active, deactivating A leaves neither
   // active.
   unlinkPackages(static_cast<size_t>(it - s.activePackages.begin()));
}

void ConsoleNamespace::suspendPackages()
{
   NamespaceStore& s = store();
   // The active list is saved before unlinking, so resumePackages reactivates the same packages in
   // the same order.
   s.suspended = s.activePackages;
   trashCache();
   unlinkPackages(0);
}

void ConsoleNamespace::resumePackages()
{
   NamespaceStore& s = store();
   std::vector<InternedString> names;
   // The saved list is taken out first, so suspended is empty while activation runs.
   names.swap(s.suspended);
   for (InternedString name : names)
      activatePackage(name);
}

void ConsoleNamespace::shutdown()
{
   // Releases every entry's code block reference; the entries and namespaces themselves stay.
   for (ConsoleNamespace* ns = store().first; ns; ns = ns->nextNamespace)
      for (NamespaceEntry* e = ns->entries; e; e = e->next)
         e->clear();
}
