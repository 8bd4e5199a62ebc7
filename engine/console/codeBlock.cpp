// Compiled script units: the unit list, compiling text, and the compiled file
// format (version 33) with its enciphered variant. The interpreter side of
// CodeBlock is in compiledEval.cpp and the files beside it (see codeBlock.h).
#include "console/codeBlock.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>
#include <string_view>

#include "console/compiler.h"
#include "console/console.h"
#include "console/scriptExec.h"

namespace
{
// Head of the list of units linked through nextFile, newest first; addToCodeList keeps at most one
// listed unit per name, and find returns the first match.
CodeBlock* sCodeBlockList = nullptr;

constexpr char kEmpty[] = "";

/// The mod root of a script file name: the part before its first '/'.
InternedString rootOf(InternedString fileName)
{
   // A null name (typed text) has an empty root.
   if (!fileName)
      return intern("");
   const char* slash = std::strchr(fileName, '/');
   // For example, "mods/main.cs" gives "mods", and "main.cs", which has no slash, gives an empty
   // root.
   return slash ? intern(std::string_view(fileName, size_t(slash - fileName))) : intern("");
}

// ---- little-endian bytes ---------------------------------------------------------

class ByteWriter
{
public:
   // Keeps a reference to the caller's vector and appends to it, so that vector must outlive the
   // writer.
   explicit ByteWriter(std::vector<uint8_t>& out) : mOut(out) {}
   void u8(uint8_t v) { mOut.push_back(v); }
   void u32(uint32_t v)
   {
      // Writes the low byte first, so 0x11223344 becomes 44 33 22 11.
      for (int i = 0; i < 4; ++i)
         mOut.push_back(static_cast<uint8_t>(v >> (8 * i)));
   }
   void f64(double v)
   {
      // bit_cast keeps the exact bit pattern of the double, so a value read back by
      // ByteReader::f64 is identical.
      const uint64_t bits = std::bit_cast<uint64_t>(v);
      for (int i = 0; i < 8; ++i)
         mOut.push_back(static_cast<uint8_t>(bits >> (8 * i)));
   }
   void bytes(const void* data, size_t size)
   {
      const uint8_t* p = static_cast<const uint8_t*>(data);
      mOut.insert(mOut.end(), p, p + size);
   }

private:
   std::vector<uint8_t>& mOut;
};

class ByteReader
{
public:
   explicit ByteReader(std::span<const uint8_t> data) : mData(data) {}
   // Each reader below checks remaining() first; on short input it returns false without advancing
   // and leaves v unchanged.
   size_t remaining() const { return mData.size() - mPos; }
   bool u8(uint8_t& v)
   {
      if (remaining() < 1)
         return false;
      v = mData[mPos++];
      return true;
   }
   bool u32(uint32_t& v)
   {
      if (remaining() < 4)
         return false;
      v = 0;
      for (int i = 0; i < 4; ++i)
         v |= uint32_t(mData[mPos + size_t(i)]) << (8 * i);
      mPos += 4;
      return true;
   }
   bool f64(double& v)
   {
      if (remaining() < 8)
         return false;
      uint64_t bits = 0;
      for (int i = 0; i < 8; ++i)
         bits |= uint64_t(mData[mPos + size_t(i)]) << (8 * i);
      mPos += 8;
      v = std::bit_cast<double>(bits);
      return true;
   }
   /// The next size bytes; the caller has checked remaining().
   std::span<const uint8_t> take(size_t size)
   {
      std::span<const uint8_t> part = mData.subspan(mPos, size);
      mPos += size;
      return part;
   }

private:
   std::span<const uint8_t> mData;
   size_t mPos = 0;
};

void writeStrings(ByteWriter& out, const std::vector<char>& block)
{
   // A string block is its byte length followed by the raw bytes, terminators included.
   out.u32(static_cast<uint32_t>(block.size()));
   out.bytes(block.data(), block.size());
}

void writeFloats(ByteWriter& out, const std::vector<double>& values)
{
   // The count is in values, not bytes; each value takes 8 bytes, which read relies on when it
   // checks count against remaining() / 8.
   out.u32(static_cast<uint32_t>(values.size()));
   for (double value : values)
      out.f64(value);
}

// ---- enciphered files --------------------------------------------------------------

/// 32-bit linear congruential generator of the key stream.
class KeyStream
{
public:
   explicit KeyStream(uint32_t seed) : mState(seed) {}
   uint32_t next()
   {
      // Unsigned arithmetic wraps modulo 2^32. The state advances before it is returned, so the
      // first key comes from seed's successor and not from the seed itself.
      mState = mState * 1664525u + 1013904223u;
      return mState;
   }

private:
   uint32_t mState;
};

/// XORs the overlapping 16-bit words at every position but the last with the
/// key stream. The keys do not depend on the data, so this is its own inverse.
void applyKeyStream(std::span<uint8_t> bytes, uint32_t seed)
{
   KeyStream keys(seed);
   // Each byte except the first is XORed twice: for 3 bytes, byte 1 takes key0's high byte and
   // key1's low byte. Input shorter than 2 bytes is left unchanged.
   for (size_t p = 0; p + 1 < bytes.size(); ++p)
   {
      // Only the low 16 bits of each state are used.
      const uint32_t key = keys.next() & 0xFFFFu;
      bytes[p] ^= static_cast<uint8_t>(key);
      bytes[p + 1] ^= static_cast<uint8_t>(key >> 8);
   }
}
} // namespace

