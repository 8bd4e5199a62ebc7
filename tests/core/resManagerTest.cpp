/*
 * Tests ResourceManager, which scans mod folders and zip archives into entries found by
 * case-insensitive path. The tests cover loose files winning over archive members, mod path
 * validation, search order, the console file functions, file CRCs, loading through ResourceHandle
 * with lock counts and caching until purge, confining writes to the game and data folders, and
 * skipping hostile archives. Each test gets a freshly created manager that loads .txt files
 * through loadText inside a temporary folder, and TearDown leaves a fresh manager with the two
 * $GameParams variables cleared.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "console/console.h"
#include "core/resManager.h"
#include "core/resTestSupport.h"
#include "core/resourceHandle.h"
#include "support/consoleCapture.h"

using ResTest::fs::exists;
using ResTest::writeFile;

namespace
{
/// A loaded text file; counts how many are alive.
struct TextResource : ResourceInstance
{
   std::string text;
   // Shared by every instance, so tests can see when purgeResources destroys one.
   static inline int alive = 0;
   TextResource() { ++alive; }
   ~TextResource() override { --alive; }
};

// Reads the whole stream into one TextResource; a failed read returns nullptr so the load gives no
// resource, and an empty file skips the read.
std::unique_ptr<ResourceInstance> loadText(Stream& stream)
{
   auto r = std::make_unique<TextResource>();
   r->text.resize(stream.getStreamSize());
   if (!r->text.empty() && !stream.readBytes(static_cast<uint32_t>(r->text.size()), r->text.data()))
      return nullptr;
   return r;
}

/// A game folder made the working folder, with the process's manager.
class ResManagerTest : public ::testing::Test
{
protected:
   void SetUp() override
   {
      ResourceManager::destroy();
      ResourceManager::create();
      rm = ResourceManager::get();
      // Only .txt has a loader, so other extensions load nothing, as game/n.dat shows later.
      rm->registerExtension(".txt", loadText);
   }
   void TearDown() override
   {
      // Leave a fresh manager for the tests that follow, as at start-up.
      ResourceManager::destroy();
      ResourceManager::create();
      Con::setVar("$GameParams::ProviderDir", "");
      Con::setVar("$GameParams::GameDir", "");
   }

   std::string read(const std::string& path)
   {
      std::vector<char> content;
      // A failed read yields a marker string, so the mismatch shows in the comparison.
      if (!rm->readFile(path, content))
         return "<unreadable>";
      return std::string(content.begin(), content.end());
   }

   ResTest::TempFolder folder;
   ResourceManager* rm = nullptr;
};
} // namespace

TEST_F(ResManagerTest, ModFolderAndModArchiveTogether)
{
   writeFile("game/a.txt", "loose a");
   writeFile("stage/data/b.txt", "zipped b");
   writeFile("stage/data/c.txt", ResTest::sampleText(30000));
   // A real zip tool: it adds folder records and extra fields.
   ASSERT_EQ(std::system("cd stage && zip -q -r ../game.zip data && zip -q -0 ../game.zip data/b.txt"), 0);
   // The staging folder is removed, so b.txt and c.txt can only come from game.zip.
   ResTest::fs::remove_all("stage");

   ASSERT_TRUE(rm->setModPaths("game"));
   EXPECT_EQ(read("game/a.txt"), "loose a");
   // game.zip beside the game folder merges into it, so its data/b.txt reads as game/data/b.txt.
   EXPECT_EQ(read("game/data/b.txt"), "zipped b");
   EXPECT_EQ(read("game/data/c.txt"), ResTest::sampleText(30000));
   ResourceEntry* b = rm->findEntry("game/data/b.txt");
   ASSERT_NE(b, nullptr);
   EXPECT_EQ(b->flags, ResourceEntry::EntryInZip);
   EXPECT_STREQ(b->zipName, "game.zip");
   EXPECT_EQ(rm->getSize("game/data/c.txt"), 30000u);
   EXPECT_EQ(rm->findEntry("game/data"), nullptr); // folders are not files
   // getSize returns an empty optional for an unknown file rather than 0.
   EXPECT_FALSE(rm->getSize("game/none.txt").has_value());
}

TEST_F(ResManagerTest, LooseFilesWinOverArchiveMembersOfTheSamePath)
{
   ASSERT_TRUE(ResTest::makeZip("x.zip", {{"c.txt", "from x.zip"}, {"only.txt", "only zipped", "stored"}}));
   // Loose x/c.txt must win over c.txt from x.zip, the archive beside the folder.
   writeFile("x/c.txt", "loose x");
   // An archive inside a mod folder stands for the folder of its name; loose
   // files of that folder win as well.
   ASSERT_TRUE(ResTest::makeZip("x/pack.zip", {{"c.txt", "from pack.zip"}, {"d.txt", "pack d"}}));
   writeFile("x/pack/c.txt", "loose pack");
   ASSERT_TRUE(ResTest::makeZip("x/a.zip", {{"e.txt", "a e"}}));
   writeFile("x/a/e.txt", "loose a e");

   ASSERT_TRUE(rm->setModPaths("x"));
   EXPECT_EQ(read("x/c.txt"), "loose x");
   EXPECT_EQ(read("x/only.txt"), "only zipped");
   EXPECT_EQ(read("x/pack/c.txt"), "loose pack");
   EXPECT_EQ(read("x/pack/d.txt"), "pack d");
   EXPECT_EQ(read("x/a/e.txt"), "loose a e");
   // A second scan keeps the order of precedence.
   ASSERT_TRUE(rm->setModPaths("x"));
   EXPECT_EQ(read("x/c.txt"), "loose x");
   EXPECT_EQ(read("x/pack/c.txt"), "loose pack");
}

TEST_F(ResManagerTest, NamesMatchWhateverTheirCase)
{
   writeFile("Game/Data/Hello.TXT", "hello");
   ASSERT_TRUE(ResTest::makeZip("Game/Pack.ZIP", {{"Sub/Inner.Txt", "inner"}}));
   ASSERT_TRUE(rm->setModPaths("game"));
   for (const char* path : {"game/data/hello.txt", "GAME/DATA/HELLO.TXT", "Game/Data/Hello.TXT"})
      EXPECT_EQ(read(path), "hello") << path;
   EXPECT_EQ(read("game/pack/sub/inner.txt"), "inner");
   EXPECT_EQ(read("GAME/PACK/SUB/INNER.TXT"), "inner");
}

TEST_F(ResManagerTest, ModPathsSetAndChanged)
{
   writeFile("a/one.txt", "1");
   writeFile("b/two.txt", "2");
   // A plain file, which setModPaths must refuse as a mod folder.
   writeFile("notafolder", "");
   ConsoleCapture capture;

   ASSERT_TRUE(rm->setModPaths("a"));
   EXPECT_NE(rm->findEntry("a/one.txt"), nullptr);
   // New paths replace the old ones, so the entries of a are forgotten.
   ASSERT_TRUE(rm->setModPaths(std::vector<std::string>{"b"}));
   EXPECT_EQ(rm->findEntry("a/one.txt"), nullptr);
   EXPECT_EQ(read("b/two.txt"), "2");
   EXPECT_EQ(rm->getModPaths(), "b");
   // Valid paths log nothing to the console.
   EXPECT_TRUE(capture.lines().empty());

   // No valid path: reported, and the current files stay usable.
   for (const char* bad : {"missing", "../b", "/tmp", ".", "notafolder", "b/.."})
   {
      capture.clear();
      // Each refused path logs one line and leaves b's paths and entries in place.
      EXPECT_FALSE(rm->setModPaths(bad)) << bad;
      EXPECT_EQ(capture.text(), std::string("setModPaths: invalid mod path directory name: '") + bad + "'\n");
   }
   EXPECT_EQ(rm->getModPaths(), "b");
   EXPECT_EQ(read("b/two.txt"), "2");

   capture.clear();
   // Empty items are dropped and missing is reported, yet the call succeeds with b and A; A keeps
   // its case in the list and still reaches folder a.
   ASSERT_TRUE(rm->setModPaths(";b;missing;;A;"));
   EXPECT_EQ(rm->getModPaths(), "b;A");
   EXPECT_EQ(capture.text(), "setModPaths: invalid mod path directory name: 'missing'\n");
   EXPECT_EQ(read("a/one.txt"), "1");
   EXPECT_EQ(read("b/two.txt"), "2");
}

TEST_F(ResManagerTest, SearchesWalkTheNewestEntriesFirst)
{
   for (const char* name : {"srch/c.png", "srch/a.png", "srch/B.png", "srch/sub/d.png", "srch/e.txt"})
      writeFile(name, "");
   ASSERT_TRUE(rm->setModPaths("srch"));
   // The scan is in name order whatever the case, sub-folders where their
   // name falls; searches list the entries in reverse order of creation.
   std::vector<std::string> found;
   // Passing the last entry found continues the search after it; nullptr ends the search.
   for (ResourceEntry* e = rm->findMatch("*.png"); e; e = rm->findMatch("*.png", e))
      found.push_back(e->getFullPath());
   // Scanned as a, B, c, e.txt, then sub with its d.png; walked newest first, that gives sub/d, c,
   // B and a for *.png.
   EXPECT_EQ(found, (std::vector<std::string>{"srch/sub/d.png", "srch/c.png", "srch/B.png", "srch/a.png"}));
   // The pattern matches whatever the case, and the path comes back as it is on disk.
   EXPECT_EQ(rm->findMatch("SRCH/?.TXT")->getFullPath(), "srch/e.txt");
   EXPECT_EQ(rm->findMatch("*.gif"), nullptr);

   // A new file written by the program comes first.
   FileStream out;
   ASSERT_TRUE(rm->openFileForWrite(out, "srch/z.png"));
   // Opening for write makes the new file the newest entry.
   EXPECT_EQ(rm->findMatch("*.png")->getFullPath(), "srch/z.png");
}

TEST_F(ResManagerTest, ConsoleFileSearches)
{
   for (const char* name : {"cfs/a.cs", "cfs/b.cs", "cfs/readme.txt"})
      writeFile(name, "abc");
   ASSERT_TRUE(rm->setModPaths("cfs"));
   // findFirstFile and findNextFile walk newest first, so b.cs comes before a.cs and an empty
   // string ends the run.
   EXPECT_STREQ(Con::call({"findFirstFile", "cfs/*.cs"}), "cfs/b.cs");
   EXPECT_STREQ(Con::call({"findNextFile", "cfs/*.cs"}), "cfs/a.cs");
   EXPECT_STREQ(Con::call({"findNextFile", "cfs/*.cs"}), "");
   // Three, one for each file, since folders have no entry.
   EXPECT_STREQ(Con::call({"getFileCount", "*"}), "3");
   EXPECT_STREQ(Con::call({"isFile", "cfs/README.TXT"}), "1");
   EXPECT_STREQ(Con::call({"isFile", "cfs/none.txt"}), "0");
   // The console shows the CRC as a signed 32-bit number, and -1 marks a missing file.
   EXPECT_STREQ(Con::call({"getFileCRC", "cfs/a.cs"}), std::to_string(int32_t(ResTest::crcByHand("abc"))).c_str());
   EXPECT_STREQ(Con::call({"getFileCRC", "cfs/none.cs"}), "-1");
   EXPECT_STREQ(Con::call({"isWriteableFileName", "cfs/a.cs"}), "1");
   // A new name inside the folders counts as writeable, and asking does not create the file.
   EXPECT_STREQ(Con::call({"isWriteableFileName", "cfs/new.cs"}), "1");
   EXPECT_FALSE(exists("cfs/new.cs"));
   EXPECT_STREQ(Con::call({"isWriteableFileName", "../outside.cs"}), "0");

   ConsoleCapture capture;
   Con::call({"setEchoFileLoads", "true"});
   read("cfs/a.cs");
   Con::call({"setEchoFileLoads", "0"});
   read("cfs/a.cs");
   // Only the read made while echo was on is logged.
   EXPECT_EQ(capture.text(), "FILE ACCESS: cfs/a.cs\n");
}

TEST_F(ResManagerTest, FileCrcFollowsTheRuleAndRefusesLockedFiles)
{
   writeFile("game/abc.txt", "abc");
   std::string big = ResTest::sampleText(70000, 3);
   ASSERT_TRUE(ResTest::makeZip("game/z.zip", {{"big.txt", big, "deflated"}, {"abc.txt", "abc", "stored"}}));
   ASSERT_TRUE(rm->setModPaths("game"));

   uint32_t crc = 0;
   ASSERT_TRUE(rm->getFileCrc("game/abc.txt", &crc));
   EXPECT_EQ(crc, ResTest::crcByHand("abc"));
   EXPECT_EQ(crc, ~0x352441C2u); // the complement of the usual CRC-32
   ASSERT_TRUE(rm->getFileCrc("game/z/big.txt", &crc));
   EXPECT_EQ(crc, ResTest::crcByHand(big));
   // The last argument sets the starting value, here 0 for a stored member.
   ASSERT_TRUE(rm->getFileCrc("game/z/abc.txt", &crc, 0));
   EXPECT_EQ(crc, ResTest::crcByHand("abc", 0));
   EXPECT_FALSE(rm->getFileCrc("game/none.txt", &crc));

   ResourceHandle<TextResource> held(rm, "game/abc.txt");
   ASSERT_TRUE(held);
   // While a handle holds the entry locked, getFileCrc refuses it.
   EXPECT_FALSE(rm->getFileCrc("game/abc.txt", &crc));
   held.reset();
   EXPECT_TRUE(rm->getFileCrc("game/abc.txt", &crc));
}

TEST_F(ResManagerTest, LoadedResourcesAreSharedAndCachedUntilPurged)
{
   writeFile("game/t.txt", "text");
   ASSERT_TRUE(rm->setModPaths("game"));
   int before = TextResource::alive;
   {
      ResourceHandle<TextResource> first(rm, "game/t.txt");
      // The path in another case reaches the same entry and the same loaded instance.
      ResourceHandle<TextResource> second(rm, "GAME/T.TXT");
      ASSERT_TRUE(first && second);
      EXPECT_EQ(first.get(), second.get());
      EXPECT_EQ(first->text, "text");
      EXPECT_EQ(first.getEntry()->lockCount, 2);
      ResourceHandle<TextResource> copy = first;
      // Copying a handle adds one more lock.
      EXPECT_EQ(first.getEntry()->lockCount, 3);
      rm->purgeResources(); // everything is held
      EXPECT_EQ(TextResource::alive, before + 1);
   }
   ResourceEntry* entry = rm->findEntry("game/t.txt");
   EXPECT_EQ(entry->lockCount, 0);
   EXPECT_EQ(TextResource::alive, before + 1); // cached while unlocked
   // Loading again reuses the cached instance rather than building a new one.
   ResourceHandle<TextResource> again(rm, "game/t.txt");
   EXPECT_EQ(TextResource::alive, before + 1);
   again.reset();
   rm->purgeResources();
   EXPECT_EQ(TextResource::alive, before);
   EXPECT_NE(rm->findEntry("game/t.txt"), nullptr); // the file stays known

   // Unknown files and files without a loader give no resource.
   writeFile("game/n.dat", "x");
   // Brings the newly written n.dat into the entries.
   rm->addDirectory("game");
   EXPECT_EQ(rm->loadResource("game/missing.txt"), nullptr);
   EXPECT_EQ(rm->loadResource("game/n.dat"), nullptr);
   // A load that fails leaves no lock behind.
   EXPECT_EQ(rm->findEntry("game/n.dat")->lockCount, 0);

   // Instances the program registers are forgotten with their entry.
   ASSERT_TRUE(rm->addResource("made/by/code.txt", std::make_unique<TextResource>(), false));
   // A duplicate path is refused, and its instance is not kept alive, as the count after the purge
   // shows.
   EXPECT_FALSE(rm->addResource("made/by/code.txt", std::make_unique<TextResource>(), false));
   rm->purgeResources();
   EXPECT_EQ(rm->findEntry("made/by/code.txt"), nullptr);
   EXPECT_EQ(TextResource::alive, before);
}

TEST_F(ResManagerTest, WritesStayInsideTheGameAndDataFolders)
{
   // The game folder and the data home side by side.
   ResTest::fs::create_directory("gamedir");
   // The working folder becomes gamedir, the game folder, and XDG_DATA_HOME puts the data home in
   // xdg beside it.
   ResTest::fs::current_path("gamedir");
   std::string game = folder.path() + "/gamedir";
   std::string data = folder.path() + "/xdg";
   ::setenv("XDG_DATA_HOME", data.c_str(), 1);
   Con::setVar("$GameParams::ProviderDir", "Maker");
   Con::setVar("$GameParams::GameDir", "Game");
   std::string user = rm->userDataDirectory();
   // The user folder is the data home, then ProviderDir, then GameDir, and asking for it creates
   // it.
   EXPECT_EQ(user, data + "/Maker/Game");
   EXPECT_TRUE(ResTest::fs::is_directory(user));

   FileStream out;
   // Accepted: a relative path whose folders get created, absolute paths inside the game and user
   // folders, and a .. that stays inside.
   for (std::string path : {std::string("saves/deep/slot1.txt"), game + "/abs.txt", user + "/prefs.cs",
                            std::string("saves/../ok.txt")})
   {
      ASSERT_TRUE(rm->openFileForWrite(out, path)) << path;
      out.writeTextLine("x");
      out.close();
      EXPECT_TRUE(exists(path)) << path;
      // Each written file is known to the manager at once.
      EXPECT_NE(rm->findEntry(path), nullptr) << path;
   }

   ConsoleCapture capture;
   // Refused: climbing out, a backslash climb, a sibling of the user folder inside the provider
   // folder, a file in the folder above gamedir, and an empty path.
   for (std::string path : {std::string("../escape.txt"), std::string("a/../../escape.txt"), std::string("/tmp/escape.txt"),
                            std::string("..\\escape.txt"), data + "/Maker/other.txt", user + "/../../../escape.txt",
                            folder.path() + "/escape.txt", std::string("")})
   {
      capture.clear();
      EXPECT_FALSE(rm->openFileForWrite(out, path)) << path;
      // Each refusal logs exactly one line.
      EXPECT_EQ(capture.lines().size(), 1u) << path;
      EXPECT_NE(capture.text().find("is outside the game and data folders"), std::string::npos) << path;
   }
   EXPECT_FALSE(exists(folder.path() + "/escape.txt"));
   EXPECT_FALSE(exists("/tmp/escape.txt"));

   // Files of the data folder stay known when the mod paths change.
   writeFile("game/main.cs", "");
   ASSERT_TRUE(rm->setModPaths("game"));
   EXPECT_NE(rm->findEntry(user + "/prefs.cs"), nullptr);
   // The file reads back with the CR LF that writeTextLine added.
   EXPECT_EQ(read(user + "/prefs.cs"), "x\r\n");
   ::unsetenv("XDG_DATA_HOME");
}

TEST_F(ResManagerTest, DataFolderNamesAreSingleFolders)
{
   std::string data = folder.path() + "/xdg";
   ::setenv("XDG_DATA_HOME", data.c_str(), 1);
   Con::setVar("$GameParams::ProviderDir", "../..");
   Con::setVar("$GameParams::GameDir", "My Game");
   ConsoleCapture capture;
   // '../..' is rejected with a message and left out, so only GameDir follows the data home.
   EXPECT_EQ(rm->userDataDirectory(), data + "/My Game");
   EXPECT_NE(capture.text().find("'../..' is not a plain folder name"), std::string::npos);
   Con::setVar("$GameParams::ProviderDir", "");
   Con::setVar("$GameParams::GameDir", "");
   // Never the data home itself.
   std::string cwdName = ResTest::fs::path(folder.path()).filename().string();
   // With both names empty, the working folder's own name is used.
   EXPECT_EQ(rm->userDataDirectory(), data + "/" + cwdName);
   ::unsetenv("XDG_DATA_HOME");
}

TEST_F(ResManagerTest, HostileArchivesInAModFolderAreSkipped)
{
   writeFile("hostile/keep.txt", "kept");
   // The trailing comment argument makes an archive that the manager refuses as a whole.
   ASSERT_TRUE(ResTest::makeZip("hostile/comment.zip", {{"a.txt", "a"}}, "comment"));
   ASSERT_TRUE(ResTest::makeZip("hostile/names.zip", {{"../../escape.txt", "e"}, {"fine.txt", "fine"}}));
   writeFile("hostile/junk.zip", "this is not an archive at all");
   ConsoleCapture capture;
   ASSERT_TRUE(rm->setModPaths("hostile"));
   EXPECT_EQ(read("hostile/keep.txt"), "kept");
   // Only the unsafe member is skipped; fine.txt from the same archive stays readable.
   EXPECT_EQ(read("hostile/names/fine.txt"), "fine");
   EXPECT_EQ(rm->findEntry("hostile/comment/a.txt"), nullptr);
   EXPECT_EQ(rm->findEntry("escape.txt"), nullptr);
   // No entry has a path that contains escape.
   EXPECT_EQ(rm->findMatch("*escape*"), nullptr);
   std::string log = capture.text();
   EXPECT_NE(log.find("Error opening zip (hostile/comment.zip), need to handle this better..."), std::string::npos) << log;
   EXPECT_NE(log.find("Error opening zip (hostile/junk.zip), need to handle this better..."), std::string::npos) << log;
   EXPECT_NE(log.find("member '../../escape.txt' skipped (unsafe name)"), std::string::npos) << log;
}

TEST_F(ResManagerTest, AMemberWhoseArchiveChangedIsReportedNotRead)
{
   ASSERT_TRUE(ResTest::makeZip("game.zip", {{"a.txt", "alpha", "stored"}}));
   ASSERT_TRUE(rm->setModPaths("game"));
   // The archive is overwritten after the scan, so its recorded member no longer matches.
   ResTest::writeFile("game.zip", std::string(200, 'Z'));
   ConsoleCapture capture;
   // openStream gives nullptr and logs the member's name and its archive.
   EXPECT_EQ(rm->openStream("game/a.txt"), nullptr);
   EXPECT_EQ(capture.text(), "ResourceManager::loadStream: 'a.txt' Not in the zip! (game.zip)\n");
}
