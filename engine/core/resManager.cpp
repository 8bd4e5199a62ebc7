/*
 * Keeps a dictionary of game files, hashed by the pair of interned (folder, name) pointers and
 * also threaded newest-first on a list of all entries. A second list holds the unlocked entries
 * whose cached instances purgeResources may free. setModPaths and addDirectory fill the dictionary
 * by scanning folders and mounting zip archives, and setModPaths drops the entries that no new
 * scan saw again. findEntry resolves a path without interning, and openStream turns an entry into
 * a file stream, a windowed stream or an inflating stream. loadResource locks the entry before
 * running the newest loader registered for its extension, and writes pass through
 * isWritePathAllowed and are then recorded as on-disk entries.
 */
#include "core/resManager.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "console/consoleLog.h"
#include "console/escapes.h"
#include "core/findMatch.h"
#include "core/resizeFilterStream.h"
#include "core/strConvert.h"
#include "core/zipArchive.h"
#include "core/zipSubRStream.h"
#include "platform/platformFile.h"
#include "core/strUtil.h"

// Set by create and cleared by destroy, so get returns null before create and after destroy.
ResourceManager* ResourceManager::sInstance = nullptr;

namespace
{
// Caps mMissingFiles; once it holds this many paths, further misses are not recorded.
constexpr size_t kMaxMissingFiles = 1024;

std::string toSlashes(std::string_view path)
{
   // Every backslash becomes a slash, so "a\b/c" splits and compares as "a/b/c".
   std::string out(path);
   std::replace(out.begin(), out.end(), '\\', '/');
   return out;
}

/// (folder, name) at the last "/"; no "/" means no folder.
std::pair<std::optional<std::string_view>, std::string_view> splitPath(std::string_view full)
{
   // Examples: "a/b/c.png" gives folder "a/b" and name "c.png"; "/x" gives an empty but present
   // folder; "c.png" gives no folder at all.
   size_t slash = full.rfind('/');
   if (slash == std::string_view::npos)
      return {std::nullopt, full};
   return {full.substr(0, slash), full.substr(slash + 1)};
}

std::string_view extensionOf(std::string_view name)
{
   // The text from the last dot with the dot included: "x.tar.gz" gives ".gz", and a name without
   // a dot gives the empty text.
   size_t dot = name.rfind('.');
   return dot == std::string_view::npos ? std::string_view() : name.substr(dot);
}

/// A single folder name: not empty, no separators, not "." or "..".
bool isPlainFolderName(std::string_view name)
{
   if (name.empty() || name == "." || name == "..")
      return false;
   for (char c : name)
      if (c == '/' || c == '\\' || static_cast<unsigned char>(c) < 32)
         return false;
   return true;
}

/// An absolute path with "." and ".." applied; ".." never climbs above "/".
std::string normalizeAbsolute(std::string_view path)
{
   std::vector<std::string_view> parts;
   size_t pos = 0;
   // The "<=" visits the piece after a trailing "/", and empty pieces are skipped, so "//" and
   // trailing slashes vanish. Example: "/a/./b/../c" keeps a, pushes and pops b, keeps c, and
   // gives "/a/c"; "../.." gives "/".
   while (pos <= path.size())
   {
      size_t end = path.find('/', pos);
      if (end == std::string_view::npos)
         end = path.size();
      std::string_view part = path.substr(pos, end - pos);
      pos = end + 1;
      if (part.empty() || part == ".")
         continue;
      if (part == "..")
      {
         if (!parts.empty())
            parts.pop_back();
         continue;
      }
      parts.push_back(part);
   }
   std::string out;
   for (std::string_view part : parts)
   {
      out += '/';
      out += part;
   }
   return out.empty() ? "/" : out;
}

bool isInside(const std::string& path, const std::string& folder)
{
   // The folder itself does not count as inside: the path must be longer and must have "/" right
   // after the prefix. So "/gamer/x" is not inside "/game", and neither is "/game". Under "/"
   // every normalized path except "/" counts.
   if (folder.empty())
      return false;
   if (folder == "/")
      return path.size() > 1;
   return path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
}

InternedString findInterned(std::string_view text)
{
   // Unlike intern this adds nothing; the result is null when there is no table or the text was
   // never interned.
   StringTable* table = StringTable::instance();
   return table ? table->find(text) : nullptr;
}

std::string shownPath(InternedString path, InternedString name)
{
   // "folder/name", or the bare name when there is no folder.
   return path ? std::string(path) + "/" + name : std::string(name);
}
} // namespace

