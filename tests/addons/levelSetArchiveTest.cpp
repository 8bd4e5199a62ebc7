/*
 * Tests the level-set archive reader and writer, and the LssXml reader and writer. buildFile lays
 * out archives byte by byte, so the reader is checked against a fixed layout rather than against
 * what the writer happens to produce. An archive starts with a magic byte, a mode byte and a
 * 16-bit directory size D. The directory follows, deflated in mode 1, and after it come the entry
 * bytes. In mode 1 each entry's stored bytes are zlib data XORed with the key. The XML tests fix
 * the writer's exact spacing and order, and the reader's limits on what it accepts.
 */
#include "addons/levelSetArchive.h"
#include "addons/lssXml.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <string>
#include <vector>

namespace
{
using Bytes = std::vector<uint8_t>;

// Writes little-endian: put16(b, 0x1234) appends 0x34 then 0x12. put32 writes the low half first.
void put16(Bytes& b, uint32_t v)
{
   b.push_back(static_cast<uint8_t>(v));
   b.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& b, uint32_t v)
{
   put16(b, v & 0xFFFF);
   put16(b, v >> 16);
}
Bytes text(const std::string& s)
{
   return Bytes(s.begin(), s.end());
}
Bytes zlibBytes(const Bytes& in)
{
   // compressBound gives the worst-case room, and the buffer is then cut to the length compress2
   // reports.
   uLongf size = compressBound(static_cast<uLong>(in.size()));
   Bytes out(size);
   compress2(out.data(), &size, in.data(), static_cast<uLong>(in.size()), 9);
   out.resize(size);
   return out;
}

// stored is what lies in the file. size is the declared size, which must equal the stored length
// in mode 0 and the inflated length in mode 1.
struct FileEntry
{
   std::string name;
   Bytes stored;
   uint32_t size;
};

/// A level-set file laid out by hand: header, directory (deflated in mode
/// 1), the stored entry bytes.
Bytes buildFile(uint8_t mode, const std::vector<FileEntry>& entries, uint8_t dirVersion = 1, int forcedD = -1,
                uint8_t magic = 0xCF)
{
   Bytes dir;
   dir.push_back(dirVersion);
   put16(dir, static_cast<uint32_t>(entries.size()));
   for (const FileEntry& e : entries)
   {
      dir.push_back(static_cast<uint8_t>(e.name.size()));
      dir.insert(dir.end(), e.name.begin(), e.name.end());
      put32(dir, static_cast<uint32_t>(e.stored.size()));
      put32(dir, e.size);
   }
   if (mode == 1)
      dir = zlibBytes(dir);
   Bytes file{magic, mode};
   // A forcedD of -1 writes the real directory length. Other values let a test break it: one entry
   // "e" makes a 13-byte mode-0 directory, so a D of 9 cuts it short.
   put16(file, forcedD >= 0 ? static_cast<uint32_t>(forcedD) : static_cast<uint32_t>(dir.size()));
   file.insert(file.end(), dir.begin(), dir.end());
   for (const FileEntry& e : entries)
      file.insert(file.end(), e.stored.begin(), e.stored.end());
   return file;
}

// Repeats the key over the bytes, so applying it twice gives the input back.
Bytes xorKey(Bytes b, const std::string& key)
{
   for (size_t i = 0; i < b.size(); ++i)
      b[i] ^= static_cast<uint8_t>(key[i % key.size()]);
   return b;
}

// A missing name and a failed read both give one marker, so a single comparison covers either
// failure.
std::string entryText(const LevelSetArchive::Reader& reader, const char* name, const std::string& key)
{
   int index = reader.find(name);
   Bytes out;
   if (index < 0 || !reader.read(static_cast<size_t>(index), key, out))
      return "<unreadable>";
   return std::string(out.begin(), out.end());
}
} // namespace

