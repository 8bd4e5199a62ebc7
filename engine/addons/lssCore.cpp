/*
 * Keeps level-set archives on disk and passes requests to the level-set service for scripts,
 * through the CLSSCore singleton. Each local operation loads a whole set by id: locate finds the
 * file, its bytes are read, LevelSetArchive::Reader decodes them with mKey, and params.xml is
 * parsed into an element tree whose attributes hold hex-encoded parameter values. The operation
 * changes the tree or the entries, and save repacks everything and replaces the file through a
 * temporary copy. Service operations build a request message, give it an operation id and post it
 * to the HTTP manager; httpGetResult later takes finished messages from the two queues and
 * completes lists, downloads and uploads on the caller's thread. initialize must run first,
 * otherwise the service calls answer kNoQueue or false; while a journal records, tick counts and
 * finished messages are written to it, and on replay they are read back and nothing is posted.
 */
#include "addons/lssCore.h"

#include <algorithm>
#include <cstdlib>
#include <set>

#include "addons/lssEncoding.h"
#include "addons/lssHttpManager.h"
#include "addons/systemFunctions.h"
#include "console/console.h"
#include "console/escapes.h"
#include "core/fileStream.h"
#include "core/journal.h"
#include "core/resManager.h"
#include "core/strConvert.h"
#include "core/strUtil.h"
#include "platform/platformFile.h"
#include "platform/systemInfo.h"

namespace Lss
{
namespace
{
// Each of these seconds-since-epoch parameters is reported twice by describe: once formatted as
// local time and once as raw seconds under the same name with "_int" appended.
constexpr const char* kTimeParams[] = {"ls_created_time", "ls_edited_time", "ls_downloaded_time",
                                       "ls_uploaded_time"};
} // namespace

// Exact, case-sensitive match against the four names.
bool isTimeParam(std::string_view name)
{
   return std::find(std::begin(kTimeParams), std::end(kTimeParams), name) != std::end(kTimeParams);
}

// A name is 1 to 255 characters, each an ASCII letter, digit, '_', '.', ':' or '-'; anything else,
// including a space, fails.
bool isValidParamName(std::string_view name)
{
   if (name.empty() || name.size() > 255)
      return false;
   for (char c : name)
   {
      bool ok = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' ||
                c == '.' || c == ':' || c == '-';
      if (!ok)
         return false;
   }
   return true;
}

// Refuses "/", "\", control bytes, "." and "..", so an id always names a single file inside
// whichever folder locate looks in; names longer than 200 characters fail too.
bool isPlainFileName(std::string_view name)
{
   if (name.empty() || name == "." || name == ".." || name.size() > 200)
      return false;
   for (char c : name)
      if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
         return false;
   return true;
}

// The list starts with ls_id and ls_filesize taken from the arguments, then every stored attribute
// in the element's order, hex-decoded.
Fields describe(const LssXml::Element& root, std::string_view id, uint64_t fileSize, const std::string& format)
{
   Fields fields;
   fields.emplace_back("ls_id", std::string(id));
   fields.emplace_back("ls_filesize", std::to_string(fileSize));
   for (const auto& [name, hex] : root.attributes)
   {
      // The reported-only values come from the file itself, never from what it claims.
      if (name == "ls_id" || name == "ls_filesize" ||
          (name.ends_with("_int") && isTimeParam(std::string_view(name).substr(0, name.size() - 4))))
         continue;
      std::string value = LssEncoding::hexDecode(hex);
      // An attribute decoding to "3600" under ls_edited_time yields ls_edited_time as that moment
      // formatted with `format` in local time, plus ls_edited_time_int "3600"; stored "_int"
      // attributes were skipped above so this twin is never doubled.
      if (isTimeParam(name))
      {
         // Text that is not a number reads as 0 seconds.
         int64_t seconds = std::strtoll(value.c_str(), nullptr, 10);
         fields.emplace_back(name, Platform::formatLocalTime(format.c_str(), seconds));
         fields.emplace_back(name + "_int", value);
      }
      else
         fields.emplace_back(name, std::move(value));
   }
   return fields;
}
} // namespace Lss

using namespace Lss;

namespace
{
// Disk files above 256 MiB are refused before any buffer is allocated.
constexpr uint64_t kMaxFileSize = 256u << 20;
constexpr const char* kParamsEntry = "params.xml";

// setLevelSetParam refuses these names with kProtected; they are written only by createLevelSet,
// createLevel, deleteLevel, touchEdited and the download and upload completions.
bool isProtectedParam(std::string_view name)
{
   static constexpr const char* kProtected[] = {"ls_deletable", "ls_editable", "ls_edited", "ls_downloaded",
                                                "ls_user",      "ls_lc",       "ls_sid"};
   return std::find(std::begin(kProtected), std::end(kProtected), name) != std::end(kProtected);
}

/// The game folder, absolute, ending in "/".
std::string currentDirectory()
{
   // Resolves "./" against the current directory, so the result is absolute with a trailing "/".
   return SystemFunctions::fullPathName("./", Platform::getCurrentDirectory());
}

/// An absolute folder path ending in "/" as the resource manager would name
/// it: relative to the game folder inside it, absolute elsewhere.
std::string managerForm(const std::string& absolute)
{
   // A prefix comparison: with a game folder "/game/", the path "/game/levels/" becomes "levels/",
   // and the game folder itself becomes the empty text, which callers read as "./" or as relative
   // names.
   std::string cwd = currentDirectory();
   if (absolute.compare(0, cwd.size(), cwd) == 0)
      return absolute.substr(cwd.size());
   return absolute;
}

std::string nowText()
{
   // Seconds as decimal text; this is what the time parameters hold.
   return std::to_string(Platform::currentSystemTime().seconds);
}

bool readDiskFile(const std::string& path, std::vector<uint8_t>& bytes)
{
   FileStream stream;
   if (!stream.open(path, FileStream::ModeRead))
      return false;
   // The whole file is read into memory at once, so the size check must come first.
   uint32_t size = stream.getStreamSize();
   if (size > kMaxFileSize)
      return false;
   bytes.resize(size);
   // An empty file succeeds with no bytes; open then rejects it.
   return size == 0 || stream.readBytes(size, bytes.data());
}

// Strips any folder and the last three characters, which are ".ls" for every path the scans
// produce: "levels/123.ls" gives "123".
std::string baseId(std::string_view fileName)
{
   size_t slash = fileName.find_last_of('/');
   if (slash != std::string_view::npos)
      fileName.remove_prefix(slash + 1);
   return std::string(fileName.substr(0, fileName.size() >= 3 ? fileName.size() - 3 : 0));
}

// Only children named "level" count, and their l_id is compared case-insensitively after decoding;
// the first match wins and `index` lets deleteLevel erase it.
LssXml::Element* findLevel(LssXml::Element& root, std::string_view levelId, size_t* index = nullptr)
{
   for (size_t i = 0; i < root.children.size(); ++i)
   {
      LssXml::Element& child = *root.children[i];
      if (child.name == "level" && StrUtil::equalsNoCase(CLSSCore::getParam(child, "l_id"), levelId))
      {
         if (index)
            *index = i;
         return &child;
      }
   }
   return nullptr;
}

std::vector<std::string> levelSetFilesIn(const std::string& folder)
{
   std::vector<std::string> paths;
   std::vector<Platform::FileInfo> files;
   // Folders are kept with a trailing "/", which the scan does not want; the empty game-folder
   // form scans ".".
   std::string scanned = folder.empty() ? std::string(".") : folder.substr(0, folder.size() - 1);
   if (!Platform::dumpPath(scanned, files))
      return paths;
   // Only entries whose folder is exactly the scanned one are kept, so files in subfolders are
   // skipped, and a name must have at least one character before ".ls".
   for (const Platform::FileInfo& f : files)
      if (f.folder == scanned && f.name.size() > 3 && StrUtil::equalsNoCase(f.name.substr(f.name.size() - 3), ".ls"))
         paths.push_back(folder + f.name);
   return paths;
}
} // namespace