ResourceManager::ResourceManager() = default;

ResourceManager::~ResourceManager()
{
   // Purging first drops the unlocked cached instances; the loop below then frees those still
   // locked.
   purgeResources();
   // Instances may refer to their entries while they die; free them first.
   for (auto& [key, entry] : mDictionary)
      entry->instance.reset();
   // Clearing the map destroys every entry, so the raw list heads would dangle if left set.
   mDictionary.clear();
   mFirstEntry = nullptr;
   mFirstTimeout = nullptr;
}

void ResourceManager::create()
{
   // A second create keeps the existing manager.
   if (!sInstance)
      sInstance = new ResourceManager;
}

void ResourceManager::destroy()
{
   // Deleting null is a no-op, so destroy may be called repeatedly.
   delete sInstance;
   sInstance = nullptr;
}

// ---- dictionary -------------------------------------------------------------------

ResourceEntry* ResourceManager::findOrCreate(InternedString path, InternedString name)
{
   // Keys compare the interned pointers, so two texts reach one entry only when interning gave
   // them the same pointers. A new key first holds an empty pointer, which is then filled with an
   // entry pushed onto the head of the all-entries list.
   auto [it, inserted] = mDictionary.try_emplace(Key{path, name});
   if (inserted)
   {
      auto entry = std::make_unique<ResourceEntry>();
      entry->path = path;
      entry->name = name;
      entry->mNext = mFirstEntry;
      if (mFirstEntry)
         mFirstEntry->mPrev = entry.get();
      mFirstEntry = entry.get();
      it->second = std::move(entry);
   }
   return it->second.get();
}

ResourceEntry* ResourceManager::findOrCreate(std::string_view fullPath)
{
   auto [folder, name] = splitPath(fullPath);
   // Unlike findEntry, this interns both parts; a path without "/" gets a null folder.
   return findOrCreate(folder ? intern(*folder) : nullptr, intern(name));
}

void ResourceManager::freeEntry(ResourceEntry* entry)
{
   // The entry leaves both lists and the find cursor before the map erase destroys it, together
   // with any instance. The Key is built from the entry's own fields, so the erase has to come
   // last, and callers must not touch the entry afterwards.
   unlinkTimeout(entry);
   if (entry->mPrev)
      entry->mPrev->mNext = entry->mNext;
   else
      mFirstEntry = entry->mNext;
   if (entry->mNext)
      entry->mNext->mPrev = entry->mPrev;
   if (mFindCursor == entry)
      mFindCursor = nullptr;
   mDictionary.erase(Key{entry->path, entry->name});
}

void ResourceManager::linkTimeout(ResourceEntry* entry)
{
   // Unlinking first means an entry already on the list moves to the head instead of being linked
   // twice.
   unlinkTimeout(entry);
   entry->mNextTimeout = mFirstTimeout;
   if (mFirstTimeout)
      mFirstTimeout->mPrevTimeout = entry;
   mFirstTimeout = entry;
   entry->mOnTimeoutList = true;
}

void ResourceManager::unlinkTimeout(ResourceEntry* entry)
{
   // The flag makes unlinking harmless on entries that are not listed.
   if (!entry->mOnTimeoutList)
      return;
   if (entry->mPrevTimeout)
      entry->mPrevTimeout->mNextTimeout = entry->mNextTimeout;
   else
      mFirstTimeout = entry->mNextTimeout;
   if (entry->mNextTimeout)
      entry->mNextTimeout->mPrevTimeout = entry->mPrevTimeout;
   entry->mPrevTimeout = entry->mNextTimeout = nullptr;
   entry->mOnTimeoutList = false;
}