// ---- the unit list -------------------------------------------------------------------

CodeBlock::CodeBlock() = default;

CodeBlock::~CodeBlock()
{
   // Unlinking here means the list never points at a freed unit.
   removeFromCodeList();
}

CodeBlock* CodeBlock::getCodeBlockList()
{
   return sCodeBlockList;
}

CodeBlock* CodeBlock::find(InternedString fileName)
{
   // Linear walk; with one unit per name, the match is that name's newest unit.
   for (CodeBlock* walk = sCodeBlockList; walk; walk = walk->nextFile)
      if (walk->name == fileName)
         return walk;
   return nullptr;
}

void CodeBlock::addToCodeList()
{
   // A newer unit of the same file replaces the older one on the list; the
   // older one lives on while functions still use it.
   for (CodeBlock** link = &sCodeBlockList; *link; link = &(*link)->nextFile)
      if ((*link)->name == name)
      {
         // Unlinking at most one match is enough while every insertion goes through this function.
         CodeBlock* old = *link;
         *link = old->nextFile;
         old->nextFile = nullptr;
         break;
      }
   // Inserting at the head takes constant time and makes the newest unit the first one found.
   nextFile = sCodeBlockList;
   sCodeBlockList = this;
}

void CodeBlock::removeFromCodeList()
{
   // Walking pointers to links handles the head and inner nodes alike; a unit not on the list is
   // left as it is.
   for (CodeBlock** link = &sCodeBlockList; *link; link = &(*link)->nextFile)
      if (*link == this)
      {
         *link = nextFile;
         break;
      }
   // Cleared so that a later addToCodeList starts from a clean link.
   nextFile = nullptr;
}

void CodeBlock::calcBreakList()
{
   breakList.clear();
   const uint32_t pairs = lineBreakPairCount();
   std::vector<uint32_t> lines;
   lines.reserve(pairs);
   for (uint32_t i = 0; i < pairs; ++i)
      lines.push_back(lineBreakPairs[i * 2]);
   std::sort(lines.begin(), lines.end());
   // Sorting and removing duplicates leaves the distinct lines in ascending order.
   lines.erase(std::unique(lines.begin(), lines.end()), lines.end());

   // Alternating: lines to skip, lines with code.
   uint32_t previous = 0;
   uint32_t run = 0;
   for (uint32_t line : lines)
   {
      // Consecutive lines extend the current run of code lines.
      if (run && line == previous + 1)
         ++run;
      else
      {
         if (run)
            breakList.push_back(run);
         breakList.push_back(line > previous ? line - previous - 1 : 0);
         run = 1;
      }
      previous = line;
   }
   if (run)
      breakList.push_back(run);

   // Keep the opcode a breakpoint will cover beside its line.
   for (uint32_t i = 0; i < pairs; ++i)
   {
      uint32_t& line = lineBreakPairs[i * 2];
      line = (line << 8) | (code[lineBreakPairs[i * 2 + 1]] & 0xFFu);
   }
}