CLSSCore::CLSSCore() = default;

// The singleton is destroyed at program exit, so this stops the manager even when shutdown was
// never called.
CLSSCore::~CLSSCore()
{
   uninitialize();
}

CLSSCore& CLSSCore::get()
{
   // Created on first use, after which every caller shares this one instance.
   static CLSSCore core;
   return core;
}

void CLSSCore::shutdown()
{
   get().uninitialize();
}

// Returned ticks seed new set and level ids, so a recording journal stores each value and a
// replaying one replaces it; the ids then come out the same on replay.
uint32_t CLSSCore::tickCount()
{
   uint32_t ticks = Platform::bootMilliseconds();
   if (Journal* journal = Journal::get())
   {
      if (journal->isReading())
         journal->read(&ticks);
      else
         journal->write(ticks);
   }
   return ticks;
}

// Values are stored hex-encoded so any bytes survive as attribute text; getParam undoes this.
void CLSSCore::setParam(LssXml::Element& element, std::string_view name, std::string_view value)
{
   element.setAttribute(name, LssEncoding::hexEncode(value));
}

std::string CLSSCore::getParam(const LssXml::Element& element, std::string_view name)
{
   // A missing attribute and an empty value both read as ""; callers that must tell them apart
   // test attribute() first, as getLevelSetParam does.
   const std::string* hex = element.attribute(name);
   return hex ? LssEncoding::hexDecode(*hex) : std::string();
}

// ---- folders --------------------------------------------------------------------------

namespace
{
/// A folder given by a script ("\" or "/", relative to the game folder),
/// resolved and checked: it must lie in the game folder, the data folder or
/// the user's documents folder.
bool resolveFolder(std::string_view given, std::string& out)
{
   std::string text(given);
   // Scripts may write "\" separators; after this, "levels\mine" reads "levels/mine/".
   std::replace(text.begin(), text.end(), '\\', '/');
   if (text.empty() || text.back() != '/')
      text += '/';
   std::string full = SystemFunctions::fullPathName(text, Platform::getCurrentDirectory());
   if (full.empty() || full.back() != '/')
      full += '/';
   // A path holding a zero byte is refused outright.
   bool allowed = full.find('\0') == std::string::npos;
   if (allowed)
   {
      // The write-path check is asked about a file "f" inside the folder, which stands for any
      // file the folder will hold; otherwise the folder must start with the absolute documents
      // folder.
      ResourceManager* resources = ResourceManager::get();
      std::string documents = Platform::getUserDocumentsFolder();
      std::string docsFull =
         documents.empty() ? std::string() : SystemFunctions::fullPathName(documents + "/", "/");
      allowed = (resources && resources->isWritePathAllowed(full + "f", false)) ||
                (!docsFull.empty() && full.compare(0, docsFull.size(), docsFull) == 0);
   }
   if (!allowed)
   {
      Con::error("zaLSSClient: the folder '%s' is outside the game, data and documents folders.",
                 expandEscape(given).c_str());
      return false;
   }
   // Stored in resource-manager form so locate and the scans build the same paths the manager
   // lists.
   out = managerForm(full);
   return true;
}
} // namespace

// May run again: the queues and the manager are created once and then reused, and start is called
// every time. A store folder that fails to resolve does not stop initialization; it only makes the
// store unusable.
void CLSSCore::initialize(std::string_view gameName, std::string_view gameVersion, std::string_view key,
                          std::string_view storeFolder, std::string_view host, bool flag)
{
   mGameName = gameName;
   mGameVersion = gameVersion;
   mKey = key;
   mHost = host;
   mFlag = flag;
   setStoreFolder(storeFolder);
   if (!mResponses)
      mResponses = std::make_unique<CMessageQueue>();
   if (!mCompletions)
      mCompletions = std::make_unique<CMessageQueue>();
   if (!mManager)
      mManager = std::make_unique<CLSSHttpManager>(*mResponses, *mCompletions);
   mManager->start();
   mInitialized = true;
}

void CLSSCore::uninitialize()
{
   // The manager was built with references to both queues, so it is stopped and destroyed before
   // they are.
   if (mManager)
      mManager->stop();
   mManager.reset();
   mResponses.reset();
   mCompletions.reset();
   mInitialized = false;
}

// On failure the store is emptied and marked invalid, so folderFor with an empty name then answers
// kBadPath.
bool CLSSCore::setStoreFolder(std::string_view folder)
{
   mStoreValid = resolveFolder(folder, mStore);
   if (!mStoreValid)
      mStore.clear();
   else
      Platform::createPath(mStore.empty() ? std::string("./") : mStore);
   return mStoreValid;
}

