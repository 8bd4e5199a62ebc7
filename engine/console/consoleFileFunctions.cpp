// The file functions of the script library: path expansion, the parts of a
// file name, and searches and queries over the resource manager's view of
// the files (loose, in archives, or written by the program).
#include <cstring>
#include <string>
#include <string_view>

#include "console/console.h"
#include "console/consoleBinding.h"
#include "core/fileStream.h"
#include "core/resManager.h"
#include "core/strConvert.h"

namespace
{
/// The file functions share one expansion buffer; a failed expansion leaves
/// it empty and the function goes on with the empty path.
const char* expandFilePath(const char* path, bool* ok = nullptr)
{
   static char buffer[1024];
   bool expanded = Con::expandScriptPath(buffer, sizeof(buffer), path);
   if (!expanded)
      buffer[0] = 0;
   if (ok)
      *ok = expanded;
   return buffer;
}


const char* returnEntryPath(const ResourceEntry* entry)
{
   return entry ? Con::textResult(entry->getFullPath()) : "";
}
} // namespace

// ---- file names ----------------------------------------------------------------------------
// Only "/" separates folders here; a backslash is an ordinary character.

// expandFilename(filename)
EngineFunction(expandFilename, const char*, 1, 1)
{
   constexpr size_t kSize = 1024;
   char* out = Con::returnBuffer(kSize);
   if (!Con::expandScriptPath(out, kSize, args.text(0)))
      out[0] = 0;
   return out;
}

// fileExt(fileName)
EngineFunction(fileExt, const char*, 1, 1)
{
   const char* dot = std::strrchr(args.text(0), '.');
   return dot ? dot : "";
}

// fileBase(fileName)
EngineFunction(fileBase, const char*, 1, 1)
{
   const char* slash = std::strrchr(args.text(0), '/');
   std::string_view name = slash ? slash + 1 : args.text(0);
   size_t dot = name.rfind('.');
   if (dot == std::string_view::npos)
      return name.data();
   return Con::textResult(name.substr(0, dot));
}

// fileName(filePathName)
EngineFunction(fileName, const char*, 1, 1)
{
   const char* slash = std::strrchr(args.text(0), '/');
   return slash ? slash + 1 : args.text(0);
}

// filePath(fileName)
EngineFunction(filePath, const char*, 1, 1)
{
   const char* slash = std::strrchr(args.text(0), '/');
   return slash ? Con::textResult(std::string_view(args.text(0), static_cast<size_t>(slash - args.text(0)))) : "";
}

// ---- searches --------------------------------------------------------------------------------
// One cursor, kept by the resource manager, is shared by the three search
// functions. The manager clears it when the entry it names is forgotten (a
// change of mod paths, a purge), so a search never follows a freed entry; it
// then starts again from the newest entry.

// findFirstFile(pattern)
EngineFunction(findFirstFile, const char*, 1, 1)
{
   ResourceManager* rm = ResourceManager::get();
   if (!rm)
      return "";
   bool ok = false;
   const char* pattern = expandFilePath(args.text(0), &ok);
   rm->findCursor() = ok ? rm->findMatch(pattern, nullptr) : nullptr;
   return returnEntryPath(rm->findCursor());
}

// findNextFile(pattern)
EngineFunction(findNextFile, const char*, 1, 1)
{
   ResourceManager* rm = ResourceManager::get();
   if (!rm)
      return "";
   bool ok = false;
   const char* pattern = expandFilePath(args.text(0), &ok);
   rm->findCursor() = ok ? rm->findMatch(pattern, rm->findCursor()) : nullptr;
   return returnEntryPath(rm->findCursor());
}

// getFileCount(pattern)
EngineFunction(getFileCount, int32_t, 1, 1)
{
   ResourceManager* rm = ResourceManager::get();
   if (!rm)
      return 0;
   int32_t count = 0;
   for (ResourceEntry* e = rm->findMatch(args.text(0)); e; e = rm->findMatch(args.text(0), e))
      ++count;
   rm->findCursor() = nullptr;
   return count;
}

// ---- queries -----------------------------------------------------------------------------------

// getFileCRC(filename)
EngineFunction(getFileCRC, int32_t, 1, 1)
{
   ResourceManager* rm = ResourceManager::get();
   uint32_t crc = 0;
   if (!rm || !rm->getFileCrc(expandFilePath(args.text(0)), &crc, kInitialCRC))
      return -1;
   return static_cast<int32_t>(crc);
}

// isFile(fileName)
EngineFunction(isFile, bool, 1, 1)
{
   ResourceManager* rm = ResourceManager::get();
   return rm && rm->findEntry(expandFilePath(args.text(0))) != nullptr;
}

// A path the resource manager would refuse to write counts as not writeable,
// so that scripts asking first get the same answer as writing would give.
// isWriteableFileName(fileName)
EngineFunction(isWriteableFileName, bool, 1, 1)
{
   const char* path = expandFilePath(args.text(0));
   ResourceManager* rm = ResourceManager::get();
   if (rm && !rm->isWritePathAllowed(path, false))
      return false;
   FileStream stream;
   if (!stream.open(path, FileStream::ModeRead))
      return true;
   stream.close();
   return stream.open(path, FileStream::ModeReadWrite);
}

// setEchoFileLoads(bool)
EngineFunction(setEchoFileLoads, void, 1, 1)
{
   if (ResourceManager* rm = ResourceManager::get())
      rm->setFileEcho(args.getBool(0));
}
