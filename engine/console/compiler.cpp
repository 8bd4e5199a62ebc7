/*
 * Compiles a parsed script into a flat vector of code words in two passes over the root statement
 * list. The sizing pass counts words and line records, and the emission pass writes into a buffer
 * of exactly that size. Parse nodes and their copied strings live in a bump allocator that each
 * compile releases on every exit path. Identifiers are numbered in first-use order, and each code
 * position that names one is recorded. String and float constants are deduplicated into separate
 * global and function tables.
 */
#include "console/compiler.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "console/console.h"
#include "console/opcodes.h"

// ---- NodeAllocator ------------------------------------------------------------------

void* NodeAllocator::allocate(size_t bytes, size_t align)
{
   // Requests above a quarter chunk get their own block, so one big node cannot strand most of a
   // chunk; these blocks live until reset.
   if (bytes > kChunkSize / 4)
   {
      mLarge.push_back(std::make_unique<std::byte[]>(bytes));
      return mLarge.back().get();
   }
   // Rounds mUsed up to the alignment, which must be a power of two: with mUsed 13 and align 8,
   // offset becomes 16.
   size_t offset = (mUsed + align - 1) & ~(align - 1);
   // A request that does not fit starts a new chunk, and the unused tail of the old one is
   // abandoned.
   if (mChunks.empty() || offset + bytes > kChunkSize)
   {
      mChunks.push_back(std::make_unique<std::byte[]>(kChunkSize));
      offset = 0;
   }
   mUsed = offset + bytes;
   return mChunks.back().get() + offset;
}

char* NodeAllocator::copyString(std::string_view text)
{
   char* copy = static_cast<char*>(allocate(text.size() + 1, 1));
   std::memcpy(copy, text.data(), text.size());
   copy[text.size()] = '\0';
   return copy;
}

void NodeAllocator::reset()
{
   mChunks.clear();
   mLarge.clear();
   // Marking the vanished chunk as full sends the next allocation down the new-chunk path.
   mUsed = kChunkSize;
}

// ---- ParseContext -------------------------------------------------------------------

void ParseContext::appendRoot(StmtNode* list)
{
   if (!root)
      root = list;
   else
      root->append(list);
}

// ---- constant tables ----------------------------------------------------------------

uint32_t CompilerStringTable::add(std::string_view text, bool tagged)
{
   // Tagged and untagged texts are deduplicated separately, so the same text added both ways gets
   // two offsets.
   auto& index = mIndex[tagged ? 1 : 0];
   const std::string key(text);
   if (auto found = index.find(key); found != index.end())
      return found->second;
   const uint32_t offset = mTotal;
   uint32_t reserved = static_cast<uint32_t>(text.size()) + 1;
   // A tagged entry reserves at least 7 bytes: tagged "ab" takes 7 bytes rather than 3.
   if (tagged && reserved < 7)
      reserved = 7;
   mTotal += reserved;
   mEntries.push_back({key, offset});
   index.emplace(key, offset);
   return offset;
}

std::vector<char> CompilerStringTable::build() const
{
   // Zero fill supplies each entry's terminator and any tagged padding.
   std::vector<char> block(mTotal, '\0');
   for (const Entry& entry : mEntries)
      std::memcpy(block.data() + entry.offset, entry.text.data(), entry.text.size());
   return block;
}

void CompilerStringTable::reset()
{
   mEntries.clear();
   mIndex[0].clear();
   mIndex[1].clear();
   mTotal = 0;
}

uint32_t CompilerFloatTable::add(double value)
{
   // Keying on the bit pattern keeps 0.0 and -0.0 in separate slots.
   const uint64_t bits = std::bit_cast<uint64_t>(value);
   if (auto found = mIndex.find(bits); found != mIndex.end())
      return found->second;
   const uint32_t index = static_cast<uint32_t>(mValues.size());
   mValues.push_back(value);
   mIndex.emplace(bits, index);
   return index;
}

void CompilerFloatTable::reset()
{
   mValues.clear();
   mIndex.clear();
}

// ---- Compiler -----------------------------------------------------------------------

void Compiler::reset()
{
   code.clear();
   lineBreakPairs.clear();
   // Slot 0 stands for a null name, so real identifiers are numbered from 1.
   identTable.assign(1, nullptr);
   identRefs.assign(1, {});
   globalStrings.reset();
   functionStrings.reset();
   globalFloats.reset();
   functionFloats.reset();
   mIdentIndex.clear();
   mBreakLineCount = 0;
   mExpressionDepth = 0;
   mTooDeep = false;
   mInFunction = false;
   mEmpty = true;
   mNodes.reset();
}

