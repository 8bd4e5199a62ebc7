// Archives here are written by Python's zipfile module, then damaged by hand
// where a test needs a hostile one.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/fileStream.h"
#include "core/memStream.h"
#include "core/resTestSupport.h"
#include "core/resizeFilterStream.h"
#include "core/zipArchive.h"
#include "core/zipSubRStream.h"
#include "support/consoleCapture.h"

using ResTest::Member;
using ResTest::TempFolder;

namespace
{
/// The member's content read through the stream the resource manager would
/// use; false when any step fails.
bool readMember(Stream& archive, const ZipArchive::Member& m, std::string* content)
{
   // findMemberData gives the offset where the member's data starts. Stored members are read
   // through a ResizeFilterStream window of uncompressedSize bytes at that offset, and other
   // methods through a ZipSubRStream given both sizes. content is written even when the read
   // fails.
   uint32_t start = 0;
   if (!ZipArchive::findMemberData(archive, m, &start))
      return false;
   std::unique_ptr<Stream> stream;
   if (m.method == ZipArchive::MethodStored)
   {
      auto window = std::make_unique<ResizeFilterStream>();
      window->attachStream(&archive);
      if (!window->setWindow(start, m.uncompressedSize))
         return false;
      stream = std::move(window);
   }
   else
   {
      // The archive is moved to the data start before the inflater is attached, the same order the
      // seek test below uses.
      archive.setPosition(start);
      auto inflater = std::make_unique<ZipSubRStream>();
      inflater->attachStream(&archive);
      inflater->setSizes(m.compressedSize, m.uncompressedSize);
      stream = std::move(inflater);
   }
   std::string out(m.uncompressedSize, '\0');
   // An empty member skips the read entirely, as for empty.txt.
   bool ok = out.empty() || stream->readBytes(static_cast<uint32_t>(out.size()), out.data());
   if (content)
      *content = out;
   return ok;
}

struct Directory
{
   bool ok = false;
   std::string reason;
   std::vector<ZipArchive::Member> members;
   std::string messages;
};

Directory readDirectory(std::vector<uint8_t>& bytes)
{
   // Console output is captured during readDirectory so tests can check the messages written for
   // skipped members.
   ConsoleCapture capture;
   Directory d;
   MemStream s(static_cast<uint32_t>(bytes.size()), bytes.data(), true, false);
   d.ok = ZipArchive::readDirectory(s, "test.zip", d.members, &d.reason);
   d.messages = capture.text();
   return d;
}

std::vector<std::string> namesOf(const Directory& d)
{
   std::vector<std::string> names;
   for (const auto& m : d.members)
      names.push_back(m.name);
   return names;
}
} // namespace

TEST(ZipArchive, ReadsStoredAndDeflatedMembersMadeByPython)
{
   TempFolder folder;
   std::string big = ResTest::sampleText(200000);
   // A folder entry, a backslash name and an empty member sit among the real files.
   ASSERT_TRUE(ResTest::makeZip("a.zip", {{"a.txt", "hello", "stored"},
                                          {"dir/", "", "stored"},
                                          {"dir/big.txt", big, "deflated"},
                                          {"win\\path.txt", "bs", "deflated"},
                                          {"empty.txt", "", "stored"}}));
   FileStream archive;
   ASSERT_TRUE(archive.open("a.zip", FileStream::ModeRead));
   std::vector<ZipArchive::Member> members;
   ASSERT_TRUE(ZipArchive::readDirectory(archive, "a.zip", members));
   // With "dir/" dropped, the members are a.txt, dir/big.txt, win/path.txt and empty.txt in that
   // order.
   ASSERT_EQ(members.size(), 4u); // the folder is left out
   EXPECT_EQ(members[0].name, "a.txt");
   EXPECT_EQ(members[0].method, ZipArchive::MethodStored);
   EXPECT_EQ(members[1].name, "dir/big.txt");
   EXPECT_EQ(members[1].method, ZipArchive::MethodDeflate);
   EXPECT_LT(members[1].compressedSize, members[1].uncompressedSize);
   // The backslash in the stored name is read as a folder separator.
   EXPECT_EQ(members[2].name, "win/path.txt");

   std::string content;
   ASSERT_TRUE(readMember(archive, members[0], &content));
   EXPECT_EQ(content, "hello");
   ASSERT_TRUE(readMember(archive, members[1], &content));
   EXPECT_EQ(content, big);
   // Index 3 is empty.txt, read through the empty-member path.
   ASSERT_TRUE(readMember(archive, members[3], &content));
   EXPECT_EQ(content, "");
}

