#pragma once
// Script variables: one entry per variable and the tables holding them (the
// global table and one per running call). Implemented in consoleInternal.cpp.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "console/console.h"

class CodeBlock;
class ConsoleNamespace;
struct ScriptState;

/// Float to the unsigned integer word, truncating toward zero through 64
/// bits (negative values wrap as two's complement); 0 for NaN and values
/// past 64 bits instead of undefined behaviour.
inline uint32_t wordFromFloat(double value)
{
   if (!(value > -9.2e18 && value < 9.2e18))
      return 0;
   return static_cast<uint32_t>(static_cast<int64_t>(value));
}

class VariableEntry
{
public:
   enum Kind
   {
      KindText = -1,
      KindFloat = -2,
      KindInt = -3,
      // 0 and above: a console type id, the value lives at `address`.
   };

   InternedString name = nullptr;
   VariableEntry* next = nullptr;
   int kind = KindText;
   // The integer of a KindInt entry, and the word a KindText entry's text
   // reads as; a KindFloat entry works it out when read (intWord), so float
   // writes, the common case in loops, skip the conversion.
   uint32_t intValue = 0;
   // Held as a double: a float counter would stop at 2^24 (i++ rounds back).
   double floatValue = 0.0;
   void* address = nullptr;

   /// The integer word an entry of an internal kind (below 0) reads as.
   uint32_t intWord() const { return kind == KindFloat ? wordFromFloat(floatValue) : intValue; }
   const char* getStringValue();
   uint32_t getIntValue();
   double getFloatValue();
   void setStringValue(const char* text);
   void setIntValue(uint32_t value)
   {
      if (kind >= 0)
         return setBoundInt(value);
      // The text buffer stays for the next text.
      intValue = value;
      floatValue = static_cast<double>(static_cast<int32_t>(value));
      kind = KindInt;
   }
   void setFloatValue(double value);
   /// Bound text that was never set reads as "".
   bool isBound() const { return kind >= 0; }

private:
   friend class VariableTable;
   void setBoundInt(uint32_t value);
   // Text value; grows in steps of 16 and is never shrunk while the entry
   // lives (kept while the entry holds a number, for the next text).
   std::unique_ptr<char[]> mText;
   size_t mTextSize = 0;
};

class VariableTable
{
public:
   explicit VariableTable(ScriptState* state);
   ~VariableTable();
   VariableTable(const VariableTable&) = delete;
   VariableTable& operator=(const VariableTable&) = delete;

   VariableEntry* lookup(InternedString name) const;
   /// Finds or creates.
   VariableEntry* add(InternedString name)
   {
      // A call's frame taking its parameters: a short list and pooled entries.
      if (mHashed || !mFree || mFlatCount >= kFlatEntries)
         return addSlow(name);
      for (size_t i = 0; i < mFlatCount; ++i)
         if (mFlat[i]->name == name)
            return mFlat[i];
      VariableEntry* entry = mFree;
      mFree = entry->next;
      entry->name = name;
      entry->next = nullptr;
      mFlat[mFlatCount++] = entry;
      ++mCount;
      return entry;
   }
   void setVar(InternedString name, const char* value);
   /// "" when absent (warning when Con::warnUndefinedVariables is on).
   const char* getVar(InternedString name, bool* found = nullptr) const;
   void reset()
   {
      if (mHashed)
         return resetHashed();
      for (size_t i = 0; i < mFlatCount; ++i)
         release(mFlat[i]);
      mFlatCount = 0;
      mCount = 0;
   }
   /// Deletes the entries whose names match a '*'/'?' pattern (case-insensitive).
   void deleteMatching(const char* pattern);
   /// Writes matching entries as script assignments, or prints them when fileName is none.
   void exportMatching(const char* pattern, const char* fileName, bool append);
   /// Completion over names; nullptr when none.
   const char* completeName(const char* prefix, size_t prefixLength, bool forward) const;
   /// All entries, in no particular order.
   std::vector<VariableEntry*> entries() const;
   size_t size() const { return mCount; }
   size_t bucketCount() const { return mBuckets.size(); }

   ScriptState* state;
   // For local frames: the call they belong to (the debugger reads these).
   InternedString functionName = nullptr;
   ConsoleNamespace* scopeNamespace = nullptr;
   CodeBlock* codeBlock = nullptr;
   uint32_t ip = 0;

private:
   size_t bucketOf(InternedString name) const;
   void rehash(size_t bucketCount);
   VariableEntry* addSlow(InternedString name);
   void resetHashed();
   /// Clears an entry and puts it on the free list.
   void release(VariableEntry* e)
   {
      // Back to a fresh entry's state; the text buffer stays for reuse.
      e->name = nullptr;
      e->kind = VariableEntry::KindText;
      e->intValue = 0;
      e->floatValue = 0.0;
      e->address = nullptr;
      if (e->mText)
         e->mText[0] = 0;
      e->next = mFree;
      mFree = e;
   }
   /// Bit of a bucket in mUsed; buckets past 63 share the top bit.
   static uint64_t usedBit(size_t bucket) { return uint64_t(1) << (bucket < 63 ? bucket : 63); }

   // A table with few entries (a call's frame, mostly) keeps them in a plain
   // list; the buckets take over from the entry past kFlatEntries on, until
   // reset.
   static constexpr size_t kFlatEntries = 8;
   VariableEntry* mFlat[kFlatEntries] = {};
   size_t mFlatCount = 0;
   bool mHashed = false;
   std::vector<VariableEntry*> mBuckets;
   size_t mCount = 0;
   // Buckets that may hold entries (see usedBit), so reset() skips the rest.
   uint64_t mUsed = 0;
   // Entries cleared by reset(), reused by add(): a pooled frame then costs
   // no allocation per local on its next call.
   VariableEntry* mFree = nullptr;
};