// ---- compiling -----------------------------------------------------------------------

bool CodeBlock::compileToBytes(InternedString fileName, const char* script, std::vector<uint8_t>& out)
{
   // Cleared first so that a failed compile leaves out empty.
   out.clear();
   Compiler c;
   if (!c.compile(script, fileName, true))
      return false;

   // The loader finds identifier texts in the global strings.
   std::vector<uint32_t> identOffsets(c.identTable.size(), 0);
   // Entry 0 means none and is skipped. The texts must be added before globalStrings.build()
   // below, so that they appear in the written block at the returned offsets.
   for (size_t i = 1; i < c.identTable.size(); ++i)
      identOffsets[i] = c.globalStrings.add(c.identTable[i]);
   // Marks every word that some identifier refers to.
   std::vector<bool> identWord(c.code.size(), false);
   for (const auto& refs : c.identRefs)
      for (uint32_t ip : refs)
         identWord[ip] = true;

   ByteWriter w(out);
   w.u32(kCompiledScriptVersion);
   writeStrings(w, c.globalStrings.build());
   writeFloats(w, c.globalFloats.values());
   writeStrings(w, c.functionStrings.build());
   writeFloats(w, c.functionFloats.values());
   w.u32(static_cast<uint32_t>(c.code.size()));
   w.u32(static_cast<uint32_t>(c.lineBreakPairs.size() / 2));
   for (size_t ip = 0; ip < c.code.size(); ++ip)
   {
      // Identifier words are patched by the loader.
      const uint32_t word = identWord[ip] ? 0 : c.code[ip];
      // Words below 255 take one byte; any other word takes the marker 255 and 4 bytes, so 300
      // becomes FF 2C 01 00 00 and 255 itself takes five bytes.
      if (word < 255)
         w.u8(static_cast<uint8_t>(word));
      else
      {
         w.u8(255);
         w.u32(word);
      }
   }
   // These are the compiler's raw pairs, before any calcBreakList folding.
   for (uint32_t value : c.lineBreakPairs)
      w.u32(value);
   // The count excludes entry 0; each entry holds a string offset, a reference count and that many
   // word indexes.
   w.u32(static_cast<uint32_t>(c.identTable.size() - 1));
   for (size_t i = 1; i < c.identTable.size(); ++i)
   {
      w.u32(identOffsets[i]);
      w.u32(static_cast<uint32_t>(c.identRefs[i].size()));
      for (uint32_t ip : c.identRefs[i])
         w.u32(ip);
   }
   return true;
}

bool CodeBlock::compileToFile(const char* dsoName, InternedString fileName, const char* script, bool enciphered)
{
   std::vector<uint8_t> bytes;
   if (!compileToBytes(fileName, script, bytes))
   {
      // No compiled file survives a syntax error.
      ScriptFiles::remove(dsoName);
      return false;
   }
   if (enciphered)
   {
      // The seed is steady-clock milliseconds truncated to 32 bits and is stored unenciphered at
      // the head of the file.
      const auto now = std::chrono::steady_clock::now().time_since_epoch();
      const uint32_t seed =
         static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
      bytes = encipher(bytes, seed);
   }
   if (!ScriptFiles::writeBytes(dsoName, bytes))
   {
      Con::error(Con::TypeScript, "Unable to write compiled script %s.", dsoName);
      // Removes whatever part of the file may have been written.
      ScriptFiles::remove(dsoName);
      return false;
   }
   return true;
}