TEST(LevelSetArchive, HandBuiltFilesOfBothModesRead)
{
   Bytes stored0 = buildFile(0, {{"params.xml", text("<levelset/>"), 11}, {"lv/1", text("abc"), 3}});
   LevelSetArchive::Reader reader;
   ASSERT_TRUE(reader.open(stored0));
   // The lookup in upper case finds "params.xml", so names match without regard to case.
   EXPECT_EQ(entryText(reader, "PARAMS.XML", ""), "<levelset/>");
   // "/" in a stored name reads as "\", and lookups match either.
   EXPECT_EQ(reader.entryName(1), "lv\\1");
   EXPECT_EQ(entryText(reader, "lv/1", "ignored in mode 0"), "abc");

   Bytes compressed1 = buildFile(1, {{"params.xml", xorKey(zlibBytes(text("<levelset/>")), "k"), 11},
                                    {"7", xorKey(zlibBytes(text("level data")), "k"), 10}});
   ASSERT_TRUE(reader.open(compressed1));
   EXPECT_EQ(entryText(reader, "7", "k"), "level data");
   // With the wrong key the XORed bytes are no longer valid zlib data, so the read fails.
   EXPECT_EQ(entryText(reader, "7", "x"), "<unreadable>");
}

TEST(LevelSetArchive, WriterRoundTripsAndWritesModeOne)
{
   // With a key given, the writer must choose mode 1 (checked through bytes 0 and 1). Reading with
   // any other key fails.
   std::vector<LevelSetArchive::Entry> entries = {{"params.xml", text("<levelset/>")}, {"a/b", Bytes(5000, 'z')}};
   Bytes file;
   ASSERT_TRUE(LevelSetArchive::write(entries, "secret", file));
   ASSERT_GE(file.size(), 4u);
   EXPECT_EQ(file[0], 0xCF);
   EXPECT_EQ(file[1], 1);
   LevelSetArchive::Reader reader;
   ASSERT_TRUE(reader.open(file));
   std::vector<LevelSetArchive::Entry> back;
   ASSERT_TRUE(reader.readAll("secret", back));
   ASSERT_EQ(back.size(), 2u);
   EXPECT_EQ(back[1].name, "a\\b");
   EXPECT_EQ(back[1].data, Bytes(5000, 'z'));
   EXPECT_FALSE(reader.readAll("other", back));
}

TEST(LevelSetArchive, DamagedFilesAreRefused)
{
   Bytes good = zlibBytes(text("hello"));
   // Byte 1 is the mode. Byte 5 is the low byte of the entry count, after the magic, the mode, the
   // two bytes of D and the directory version, so setting it to 9 claims nine entries where one is
   // written. The declared sizes just above good.size()*1032+1025, and 0x7FFFFFFF, must be
   // refused.
   struct Case
   {
      const char* what;
      Bytes file;
   } cases[] = {
      {"first byte 0x00", buildFile(1, {{"e", good, 5}}, 1, -1, 0x00)},
      {"mode 2", [&] { Bytes f = buildFile(1, {{"e", good, 5}}); f[1] = 2; return f; }()},
      {"D of 9", buildFile(0, {{"e", text("x"), 1}}, 1, 9)},
      {"D past the end", buildFile(0, {{"e", text("x"), 1}}, 1, 400)},
      {"directory version 2", buildFile(1, {{"e", good, 5}}, 2)},
      {"entry past the end", [&] { Bytes f = buildFile(0, {{"entry", text("abcd"), 4}}); f.pop_back(); return f; }()},
      {"mode 0 sizes differ", buildFile(0, {{"entry", text("abcd"), 5}})},
      {"mode 1 size mismatch", buildFile(1, {{"entry", good, 6}})},
      {"mode 1 size short", buildFile(1, {{"entry", good, 4}})},
      {"declared above the inflation limit",
       buildFile(1, {{"entry", good, static_cast<uint32_t>(good.size() * 1032 + 1025)}})},
      {"declared 2 GiB", buildFile(1, {{"entry", good, 0x7FFFFFFF}})},
      {"truncated directory", buildFile(0, {{"entry", text("abcd"), 4}}, 1, 12)},
      {"entry count beyond directory", [&] { Bytes f = buildFile(0, {{"entry", text("abcd"), 4}}); f[5] = 9; return f; }()},
   };
   for (const Case& c : cases)
   {
      LevelSetArchive::Reader reader;
      std::vector<LevelSetArchive::Entry> entries;
      // A file counts as refused whether open fails or readAll fails afterwards.
      bool readable = reader.open(c.file) && reader.readAll("", entries);
      EXPECT_FALSE(readable) << c.what;
   }
}