TEST(ZipArchive, InflatedMembersSeekAndStopAtTheirEnd)
{
   TempFolder folder;
   std::string text = ResTest::sampleText(50000);
   ASSERT_TRUE(ResTest::makeZip("a.zip", {{"t.txt", text, "deflated"}}));
   FileStream archive;
   ASSERT_TRUE(archive.open("a.zip", FileStream::ModeRead));
   std::vector<ZipArchive::Member> members;
   ASSERT_TRUE(ZipArchive::readDirectory(archive, "a.zip", members));
   uint32_t start = 0;
   ASSERT_TRUE(ZipArchive::findMemberData(archive, members[0], &start));
   archive.setPosition(start);
   ZipSubRStream s;
   s.attachStream(&archive);
   s.setSizes(members[0].compressedSize, members[0].uncompressedSize);
   EXPECT_EQ(s.getStreamSize(), text.size());

   char out[16] = {};
   ASSERT_TRUE(s.setPosition(40000));
   ASSERT_TRUE(s.readBytes(10, out));
   EXPECT_EQ(std::string(out, 10), text.substr(40000, 10));
   // Seeking back from 40000 to 5 makes the stream start inflating again from the beginning.
   ASSERT_TRUE(s.setPosition(5)); // backwards: starts over
   ASSERT_TRUE(s.readBytes(10, out));
   EXPECT_EQ(std::string(out, 10), text.substr(5, 10));
   // Three bytes before the end, a ten-byte read fails with end status but still delivers those
   // three bytes.
   ASSERT_TRUE(s.setPosition(static_cast<uint32_t>(text.size()) - 3));
   EXPECT_FALSE(s.readBytes(10, out));
   EXPECT_EQ(s.getStatus(), Stream::StatusEnd);
   EXPECT_EQ(std::string(out, 3), text.substr(text.size() - 3));
   EXPECT_FALSE(s.writeBytes(1, "x"));
}

TEST(ZipArchive, DamagedArchivesAreRefusedAsAWhole)
{
   TempFolder folder;
   ASSERT_TRUE(ResTest::makeZip("base.zip", {{"a.txt", "alpha", "deflated"}, {"b.txt", "beta", "stored"}}));
   // An archive with a trailing comment is among the refused cases below, so the end record must
   // close the file.
   ASSERT_TRUE(ResTest::makeZip("comment.zip", {{"a.txt", "alpha", "stored"}}, "made by hand"));
   const std::vector<uint8_t> base = ResTest::readBytes("base.zip");
   const size_t end = ResTest::findSignature(base, ResTest::kEndSignature);
   ASSERT_NE(end, std::string::npos);

   struct Case
   {
      const char* what;
      std::vector<uint8_t> bytes;
   };
   std::vector<Case> cases;
   cases.push_back({"a comment after the end record", ResTest::readBytes("comment.zip")});
   // Ten bytes cannot hold the 22-byte end record.
   cases.push_back({"too short", std::vector<uint8_t>(base.begin(), base.begin() + 10)});
   cases.push_back({"cut", std::vector<uint8_t>(base.begin(), base.end() - 7)});
   auto patched = [&](auto edit) {
      std::vector<uint8_t> b = base;
      edit(b);
      return b;
   };
   // The end record holds the directory size at +12 and the directory offset at +16, as the zip
   // format lays them out.
   cases.push_back({"directory offset past the end", patched([&](auto& b) { ResTest::put32(b, end + 16, 0xFFFFFF00u); })});
   cases.push_back({"directory size past the end", patched([&](auto& b) { ResTest::put32(b, end + 12, 0x7FFFFFFFu); })});
   // A central header takes at least 46 bytes, so 60000 entries cannot fit in this directory.
   cases.push_back({"more entries than fit", patched([&](auto& b) {
                       ResTest::put16(b, end + 8, 60000);
                       ResTest::put16(b, end + 10, 60000);
                    })});
   // +8 counts entries on this disk and +10 counts all entries; setting one to 1 leaves them at 1
   // and 2.
   cases.push_back({"entry counts disagree", patched([&](auto& b) { ResTest::put16(b, end + 8, 1); })});
   // +6 is the disk where the directory starts, which no longer matches the disk number at +4.
   cases.push_back({"disk numbers disagree", patched([&](auto& b) { ResTest::put16(b, end + 6, 1); })});
   cases.push_back({"a name running past the directory", patched([&](auto& b) {
                       // +28 in a central header is the name length, so 60000 runs the name past
                       // the directory.
                       ResTest::put16(b, ResTest::findSignature(b, ResTest::kCentralSignature) + 28, 60000);
                    })});

   // Every damaged case must fail with a reason and return no members at all, never a partial
   // list.
   for (Case& c : cases)
   {
      Directory d = readDirectory(c.bytes);
      EXPECT_FALSE(d.ok) << c.what;
      EXPECT_FALSE(d.reason.empty()) << c.what;
      EXPECT_TRUE(d.members.empty()) << c.what;
   }
   // The intact copy shows the refusals come from the damage, not from the harness.
   std::vector<uint8_t> good = base;
   EXPECT_TRUE(readDirectory(good).ok);
}