namespace
{
/// A unit holding what the compiler produced, on the list under its name.
CodeBlock* unitFromCompiler(Compiler& c, InternedString fileName)
{
   // refCount starts at 0; exec takes the reference that keeps the unit alive while it runs.
   CodeBlock* block = new CodeBlock;
   block->name = fileName;
   block->modPath = rootOf(fileName);
   block->globalStrings = c.globalStrings.build();
   block->functionStrings = c.functionStrings.build();
   block->globalFloats = c.globalFloats.values();
   block->functionFloats = c.functionFloats.values();
   block->code = std::move(c.code);
   block->lineBreakPairs = std::move(c.lineBreakPairs);
   block->identTable = std::move(c.identTable);
   // Units of typed text stay off the list and get no break list.
   if (fileName)
   {
      block->addToCodeList();
      if (block->lineBreakPairCount())
         block->calcBreakList();
   }
   return block;
}
} // namespace

const char* CodeBlock::compileExec(InternedString fileName, const char* script, bool noCalls)
{
   Compiler c;
   // Both a failed compile and empty output return an empty result without running anything.
   if (!c.compile(script, fileName, false) || c.empty())
      return kEmpty;
   // exec holds the only reference while it runs; the unit is freed when it
   // returns unless functions were defined in it.
   return unitFromCompiler(c, fileName)->exec(0, fileName, nullptr, 0, nullptr, noCalls, nullptr);
}

bool runScriptText(InternedString fileName, const char* script, bool noCalls)
{
   Compiler c;
   if (!c.compile(script, fileName, false))
      return false;
   if (!c.empty())
      unitFromCompiler(c, fileName)->exec(0, fileName, nullptr, 0, nullptr, noCalls, nullptr);
   return true;
}

// ---- compiled files ------------------------------------------------------------------

bool CodeBlock::read(InternedString fileName, std::span<const uint8_t> data)
{
   ByteReader in(data);
   const char* label = fileName ? fileName : "<input>";
   auto damaged = [label](const char* reason) {
      Con::error(Con::TypeScript, "Unable to load compiled script %s: %s.", label, reason);
      return false;
   };

   std::vector<char> strings[2];
   std::vector<double> floats[2];
   // Scope 0 is the global tables and scope 1 the function tables, in the order compileToBytes
   // writes them.
   for (int scope = 0; scope < 2; ++scope)
   {
      uint32_t size = 0;
      if (!in.u32(size))
         return damaged("truncated string table");
      // Checked before take so that the span stays inside data.
      if (size > in.remaining())
         return damaged("string table larger than the file");
      std::span<const uint8_t> block = in.take(size);
      // Every text must end inside its block.
      if (size > 0 && block[size - 1] != 0)
         return damaged("unterminated string table");
      strings[scope].assign(block.begin(), block.end());

      uint32_t count = 0;
      if (!in.u32(count))
         return damaged("truncated float table");
      // Dividing rather than multiplying avoids overflow, and it guarantees that the f64 reads
      // below succeed, which is why their results are not checked.
      if (count > in.remaining() / 8)
         return damaged("float table larger than the file");
      floats[scope].resize(count);
      for (double& value : floats[scope])
         in.f64(value);
   }

   uint32_t codeSize = 0, pairCount = 0;
   if (!in.u32(codeSize) || !in.u32(pairCount))
      return damaged("truncated code size");
   // A unit with no words is refused.
   if (codeSize == 0)
      return damaged("no code");
   // Every word takes at least one byte.
   if (codeSize > in.remaining())
      return damaged("code larger than the file");
   // The allocation is bounded by the remaining-bytes check above.
   std::vector<uint32_t> words(codeSize);
   for (uint32_t& word : words)
   {
      uint8_t small = 0;
      if (!in.u8(small))
         return damaged("truncated code");
      if (small < 255)
         word = small;
      else if (!in.u32(word))
         return damaged("truncated code");
   }

   // Each pair takes 8 bytes, so after this check both u32 reads succeed.
   if (pairCount > in.remaining() / 8)
      return damaged("line records larger than the file");
   std::vector<uint32_t> pairs(size_t(pairCount) * 2);
   for (uint32_t i = 0; i < pairCount; ++i)
   {
      in.u32(pairs[i * 2]);
      in.u32(pairs[i * 2 + 1]);
      // calcBreakList reads code at this index, so it must lie inside the code.
      if (pairs[i * 2 + 1] >= codeSize)
         return damaged("line record outside the code");
   }

   uint32_t identCount = 0;
   if (!in.u32(identCount))
      return damaged("truncated identifier table");
   // Each entry takes at least 8 bytes (offset and count).
   if (identCount > in.remaining() / 8)
      return damaged("identifier table larger than the file");
   // Entry 0 is none, so the indexes patched into words start at 1.
   std::vector<InternedString> idents{nullptr};
   idents.reserve(size_t(identCount) + 1);
   for (uint32_t i = 0; i < identCount; ++i)
   {
      uint32_t offset = 0, refCount = 0;
      if (!in.u32(offset) || !in.u32(refCount))
         return damaged("truncated identifier table");
      // Because a non-empty block ends in 0, a text starting at any inner offset is terminated
      // inside it.
      if (offset >= strings[0].size())
         return damaged("identifier outside the string table");
      if (refCount > in.remaining() / 4)
         return damaged("identifier table larger than the file");
      // Entries are numbered in file order, matching the writer's table order.
      const uint32_t index = static_cast<uint32_t>(idents.size());
      idents.push_back(intern(strings[0].data() + offset));
      for (uint32_t r = 0; r < refCount; ++r)
      {
         uint32_t ip = 0;
         in.u32(ip);
         // The writer leaves identifier words 0; anything else is damage.
         if (ip >= codeSize || words[ip] != 0)
            return damaged("bad identifier word index");
         words[ip] = index;
      }
   }

   // Members are set only after every check has passed, so a failed read leaves the unit unchanged
   // and off the list.
   name = fileName;
   modPath = rootOf(fileName);
   globalStrings = std::move(strings[0]);
   functionStrings = std::move(strings[1]);
   globalFloats = std::move(floats[0]);
   functionFloats = std::move(floats[1]);
   code = std::move(words);
   lineBreakPairs = std::move(pairs);
   identTable = std::move(idents);
   // Replaces any listed unit of the same name.
   addToCodeList();
   if (lineBreakPairCount())
      calcBreakList();
   return true;
}