TEST(LssXml, WriterPutsEveryAttributeBetweenBlanksSortedByName)
{
   LssXml::Element root;
   root.name = "levelset";
   // A repeated name replaces its value, so ls_lc ends as "30". The writer sorts attributes by
   // name, puts two blanks between them and one before the closing mark, writes children on
   // tab-indented lines and writes an element with no attributes as "<level/>".
   root.setAttribute("ls_name", "6e6f6e616d65");
   root.setAttribute("ls_lc", "31");
   root.setAttribute("ls_lc", "30");
   EXPECT_EQ(LssXml::write(root), "<levelset ls_lc=\"30\"  ls_name=\"6e6f6e616d65\" />");
   root.addChild("level").setAttribute("l_id", "31");
   root.addChild("level");
   EXPECT_EQ(LssXml::write(root),
             "<levelset ls_lc=\"30\"  ls_name=\"6e6f6e616d65\" >\n\t<level l_id=\"31\" />\n\t<level/>\n</levelset>");
   // Parsing the written text and writing it again must give the same text.
   auto back = LssXml::parse(LssXml::write(root));
   ASSERT_TRUE(back);
   EXPECT_EQ(LssXml::write(*back), LssXml::write(root));
}

TEST(LssXml, ReaderTakesCommentsEitherQuoteAndLeadingText)
{
   // The declaration and comments are skipped, and a ">" inside a comment does not end it. Leading
   // text is trimmed to "hi there". The comment between children is not counted as a child.
   auto root = LssXml::parse("<?xml version=\"1.0\"?><!-- a > b --><lslist total='2' page=\"1\">  hi there \n"
                             "<levelset a='1'/><!--x--><levelset b=\"2\"></levelset></lslist>");
   ASSERT_TRUE(root);
   EXPECT_EQ(root->name, "lslist");
   EXPECT_EQ(*root->attribute("total"), "2");
   EXPECT_EQ(root->text, "hi there");
   ASSERT_EQ(root->children.size(), 2u);
   EXPECT_EQ(*root->children[1]->attribute("b"), "2");
}

TEST(LssXml, MalformedTextGivesNoDocument)
{
   // Nesting one level deeper than kMaxDepth is refused, while exactly kMaxDepth is accepted
   // below.
   std::string deep;
   for (int i = 0; i < LssXml::kMaxDepth + 1; ++i)
      deep += "<a>";
   for (int i = 0; i < LssXml::kMaxDepth + 1; ++i)
      deep += "</a>";
   // These cover an unquoted value, an unclosed quote, mismatched or missing end tags, a blank
   // after "<", an unterminated comment and text with no element.
   const std::string cases[] = {"",      "<",           "<a",         "<a b>",      "<a b=1/>",    "<a b='1/>",
                                "<a>",   "<a></b>",     "<!-- <a/>",  "text only",  "<a><b></a>", "< a/>",
                                deep};
   for (const std::string& c : cases)
      EXPECT_FALSE(LssXml::parse(c)) << c.substr(0, 40);
   std::string deepest;
   for (int i = 0; i < LssXml::kMaxDepth; ++i)
      deepest += "<a>";
   for (int i = 0; i < LssXml::kMaxDepth; ++i)
      deepest += "</a>";
   EXPECT_TRUE(LssXml::parse(deepest));
}