// The list reads "name=folder;name=folder": "mine=levels\mine;bad" gives one entry, mine at
// "levels/mine/", and the piece without '=' is skipped.
void CLSSCore::setFolders(std::string_view list)
{
   mFolders.clear();
   size_t start = 0;
   while (start < list.size())
   {
      size_t end = list.find(';', start);
      if (end == std::string_view::npos)
         end = list.size();
      std::string_view pair = list.substr(start, end - start);
      start = end + 1;
      size_t equals = pair.find('=');
      if (equals == std::string_view::npos)
         continue;
      NamedFolder folder{std::string(pair.substr(0, equals)), {}};
      // A folder that does not resolve keeps its name with an empty path, which folderFor reports
      // as kBadPath rather than as unknown.
      if (!resolveFolder(pair.substr(equals + 1), folder.folder))
         folder.folder.clear();
      else if (folder.folder.empty())
         folder.folder = "./";
      mFolders.push_back(std::move(folder));
   }
}

// An empty name selects the store; other names match case-insensitively, first match wins. Callers
// treat any nonzero answer as failure.
int32_t CLSSCore::folderFor(std::string_view folderName, std::string& folder)
{
   if (folderName.empty())
   {
      folder = mStore;
      return mStoreValid ? kOk : kBadPath;
   }
   for (const NamedFolder& named : mFolders)
      if (StrUtil::equalsNoCase(named.name, folderName))
      {
         folder = named.folder;
         return folder.empty() ? kBadPath : kOk;
      }
   return kBadPath;
}

// Search order: resource-manager files matching "*.ls" by name in any case, then the store, then
// each named folder in list order. The first hit wins, so a set in the game's resources hides a
// copy of the same id in the store.
std::string CLSSCore::locate(std::string_view id, bool& inZip)
{
   inZip = false;
   std::string fileName = std::string(id) + ".ls";
   if (ResourceManager* resources = ResourceManager::get())
      for (ResourceEntry* e = resources->findMatch("*.ls"); e; e = resources->findMatch("*.ls", e))
         if (StrUtil::equalsNoCase(e->name, fileName))
         {
            // This flag becomes the set's readOnly in load, which makes save answer kBadPath and
            // deleteLevelSet answer kDeleteFailed.
            inZip = (e->flags & ResourceEntry::EntryInZip) != 0;
            return e->getFullPath();
         }
   if (mStoreValid && Platform::isFile(mStore + fileName))
      return mStore + fileName;
   for (const NamedFolder& named : mFolders)
      if (!named.folder.empty() && Platform::isFile(named.folder + fileName))
         return named.folder + fileName;
   return {};
}

// ---- reading and writing ----------------------------------------------------------------

int32_t CLSSCore::open(std::span<const uint8_t> bytes, LevelSet& set)
{
   // Any archive or entry failing to decode with the current key makes the whole file kBadFile.
   LevelSetArchive::Reader reader;
   if (!reader.open(bytes) || !reader.readAll(mKey, set.entries))
      return kBadFile;
   // Set before the params check, so a file rejected for its params still carries its size.
   set.fileSize = bytes.size();
   auto params = std::find_if(set.entries.begin(), set.entries.end(), [](const LevelSetArchive::Entry& e) {
      return StrUtil::equalsNoCase(e.name, kParamsEntry);
   });
   // The params entry is found by name in any case; a missing or empty one, or XML whose root is
   // not "levelset", gives kBadParams.
   if (params == set.entries.end() || params->data.empty())
      return kBadParams;
   set.params = LssXml::parse(std::string_view(reinterpret_cast<const char*>(params->data.data()), params->data.size()));
   if (!set.params || set.params->name != "levelset")
      return kBadParams;
   return kOk;
}

int32_t CLSSCore::load(std::string_view id, LevelSet& set)
{
   if (id.empty())
      return kMissingArgument;
   // A name with separators or control bytes cannot name a set, so it is reported as not found.
   if (!isPlainFileName(id))
      return kFileNotFound;
   set.id = std::string(id);
   set.path = locate(id, set.readOnly);
   if (set.path.empty())
      return kFileNotFound;
   std::vector<uint8_t> bytes;
   ResourceManager* resources = ResourceManager::get();
   // Files the resource manager holds, including those inside zips, are read through it; others
   // come straight from disk.
   if (resources && resources->findEntry(set.path))
   {
      std::vector<char> content;
      if (!resources->readFile(set.path, content))
         return kFileNotFound;
      bytes.assign(content.begin(), content.end());
   }
   else if (!readDiskFile(set.path, bytes))
      return kFileNotFound;
   // The bytes are consumed here; open keeps only the decoded entries.
   return open(bytes, set);
}

// The params tree is serialised into params.xml before writing, so tree changes reach the file
// only through this step.
int32_t CLSSCore::pack(LevelSet& set, std::vector<uint8_t>& bytes)
{
   std::string text = LssXml::write(*set.params);
   std::vector<uint8_t> params(text.begin(), text.end());
   auto entry = std::find_if(set.entries.begin(), set.entries.end(), [](const LevelSetArchive::Entry& e) {
      return StrUtil::equalsNoCase(e.name, kParamsEntry);
   });
   // A set without that entry gets it as the first entry; an existing one keeps its place.
   if (entry == set.entries.end())
      set.entries.insert(set.entries.begin(), {kParamsEntry, std::move(params)});
   else
      entry->data = std::move(params);
   // Any failure of the archive writer, such as a directory too large for its 16-bit size, reports
   // kBadFile.
   return LevelSetArchive::write(set.entries, mKey, bytes) ? kOk : kBadFile;
}

int32_t CLSSCore::writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes)
{
   // The target is untouched until the rename, so a failed write leaves the old set intact; the
   // ".tmp" name does not end in ".ls", so scans never pick it up.
   std::string temporary = path + ".tmp";
   {
      FileStream out;
      if (!out.open(temporary, FileStream::ModeWrite))
         return kBadPath;
      bool written = bytes.empty() || out.writeBytes(static_cast<uint32_t>(bytes.size()), bytes.data());
      // flush is evaluated first so it runs even after a failed write.
      written = out.flush() && written;
      out.close();
      if (!written)
      {
         Platform::removeFile(temporary);
         return kBadPath;
      }
   }
   // A failed rename leaves the old file and removes the temporary one.
   if (!Platform::renameFile(temporary, path))
   {
      Platform::removeFile(temporary);
      return kBadPath;
   }
   ResourceManager* resources = ResourceManager::get();
   // Only paths inside the manager's write area are reported to it.
   if (resources && resources->isWritePathAllowed(path, false))
      resources->noteFileWritten(path);
   return kOk;
}

int32_t CLSSCore::save(LevelSet& set)
{
   // Sets found inside a zip cannot be rewritten.
   if (set.readOnly)
      return kBadPath;
   std::vector<uint8_t> bytes;
   if (int32_t hr = pack(set, bytes))
      return hr;
   // Updated before writing so the described fields show the new size.
   set.fileSize = bytes.size();
   return writeAtomically(set.path, bytes);
}