std::vector<uint8_t> CodeBlock::encipher(std::span<const uint8_t> compiled, uint32_t seed)
{
   std::vector<uint8_t> out;
   // Reserves 4 bytes for the seed in front of the data.
   out.reserve(compiled.size() + 4);
   ByteWriter w(out);
   w.u32(seed);
   w.bytes(compiled.data(), compiled.size());
   // The seed stays unenciphered; the key stream covers everything after it, version word
   // included.
   applyKeyStream(std::span<uint8_t>(out).subspan(4), seed);
   return out;
}

bool CodeBlock::decipher(std::span<const uint8_t> file, std::vector<uint8_t>& compiled)
{
   ByteReader in(file);
   uint32_t seed = 0;
   if (!in.u32(seed))
      return false;
   // The u32 check above guarantees at least 4 bytes here.
   compiled.assign(file.begin() + 4, file.end());
   // The same key stream undoes encipher because the keys do not depend on the data.
   applyKeyStream(compiled, seed);
   return true;
}

bool CodeBlock::execCompiledFile(const char* path)
{
   std::vector<uint8_t> bytes;
   if (!ScriptFiles::readBytes(path, bytes))
   {
      Con::error(Con::TypeScript, "Unable to open compiled script %s.", path);
      return false;
   }
   // The version word is not checked: the caller runs exactly this file.
   CodeBlock* block = new CodeBlock;
   // When the file is shorter than 4 bytes, read is never called; otherwise read reports its own
   // error, so only the short case is logged here.
   if (bytes.size() < 4 || !block->read(intern(path), std::span<const uint8_t>(bytes).subspan(4)))
   {
      if (bytes.size() < 4)
         Con::error(Con::TypeScript, "Unable to load compiled script %s: truncated version.", path);
      // A failed read never put the unit on the list, so deleting it leaves the list intact.
      delete block;
      return false;
   }
   // The unit's name, the interned path, doubles as the function name for top-level code.
   block->exec(0, block->name, nullptr, 0, nullptr, false, nullptr);
   return true;
}
