#pragma once
// Code generation for one script text: the parse, the constant tables, the
// identifier words, the line records and the node storage. Every compile owns
// its own Compiler, so nothing of one compile leaks into the next, and a
// failed parse is freed with the Compiler's node storage.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "console/ast.h"
#include "console/scanner.h"

/// Chunked storage for tree nodes and their texts; released all at once.
class NodeAllocator
{
public:
   NodeAllocator() = default;
   NodeAllocator(const NodeAllocator&) = delete;
   NodeAllocator& operator=(const NodeAllocator&) = delete;

   void* allocate(size_t bytes, size_t align);
   template <class T, class... Args>
   T* make(Args&&... args)
   {
      return new (allocate(sizeof(T), alignof(T))) T(std::forward<Args>(args)...);
   }
   /// A zero-terminated copy of text.
   char* copyString(std::string_view text);
   void reset();

private:
   static constexpr size_t kChunkSize = 16384;
   std::vector<std::unique_ptr<std::byte[]>> mChunks;
   std::vector<std::unique_ptr<std::byte[]>> mLarge; // items too big to share a chunk
   size_t mUsed = kChunkSize;
};

/// What the parser builds into while it reduces.
struct ParseContext
{
   ParseContext(Scanner& scanner, NodeAllocator& nodes) : scanner(scanner), nodes(nodes) {}

   Scanner& scanner;
   NodeAllocator& nodes;
   StmtNode* root = nullptr; // top-level declarations and statements in source order
   bool syntaxError = false;

   /// A node stamped with the scanner's file and current line.
   template <class T, class... Args>
   T* make(Args&&... args)
   {
      T* node = nodes.make<T>(std::forward<Args>(args)...);
      node->dbgFileName = scanner.fileName();
      node->dbgLineNumber = scanner.line();
      return node;
   }
   /// A node stamped with a given line (that of its keyword).
   template <class T, class... Args>
   T* makeAt(uint32_t line, Args&&... args)
   {
      T* node = make<T>(std::forward<Args>(args)...);
      node->dbgLineNumber = line;
      return node;
   }
   void appendRoot(StmtNode* list);
};

/// Parses one text into ctx.root: 0 on success, 1 after a syntax error,
/// which has been reported through the console.
int parseScript(ParseContext& ctx);

/// Texts of one scope of a unit (top level or function bodies), laid out
/// back to back as the compiled file stores them.
class CompilerStringTable
{
public:
   /// Offset of text in the block; equal texts (case-sensitive, same tagged
   /// flag) share one entry. Tagged texts reserve at least 7 bytes since they
   /// are rewritten in place on first use.
   uint32_t add(std::string_view text, bool tagged = false);
   uint32_t totalLength() const { return mTotal; }
   std::vector<char> build() const;
   void reset();

private:
   struct Entry
   {
      std::string text;
      uint32_t offset;
   };
   std::vector<Entry> mEntries;
   std::unordered_map<std::string, uint32_t> mIndex[2]; // by tagged flag
   uint32_t mTotal = 0;
};

class CompilerFloatTable
{
public:
   /// Index of a bit-identical value, appended when new.
   uint32_t add(double value);
   const std::vector<double>& values() const { return mValues; }
   void reset();

private:
   std::vector<double> mValues;
   std::unordered_map<uint64_t, uint32_t> mIndex;
};

class Compiler
{
public:
   /// Parses and generates code. False after a syntax error (reported).
   /// `forFile` only changes how a size mismatch is reported.
   bool compile(const char* script, InternedString fileName, bool forFile);
   /// True when the last compiled text held no statements.
   bool empty() const { return mEmpty; }

   // ---- results of the last compile ---------------------------------------------
   std::vector<uint32_t> code;
   /// (line, instruction index) of every statement in a function body.
   std::vector<uint32_t> lineBreakPairs;
   /// Names used by identifier words; [0] is none.
   std::vector<InternedString> identTable{nullptr};
   /// For each entry of identTable, the words that name it.
   std::vector<std::vector<uint32_t>> identRefs{{}};
   CompilerStringTable globalStrings;
   CompilerStringTable functionStrings;
   CompilerFloatTable globalFloats;
   CompilerFloatTable functionFloats;

   // ---- used by the nodes while sizing and emitting -------------------------------
   CompilerStringTable& strings() { return mInFunction ? functionStrings : globalStrings; }
   CompilerFloatTable& floats() { return mInFunction ? functionFloats : globalFloats; }
   /// Inside a function body the function tables are current and every
   /// statement records its line.
   bool inFunction() const { return mInFunction; }
   void setInFunction(bool inFunction) { mInFunction = inFunction; }

   /// Writes one word at ip and returns ip + 1.
   uint32_t put(uint32_t ip, uint32_t word)
   {
      if (ip >= code.size())
         code.resize(ip + 1u);
      code[ip] = word;
      return ip + 1;
   }
   /// Writes an identifier word (index into identTable; 0 for none).
   uint32_t putIdent(uint32_t ip, InternedString name);

   /// Deepest expression nesting compiled; deeper texts fail to compile
   /// (left-associative chains are not bounded by the parser's stack).
   static constexpr uint32_t kMaxExpressionDepth = 4096;
   /// Counts one level of expression nesting while sizing; false (with an
   /// error) once the text is nested too deeply.
   bool enterExpression(const StmtNode* node);
   void leaveExpression() { --mExpressionDepth; }

   uint32_t sizeBlock(StmtNode* list, uint32_t loopCount);
   uint32_t emitBlock(StmtNode* list, uint32_t ip, uint32_t continuePoint, uint32_t breakPoint);

   static uint32_t conversionOp(TypeReq from, TypeReq to);
   static uint32_t sizeConversion(TypeReq from, TypeReq to) { return from == to ? 0 : 1; }
   uint32_t emitConversion(uint32_t ip, TypeReq from, TypeReq to)
   {
      return from == to ? ip : put(ip, conversionOp(from, to));
   }

private:
   void reset();

   NodeAllocator mNodes;
   std::unordered_map<InternedString, uint32_t> mIdentIndex;
   uint32_t mBreakLineCount = 0;
   uint32_t mExpressionDepth = 0;
   bool mTooDeep = false;
   bool mInFunction = false;
   bool mEmpty = true;
};
