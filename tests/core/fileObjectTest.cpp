/*
 * Exercises FileObject, which reads and writes text line by line through the ResourceManager. Each
 * test starts from a freshly created manager inside a temporary folder. A file must be known to
 * the manager through a mod path before openForRead accepts it, while openForWrite creates
 * folders, makes the new file known and refuses paths that climb out or are absolute outside the
 * game.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/fileObject.h"
#include "core/resManager.h"
#include "core/resTestSupport.h"
#include "support/consoleCapture.h"

namespace
{
class FileObjectTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      // Destroying before creating drops entries left by earlier tests, so only this test's mod
      // paths are known.
      ResourceManager::destroy();
      ResourceManager::create();
   }
   void TearDown() override
   {
      ResourceManager::destroy();
      ResourceManager::create();
   }

   std::vector<std::string> readAll(FileObject& f)
   {
      std::vector<std::string> lines;
      // The cap of 100 ends the loop even if isEOF never turns true.
      while (!f.isEOF() && lines.size() < 100)
         lines.emplace_back(f.readLine());
      return lines;
   }

   ResTest::TempFolder folder;
};
} // namespace

TEST_F(FileObjectTest, CrLfLfAndCrLinesReadAlike)
{
   const std::vector<std::string> expected{"first", "", "third", "last"};
   // The last text mixes CR LF, LF and CR and ends in a line feed that yields no extra empty line.
   std::string lines[] = {"first\r\n\r\nthird\r\nlast", "first\n\nthird\nlast", "first\r\rthird\rlast", "first\r\n\nthird\rlast\n"};
   for (size_t i = 0; i < std::size(lines); ++i)
      ResTest::writeFile("game/text" + std::to_string(i) + ".txt", lines[i]);
   ASSERT_TRUE(ResTest::makeZip("game/z.zip", {{"stored.txt", lines[0], "stored"}, {"deflated.txt", lines[2], "deflated"}}));
   ResourceManager::get()->setModPaths("game");

   FileObject f;
   for (const char* path : {"game/text0.txt", "game/text1.txt", "game/text2.txt", "game/text3.txt", "game/z/stored.txt",
                            "game/z/deflated.txt"})
   {
      ASSERT_TRUE(f.openForRead(path)) << path;
      EXPECT_EQ(readAll(f), expected) << path;
      EXPECT_TRUE(f.isEOF());
      // Past the end, readLine keeps returning an empty string.
      EXPECT_STREQ(f.readLine(), "");
   }
}

TEST_F(FileObjectTest, WritesCrLfAndAppendsAfterOldContent)
{
   FileObject f;
   ASSERT_TRUE(f.openForWrite("game/saves/out.txt")); // folders are created
   f.writeLine("one");
   f.writeLine("");
   f.close();
   EXPECT_EQ(ResTest::readFile("game/saves/out.txt"), "one\r\n\r\n");

   ASSERT_TRUE(f.openForWrite("game/saves/out.txt", true));
   f.writeLine("two");
   // Opening another file still leaves "two" in out.txt, as checked below.
   ASSERT_TRUE(f.openForWrite("game/saves/new.txt", true)); // missing: created
   f.writeLine("three");
   f.close();
   EXPECT_EQ(ResTest::readFile("game/saves/out.txt"), "one\r\n\r\ntwo\r\n");
   EXPECT_EQ(ResTest::readFile("game/saves/new.txt"), "three\r\n");

   // What was written is known to the manager and can be read back.
   ASSERT_TRUE(f.openForRead("game/saves/out.txt"));
   EXPECT_EQ(readAll(f), (std::vector<std::string>{"one", "", "two"}));
}

TEST_F(FileObjectTest, UnknownFilesAndEscapingWritesAreRefused)
{
   FileObject f;
   ResTest::writeFile("loose.txt", "not under a mod path");
   // It is present on disk but outside every mod path, so the manager does not know it.
   EXPECT_FALSE(f.openForRead("loose.txt"));
   EXPECT_FALSE(f.openForRead("game/none.txt"));
   EXPECT_TRUE(f.isEOF());
   EXPECT_STREQ(f.readLine(), "");

   ConsoleCapture capture;
   EXPECT_FALSE(f.openForWrite("../escape.txt"));
   EXPECT_FALSE(f.openForWrite("/tmp/escape.txt", true));
   // Each refused write logs exactly one console line.
   EXPECT_EQ(capture.lines().size(), 2u);
   f.writeLine("goes nowhere");
   EXPECT_FALSE(ResTest::fs::exists("../escape.txt"));
}