ResourceEntry* ResourceManager::findEntry(std::string_view path)
{
   auto [folder, name] = splitPath(path);
   // Lookups never intern: a name the table has never seen cannot be known.
   InternedString folderName = folder ? findInterned(*folder) : nullptr;
   InternedString fileName = findInterned(name);
   ResourceEntry* entry = nullptr;
   // A folder part that was never interned cannot belong to any entry, so the map is not searched.
   // The empty folder of "/x" needs an interned empty text.
   if (fileName && (!folder || folderName))
   {
      auto it = mDictionary.find(Key{folderName, fileName});
      if (it != mDictionary.end())
         entry = it->second.get();
   }
   // Every miss is recorded while logging is on, up to the cap, including malformed paths.
   if (!entry && mLogMissingFiles && mMissingFiles.size() < kMaxMissingFiles)
      mMissingFiles.emplace_back(path);
   return entry;
}

// ---- streams ------------------------------------------------------------------------

std::unique_ptr<Stream> ResourceManager::openStream(std::string_view path)
{
   ResourceEntry* entry = findEntry(path);
   return entry ? openStream(entry) : nullptr;
}

std::unique_ptr<Stream> ResourceManager::openStream(ResourceEntry* entry)
{
   if (!entry)
      return nullptr;
   if (mEchoFileLoads)
      Con::print("FILE ACCESS: %s", entry->getFullPath().c_str());

   // An on-disk entry is tested before an archive one.
   if (entry->flags & ResourceEntry::EntryOnDisk)
   {
      auto file = std::make_unique<FileStream>();
      if (!file->open(entry->diskPath, FileStream::ModeRead))
         return nullptr;
      // Refreshes fileSize, which noteFileWritten leaves at 0 until the file is next opened.
      entry->fileSize = file->getStreamSize();
      return file;
   }

   if (entry->flags & ResourceEntry::EntryInZip)
   {
      auto archive = std::make_unique<FileStream>();
      ZipArchive::Member member;
      // The member is rebuilt from the fields recorded at mount time; on success findMemberData
      // fills dataStart with the offset of the member's data in the archive.
      member.method = entry->zipMethod;
      member.compressedSize = entry->compressedSize;
      member.uncompressedSize = entry->fileSize;
      member.localHeaderOffset = entry->fileOffset;
      uint32_t dataStart = 0;
      if (!archive->open(entry->diskPath, FileStream::ModeRead) ||
          !ZipArchive::findMemberData(*archive, member, &dataStart))
      {
         Con::error("ResourceManager::loadStream: '%s' Not in the zip! (%s)", entry->name,
                    shownPath(entry->zipPath, entry->zipName).c_str());
         return nullptr;
      }
      // Stored members, and empty members whatever their method, are read through a window of
      // fileSize bytes at dataStart; the window takes ownership of the archive stream.
      if (entry->zipMethod == ZipArchive::MethodStored || entry->fileSize == 0)
      {
         auto window = std::make_unique<ResizeFilterStream>();
         window->adoptStream(std::move(archive));
         if (!window->setWindow(dataStart, entry->fileSize))
            return nullptr;
         return window;
      }
      if (entry->zipMethod == ZipArchive::MethodDeflate)
      {
         // The archive is positioned at the compressed data before the inflater adopts it, and
         // setSizes gives it both the compressed size and the expected output size.
         archive->setPosition(dataStart);
         auto inflater = std::make_unique<ZipSubRStream>();
         inflater->adoptStream(std::move(archive));
         inflater->setSizes(entry->compressedSize, entry->fileSize);
         return inflater;
      }
   }
   // Reached for any other compression method, and for entries that are neither on disk nor in an
   // archive, such as ones made by addResource.
   return nullptr;
}

bool ResourceManager::readFile(std::string_view path, std::vector<char>& content)
{
   // Cleared up front, so on every false return the content is empty.
   content.clear();
   std::unique_ptr<Stream> stream = openStream(path);
   if (!stream)
      return false;
   uint32_t size = stream->getStreamSize();
   content.resize(size);
   // A zero-size file skips the read and succeeds with empty content.
   if (size && !stream->readBytes(size, content.data()))
   {
      content.clear();
      return false;
   }
   return true;
}

// ---- resources ------------------------------------------------------------------------

void ResourceManager::registerExtension(std::string_view extension, Loader loader)
{
   // Inserting at the front makes the lookup in loadInstance meet the newest registration for an
   // extension first. Interning here is what lets findInterned there find the extension.
   mLoaders.insert(mLoaders.begin(), ExtensionLoader{intern(extension), loader});
}