std::string CLSSCore::newLevelSetPath(const std::string& folder, std::string& id)
{
   // Ticks repeat after a restart or within a millisecond: never reuse a name.
   uint32_t ticks = tickCount();
   // Steps one tick at a time: when "5000.ls" exists anywhere locate looks or in the target
   // folder, "5001" is tried next. After 100000 taken names the answer is empty.
   for (int tries = 0; tries < 100000; ++tries, ++ticks)
   {
      id = std::to_string(ticks);
      bool inZip = false;
      if (locate(id, inZip).empty() && !Platform::isFile(folder + id + ".ls"))
         return folder + id + ".ls";
   }
   return {};
}

// Writes a new set under a fresh id in the named folder, or in the store when the name is empty;
// `id` receives the id chosen.
int32_t CLSSCore::storeNew(std::string_view folderName, const std::vector<uint8_t>& bytes, std::string& id)
{
   std::string folder;
   if (int32_t hr = folderFor(folderName, folder))
      return hr;
   std::string path = newLevelSetPath(folder, id);
   if (path.empty())
      return kBadPath;
   Platform::createPath(path);
   return writeAtomically(path, bytes);
}

// Every change to a set marks it edited and stamps the edit time.
void CLSSCore::touchEdited(LssXml::Element& root)
{
   setParam(root, "ls_edited", "yes");
   setParam(root, "ls_edited_time", nowText());
}

// Described from the saved set, so ls_filesize is the size just written.
Lss::Result CLSSCore::described(const LevelSet& set)
{
   Result result;
   result.fields = describe(*set.params, set.id, set.fileSize, mDateTimeFormat);
   return result;
}

// ---- operations -------------------------------------------------------------------------

Lss::Result CLSSCore::createLevelSet(std::string_view folderName)
{
   Result result;
   LevelSet set;
   std::string folder;
   // A folder error returns before any file is made.
   if ((result.hr = folderFor(folderName, folder)))
      return result;
   set.path = newLevelSetPath(folder, set.id);
   if (set.path.empty())
   {
      result.hr = kBadPath;
      return result;
   }
   // A new set starts with only the params entry, which pack inserts, and zero levels.
   set.params = std::make_unique<LssXml::Element>();
   set.params->name = "levelset";
   LssXml::Element& root = *set.params;
   std::string now = nowText();
   setParam(root, "ls_name", "noname");
   setParam(root, "ls_lc", "0");
   setParam(root, "ls_edited", "yes");
   setParam(root, "ls_downloaded", "no");
   setParam(root, "ls_editable", "yes");
   setParam(root, "ls_user", "yes");
   setParam(root, "ls_deletable", "yes");
   setParam(root, "ls_edited_time", now);
   setParam(root, "ls_created_time", now);
   Platform::createPath(set.path);
   // The set is written immediately, so its id is taken from then on.
   if ((result.hr = save(set)))
      return result;
   result.text = set.id;
   result.hasText = true;
   return result;
}

Lss::Result CLSSCore::createLevel(std::string_view id)
{
   Result result;
   LevelSet set;
   if ((result.hr = load(id, set)))
      return result;
   // A level id is a tick count, bumped while any level of this set already has it.
   uint32_t ticks = tickCount();
   std::string levelId = std::to_string(ticks);
   while (findLevel(*set.params, levelId))
      levelId = std::to_string(++ticks);
   setParam(set.params->addChild("level"), "l_id", levelId);
   // ls_lc is kept as a decimal count: "3" becomes "4" here and goes back to "3" in deleteLevel.
   setParam(*set.params, "ls_lc", std::to_string(StrConvert::toInt(getParam(*set.params, "ls_lc").c_str()) + 1));
   touchEdited(*set.params);
   if ((result.hr = save(set)))
      return result;
   result.text = levelId;
   result.hasText = true;
   return result;
}

Lss::Result CLSSCore::deleteLevel(std::string_view id, std::string_view levelId)
{
   Result result;
   LevelSet set;
   if (levelId.empty())
      result.hr = kMissingArgument;
   else
      result.hr = load(id, set);
   if (result.hr)
      return result;
   size_t index = 0;
   if (!findLevel(*set.params, levelId, &index))
   {
      result.hr = kNotFound;
      return result;
   }
   // Only the first level with that id is erased.
   set.params->children.erase(set.params->children.begin() + static_cast<ptrdiff_t>(index));
   // Level data is stored as an entry named like the level id, so that entry goes with the level,
   // matched in any case.
   std::string entryName = LevelSetArchive::normalizeName(levelId);
   std::erase_if(set.entries, [&](const LevelSetArchive::Entry& e) { return StrUtil::equalsNoCase(e.name, entryName); });
   setParam(*set.params, "ls_lc", std::to_string(StrConvert::toInt(getParam(*set.params, "ls_lc").c_str()) - 1));
   touchEdited(*set.params);
   result.hr = save(set);
   return result;
}

Lss::Result CLSSCore::deleteLevelSet(std::string_view id)
{
   Result result;
   if (id.empty())
      result.hr = kMissingArgument;
   else if (!isPlainFileName(id))
      result.hr = kFileNotFound;
   // Both argument errors return before any search.
   if (result.hr)
      return result;
   bool inZip = false;
   std::string path = locate(id, inZip);
   // Sets inside a zip are found but cannot be removed, which reads as kDeleteFailed.
   if (path.empty())
      result.hr = kFileNotFound;
   else if (inZip || !Platform::removeFile(path))
      result.hr = kDeleteFailed;
   else if (ResourceManager* resources = ResourceManager::get())
      resources->noteFileRemoved(path);
   return result;
}

Lss::Result CLSSCore::setLevelSetParam(std::string_view id, std::string_view name, std::string_view value)
{
   Result result;
   LevelSet set;
   // Protected names are refused before the file is even loaded.
   if (!isValidParamName(name))
      result.hr = kMissingArgument;
   else if (isProtectedParam(name))
      result.hr = kProtected;
   else
      result.hr = load(id, set);
   if (result.hr)
      return result;
   // The value is stored as given, hex-encoded, replacing any earlier value.
   setParam(*set.params, name, value);
   touchEdited(*set.params);
   if ((result.hr = save(set)))
      return result;
   // On success the caller gets the full described field list instead of a text.
   return described(set);
}

