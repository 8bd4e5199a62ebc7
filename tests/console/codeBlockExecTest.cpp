// exec and compile on real files: when a compiled file is used, written,
// ignored or replaced, and what each case prints.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/console.h"
#include "game/demoGame.h"
#include "support/consoleCapture.h"

namespace
{
namespace fs = std::filesystem;

/// A line as the script printed it: echo adds a time and location prefix.
std::string echoed(const std::string& line)
{
   // Strips the prefix only from a line that starts with "[" and contains the tag, keeping what
   // follows the tag; any other line is returned unchanged.
   const std::string tag = "\": ECHO : ";
   const size_t at = line.find(tag);
   return line.rfind("[", 0) == 0 && at != std::string::npos ? line.substr(at + tag.size()) : line;
}


class ScriptExec : public ::testing::Test
{
protected:
   // Each test starts from an empty execTest folder.
   void SetUp() override
   {
      fs::remove_all("execTest");
      fs::create_directories("execTest");
   }
   void TearDown() override { fs::remove_all("execTest"); }

   static void write(const std::string& path, const std::string& text)
   {
      std::ofstream out(path, std::ios::binary);
      out << text;
   }
   static std::vector<uint8_t> bytesOf(const std::string& path)
   {
      std::ifstream in(path, std::ios::binary);
      return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
   }
   // Sets the modification time to now plus the given seconds: a negative value makes a compiled
   // file older than a source just written, a positive one newer.
   static void age(const std::string& path, int seconds)
   {
      fs::last_write_time(path, fs::file_time_type::clock::now() + std::chrono::seconds(seconds));
   }
   static std::string call(const char* function, const std::string& path, const char* flag = nullptr)
   {
      return flag ? Con::call({function, path.c_str(), flag}) : Con::call({function, path.c_str()});
   }
   // With these arguments the run is journaled, as the journal test shows; the third argument is
   // the no-calls flag, here off.
   static std::string execJournaled(const std::string& path)
   {
      return Con::call({"exec", path.c_str(), "0", "1"});
   }
   static std::vector<std::string> texts(const ConsoleCapture& capture)
   {
      std::vector<std::string> out;
      for (const auto& line : capture.lines())
         out.push_back(echoed(line.text));
      return out;
   }
};

using Lines = std::vector<std::string>;

TEST_F(ScriptExec, CompilesOnceThenLoadsTheCompiledFile)
{
   // The first exec compiles the source, writes a.cs.dso and then loads it. The second exec loads
   // that file without compiling.
   write("execTest/a.cs", "echo(\"ran a\");");
   {
      ConsoleCapture capture;
      EXPECT_EQ(call("exec", "execTest/a.cs"), "1");
      EXPECT_EQ(texts(capture),
                (Lines{"Compiling execTest/a.cs...", "Loading compiled script execTest/a.cs.", "ran a"}));
   }
   EXPECT_TRUE(fs::exists("execTest/a.cs.dso"));
   ConsoleCapture capture;
   EXPECT_EQ(call("exec", "execTest/a.cs"), "1");
   EXPECT_EQ(texts(capture), (Lines{"Loading compiled script execTest/a.cs.", "ran a"}));
}

TEST_F(ScriptExec, NewerSourceIsCompiledAgain)
{
   write("execTest/a.cs", "echo(\"one\");");
   {
      ConsoleCapture quiet;
      call("exec", "execTest/a.cs");
   }
   write("execTest/a.cs", "echo(\"two\");");
   // Ages the compiled file by a minute so the rewritten source is newer and is compiled again.
   age("execTest/a.cs.dso", -60);
   ConsoleCapture capture;
   EXPECT_EQ(call("exec", "execTest/a.cs"), "1");
   EXPECT_EQ(texts(capture), (Lines{"Compiling execTest/a.cs...", "Loading compiled script execTest/a.cs.", "two"}));
}

TEST_F(ScriptExec, OldVersionIsIgnoredAndReplaced)
{
   write("execTest/a.cs", "echo(\"ran a\");");
   {
      ConsoleCapture quiet;
      call("exec", "execTest/a.cs");
   }
   std::vector<uint8_t> dso = bytesOf("execTest/a.cs.dso");
   // The version byte drops to 32. The file is then aged into the future so its time alone would
   // keep it, leaving the version check to reject it.
   dso[0] = 32;
   write("execTest/a.cs.dso", std::string(dso.begin(), dso.end()));
   age("execTest/a.cs.dso", 60);
   ConsoleCapture capture;
   EXPECT_EQ(call("exec", "execTest/a.cs"), "1");
   EXPECT_EQ(texts(capture), (Lines{"exec: Found an old DSO (execTest/a.cs.dso, ver 32 < 33), ignoring.",
                                    "Compiling execTest/a.cs...", "Loading compiled script execTest/a.cs.", "ran a"}));
   // The file is rewritten at the current version, 33.
   EXPECT_EQ(bytesOf("execTest/a.cs.dso")[0], 33);
}

TEST_F(ScriptExec, RefusesMissingFilesAndBadNames)
{
   write("execTest/empty.cs", "");
   struct Case
   {
      std::string file;
      std::string message;
   };
   const Case cases[] = {
      {"execTest/none.cs", "Missing file: execTest/none.cs!"},
      {"execTest/noext", "exec: invalid script file name execTest/noext."},
      {"execTest/empty.cs", "exec: invalid script file execTest/empty.cs."},
   };
   for (const Case& c : cases)
   {
      ConsoleCapture capture;
      EXPECT_EQ(call("exec", c.file), "0") << c.file;
      EXPECT_EQ(texts(capture), Lines{c.message});
   }
}

// The first run writes bad.cs.dso from a source that still parses.
TEST_F(ScriptExec, SyntaxErrorRunsNothingAndLeavesNoCompiledFile)
{
   write("execTest/bad.cs", "echo(\"before\");");
   ConsoleCapture capture;
   call("exec", "execTest/bad.cs");
   ASSERT_TRUE(fs::exists("execTest/bad.cs.dso"));

   // The broken source is newer: its old compiled form must not run either.
   write("execTest/bad.cs", "echo(\"before\");\n%a = ;\n");
   age("execTest/bad.cs.dso", -60);
   capture.clear();
   // The whole source is parsed before anything runs, so even the first line's echo never prints.
   // The stale compiled file is deleted, and compile reports failure without writing one.
   EXPECT_EQ(call("exec", "execTest/bad.cs"), "0");
   EXPECT_EQ(capture.text().find("ECHO"), std::string::npos);
   EXPECT_NE(capture.text().find("execTest/bad.cs Line: 2 - Syntax error."), std::string::npos);
   EXPECT_FALSE(fs::exists("execTest/bad.cs.dso"));
   EXPECT_EQ(call("compile", "execTest/bad.cs"), "0");
   EXPECT_FALSE(fs::exists("execTest/bad.cs.dso"));
}

TEST_F(ScriptExec, MissionFilesRunFromSource)
{
   write("execTest/m.mis", "echo(\"mis\");");
   ConsoleCapture capture;
   EXPECT_EQ(call("exec", "execTest/m.mis"), "1");
   EXPECT_EQ(texts(capture), (Lines{"Executing execTest/m.mis.", "mis"}));
   EXPECT_FALSE(fs::exists("execTest/m.mis.dso"));

   // A mission that does not parse did not run.
   write("execTest/bad.MIS", "echo(\"mis\");\n%a = ;");
   capture.clear();
   EXPECT_EQ(call("exec", "execTest/bad.MIS"), "0");
   EXPECT_EQ(capture.text().find("ECHO"), std::string::npos);
   EXPECT_FALSE(fs::exists("execTest/bad.MIS.dso"));
}

TEST_F(ScriptExec, CompiledFileRunsWithoutItsSource)
{
   write("execTest/a.cs", "echo(\"ran a\");");
   {
      ConsoleCapture quiet;
      EXPECT_EQ(call("compile", "execTest/a.cs"), "1");
   }
   // With the source removed, exec still runs the compiled file.
   fs::remove("execTest/a.cs");
   ConsoleCapture capture;
   EXPECT_EQ(call("exec", "execTest/a.cs"), "1");
   EXPECT_EQ(texts(capture), (Lines{"Loading compiled script execTest/a.cs.", "ran a"}));
}

TEST_F(ScriptExec, DamagedCompiledFileIsReplacedFromItsSource)
{
   write("execTest/a.cs", "echo(\"ran a\");");
   // A compiled file too short to load, aged newer than its source so exec tries it first.
   write("execTest/a.cs.dso", std::string("\x21\0\0\0\x05\0", 6));
   age("execTest/a.cs.dso", 60);
   {
      ConsoleCapture capture;
      EXPECT_EQ(call("exec", "execTest/a.cs"), "1");
      const Lines lines = texts(capture);
      ASSERT_EQ(lines.size(), 5u) << capture.text();
      EXPECT_EQ(lines[1].rfind("Unable to load compiled script execTest/a.cs: ", 0), 0u);
      EXPECT_EQ(lines[2], "Compiling execTest/a.cs...");
      EXPECT_EQ(lines[4], "ran a");
   }
   // Without a source nothing runs.
   fs::remove("execTest/a.cs");
   write("execTest/a.cs.dso", std::string("\x21\0\0\0\x05\0", 6));
   ConsoleCapture capture;
   EXPECT_EQ(call("exec", "execTest/a.cs"), "0");
   EXPECT_EQ(capture.text().find("ran a"), std::string::npos);
}

TEST_F(ScriptExec, CompiledFileRunsDirectlyByItsPath)
{
   write("execTest/d.cs", "echo(\"direct\");");
   {
      ConsoleCapture quiet;
      ASSERT_EQ(call("compile", "execTest/d.cs"), "1");
   }
   ConsoleCapture capture;
   // execCompiledFile takes the .dso path itself, prints only the script's output, and returns
   // false with a message when the file cannot be opened.
   EXPECT_TRUE(CodeBlock::execCompiledFile("execTest/d.cs.dso"));
   EXPECT_EQ(texts(capture), Lines{"direct"});
   capture.clear();
   EXPECT_FALSE(CodeBlock::execCompiledFile("execTest/none.cs.dso"));
   EXPECT_EQ(texts(capture), Lines{"Unable to open compiled script execTest/none.cs.dso."});
}

TEST_F(ScriptExec, CompileWritesTheCompiledFile)
{
   write("execTest/c.cs", "$execTestC = 1;");
   {
      ConsoleCapture capture;
      EXPECT_EQ(call("compile", "execTest/c.cs"), "1");
      EXPECT_EQ(texts(capture), Lines{"Compiling execTest/c.cs..."});
   }
   const std::vector<uint8_t> dso = bytesOf("execTest/c.cs.dso");
   ASSERT_GE(dso.size(), 4u);
   EXPECT_EQ(dso[0], 33);
   ConsoleCapture capture;
   EXPECT_EQ(call("compile", "execTest/none.cs"), "0");
   EXPECT_EQ(texts(capture), Lines{"compile: invalid script file execTest/none.cs."});
}

TEST_F(ScriptExec, EncipheredFilesRunThroughExecEncrypted)
{
   write("execTest/e.cs", "echo(\"secret\");");
   {
      ConsoleCapture quiet;
      EXPECT_EQ(call("compileEncrypted", "execTest/e.cs"), "1");
   }
   std::vector<uint8_t> plain;
   // After deciphering, the first byte is the same version 33 that compile writes.
   ASSERT_TRUE(CodeBlock::decipher(bytesOf("execTest/e.cs.dso"), plain));
   ASSERT_GE(plain.size(), 4u);
   EXPECT_EQ(plain[0], 33);

   ConsoleCapture capture;
   EXPECT_EQ(call("execEncrypted", "execTest/e.cs"), "1");
   EXPECT_EQ(texts(capture), (Lines{"Loading compiled script execTest/e.cs.", "secret"}));
}

TEST_F(ScriptExec, NoCallsSkipsDefinitions)
{
   write("execTest/nc.cs", "function execTestNoCalls() { return 1; }");
   ConsoleCapture quiet;
   // With the third argument "1" the file runs but defines no functions; a plain exec afterwards
   // defines them.
   EXPECT_EQ(call("exec", "execTest/nc.cs", "1"), "1");
   EXPECT_FALSE(Con::functionExists("execTestNoCalls"));
   EXPECT_EQ(call("exec", "execTest/nc.cs"), "1");
   EXPECT_TRUE(Con::functionExists("execTestNoCalls"));
}
TEST_F(ScriptExec, JournalRecordsEveryScriptReadAndPlaysItBack)
{
   const std::string journal = (fs::current_path() / "player-exec-journal.jnl").string();
   write("execTest/j.cs", "echo(\"j\"); exec(\"execTest/k.cs\");");
   write("execTest/k.cs", "echo(\"k\");");
   DemoGame game;
   // Starts recording to the journal before the scripts run, so every script read is stored.
   game.saveJournal(journal.c_str());
   {
      ConsoleCapture capture;
      EXPECT_EQ(execJournaled("execTest/j.cs"), "1");
      EXPECT_EQ(execJournaled("execTest/none.cs"), "0");
      // Nested in a journaled exec, k.cs is journaled too, and never compiled to a file.
      EXPECT_EQ(texts(capture), (Lines{"Executing execTest/j.cs.", "j", "Executing execTest/k.cs.", "k",
                                       "Missing file: execTest/none.cs!"}));
   }
   EXPECT_FALSE(fs::exists("execTest/k.cs.dso"));

   // Playback reads the scripts from the journal, not from the disk.
   write("execTest/j.cs", "echo(\"changed\");");
   write("execTest/k.cs", "echo(\"changed\");");
   // In playback, the scripts are read from the journal, so the rewritten files on disk are never
   // used.
   game.playJournal(journal.c_str(), false);
   {
      ConsoleCapture capture;
      EXPECT_EQ(execJournaled("execTest/j.cs"), "1");
      EXPECT_EQ(execJournaled("execTest/none.cs"), "0");
      EXPECT_EQ(texts(capture), (Lines{"Executing (journal-read) execTest/j.cs.", "j",
                                       "Executing (journal-read) execTest/k.cs.", "k",
                                       "Journal script read (failed) for execTest/none.cs"}));
   }
   // The journal is closed so all of its records are on disk before its bytes are read.
   game.getJournal().close();

   // Each record: name length and name, a readable flag, then length and text.
   const std::vector<uint8_t> bytes = bytesOf(journal);
   const std::string text = "echo(\"k\");";
   // "execTest/k.cs" is 13 characters. It is followed by readable flag 1 and a 4-byte
   // little-endian length of 10 for echo("k");.
   std::vector<uint8_t> record = {13};
   for (char c : std::string("execTest/k.cs"))
      record.push_back(static_cast<uint8_t>(c));
   record.insert(record.end(), {1, static_cast<uint8_t>(text.size()), 0, 0, 0});
   record.insert(record.end(), text.begin(), text.end());
   EXPECT_NE(std::search(bytes.begin(), bytes.end(), record.begin(), record.end()), bytes.end());
   // The failed read is the last record in the file: length 16 for "execTest/none.cs", then
   // readable flag 0 and no text.
   const std::vector<uint8_t> missing = {16, 'e', 'x', 'e', 'c', 'T', 'e', 's', 't', '/', 'n', 'o', 'n', 'e', '.', 'c', 's', 0};
   EXPECT_TRUE(bytes.size() >= missing.size() && std::equal(missing.begin(), missing.end(), bytes.end() - long(missing.size())));
   fs::remove(journal);
}
} // namespace