uint32_t Compiler::putIdent(uint32_t ip, InternedString name)
{
   if (!name)
      return put(ip, 0);
   auto [entry, added] = mIdentIndex.try_emplace(name, static_cast<uint32_t>(identTable.size()));
   if (added)
   {
      identTable.push_back(name);
      identRefs.emplace_back();
   }
   // Every use appends its position, so an identifier used three times lists three positions.
   identRefs[entry->second].push_back(ip);
   return put(ip, entry->second);
}

bool Compiler::enterExpression(const StmtNode* node)
{
   // Once the limit is hit, every later call fails without another message, so a compile reports
   // the error once.
   if (mTooDeep)
      return false;
   if (mExpressionDepth >= kMaxExpressionDepth)
   {
      mTooDeep = true;
      Con::error(Con::TypeScript, "%s (%u): expression nested too deeply.",
                 node->dbgFileName ? node->dbgFileName : "<input>", node->dbgLineNumber);
      return false;
   }
   ++mExpressionDepth;
   return true;
}

uint32_t Compiler::sizeBlock(StmtNode* list, uint32_t loopCount)
{
   uint32_t size = 0;
   for (StmtNode* stmt = list; stmt; stmt = stmt->next)
   {
      // This count must equal the line pairs emitBlock pushes, since compile reserves twice this
      // many.
      if (mInFunction)
         ++mBreakLineCount;
      size += stmt->sizeStatement(*this, loopCount);
   }
   return size;
}

uint32_t Compiler::emitBlock(StmtNode* list, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint)
{
   for (StmtNode* stmt = list; stmt; stmt = stmt->next)
   {
      if (mInFunction)
      {
         lineBreakPairs.push_back(stmt->dbgLineNumber);
         lineBreakPairs.push_back(ip);
      }
      ip = stmt->emitStatement(*this, ip, continuePoint, breakPoint);
   }
   return ip;
}

uint32_t Compiler::conversionOp(TypeReq from, TypeReq to)
{
   switch (from)
   {
   case TypeReqString:
      switch (to)
      {
      case TypeReqNone: return OP_TEXT_DISCARD;
      case TypeReqUInt: return OP_TEXT_TO_INT;
      case TypeReqFloat: return OP_TEXT_TO_FLOAT;
      default: break;
      }
      break;
   case TypeReqFloat:
      switch (to)
      {
      case TypeReqNone: return OP_FLOAT_DISCARD;
      case TypeReqUInt: return OP_FLOAT_TO_INT;
      case TypeReqString: return OP_FLOAT_TO_TEXT;
      default: break;
      }
      break;
   case TypeReqUInt:
      switch (to)
      {
      case TypeReqNone: return OP_INT_DISCARD;
      case TypeReqFloat: return OP_INT_TO_FLOAT;
      case TypeReqString: return OP_INT_TO_TEXT;
      default: break;
      }
      break;
   default:
      break;
   }
   // Same-type pairs and unlisted combinations yield OP_INVALID.
   return OP_INVALID;
}

bool Compiler::compile(const char* script, InternedString fileName, bool forFile)
{
   reset();

   Scanner scanner(script, fileName, mNodes);
   ParseContext ctx(scanner, mNodes);
   if (parseScript(ctx) != 0)
   {
      mNodes.reset();
      return false;
   }
   // mEmpty is true only when the script parsed to no statements.
   mEmpty = ctx.root == nullptr;

   // Pass 1: sizes, constants and the number of line records.
   const uint32_t size = sizeBlock(ctx.root, 0) + 1;
   // Excessive nesting is caught only in the sizing pass, so compile gives up before allocating
   // code.
   if (mTooDeep)
   {
      mNodes.reset();
      return false;
   }
   // The extra word holds the OP_RETURN written after the last statement.
   code.assign(size, 0);
   lineBreakPairs.reserve(size_t(mBreakLineCount) * 2);

   // Pass 2: the words.
   const uint32_t end = emitBlock(ctx.root, 0, 0, 0);
   put(end, OP_RETURN);
   // A mismatch means some node sized and emitted different word counts; file compiles report it
   // as an error, others as a warning.
   if (end + 1 != size)
   {
      if (forFile)
         Con::error("precompile size mismatch");
      else
         Con::warn("precompile size mismatch");
   }
   // Trims or grows code to the words actually written, including the final return.
   code.resize(end + 1u);

   mNodes.reset();
   return true;
}