bool ResourceManager::loadInstance(ResourceEntry* entry, bool computeCRC)
{
   std::unique_ptr<Stream> stream = openStream(entry);
   if (!stream)
      return false;
   std::string_view extension = extensionOf(entry->name);
   // Formats the engine never loads still get their CRC, for network checks.
   bool crcOnly = StrUtil::equalsNoCase(extension, ".ter") || StrUtil::equalsNoCase(extension, ".dif") || StrUtil::equalsNoCase(extension, ".dts");
   if (computeCRC || crcOnly)
   {
      uint32_t crc = 0;
      if (calculateCRCStream(*stream, &crc))
         entry->crc = crc;
   }
   // An extension that was never interned cannot have a registered loader, so the result is false.
   InternedString key = extension.empty() ? nullptr : findInterned(extension);
   if (!key)
      return false;
   for (const ExtensionLoader& l : mLoaders)
   {
      if (l.extension != key)
         continue;
      // Only the first matching loader is tried; when it returns null, older loaders for the same
      // extension are not consulted.
      std::unique_ptr<ResourceInstance> instance = l.loader(*stream);
      if (!instance)
         return false;
      instance->mSourceResource = entry;
      entry->instance = std::move(instance);
      return true;
   }
   return false;
}

ResourceEntry* ResourceManager::loadResource(std::string_view path, bool computeCRC)
{
   ResourceEntry* entry = findEntry(path);
   if (!entry)
      return nullptr;
   // With computeCRC and no locks, the cached instance is dropped so it is reloaded and its CRC
   // recomputed. A locked instance is returned as it is, without a new CRC.
   if (entry->lockCount == 0 && computeCRC)
      entry->instance.reset();
   // Locking before loading takes the entry off the timeout list; on failure the unlock below
   // brings the count back to 0.
   lockResource(entry);
   if (entry->instance)
      return entry;
   if (!loadInstance(entry, computeCRC))
   {
      unlockResource(entry);
      return nullptr;
   }
   return entry;
}

void ResourceManager::lockResource(ResourceEntry* entry)
{
   unlinkTimeout(entry);
   ++entry->lockCount;
}

void ResourceManager::unlockResource(ResourceEntry* entry)
{
   // Null or already unlocked entries are ignored, so surplus unlocks never push the count below
   // 0.
   if (!entry || entry->lockCount <= 0)
      return;
   // At 0 the entry goes to the head of the timeout list, where purgeResources can find it.
   if (--entry->lockCount == 0)
      linkTimeout(entry);
}

bool ResourceManager::addResource(std::string_view path, std::unique_ptr<ResourceInstance> instance, bool locked)
{
   ResourceEntry* entry = findOrCreate(path);
   if (entry->instance || !instance)
      return false;
   instance->mSourceResource = entry;
   entry->instance = std::move(instance);
   // The count is set outright rather than added to.
   entry->lockCount = locked ? 1 : 0;
   if (locked)
      unlinkTimeout(entry);
   else
      linkTimeout(entry);
   return true;
}

void ResourceManager::purgeResources()
{
   // Each pass unlinks the head, so the loop ends. Locked entries are never on the list and keep
   // their instances, while entries from a scan or an archive stay known without an instance.
   while (ResourceEntry* entry = mFirstTimeout)
   {
      unlinkTimeout(entry);
      entry->instance.reset();
      if (!(entry->flags & (ResourceEntry::EntryOnDisk | ResourceEntry::EntryInZip)))
         freeEntry(entry);
   }
}

// ---- mod paths and folders -----------------------------------------------------------