Lss::Result CLSSCore::getLevelSetParam(std::string_view id, std::string_view name)
{
   Result result;
   LevelSet set;
   if (name.empty())
      result.hr = kMissingArgument;
   else
      result.hr = load(id, set);
   if (result.hr)
      return result;
   // Distinguishes a missing parameter, kNotFound, from one holding the empty text.
   if (!set.params->attribute(name))
      result.hr = kNotFound;
   else
   {
      result.text = getParam(*set.params, name);
      result.hasText = true;
   }
   return result;
}

Lss::Result CLSSCore::setLevelParam(std::string_view id, std::string_view levelId, std::string_view name,
                                    std::string_view value)
{
   Result result;
   LevelSet set;
   if (levelId.empty() || !isValidParamName(name))
      result.hr = kMissingArgument;
   else
      result.hr = load(id, set);
   if (result.hr)
      return result;
   // Only the first level with this id is changed.
   LssXml::Element* level = findLevel(*set.params, levelId);
   if (!level)
   {
      result.hr = kNotFound;
      return result;
   }
   setParam(*level, name, value);
   touchEdited(*set.params);
   if ((result.hr = save(set)))
      return result;
   return described(set);
}

Lss::Result CLSSCore::getLevelParam(std::string_view id, std::string_view levelId, std::string_view name)
{
   Result result;
   LevelSet set;
   if (levelId.empty() || name.empty())
      result.hr = kMissingArgument;
   else
      result.hr = load(id, set);
   if (result.hr)
      return result;
   LssXml::Element* level = findLevel(*set.params, levelId);
   if (!level || !level->attribute(name))
      result.hr = kNotFound;
   else
   {
      result.text = getParam(*level, name);
      result.hasText = true;
   }
   return result;
}

Lss::Result CLSSCore::setLevelData(std::string_view id, std::string_view entry, std::string_view data)
{
   Result result;
   LevelSet set;
   // Normalised first so "maps/a" and "maps\a" name the same entry; the archive stores a name
   // length in one byte, hence the 255 limit.
   std::string name = LevelSetArchive::normalizeName(entry);
   if (name.empty() || name.size() > 255)
      result.hr = kMissingArgument;
   else if (StrUtil::equalsNoCase(name, kParamsEntry))
      result.hr = kProtected;
   else
      result.hr = load(id, set);
   if (result.hr)
      return result;
   // The script's text is kept byte for byte as the entry's data.
   std::vector<uint8_t> bytes(data.begin(), data.end());
   auto it = std::find_if(set.entries.begin(), set.entries.end(),
                          [&](const LevelSetArchive::Entry& e) { return StrUtil::equalsNoCase(e.name, name); });
   // New names are appended; an existing entry, matched in any case, keeps its place and name.
   if (it == set.entries.end())
      set.entries.push_back({name, std::move(bytes)});
   else
      it->data = std::move(bytes);
   touchEdited(*set.params);
   result.hr = save(set);
   return result;
}

Lss::Result CLSSCore::getLevelData(std::string_view id, std::string_view entry)
{
   Result result;
   LevelSet set;
   std::string name = LevelSetArchive::normalizeName(entry);
   if (name.empty())
      result.hr = kMissingArgument;
   else
      result.hr = load(id, set);
   if (result.hr)
      return result;
   auto it = std::find_if(set.entries.begin(), set.entries.end(),
                          [&](const LevelSetArchive::Entry& e) { return StrUtil::equalsNoCase(e.name, name); });
   if (it == set.entries.end())
      result.hr = kNotFound;
   else
   {
      // The entry's bytes come back unchanged as text.
      result.text.assign(it->data.begin(), it->data.end());
      result.hasText = true;
   }
   return result;
}

Lss::ListResult CLSSCore::getLevelList(std::string_view id)
{
   ListResult list;
   LevelSet set;
   if ((list.hr = load(id, set)))
      return list;
   // Each level becomes one item of its decoded attributes; non-level children are skipped.
   for (const auto& child : set.params->children)
   {
      if (child->name != "level")
         continue;
      Fields item;
      for (const auto& [name, hex] : child->attributes)
         item.emplace_back(name, LssEncoding::hexDecode(hex));
      list.items.push_back(std::move(item));
   }
   return list;
}

std::vector<CLSSCore::Described> CLSSCore::readAllLevelSets()
{
   // Resource-manager files first, then the store and the named folders; a
   // file reached both ways is read once.
   std::vector<std::string> paths;
   // Full paths as the manager reports them; the disk folders follow.
   if (ResourceManager* resources = ResourceManager::get())
      for (ResourceEntry* e = resources->findMatch("*.ls"); e; e = resources->findMatch("*.ls", e))
         paths.push_back(e->getFullPath());
   std::vector<std::string> folders;
   if (mStoreValid)
      folders.push_back(mStore);
   for (const NamedFolder& named : mFolders)
      if (!named.folder.empty())
         folders.push_back(named.folder);
   for (const std::string& folder : folders)
      for (std::string& path : levelSetFilesIn(folder))
         paths.push_back(std::move(path));

   std::vector<Described> sets;
   std::set<std::string> seen;
   std::string cwd = Platform::getCurrentDirectory();
   ResourceManager* resources = ResourceManager::get();
   for (const std::string& path : paths)
   {
      // The dedup key is the absolute path in lower case, so two spellings of one file count once.
      std::string key = SystemFunctions::fullPathName(path, cwd);
      for (char& c : key)
         c = StrUtil::toLower(c);
      if (!seen.insert(key).second)
         continue;
      std::vector<uint8_t> bytes;
      // A file that cannot be read or does not open as a set is skipped without a report.
      if (resources && resources->findEntry(path))
      {
         std::vector<char> content;
         if (!resources->readFile(path, content))
            continue;
         bytes.assign(content.begin(), content.end());
      }
      else if (!readDiskFile(path, bytes))
         continue;
      LevelSet set;
      if (open(bytes, set))
         continue;
      // The id comes from the file name, and the params tree is moved out of the set, which is
      // discarded.
      sets.push_back({baseId(path), set.fileSize, std::move(*set.params)});
   }
   return sets;
}

