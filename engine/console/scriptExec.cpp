// exec and compile: finding a script, using its compiled file when it is
// current, compiling it when not, and the journal's record of every script
// read.
#include "console/scriptExec.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <span>
#include <string>
#include <string_view>

#include "console/codeBlock.h"
#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/fileStream.h"
#include "core/journal.h"
#include "core/resManager.h"
#include "core/strConvert.h"
#include "platform/platformFile.h"

// ---- file access ---------------------------------------------------------------------

namespace ScriptFiles
{
// Scripts are game content: they are found through the resource manager
// (loose files under the mod paths and zip members alike), and on disk
// relative to the game folder when no mod path lists them.
bool exists(const char* path)
{
   ResourceManager* rm = ResourceManager::get();
   return (rm && rm->findEntry(path)) || Platform::isFile(path);
}

bool modifiedTime(const char* path, int64_t& time)
{
   return Platform::getModifiedTime(path, time);
}

bool readBytes(const char* path, std::vector<uint8_t>& bytes)
{
   ResourceManager* rm = ResourceManager::get();
   if (rm && rm->findEntry(path))
   {
      std::vector<char> content;
      if (!rm->readFile(path, content))
         return false;
      bytes.assign(content.begin(), content.end());
      return true;
   }
   FileStream stream;
   if (!stream.open(path, FileStream::ModeRead))
      return false;
   const uint32_t size = stream.getStreamSize();
   bytes.resize(size);
   return size == 0 || stream.readBytes(size, bytes.data());
}

bool writeBytes(const char* path, std::span<const uint8_t> bytes)
{
   // Compiled files land next to their sources, never outside the game and
   // data folders.
   FileStream stream;
   ResourceManager* rm = ResourceManager::get();
   if (rm ? !rm->openFileForWrite(stream, path) : !stream.open(path, FileStream::ModeWrite))
      return false;
   bool ok = bytes.empty() || stream.writeBytes(static_cast<uint32_t>(bytes.size()), bytes.data());
   ok = stream.flush() && ok;
   stream.close();
   return ok;
}

void remove(const char* path)
{
   Platform::removeFile(path);
}
} // namespace ScriptFiles

namespace
{
// Journal participation: an exec asked to take part, and every exec nested in
// it, records the scripts it reads (or reads them back in playback).
uint32_t sExecDepth = 0;
constexpr uint32_t kNoJournalDepth = UINT32_MAX;
uint32_t sJournalDepth = kNoJournalDepth;

class ExecDepth
{
public:
   explicit ExecDepth(bool journalArg)
   {
      ++sExecDepth;
      const Journal* journal = Journal::get();
      const bool journalOn = journal && journal->mode() != Journal::Off;
      mJournaled = journalOn && (journalArg || sExecDepth > sJournalDepth);
      if (mJournaled && sJournalDepth == kNoJournalDepth)
         sJournalDepth = sExecDepth;
   }
   ~ExecDepth()
   {
      if (sJournalDepth == sExecDepth)
         sJournalDepth = kNoJournalDepth;
      --sExecDepth;
   }
   ExecDepth(const ExecDepth&) = delete;
   ExecDepth& operator=(const ExecDepth&) = delete;

   bool journaled() const { return mJournaled; }

private:
   bool mJournaled = false;
};

bool endsWithNoCase(std::string_view text, std::string_view suffix)
{
   if (text.size() < suffix.size())
      return false;
   text.remove_prefix(text.size() - suffix.size());
   for (size_t i = 0; i < suffix.size(); ++i)
   {
      char c = text[i];
      if (c >= 'A' && c <= 'Z')
         c = static_cast<char>(c + 32);
      if (c != suffix[i])
         return false;
   }
   return true;
}

/// A source text; false when it cannot be read or is empty.
bool readSource(const char* path, std::string& text)
{
   std::vector<uint8_t> bytes;
   if (!ScriptFiles::readBytes(path, bytes) || bytes.empty())
      return false;
   text.assign(bytes.begin(), bytes.end());
   return true;
}

/// The bytes of a usable compiled file (version word first, deciphered when
/// asked); an older version is reported and ignored.
bool loadCompiled(const std::string& dsoPath, bool enciphered, std::vector<uint8_t>& compiled)
{
   std::vector<uint8_t> bytes;
   if (!ScriptFiles::readBytes(dsoPath.c_str(), bytes))
      return false;
   if (enciphered)
   {
      if (!CodeBlock::decipher(bytes, compiled))
         return false;
   }
   else
      compiled = std::move(bytes);
   if (compiled.size() < 4)
      return false;
   const uint32_t version = uint32_t(compiled[0]) | uint32_t(compiled[1]) << 8 | uint32_t(compiled[2]) << 16 |
                            uint32_t(compiled[3]) << 24;
   if (version != kCompiledScriptVersion)
   {
      Con::warn("exec: Found an old DSO (%s, ver %d < %d), ignoring.", dsoPath.c_str(), int(version),
                int(kCompiledScriptVersion));
      return false;
   }
   return true;
}

/// Loads compiled bytes as a new unit and runs its top-level code.
bool runCompiled(InternedString scriptName, const std::vector<uint8_t>& compiled, bool noCalls)
{
   CodeBlock* block = new CodeBlock;
   if (!block->read(scriptName, std::span<const uint8_t>(compiled).subspan(4)))
   {
      delete block;
      return false;
   }
   block->exec(0, scriptName, nullptr, 0, nullptr, noCalls, nullptr);
   return true;
}

} // namespace

// ---- the journal's record of a script: name (length byte + text), a byte that is
// 1 when the file could be read, then the text length (u32) and the text.