bool ResourceManager::mountZip(InternedString zipPath, InternedString zipName, const std::string& diskPath,
                               bool fromScan)
{
   // Used both in messages and as the folder the archive stands for.
   std::string shown = shownPath(zipPath, zipName);
   FileStream archive;
   std::vector<ZipArchive::Member> members;
   // Shown when opening fails; readDirectory may replace it with its own reason.
   std::string reason = "it cannot be opened";
   if (!archive.open(diskPath, FileStream::ModeRead) || !ZipArchive::readDirectory(archive, shown, members, &reason))
   {
      if (fromScan)
         Con::error("Error opening zip (%s), need to handle this better...", shown.c_str());
      Con::error("Zip archive '%s' not mounted: %s.", shown.c_str(), reason.c_str());
      return false;
   }

   // The archive stands for a folder of its own name without the extension.
   std::string base = shown;
   size_t dot = base.rfind('.');
   // The extension is cut only within the last component: "mods/x.zip" gives "mods/x", so member
   // "y/z.dts" becomes "mods/x/y/z.dts", while "a.b/zip" stays whole.
   if (dot != std::string::npos && base.find('/', dot) == std::string::npos)
      base.resize(dot);
   for (const ZipArchive::Member& m : members)
   {
      ResourceEntry* entry = findOrCreate(base + "/" + m.name);
      if (entry->flags & ResourceEntry::EntryOnDisk)
         continue; // a loose file of the same path wins
      // Replacing the flags drops EntryKnown, so setModPaths no longer treats the entry as stale.
      entry->flags = ResourceEntry::EntryInZip;
      entry->zipPath = zipPath;
      entry->zipName = zipName;
      entry->diskPath = diskPath;
      entry->zipMethod = m.method;
      entry->fileOffset = m.localHeaderOffset;
      entry->fileSize = m.uncompressedSize;
      entry->compressedSize = m.compressedSize;
   }
   return true;
}

void ResourceManager::addDirectory(std::string_view folder)
{
   std::string given = toSlashes(folder);
   // Trailing slashes are removed, but a lone "/" is kept.
   while (given.size() > 1 && given.back() == '/')
      given.pop_back();
   std::vector<Platform::FileInfo> files;
   // A folder that cannot be listed adds nothing.
   if (!Platform::dumpPath(given, files))
      return;
   std::string realRoot = Platform::resolvePath(given);

   std::vector<ResourceEntry*> archives;
   for (const Platform::FileInfo& f : files)
   {
      InternedString path = f.folder.empty() ? nullptr : intern(f.folder);
      ResourceEntry* entry = findOrCreate(path, intern(f.name));
      entry->flags = ResourceEntry::EntryOnDisk;
      entry->zipPath = entry->zipName = nullptr;
      entry->zipMethod = 0;
      entry->fileOffset = 0;
      entry->fileSize = f.size;
      entry->compressedSize = f.size;
      // The real root plus the rest of the listed folder after the given prefix. Example: given
      // "mods" resolving to "/g/mods", folder "mods/art" and name "x.png" give
      // "/g/mods/art/x.png". The min keeps substr in range.
      entry->diskPath = realRoot + f.folder.substr(std::min(given.size(), f.folder.size())) + "/" + f.name;
      if (StrUtil::equalsNoCase(extensionOf(f.name), ".zip"))
         archives.push_back(entry);
   }
   // Archives are mounted only after the loop, so every loose file of the scan is already marked
   // on disk and wins over a member at the same path.
   for (ResourceEntry* archive : archives)
      mountZip(archive->path, archive->name, archive->diskPath, true);
}

bool ResourceManager::setModPaths(std::string_view joinedPaths)
{
   std::vector<std::string> paths;
   size_t start = 0;
   // The "<=" visits the piece after the last ";", and empty pieces are skipped: "a;;b;" gives "a"
   // and "b".
   while (start <= joinedPaths.size())
   {
      size_t end = joinedPaths.find(';', start);
      if (end == std::string_view::npos)
         end = joinedPaths.size();
      if (end > start)
         paths.emplace_back(joinedPaths.substr(start, end - start));
      start = end + 1;
   }
   return setModPaths(paths);
}

