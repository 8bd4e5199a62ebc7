#pragma once
// One compiled script unit: instruction words, constant tables and the
// line records the debugger uses. Units are reference counted by the script
// functions defined in them and by every running exec, and kept on one list
// by file name.
//
// Code representation in memory: `code` holds 32-bit words exactly as in the
// compiled file, except that a word naming an identifier (function,
// namespace, package, variable, field, class or parameter name) holds an
// index into `identTable`, whose entry 0 is none. A compiled file stores such
// words as 0 and lists them in its identifier table; the loader interns each
// listed text, appends it to `identTable` and writes the index into the words.
//
// Implemented in codeBlock.cpp (front end): construction and destruction, the
// unit list, compiling, reading and writing compiled files. The interpreter:
// compiledEval.cpp (exec and the current unit), codeVerifier.cpp (code
// verification), instructionFusion.cpp (fused instructions), codeBlockLines.cpp
// (line lookup and breakpoint arming) and simScriptHooks.cpp (object
// statements). Verification, before a unit first runs,
// rewrites a few operands for the interpreter's own use (variable sites get
// slot indices) and fuses frequent instruction sequences into in-memory
// instructions that keep the layout of the words they replace; compiled
// files are always written from the compiler's output, never from a unit
// that ran.
#include <cstdint>
#include <span>
#include <vector>

#include "console/scriptObjectHooks.h"
#include "core/stringTable.h"

class ConsoleNamespace;
class NamespaceEntry;
class VariableEntry;
class SimObject;

/// The remote debugger's view of the interpreter.
class ScriptDebugHooks
{
public:
   virtual ~ScriptDebugHooks() = default;
   /// May block until the developer lets the script go on.
   virtual void breakpointReached(class CodeBlock* block, uint32_t line) = 0;
   /// After every finished call made by a script.
   virtual void callCompleted() = 0;
};

/// Adds a text to the network string table and returns its tag id.
using TaggedStringAdder = uint32_t (*)(const char* text);

class CodeBlock
{
public:
   CodeBlock();
   ~CodeBlock();
   CodeBlock(const CodeBlock&) = delete;
   CodeBlock& operator=(const CodeBlock&) = delete;

   InternedString name = nullptr;    // file name, none for typed text
   InternedString modPath = nullptr; // mod root of the file (part before the first '/')

   // Constant tables. String blocks hold zero-terminated texts at the offsets
   // the code refers to; tagged literals have at least 7 bytes of room since
   // they are rewritten in place on first use.
   std::vector<char> globalStrings;
   std::vector<char> functionStrings;
   std::vector<double> globalFloats;
   std::vector<double> functionFloats;

   /// Instruction words; the last one is OP_RETURN.
   std::vector<uint32_t> code;
   /// Pairs (line, instruction index) for statements in function bodies.
   /// Once the break list is built the line word is line * 256 + the opcode
   /// that a breakpoint at that instruction covers.
   std::vector<uint32_t> lineBreakPairs;
   /// Run-length list alternating lines to skip and lines carrying code.
   std::vector<uint32_t> breakList;
   /// Names used by identifier words; [0] is none.
   std::vector<InternedString> identTable{nullptr};
   /// Entries of resolved function call sites: a bound OP_CALL_BOUND of kind 0
   /// holds an index into this table in its second operand.
   std::vector<NamespaceEntry*> boundCalls;

   uint32_t refCount = 0;
   CodeBlock* nextFile = nullptr;

   uint32_t codeSize() const { return static_cast<uint32_t>(code.size()); }
   uint32_t lineBreakPairCount() const { return static_cast<uint32_t>(lineBreakPairs.size() / 2); }

   void incRefCount() { ++refCount; }
   /// Frees the unit when the last reference goes.
   void decRefCount()
   {
      if (--refCount == 0)
         delete this;
   }

   /// Runs top-level code (argv == nullptr, ip 0) or one script function
   /// (ip = index of its declaration's name operand). With noCalls function
   /// declarations, calls and object creation are skipped. Top-level code
   /// always runs without a local frame.
   const char* exec(uint32_t ip, InternedString functionName, ConsoleNamespace* ns, uint32_t argc,
                    const char** argv, bool noCalls, InternedString packageName);

   /// Compiles text as a new unit and runs it once (noCalls as for exec).
   static const char* compileExec(InternedString fileName, const char* script, bool noCalls);

   /// The unit whose code is running now, or none.
   static CodeBlock* getCurrentBlock();

