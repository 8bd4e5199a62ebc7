// Compiled script files (version 33): the byte layout, the round trip through
// writer and loader, the enciphered variant, and the loader's refusal of
// damaged files.
#include <gtest/gtest.h>

#include <cstring>
#include <span>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/compiler.h"
#include "console/opcodes.h"
#include "support/consoleCapture.h"

namespace
{
// Appends v as four bytes, lowest first, so 300 becomes 44, 1, 0, 0; the loader reads every
// four-byte field in this little-endian order.
void put32(std::vector<uint8_t>& out, uint32_t v)
{
   for (int i = 0; i < 4; ++i)
      out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}

// Overwrites the four bytes at offset at in the same order as put32; at + 4 must not exceed the
// size, since the indexing is unchecked.
void patch32(std::vector<uint8_t>& bytes, size_t at, uint32_t v)
{
   for (int i = 0; i < 4; ++i)
      bytes[at + size_t(i)] = static_cast<uint8_t>(v >> (8 * i));
}

/// `$x = 300;` laid out by hand from the file format.
std::vector<uint8_t> dollarXFixture()
{
   // The @ offsets count from the start of the file, version word included; the damage cases
   // further down patch the fixture at exactly these offsets.
   std::vector<uint8_t> b;
   put32(b, 33);                  // version                @0
   put32(b, 3);                   // global string size     @4
   // Three bytes, matching the size of 3 above: the two characters and the terminator at offset
   // 10.
   b.insert(b.end(), {'$', 'x', 0}); //                      @8
   put32(b, 0);                   // global float count     @11
   put32(b, 0);                   // function string size   @15
   put32(b, 0);                   // function float count   @19
   // Code size counts words, not bytes: the 11 code bytes below hold 7 words, each one byte except
   // 300, which is written as 255 followed by its four bytes (44 + 1 * 256 = 300).
   put32(b, 7);                   // code size              @23
   put32(b, 0);                   // line-break pair count  @27
   // CONST_INT 300, VAR_PICK_NEW <ident>, VAR_WRITE_INT, INT_DISCARD, RETURN  @31
   b.insert(b.end(), {OP_CONST_INT, 255, 44, 1, 0, 0, OP_VAR_PICK_NEW, 0, OP_VAR_WRITE_INT, OP_INT_DISCARD, OP_RETURN});
   // The identifier table starts right after the code (31 + 11 = 42). Its one entry names the text
   // at offset 0 of the global strings and lists one code word, index 3, the operand of
   // VAR_PICK_NEW, where the loader stores identifier slot 1.
   put32(b, 1);                   // identifier count       @42
   put32(b, 0);                   // string offset          @46
   put32(b, 1);                   // reference count        @50
   put32(b, 3);                   // word index             @54
   return b;
}

// Drops the four-byte version word, which read does not take, so offsets inside the span are 4
// less than the @ offsets.
std::span<const uint8_t> afterVersion(const std::vector<uint8_t>& bytes)
{
   return std::span<const uint8_t>(bytes).subspan(4);
}

// With no file name the writer's output must equal the hand-built fixture byte for byte.
TEST(Dso, WriterProducesTheDocumentedLayout)
{
   std::vector<uint8_t> bytes;
   ASSERT_TRUE(CodeBlock::compileToBytes(nullptr, "$x = 300;", bytes));
   EXPECT_EQ(bytes, dollarXFixture());
}

// Read turns the 11 bytes into seven words, writes identifier slot 1 into word 3, takes the file
// name's directory as modPath and keeps the block findable by name until it is deleted.
TEST(Dso, LoaderReadsAHandBuiltFile)
{
   const std::vector<uint8_t> file = dollarXFixture();
   CodeBlock* block = new CodeBlock;
   ASSERT_TRUE(block->read(intern("mod/x.cs"), afterVersion(file)));
   EXPECT_EQ(block->code, (std::vector<uint32_t>{OP_CONST_INT, 300, OP_VAR_PICK_NEW, 1, OP_VAR_WRITE_INT, OP_INT_DISCARD, OP_RETURN}));
   // Slot 0 of the identifier table stays unused, so one identifier gives a size of 2.
   ASSERT_EQ(block->identTable.size(), 2u);
   EXPECT_EQ(block->identTable[1], intern("$x"));
   EXPECT_EQ(block->globalStrings, (std::vector<char>{'$', 'x', 0}));
   EXPECT_EQ(block->modPath, intern("mod"));
   EXPECT_EQ(CodeBlock::find(intern("mod/x.cs")), block);
   delete block;
   EXPECT_EQ(CodeBlock::find(intern("mod/x.cs")), nullptr);
}

// Covers a namespace function, a float constant, function and global strings, a tagged string, a
// string compare, an indexed field, 70000 (too big for a one-byte word) and code spread over
// several lines.
const char* const kRoundTripScript = "function Space::f(%a, %b)\n"
                                     "{\n"
                                     "   %c = %a + 1.5 @ \"in\" @ 'tag';\n"
                                     "   if (%c $= \"x\")\n"
                                     "      return %b.field[%a];\n"
                                     "   return 70000;\n"
                                     "}\n"
                                     "$top = \"out\" @ 2.25 @ -1 @ Space::f(1, 2);\n";

TEST(Dso, RoundTripKeepsWordsTablesAndLines)
{
   // The compiler's own tables are the reference for what the loader rebuilds from the written
   // bytes.
   Compiler c;
   ASSERT_TRUE(c.compile(kRoundTripScript, intern("rt.cs"), true));
   std::vector<uint8_t> bytes;
   ASSERT_TRUE(CodeBlock::compileToBytes(intern("rt.cs"), kRoundTripScript, bytes));

   CodeBlock* block = new CodeBlock;
   ASSERT_TRUE(block->read(intern("rt.cs"), afterVersion(bytes)));
   EXPECT_EQ(block->code, c.code);
   ASSERT_EQ(block->identTable.size(), c.identTable.size());
   // Slot 0 is unused on both sides and is not compared.
   for (size_t i = 1; i < c.identTable.size(); ++i)
      EXPECT_EQ(block->identTable[i], c.identTable[i]) << i;
   EXPECT_EQ(block->globalFloats, c.globalFloats.values());
   EXPECT_EQ(block->functionFloats, c.functionFloats.values());
   EXPECT_EQ(block->functionStrings, c.functionStrings.build());
   // Identifier texts follow the global strings the code uses.
   const std::vector<char> globals = c.globalStrings.build();
   // The loaded table may be longer, because identifier texts are placed after the global strings.
   ASSERT_GE(block->globalStrings.size(), globals.size());
   EXPECT_TRUE(std::equal(globals.begin(), globals.end(), block->globalStrings.begin()));

   ASSERT_EQ(block->lineBreakPairs.size(), c.lineBreakPairs.size());
   ASSERT_FALSE(c.lineBreakPairs.empty());
   for (size_t i = 0; i < c.lineBreakPairs.size(); i += 2)
   {
      const uint32_t ip = c.lineBreakPairs[i + 1];
      EXPECT_EQ(block->lineBreakPairs[i] >> 8, c.lineBreakPairs[i]);
      EXPECT_EQ(block->lineBreakPairs[i] & 0xFFu, c.code[ip]);
      EXPECT_EQ(block->lineBreakPairs[i + 1], ip);
   }
   // Lines 3, 4, 5 and 6 carry code: skip 2, then 4 lines.
   EXPECT_EQ(block->breakList, (std::vector<uint32_t>{2, 4}));
   delete block;
}

// Every length from the bare version word up to one byte short must fail, print the load error
// naming the file, and leave nothing registered under the name.
TEST(Dso, LoaderRefusesEveryTruncation)
{
   std::vector<uint8_t> bytes;
   ASSERT_TRUE(CodeBlock::compileToBytes(intern("cut.cs"), kRoundTripScript, bytes));
   for (size_t length = 4; length < bytes.size(); ++length)
   {
      ConsoleCapture capture;
      CodeBlock* block = new CodeBlock;
      // length - 4 bytes remain after the version word, so the first round hands read an empty
      // span.
      EXPECT_FALSE(block->read(intern("cut.cs"), std::span<const uint8_t>(bytes).subspan(4, length - 4))) << length;
      EXPECT_NE(capture.text().find("Unable to load compiled script cut.cs: "), std::string::npos) << length;
      EXPECT_EQ(CodeBlock::find(intern("cut.cs")), nullptr);
      delete block;
   }
}

// Each case overwrites one four-byte field of the fixture at its @ offset and expects the named
// reason followed by a period.
TEST(Dso, LoaderRefusesDamagedCountsOffsetsAndIndices)
{
   struct Damage
   {
      const char* what;
      size_t at;
      uint32_t value;
      const char* reason;
   };
   // Offset 3 for the identifier text equals the global string size, one past its last byte; word
   // index 7 equals the code size; word index 0 is the CONST_INT opcode rather than an operand.
   const Damage cases[] = {
      {"string size", 4, 0xFFFFFFFFu, "string table larger than the file"},
      {"float count", 11, 0x40000000u, "float table larger than the file"},
      {"function string size", 15, 0x7FFFFFFFu, "string table larger than the file"},
      {"code size", 23, 0xFFFFFFF0u, "code larger than the file"},
      {"empty code", 23, 0, "no code"},
      {"pair count", 27, 0x20000000u, "line records larger than the file"},
      {"identifier count", 42, 0x10000000u, "identifier table larger than the file"},
      {"identifier text", 46, 3, "identifier outside the string table"},
      {"reference count", 50, 0x40000000u, "identifier table larger than the file"},
      {"word index past the code", 54, 7, "bad identifier word index"},
      {"word index on an opcode", 54, 0, "bad identifier word index"},
   };
   for (const Damage& d : cases)
   {
      // A fresh fixture for each case, so only one field is damaged at a time.
      std::vector<uint8_t> file = dollarXFixture();
      patch32(file, d.at, d.value);
      ConsoleCapture capture;
      CodeBlock* block = new CodeBlock;
      EXPECT_FALSE(block->read(intern("bad.cs"), afterVersion(file))) << d.what;
      EXPECT_NE(capture.text().find(std::string("Unable to load compiled script bad.cs: ") + d.reason + "."),
                std::string::npos)
         << d.what << ": " << capture.text();
      delete block;
   }

   // A string block must end with its terminator.
   std::vector<uint8_t> unterminated = dollarXFixture();
   // Byte 10 is the terminator of "$x" (bytes 8 to 10).
   unterminated[10] = 'y';
   // A line record must point into the code.
   std::vector<uint8_t> badLine = dollarXFixture();
   patch32(badLine, 27, 1);
   std::vector<uint8_t> pair;
   put32(pair, 1);
   put32(pair, 99);
   badLine.insert(badLine.begin() + 42, pair.begin(), pair.end());
   // The same word listed twice.
   std::vector<uint8_t> twice = dollarXFixture();
   // A second word index, 3 again, is appended at the end of the file, where the reference list
   // ends.
   patch32(twice, 50, 2);
   std::vector<uint8_t> again;
   put32(again, 3);
   twice.insert(twice.end(), again.begin(), again.end());

   const std::pair<const std::vector<uint8_t>*, const char*> more[] = {
      {&unterminated, "unterminated string table"},
      {&badLine, "line record outside the code"},
      {&twice, "bad identifier word index"},
   };
   for (const auto& [file, reason] : more)
   {
      ConsoleCapture capture;
      CodeBlock* block = new CodeBlock;
      EXPECT_FALSE(block->read(intern("bad.cs"), afterVersion(*file))) << reason;
      // These reasons are matched anywhere in the output, without the file prefix or final period.
      EXPECT_NE(capture.text().find(reason), std::string::npos) << capture.text();
      delete block;
   }
}

// The result is the seed as four little-endian bytes followed by one byte per input byte, so six
// input bytes give ten.
TEST(Dso, EncipheredFileIsSeedThenKeyedBytes)
{
   // Key stream: x = x * 1664525 + 1013904223; the low 16 bits of each value
   // are XORed into the overlapping little-endian word at each position.
   const std::vector<uint8_t> plain = {33, 0, 0, 0, 1, 2};
   const std::vector<uint8_t> expected = {0x78, 0x56, 0x34, 0x12, 86, 77, 159, 214, 15, 12};
   EXPECT_EQ(CodeBlock::encipher(plain, 0x12345678u), expected);

   // Deciphering takes the seed back from the first four bytes and needs no key argument.
   std::vector<uint8_t> back;
   ASSERT_TRUE(CodeBlock::decipher(expected, back));
   EXPECT_EQ(back, plain);

   std::vector<uint8_t> compiled;
   ASSERT_TRUE(CodeBlock::compileToBytes(nullptr, kRoundTripScript, compiled));
   ASSERT_TRUE(CodeBlock::decipher(CodeBlock::encipher(compiled, 0xDEADBEEFu), back));
   EXPECT_EQ(back, compiled);

   // Four bytes are a bare seed and give an empty result; three cannot hold a seed, so decipher
   // fails.
   EXPECT_TRUE(CodeBlock::decipher(std::vector<uint8_t>{1, 2, 3, 4}, back));
   EXPECT_TRUE(back.empty());
   EXPECT_FALSE(CodeBlock::decipher(std::vector<uint8_t>{1, 2, 3}, back));
}
} // namespace