// Every readable set is described, then optionally sorted by mSortParam.
Lss::ListResult CLSSCore::getLevelSetList()
{
   ListResult list;
   for (const Described& set : readAllLevelSets())
      list.items.push_back(describe(set.root, set.id, set.fileSize, mDateTimeFormat));
   if (!mSortParam.empty())
   {
      // Time parameters sort by their "_int" twin as numbers, so 900 comes before 1000; other
      // values compare as bytes.
      bool byNumber = isTimeParam(mSortParam);
      std::string key = byNumber ? mSortParam + "_int" : mSortParam;
      auto valueOf = [&](const Fields& item) -> std::string_view {
         for (const auto& [name, value] : item)
            if (name == key)
               return value;
         // An item without the key sorts as the empty text, or as 0 for time parameters.
         return {};
      };
      // stable_sort keeps scan order among equal values.
      std::stable_sort(list.items.begin(), list.items.end(), [&](const Fields& a, const Fields& b) {
         std::string_view va = valueOf(a), vb = valueOf(b);
         int order;
         if (byNumber)
         {
            long long na = std::strtoll(std::string(va).c_str(), nullptr, 10);
            long long nb = std::strtoll(std::string(vb).c_str(), nullptr, 10);
            order = na < nb ? -1 : (na > nb ? 1 : 0);
         }
         else
            order = va.compare(vb);
         // Descending simply reverses the comparison, so equal values still keep their scan order.
         return mSortAscending ? order < 0 : order > 0;
      });
   }
   return list;
}

// ---- service operations -------------------------------------------------------------------