bool ResourceManager::setModPaths(const std::vector<std::string>& paths)
{
   // Until one path proves valid nothing is touched, so a bad call leaves the
   // files of the current mod paths usable.
   std::vector<std::pair<ResourceEntry*, uint32_t>> savedFlags;
   savedFlags.reserve(mDictionary.size());
   for (ResourceEntry* e = mFirstEntry; e; e = e->mNext)
   {
      savedFlags.emplace_back(e, e->flags);
      // After the scans, any entry still marked only EntryKnown was seen by none of them.
      e->flags = ResourceEntry::EntryKnown;
   }

   std::vector<std::string> kept;
   for (const std::string& path : paths)
   {
      // Only plain names are accepted, so "..", "a/b" and the empty text are refused.
      bool valid = isPlainFolderName(path);
      bool hasFolder = valid && Platform::isSubDirectory(".", path);
      bool mounted = false;
      // The archive is tried even when a folder of the same name exists.
      if (valid && Platform::isFile(path + ".zip"))
      {
         std::string archive = Platform::resolvePath(path + ".zip");
         mounted = mountZip(nullptr, intern(archive), archive, false);
      }
      if (!hasFolder && !mounted)
      {
         Con::error("setModPaths: invalid mod path directory name: '%s'", path.c_str());
         continue;
      }
      // The folder is scanned after the archive is mounted, and addDirectory overwrites the flags,
      // so loose files replace members at the same path.
      if (hasFolder)
         addDirectory(path);
      kept.push_back(path);
   }

   if (kept.empty())
   {
      // Restoring the saved flags keeps everything as it was; a kept path is the only way anything
      // could have been mounted or scanned.
      for (auto& [entry, flags] : savedFlags)
         entry->flags = flags;
      return false;
   }

   // Without the rescan, the files of the user folders would still be marked EntryKnown and be
   // freed below as stale.
   rescanUserFolders();
   mModPaths.clear();
   for (const std::string& path : kept)
   {
      if (!mModPaths.empty())
         mModPaths += ';';
      mModPaths += path;
   }
   // Stale entries are collected first because freeEntry unlinks them from the list being walked.
   // Entries that still have an instance are kept, so that instance keeps its entry.
   std::vector<ResourceEntry*> stale;
   for (ResourceEntry* e = mFirstEntry; e; e = e->mNext)
      if (e->flags == ResourceEntry::EntryKnown && !e->instance)
         stale.push_back(e);
   for (ResourceEntry* e : stale)
      freeEntry(e);
   return true;
}

void ResourceManager::rescanUserFolders()
{
   for (const std::string& folder : mUserFolders)
      addDirectory(folder);
}

namespace
{
ResourceManager::DataFolderNamesSource gDataFolderNames = nullptr;

ResourceManager::DataFolderNames dataFolderNames()
{
   // Both names are empty until a source is installed.
   return gDataFolderNames ? gDataFolderNames() : ResourceManager::DataFolderNames{};
}
} // namespace

void ResourceManager::setDataFolderNamesSource(DataFolderNamesSource source)
{
   gDataFolderNames = source;
}

std::string ResourceManager::userDataPath() const
{
   std::string base = Platform::getUserDataHome();
   if (base.empty())
      return "";
   std::string path = base;
   bool named = false;
   const DataFolderNames names = dataFolderNames();
   // Each name is appended only when it is a plain folder name; others are skipped here without a
   // message. Example: "studio" and "demo" give "<home>/studio/demo".
   for (const std::string& part : {names.provider, names.game})
   {
      if (isPlainFolderName(part))
      {
         path += "/" + part;
         named = true;
      }
   }
   // Never the data home itself: every game gets a folder of its own.
   if (!named)
   {
      std::string cwd = Platform::getCurrentDirectory();
      // The last component of the working folder: without any "/", rfind gives npos, and npos + 1
      // wraps to 0, so the whole text is used. When that text is not a plain name, for instance
      // the empty text from "/", "player" is used.
      std::string folder = cwd.substr(cwd.rfind('/') + 1);
      path += "/" + (isPlainFolderName(folder) ? folder : std::string("player"));
   }
   return path;
}

std::string ResourceManager::userDataDirectory()
{
   const DataFolderNames names = dataFolderNames();
   const std::pair<const char*, const std::string&> parts[] = {{"$GameParams::ProviderDir", names.provider},
                                                                {"$GameParams::GameDir", names.game}};
   for (const auto& [var, part] : parts)
   {
      // Only a report: userDataPath has already skipped these names.
      if (!part.empty() && !isPlainFolderName(part))
         Con::error("userDataDirectory: %s '%s' is not a plain folder name; ignored.", var, part.c_str());
   }
   std::string path = userDataPath();
   if (path.empty())
      return path;
   // Plain default permissions: the folder belongs to this user alone.
   Platform::createPath(path + "/");
   // Recorded only once, so repeated calls do not rescan the folder, while rescanUserFolders scans
   // it again after each change of mod paths.
   if (std::find(mUserFolders.begin(), mUserFolders.end(), path) == mUserFolders.end())
   {
      mUserFolders.push_back(path);
      addDirectory(path);
   }
   return path;
}