bool readJournalScript(Journal& journal, std::string& text)
{
   text.clear();
   uint8_t nameLength = 0, readable = 0;
   char name[256];
   uint32_t length = 0;
   if (!journal.read(&nameLength) || !journal.read(std::span(reinterpret_cast<uint8_t*>(name), nameLength)) ||
       !journal.read(&readable) || !readable || !journal.read(&length))
      return false;
   // A damaged journal may claim any length: the text grows only as far as
   // the journal really holds it.
   constexpr uint32_t kPiece = 1u << 16;
   for (uint32_t done = 0; done < length;)
   {
      const uint32_t piece = std::min(kPiece, length - done);
      text.resize(size_t(done) + piece);
      if (!journal.read(std::span(reinterpret_cast<uint8_t*>(text.data()) + done, piece)))
      {
         text.clear();
         return false;
      }
      done += piece;
   }
   return true;
}

namespace
{
bool execJournaled(const char* path, bool noCalls)
{
   Journal& journal = *Journal::get();
   std::string text;
   if (journal.isReading())
   {
      if (!readJournalScript(journal, text))
      {
         Con::error("Journal script read (failed) for %s", path);
         return false;
      }
      Con::print("Executing (journal-read) %s.", path);
      return runScriptText(intern(path), text.c_str(), noCalls);
   }

   const bool readable = readSource(path, text);
   const size_t nameLength = std::min<size_t>(std::strlen(path), 255);
   journal.write(static_cast<uint8_t>(nameLength));
   journal.write(std::span(reinterpret_cast<const uint8_t*>(path), nameLength));
   journal.write(static_cast<uint8_t>(readable ? 1 : 0));
   if (!readable)
   {
      Con::warn(Con::TypeScript, "Missing file: %s!", path);
      return false;
   }
   journal.write(static_cast<uint32_t>(text.size()));
   journal.write(std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
   Con::print("Executing %s.", path);
   return runScriptText(intern(path), text.c_str(), noCalls);
}

bool execScript(const char* file, bool noCalls, bool journalArg, bool enciphered)
{
   ExecDepth depth(journalArg && !enciphered);

   // An expansion error leaves the path empty, which fails the name check.
   char path[1024];
   Con::expandScriptPath(path, sizeof(path), file);
   if (!std::strrchr(path, '.'))
   {
      Con::error(Con::TypeScript, "exec: invalid script file name %s.", path);
      return false;
   }
   if (!enciphered && depth.journaled())
      return execJournaled(path, noCalls);

   const InternedString scriptName = intern(path);
   const bool compiledKind = !endsWithNoCase(path, ".mis");
   const std::string dsoPath = std::string(path) + ".dso";
   int64_t sourceTime = 0, dsoTime = 0;
   const bool haveSource = ScriptFiles::exists(path) && ScriptFiles::modifiedTime(path, sourceTime);
   const bool haveDso =
      compiledKind && ScriptFiles::exists(dsoPath.c_str()) && ScriptFiles::modifiedTime(dsoPath.c_str(), dsoTime);

   std::vector<uint8_t> compiled;
   if (haveDso && (!haveSource || sourceTime <= dsoTime) && loadCompiled(dsoPath, enciphered, compiled))
   {
      Con::print("Loading compiled script %s.", path);
      if (runCompiled(scriptName, compiled, noCalls))
         return true;
      // A damaged compiled file is replaced from its source when there is one.
      if (!haveSource)
         return false;
   }
   if (!haveSource)
   {
      Con::warn(Con::TypeScript, "Missing file: %s!", path);
      return false;
   }

   std::string source;
   if (!readSource(path, source))
   {
      Con::error(Con::TypeScript, "exec: invalid script file %s.", path);
      return false;
   }
   if (!compiledKind)
   {
      Con::print("Executing %s.", path);
      return runScriptText(scriptName, source.c_str(), noCalls);
   }
   Con::print("Compiling %s...", path);
   if (!CodeBlock::compileToFile(dsoPath.c_str(), scriptName, source.c_str(), enciphered) ||
       !loadCompiled(dsoPath, enciphered, compiled))
      return false;
   Con::print("Loading compiled script %s.", path);
   return runCompiled(scriptName, compiled, noCalls);
}

bool compileScript(const char* file, bool enciphered)
{
   char path[1024];
   Con::expandScriptPath(path, sizeof(path), file);
   std::string source;
   if (!path[0] || !readSource(path, source))
   {
      Con::error(Con::TypeScript, "compile: invalid script file %s.", path);
      return false;
   }
   Con::print("Compiling %s...", path);
   const std::string dsoPath = std::string(path) + ".dso";
   return CodeBlock::compileToFile(dsoPath.c_str(), intern(path), source.c_str(), enciphered);
}
} // namespace

// exec(fileName [, nocalls [, journalScript]])
EngineFunction(exec, bool, 1, 3)
{
   const bool noCalls = args.count() > 1 && args.getBool(1);
   const bool journal = args.count() > 2 && args.getBool(2);
   return execScript(args.text(0), noCalls, journal, false);
}

// compile(fileName)
EngineFunction(compile, bool, 1, 1)
{
   return compileScript(args.text(0), false);
}

// execEncrypted(fileName [, nocalls])
EngineFunction(execEncrypted, bool, 1, 2)
{
   const bool noCalls = args.count() > 1 && args.getBool(1);
   return execScript(args.text(0), noCalls, false, true);
}

// compileEncrypted(fileName)
EngineFunction(compileEncrypted, bool, 1, 1)
{
   return compileScript(args.text(0), true);
}