   // ---- the unit list, compiling and compiled files (codeBlock.cpp) ----------
   static CodeBlock* getCodeBlockList();
   static CodeBlock* find(InternedString name);
   /// Puts this unit at the head of the list, unlinking another of its name.
   void addToCodeList();
   void removeFromCodeList();
   /// Loads a compiled file whose version word was already consumed.
   bool read(InternedString fileName, std::span<const uint8_t> data);
   /// Compiles text to the bytes of a compiled file (version word first);
   /// false after a syntax error.
   static bool compileToBytes(InternedString fileName, const char* script, std::vector<uint8_t>& out);
   /// Writes the compiled form of text to dsoName (enciphered when asked);
   /// false after a syntax error or when the file cannot be written.
   static bool compileToFile(const char* dsoName, InternedString fileName, const char* script,
                             bool enciphered = false);
   /// Seed + key stream over `compiled` (version word first).
   static std::vector<uint8_t> encipher(std::span<const uint8_t> compiled, uint32_t seed);
   /// Inverse of encipher; false when too short to hold a seed.
   static bool decipher(std::span<const uint8_t> file, std::vector<uint8_t>& compiled);
   /// Runs a compiled file from the current folder as it is (the version word
   /// is skipped unchecked); false, with a console error, when it cannot be
   /// opened or is damaged.
   static bool execCompiledFile(const char* path);
   /// Builds the break list and folds opcodes into the line-break pairs.
   void calcBreakList();

   // ---- interpreter support (codeVerifier.cpp, codeBlockLines.cpp) ------------
   /// Checks every instruction, operand, jump target and table reference once
   /// before the unit first runs; code from a damaged or hostile compiled file
   /// is refused instead of being run.
   bool verify();
   bool isVerified() const { return mVerified; }
   /// Line of an instruction (from the line-break pairs); false when unknown.
   bool findBreakLine(uint32_t ip, uint32_t& line, uint32_t& savedOpcode) const;
   /// "file (line)" of an instruction, "<input>" for typed text; valid until
   /// the next call.
   const char* getFileLine(uint32_t ip) const;
   // Breakpoints for the debugger: write OP_BREAKPOINT over, or restore, the
   // instruction of the first pair with that line (every pair for *All*).
   void armLine(uint32_t line);
   void disarmLine(uint32_t line);
   void armAllLines();
   void disarmAllLines();

   /// Whether units verified from now on get fused instructions (on by
   /// default; tests compare both ways).
   static void setInstructionFusion(bool on);
   /// The object system's hooks, for the console as for the interpreter.
   static void setObjectHooks(ScriptObjectHooks* hooks);
   static ScriptObjectHooks* getObjectHooks();
   static void setDebugHooks(ScriptDebugHooks* hooks);
   static void setTaggedStringAdder(TaggedStringAdder adder);

   /// Deepest nesting of script calls; deeper calls fail with a console error.
   static constexpr uint32_t kMaxCallDepth = 10000;
   // Interpreter state, for tests and diagnostics.
   static uint32_t intStackDepth();
   static uint32_t floatStackDepth();
   static uint32_t callDepth();

   /// A variable site of verified code. Locals of a function body get an
   /// index into the running call's local entries (kNoLocal for globals and
   /// top-level code).
   struct VariableSlot
   {
      InternedString name;
      uint32_t local;
   };
   static constexpr uint32_t kNoLocal = UINT32_MAX;

private:
   struct NewObject
   {
      SimObject* object;
      bool failed;
   };
   NewObject beginObject(uint32_t ip, InternedString parentName, bool isDataBlock);
   bool registerObject(uint32_t ip, SimObject* object, bool isDataBlock, bool atRoot, uint32_t parentId);
   void tagLiteral(char* strings, size_t stringsSize, uint32_t offset);
   void reportUnknownCommand(uint32_t ip, InternedString fnName, SimObject* target) const;

   struct FunctionInfo
   {
      uint32_t ip;         // the declaration's name operand
      uint32_t localCount; // distinct local names in the body, parameters first
      uint32_t firstParam; // into mParamLocals: the local of each parameter (kNoLocal for "$" ones)
      bool globalParams;   // some parameter names a global variable
   };
   const FunctionInfo* findFunction(uint32_t ip);
   /// Fuses frequent instruction sequences into in-memory instructions (see
   /// fusedOpcodes.h) unless fusion is off; runs once, after verification.
   void fuseInstructions();
   void bindCallSite(uint32_t ip, NamespaceEntry* entry);
   void releaseGlobalTables();
   static void restoreStringStack(uint32_t frameDepth, uint32_t startDepth, uint32_t start);

   bool mVerified = false;
   bool mRefused = false; // verification failed: never runs
   bool mTopLevelDone = false; // global tables were released after top-level code ran
   std::vector<uint32_t> mFunctionBodies; // (first, end) word index of each function body
   /// Verified code keeps a slot index, not an identifier, in the operand of
   /// OP_VAR_PICK / OP_VAR_PICK_NEW.
   std::vector<VariableSlot> mVariableSlots;
   std::vector<FunctionInfo> mFunctions; // sorted by ip
   std::vector<uint32_t> mParamLocals;
   uint32_t mLastFunction = 0;
};