TEST(ZipArchive, UnsafeMembersAreSkippedWithAnError)
{
   TempFolder folder;
   ASSERT_TRUE(ResTest::makeZip("names.zip", {{"../evil.txt", "x"},
                                              {"/abs.txt", "x"},
                                              {"a/../../up.txt", "x"},
                                              {"C:/drive.txt", "x"},
                                              {"a//b.txt", "x"},
                                              {"./dot.txt", "x"},
                                              {"bz.txt", std::string(100, 'b'), "bzip2"},
                                              {"good/one.txt", "fine"}}));
   std::vector<uint8_t> bytes = ResTest::readBytes("names.zip");
   Directory d = readDirectory(bytes);
   ASSERT_TRUE(d.ok) << d.reason;
   EXPECT_EQ(namesOf(d), std::vector<std::string>{"good/one.txt"});
   for (const char* name : {"../evil.txt", "/abs.txt", "a/../../up.txt", "C:/drive.txt", "a//b.txt", "./dot.txt"})
      EXPECT_NE(d.messages.find(std::string("member '") + name + "' skipped (unsafe name)"), std::string::npos) << name;
   // Another compression method is not an error, only not readable here.
   EXPECT_EQ(d.messages.find("bz.txt"), std::string::npos);
}

TEST(ZipArchive, MembersWithImpossibleSizesOrOffsetsAreSkipped)
{
   TempFolder folder;
   ASSERT_TRUE(ResTest::makeZip("s.zip", {{"a.txt", ResTest::sampleText(3000), "deflated"},
                                          {"b.txt", "stored bytes", "stored"},
                                          {"ok.txt", "fine", "stored"}}));
   const std::vector<uint8_t> base = ResTest::readBytes("s.zip");
   // first is a.txt's central header and second is b.txt's; +20, +24 and +42 hold the compressed
   // size, uncompressed size and local header offset.
   size_t first = ResTest::findSignature(base, ResTest::kCentralSignature);
   size_t second = ResTest::findSignature(base, ResTest::kCentralSignature, first + 4);

   struct Case
   {
      const char* what;
      size_t at;
      uint32_t value;
      const char* message;
   } cases[] = {
      {"a deflated member claiming 2 GB", first + 24, 0x7FFFFFFFu, "member 'a.txt' skipped (declared size is not possible)"},
      {"a local header past the end", first + 42, 0xFFFFFF00u, "member 'a.txt' skipped (data lies outside the archive)"},
      {"compressed data past the end", first + 20, 0x7FFFFFF0u, "member 'a.txt' skipped (data lies outside the archive)"},
      {"stored sizes that disagree", second + 24, 3, "member 'b.txt' skipped (stored sizes disagree)"},
   };
   for (const Case& c : cases)
   {
      std::vector<uint8_t> bytes = base;
      ResTest::put32(bytes, c.at, c.value);
      Directory d = readDirectory(bytes);
      ASSERT_TRUE(d.ok) << c.what;
      EXPECT_NE(d.messages.find(c.message), std::string::npos) << c.what << "\n" << d.messages;
      // Only the damaged member is skipped, so ok.txt is still read and two members remain.
      EXPECT_EQ(d.members.back().name, "ok.txt") << c.what;
      EXPECT_EQ(d.members.size(), 2u) << c.what;
   }
}

// Each byte is flipped with three masks, and the directory and every listed member are read. The
// test passes if nothing crashes and at least one member reads back somewhere.
TEST(ZipArchive, EveryDamagedByteIsHandledWithoutCrashing)
{
   TempFolder folder;
   ASSERT_TRUE(ResTest::makeZip("f.zip", {{"d.txt", ResTest::sampleText(600), "deflated"}, {"s.txt", "stored!", "stored"}}));
   const std::vector<uint8_t> base = ResTest::readBytes("f.zip");
   int readable = 0;
   for (size_t i = 0; i < base.size(); ++i)
   {
      for (uint8_t flip : {0xFF, 0x80, 0x01})
      {
         std::vector<uint8_t> bytes = base;
         bytes[i] ^= flip;
         Directory d = readDirectory(bytes);
         // A fresh stream is needed because the one readDirectory used was local to it.
         MemStream s(static_cast<uint32_t>(bytes.size()), bytes.data(), true, false);
         for (const auto& m : d.members)
            readable += readMember(s, m, nullptr) ? 1 : 0;
      }
   }
   EXPECT_GT(readable, 0);
}

TEST(ZipArchive, SafeNames)
{
   struct Case
   {
      const char* name;
      bool safe;
   } cases[] = {
      {"a.txt", true}, {"a/b/c.png", true}, {"..a/b..", true}, {"", false},   {"/a", false},
      {"a/../b", false}, {"..", false},     {"a/", false},      {"c:x", false}, {"a\tb", false},
   };
   for (const Case& c : cases)
      EXPECT_EQ(ZipArchive::isSafeName(c.name), c.safe) << c.name;
}