// ---- writing ----------------------------------------------------------------------------

bool ResourceManager::isWritePathAllowed(std::string_view path, bool reportRefusal)
{
   std::string given = toSlashes(path);
   bool allowed = false;
   // Empty paths and paths with an embedded NUL are refused. Others are joined to the working
   // folder when relative and normalized, so ".." is applied before the check. With the working
   // folder "/g", "save/../a.cs" gives "/g/a.cs" and is allowed, while "../x" gives "/x" and is
   // refused.
   if (!given.empty() && given.find('\0') == std::string::npos)
   {
      std::string cwd = normalizeAbsolute(Platform::getCurrentDirectory());
      std::string full = normalizeAbsolute(given[0] == '/' ? given : cwd + "/" + given);
      std::string data = userDataPath();
      allowed = isInside(full, cwd) || (!data.empty() && isInside(full, normalizeAbsolute(data)));
   }
   if (!allowed && reportRefusal)
      Con::error("openFileForWrite: '%s' is outside the game and data folders; not written.",
                 expandEscape(given).c_str());
   return allowed;
}

bool ResourceManager::openFileForWrite(FileStream& stream, std::string_view path, FileStream::Mode mode)
{
   if (!isWritePathAllowed(path))
      return false;
   // The check used the normalized form, but the folders are created and the file opened from the
   // given text with its slashes converted.
   std::string given = toSlashes(path);
   Platform::createPath(given);
   if (!stream.open(given, mode))
      return false;
   // Recording the file lets findEntry and openStream reach it at once.
   noteFileWritten(given);
   return true;
}

void ResourceManager::noteFileWritten(std::string_view path)
{
   std::string given = toSlashes(path);
   ResourceEntry* entry = findOrCreate(given);
   // Replacing the flags makes a zip member at the same path resolve to the new file from now on.
   // The sizes are zeroed until openStream reads the real size.
   entry->flags = ResourceEntry::EntryOnDisk;
   entry->zipPath = entry->zipName = nullptr;
   entry->zipMethod = 0;
   entry->diskPath = Platform::resolvePath(given);
   entry->fileOffset = entry->fileSize = entry->compressedSize = 0;
}

void ResourceManager::noteFileRemoved(std::string_view path)
{
   ResourceEntry* entry = findEntry(toSlashes(path));
   // Archive members, locked entries and entries holding an instance are kept. A path that is not
   // found goes through findEntry and so may be logged as missing.
   if (!entry || (entry->flags & ResourceEntry::EntryInZip) || entry->lockCount != 0 || entry->instance)
      return;
   freeEntry(entry);
}

// ---- queries -----------------------------------------------------------------------------

std::optional<uint32_t> ResourceManager::getSize(std::string_view path)
{
   ResourceEntry* entry = findEntry(path);
   if (!entry)
      return std::nullopt;
   // For a file recorded by noteFileWritten this is 0 until the file is opened again.
   return entry->fileSize;
}

bool ResourceManager::getFileCrc(std::string_view path, uint32_t* crc, uint32_t initial)
{
   ResourceEntry* entry = findEntry(path);
   if (!entry || !(entry->flags & (ResourceEntry::EntryOnDisk | ResourceEntry::EntryInZip)) || entry->lockCount != 0)
      return false;
   // The cached instance is freed before the CRC is read and stays freed even when the CRC fails.
   unlinkTimeout(entry);
   entry->instance.reset();
   std::unique_ptr<Stream> stream = openStream(entry);
   uint32_t value = 0;
   if (!stream || !calculateCRCStream(*stream, &value, initial))
      return false;
   entry->crc = value;
   // The CRC is always stored on the entry, and crc may be null when only that is wanted.
   if (crc)
      *crc = value;
   return true;
}

ResourceEntry* ResourceManager::findMatch(std::string_view pattern, ResourceEntry* previous)
{
   // Walks from previous's successor, or from the head, in newest-first order; previous must still
   // be a live entry.
   for (ResourceEntry* e = previous ? previous->mNext : mFirstEntry; e; e = e->mNext)
      if (wildcardMatch(pattern, e->getFullPath()))
         return e;
   return nullptr;
}