namespace
{
LssEncoding::TeaKey serviceKey()
{
   // A non-empty console variable overrides the built-in key.
   const char* key = Con::getVar(kServiceKeyVariable);
   return LssEncoding::teaKeyFromText(key && *key ? key : kDefaultServiceKey);
}

// Each listed position must exist and hold an ASCII digit.
bool allDigits(std::string_view text, std::initializer_list<size_t> positions)
{
   for (size_t at : positions)
      if (at >= text.size() || text[at] < '0' || text[at] > '9')
         return false;
   return true;
}

// The caller must have checked both positions with allDigits.
int twoDigits(std::string_view text, size_t at)
{
   return (text[at] - '0') * 10 + (text[at + 1] - '0');
}

// Journal records of http_GetResult: a tag (0 nothing, else 1 + the kind),
// then the message's values.
void putText(Journal& journal, std::string_view text)
{
   // Length as u32, then the bytes; getText reads the same layout.
   journal.write(static_cast<uint32_t>(text.size()));
   journal.write(std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}

bool getText(Journal& journal, std::string& text)
{
   uint32_t size = 0;
   // Lengths above 80 MiB are refused before any allocation.
   if (!journal.read(&size) || size > (80u << 20))
      return false;
   text.assign(size, '\0');
   return journal.read(std::span<uint8_t>(reinterpret_cast<uint8_t*>(text.data()), size));
}

// Polls that found nothing are recorded too, as tag 0, so replay answers no message at the same
// calls.
void writeFinished(Journal& journal, const CCoreMsg* message)
{
   journal.write(static_cast<uint8_t>(message ? message->kind + 1 : 0));
   if (!message)
      return;
   putText(journal, message->operationId);
   journal.write(static_cast<int32_t>(message->operationKind));
   // The field order per kind must match readFinished exactly, or replay reads the wrong values.
   switch (message->kind)
   {
   case CCoreMsg::Response: {
      auto* m = static_cast<const CCoreResponseMsg*>(message);
      journal.write(m->code);
      putText(journal, m->text);
      break;
   }
   case CCoreMsg::ListDone: putText(journal, static_cast<const CCoreGLSLCmplMsg*>(message)->reply); break;
   case CCoreMsg::DownloadDone: {
      auto* m = static_cast<const CCoreSLSMsg*>(message);
      putText(journal, m->serviceId);
      journal.write(m->version);
      // The download's bytes are stored as a text so they share the length-prefixed layout.
      putText(journal, std::string_view(reinterpret_cast<const char*>(m->bytes.data()), m->bytes.size()));
      putText(journal, m->folderName);
      break;
   }
   case CCoreMsg::UploadDone: {
      auto* m = static_cast<const CCoreLSUCMsg*>(message);
      for (const std::string* text : {&m->localId, &m->lsName, &m->fileSize, &m->levelCount, &m->authorName,
                                      &m->authorMail, &m->comment, &m->reply})
         putText(journal, *text);
      break;
   }
   default: break;
   }
}

std::unique_ptr<CCoreMsg> readFinished(Journal& journal)
{
   uint8_t tag = 0;
   // A failed read or an out-of-range tag reads as no message.
   if (!journal.read(&tag) || tag == 0 || tag > CCoreMsg::UploadDone + 1)
      return nullptr;
   std::unique_ptr<CCoreMsg> message;
   std::string operationId;
   int32_t operationKind = 0;
   if (!getText(journal, operationId) || !journal.read(&operationKind))
      return nullptr;
   bool ok = true;
   // The upload kind falls through to the default branch.
   switch (tag - 1)
   {
   case CCoreMsg::Response: {
      auto m = std::make_unique<CCoreResponseMsg>();
      ok = journal.read(&m->code) && getText(journal, m->text);
      message = std::move(m);
      break;
   }
   case CCoreMsg::ListDone: {
      auto m = std::make_unique<CCoreGLSLCmplMsg>();
      ok = getText(journal, m->reply);
      message = std::move(m);
      break;
   }
   case CCoreMsg::DownloadDone: {
      auto m = std::make_unique<CCoreSLSMsg>();
      std::string bytes;
      ok = getText(journal, m->serviceId) && journal.read(&m->version) && getText(journal, bytes) &&
           getText(journal, m->folderName);
      m->bytes.assign(bytes.begin(), bytes.end());
      message = std::move(m);
      break;
   }
   default: {
      auto m = std::make_unique<CCoreLSUCMsg>();
      for (std::string* text : {&m->localId, &m->lsName, &m->fileSize, &m->levelCount, &m->authorName,
                                &m->authorMail, &m->comment, &m->reply})
         ok = ok && getText(journal, *text);
      message = std::move(m);
      break;
   }
   }
   // A partial record gives no message at all.
   if (!ok)
      return nullptr;
   // Common fields are set last because each branch created a different message type.
   message->kind = tag - 1;
   message->operationId = std::move(operationId);
   message->operationKind = operationKind;
   return message;
}
} // namespace

// Expects day, month and four-digit year at positions 0-1, 3-4 and 6-9, a '$', then hour, minute
// and second at 0-1, 3-4 and 6-7; separator characters are not checked. Text without '$', with a
// non-digit there, or that does not convert, comes back unchanged.
std::string Lss::serviceDateToLocal(std::string_view text, const std::string& format)
{
   size_t dollar = text.find('$');
   if (dollar == std::string_view::npos)
      return std::string(text);
   std::string_view date = text.substr(0, dollar);
   std::string_view time = text.substr(dollar + 1);
   if (!allDigits(date, {0, 1, 3, 4, 6, 7, 8, 9}) || !allDigits(time, {0, 1, 3, 4, 6, 7}))
      return std::string(text);
   Platform::CalendarTime utc;
   utc.day = twoDigits(date, 0);
   utc.month = twoDigits(date, 3);
   // The year is read as two pairs of digits, century then year.
   utc.year = twoDigits(date, 6) * 100 + twoDigits(date, 8);
   utc.hour = twoDigits(time, 0);
   utc.minute = twoDigits(time, 3);
   utc.second = twoDigits(time, 6);
   int64_t seconds = 0;
   if (!Platform::unixSecondsFromUtc(utc, seconds))
      return std::string(text);
   return Platform::formatLocalTime(format.c_str(), seconds);
}

Lss::Fields Lss::serviceListItem(const LssXml::Element& element, const std::string& format)
{
   Fields item;
   for (const auto& [name, raw] : element.attributes)
   {
      std::string spaced;
      // A '+' becomes "%20" before unescaping, so it decodes to a space.
      for (char c : raw)
         spaced += c == '+' ? std::string("%20") : std::string(1, c);
      std::string value = LssEncoding::urlUnescape(spaced);
      // Only the upload date gets converted to local time.
      if (name == "ls_dateupload")
         value = serviceDateToLocal(value, format);
      item.emplace_back(name, std::move(value));
   }
   return item;
}

// A decimal counter; scripts match httpGetResult answers to requests by it.
std::string CLSSCore::nextOperationId()
{
   return std::to_string(mNextOperation++);
}

void CLSSCore::post(std::unique_ptr<CHTTPMsg> message)
{
   // A replayed session gets its results from the journal: nothing is sent.
   Journal* journal = Journal::get();
   // During replay the request is dropped, since the journal supplies the results.
   if (mManager && !(journal && journal->isReading()))
      mManager->post(std::move(message));
}

template <class Msg>
std::unique_ptr<Msg> CLSSCore::newRequest(int kind, Lss::Result& result)
{
   // Before initialize no id is used and the caller gets kNoQueue.
   if (!mInitialized)
   {
      result.hr = kNoQueue;
      return nullptr;
   }
   auto message = std::make_unique<Msg>();
   message->kind = kind;
   // The same id goes to the script as the result text and with the message.
   message->operationId = result.text = nextOperationId();
   message->host = mHost;
   message->key = serviceKey();
   result.hasText = true;
   return message;
}

// All three values are passed on as texts without checks.
Lss::Result CLSSCore::httpGetLevelSetList(std::string_view currentPage, std::string_view itemsPerPage,
                                          std::string_view orderOption)
{
   Result result;
   auto message = newRequest<CHTTPEnumMsg>(CHTTPMsg::List, result);
   if (!message)
      return result;
   message->gameName = mGameName;
   message->gameVersion = mGameVersion;
   message->currentPage = currentPage;
   message->itemsPerPage = itemsPerPage;
   message->orderOption = orderOption;
   post(std::move(message));
   return result;
}

// `folderName` is kept with the request and comes back with the completion, where storeNew
// resolves it.
Lss::Result CLSSCore::httpDownload(std::string_view serviceId, std::string_view folderName)
{
   Result result;
   auto message = newRequest<CHTTPDownloadMsg>(CHTTPMsg::Download, result);
   if (!message)
      return result;
   message->serviceId = serviceId;
   message->folderName = folderName;
   post(std::move(message));
   return result;
}

// The rating is passed on as text without checks.
Lss::Result CLSSCore::httpVote(std::string_view serviceId, std::string_view rating)
{
   Result result;
   auto message = newRequest<CHTTPVoteMsg>(CHTTPMsg::Vote, result);
   if (!message)
      return result;
   message->serviceId = serviceId;
   message->rating = rating;
   post(std::move(message));
   return result;
}

Lss::Result CLSSCore::httpUpload(std::string_view id, std::string_view authorName, std::string_view authorMail,
                                 std::string_view preview, bool notify)
{
   Result result;
   LevelSet set;
   // The set must load before a request exists, so a bad id gives its load error.
   if (!mInitialized)
      result.hr = kNoQueue;
   else
      result.hr = load(id, set);
   if (result.hr)
      return result;
   auto message = std::make_unique<CHTTPUploadMsg>();
   message->kind = CHTTPMsg::Upload;
   message->host = mHost;
   message->key = serviceKey();
   message->localId = set.id;
   message->gameName = mGameName;
   message->gameVersion = mGameVersion;
   message->authorName = authorName;
   message->authorMail = authorMail;
   message->preview = preview;
   message->notify = notify;
   LssXml::Element& root = *set.params;
   // Stored upload values are read before stripping, so the request carries them while the sent
   // file does not.
   message->comment = getParam(root, "ac");
   message->lsName = getParam(root, "ls_name");
   message->levelCount = getParam(root, "ls_lc");
   message->serviceId = getParam(root, "ls_sid");
   message->storedMail = getParam(root, "ls_ou_mail");
   message->storedName = getParam(root, "ls_ou_name");
   message->storedComment = getParam(root, "ls_ou_comment");
   message->storedLsName = getParam(root, "ls_ou_lsname");
   message->storedLevelCount = getParam(root, "ls_ou_lslc");
   message->storedFileSize = getParam(root, "ls_ou_filesize");
   // The copy sent is made in memory: the uploader's values stay at home.
   auto strip = [](LssXml::Element& element) {
      std::erase_if(element.attributes, [](const auto& attribute) { return attribute.first.starts_with("ls_ou_"); });
   };
   // Only the root and its direct children are stripped.
   strip(root);
   for (auto& child : root.children)
      strip(*child);
   // Any packing failure is reported as kDeleteFailed, and no operation id is used.
   if ((result.hr = pack(set, message->file)))
   {
      result.hr = kDeleteFailed;
      return result;
   }
   message->operationId = result.text = nextOperationId();
   result.hasText = true;
   post(std::move(message));
   return result;
}

bool CLSSCore::setLogInfo(std::string_view folder, std::string_view file, int64_t limit, int level)
{
   if (!mInitialized)
      return false;
   // Folder and file are joined with one "/", after "\" separators become "/".
   std::string path(folder);
   std::replace(path.begin(), path.end(), '\\', '/');
   if (!path.empty() && path.back() != '/')
      path += '/';
   path += file;
   ResourceManager* resources = ResourceManager::get();
   // Log files are only placed where the resource manager allows writes.
   if (!resources || !resources->isWritePathAllowed(path))
      return false;
   Platform::createPath(path);
   auto message = std::make_unique<CHTTPInitLogFileMsg>();
   message->kind = CHTTPMsg::OpenLog;
   message->path = path;
   message->limit = limit;
   message->level = level;
   post(std::move(message));
   return true;
}

std::unique_ptr<CCoreMsg> CLSSCore::takeFinished()
{
   Journal* journal = Journal::get();
   // On replay the queues are never read.
   if (journal && journal->isReading())
      return readFinished(*journal);
   // Responses are taken before completions.
   std::unique_ptr<CMessageBlock> block = mResponses->get(false);
   if (!block)
      block = mCompletions->get(false);
   // The queues carry only CCoreMsg blocks, so the cast restores the message type.
   std::unique_ptr<CCoreMsg> message(static_cast<CCoreMsg*>(block.release()));
   // Recorded even when empty, matching the tag 0 case.
   if (journal && journal->isWriting())
      writeFinished(*journal, message.get());
   return message;
}

Lss::HttpResult CLSSCore::httpGetResult()
{
   HttpResult out;
   // Reported as an answer, with kNoQueue, so scripts do not wait for a result.
   if (!mInitialized)
   {
      out.available = true;
      out.result.hr = kNoQueue;
      return out;
   }
   std::unique_ptr<CCoreMsg> message = takeFinished();
   // Nothing finished yet: `available` stays false.
   if (!message)
      return out;
   out.available = true;
   out.operationId = message->operationId;
   out.operationKind = message->operationKind;
   // Completions turn into local changes here, on the caller's thread.
   switch (message->kind)
   {
   case CCoreMsg::Response: {
      auto& response = static_cast<CCoreResponseMsg&>(*message);
      out.result.hr = response.code;
      out.result.fields.emplace_back("Result", response.text);
      break;
   }
   case CCoreMsg::ListDone: {
      HttpResult list = finishList(static_cast<CCoreGLSLCmplMsg&>(*message));
      out.isList = true;
      out.list = std::move(list.list);
      break;
   }
   case CCoreMsg::DownloadDone: out.result = finishDownload(static_cast<CCoreSLSMsg&>(*message)); break;
   default: out.result = finishUpload(static_cast<CCoreLSUCMsg&>(*message)); break;
   }
   return out;
}

Lss::HttpResult CLSSCore::finishList(const CCoreGLSLCmplMsg& message)
{
   HttpResult out;
   ListResult& list = out.list;
   // An unparseable reply makes the whole list kFail.
   auto reply = LssXml::parse(message.reply);
   if (!reply)
   {
      list.hr = kFail;
      return out;
   }
   // Root attributes are copied without unescaping, unlike the items.
   for (const auto& [name, value] : reply->attributes)
      list.fields.emplace_back(name, value);
   // Local sets are scanned once to mark items already downloaded.
   std::vector<Described> local = readAllLevelSets();
   for (const auto& child : reply->children)
   {
      // A stop request, checked before each item, abandons the list with kAbort and no items.
      if (mManager && mManager->stopRequested())
      {
         list.hr = kAbort;
         list.items.clear();
         return out;
      }
      if (child->name != "levelset")
         continue;
      Fields item = serviceListItem(*child, mDateTimeFormat);
      std::string sid;
      int32_t version = 0;
      for (const auto& [name, value] : item)
      {
         if (name == "ls_sid")
            sid = value;
         else if (name == "ls_version")
            version = StrConvert::toInt(value.c_str());
      }
      // A local copy with the same service id marks the item downloaded; if that copy's version is
      // lower, say 2 against 3, it also gets ls_newversion.
      if (!sid.empty())
         for (const Described& set : local)
            if (getParam(set.root, "ls_sid") == sid)
            {
               item.emplace_back("ls_downloaded", "yes");
               if (StrConvert::toInt(getParam(set.root, "ls_version").c_str()) < version)
                  item.emplace_back("ls_newversion", "yes");
               break;
            }
      list.items.push_back(std::move(item));
   }
   return out;
}

Lss::Result CLSSCore::finishDownload(const CCoreSLSMsg& message)
{
   Result result;
   // The old copy goes only once the new bytes are known to be a level set.
   LevelSet fresh;
   // Undecodable bytes leave the old copies untouched.
   if (open(message.bytes, fresh))
   {
      result.hr = kBadFile;
      return result;
   }
   // The set is marked downloaded and not editable, and it remembers its service id and version.
   std::string now = nowText();
   LssXml::Element& root = *fresh.params;
   setParam(root, "ls_downloaded_time", now);
   setParam(root, "ls_deletable", "yes");
   setParam(root, "ls_downloaded", "yes");
   setParam(root, "ls_editable", "no");
   setParam(root, "ls_sid", message.serviceId);
   setParam(root, "ls_version", std::to_string(message.version));
   setParam(root, "ls_created_time", now);
   std::vector<uint8_t> bytes;
   std::string id;
   // Stored under a fresh id in the requested folder.
   if ((result.hr = pack(fresh, bytes)) || (result.hr = storeNew(message.folderName, bytes, id)))
      return result;
   // Other non-editable copies of the same service id are then deleted, while editable copies
   // stay.
   for (const Described& set : readAllLevelSets())
      if (set.id != id && getParam(set.root, "ls_sid") == message.serviceId && getParam(set.root, "ls_editable") == "no")
         deleteLevelSet(set.id);
   result.fields.emplace_back("Result", id);
   return result;
}

Lss::Result CLSSCore::finishUpload(const CCoreLSUCMsg& message)
{
   Result result;
   LevelSet set;
   // The set is looked up again by its local id, since it may have changed while the upload ran.
   if ((result.hr = load(message.localId, set)))
      return result;
   LssXml::Element& root = *set.params;
   setParam(root, "ls_ou_name", message.authorName);
   setParam(root, "ls_ou_mail", message.authorMail);
   setParam(root, "ls_ou_comment", message.comment);
   setParam(root, "ls_ou_filesize", message.fileSize);
   setParam(root, "ls_ou_lsname", message.lsName);
   setParam(root, "ls_ou_lslc", message.levelCount);
   // The service's reply text becomes the set's service id.
   setParam(root, "ls_sid", message.reply);
   setParam(root, "ls_uploaded_time", nowText());
   if ((result.hr = save(set)))
      return result;
   result.fields.emplace_back("Result", message.reply);
   return result;
}
