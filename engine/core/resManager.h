#pragma once
// All game content is found through one resource manager: a dictionary of
// every file under the mod paths, loose on disk or inside a zip archive (an
// archive x.zip acts as the folder x). It opens read streams without the
// caller knowing which, loads typed resources through loaders registered by
// extension and caches them with lock counts, and opens files for writing,
// but only inside the game folder and the per-user data folder.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/crc.h"
#include "core/fileStream.h"
#include "core/resourceEntry.h"
#include "core/stream.h"

class ResourceManager
{
public:
   /// Builds an instance from a read stream; null when the data is not usable.
   using Loader = std::unique_ptr<ResourceInstance> (*)(Stream& stream);

   ResourceManager();
   ~ResourceManager();
   ResourceManager(const ResourceManager&) = delete;
   ResourceManager& operator=(const ResourceManager&) = delete;

   /// The process's manager, made by library start-up.
   static ResourceManager* get() { return sInstance; }
   static void create();
   static void destroy();

   // ---- loaders and resources ---------------------------------------------------
   /// The extension with its dot (".png"); matched whatever its case against
   /// the text from a name's last dot. Newer registrations win.
   void registerExtension(std::string_view extension, Loader loader);

   /// The entry of a "/" separated path (matched whatever its case), or null.
   ResourceEntry* findEntry(std::string_view path);
   /// A read stream on a loose file or a zip member; null when unknown or the
   /// file cannot be opened. Dropping the stream closes it.
   std::unique_ptr<Stream> openStream(std::string_view path);
   std::unique_ptr<Stream> openStream(ResourceEntry* entry);
   /// The whole content of a file; false when it is unknown or cannot be read.
   bool readFile(std::string_view path, std::vector<char>& content);

   /// Locks the entry and loads its instance when not cached; null when the
   /// file is unknown or no instance could be made (the lock is then undone).
   ResourceEntry* loadResource(std::string_view path, bool computeCRC = false);
   void lockResource(ResourceEntry* entry);
   /// At a lock count of 0 the instance stays cached until purgeResources.
   void unlockResource(ResourceEntry* entry);
   /// Registers an instance made by the program under a path; false when the
   /// entry already has one.
   bool addResource(std::string_view path, std::unique_ptr<ResourceInstance> instance, bool locked);
   /// Frees the instances of all unlocked entries; entries that are neither on
   /// disk nor in an archive are forgotten with them.
   void purgeResources();

   // ---- mod paths and folders -----------------------------------------------------
   /// Each path names a folder of the working folder, or an archive path.zip
   /// there, or both (loose files then win). Invalid paths are reported and
   /// skipped; when none is valid nothing changes and the result is false.
   bool setModPaths(const std::vector<std::string>& paths);
   /// The same from one text with ";" separated paths (empty pieces dropped).
   bool setModPaths(std::string_view joinedPaths);
   /// The kept paths joined by ";".
   const std::string& getModPaths() const { return mModPaths; }
   /// Scans a folder tree into the dictionary and mounts the archives in it.
   void addDirectory(std::string_view folder);

   // ---- writing -----------------------------------------------------------------
   /// Creates the missing folders of the path, opens the stream and records
   /// the file as on disk. Paths that leave the game folder and the data
   /// folder are refused with a console error.
   bool openFileForWrite(FileStream& stream, std::string_view path, FileStream::Mode mode = FileStream::ModeWrite);
   /// A file the program wrote by other means (a temporary file renamed into
   /// place): recorded as on disk, like a file opened for writing.
   void noteFileWritten(std::string_view path);
   /// A file the program removed: forgotten, unless it lives in an archive or
   /// someone holds its instance.
   void noteFileRemoved(std::string_view path);
   /// Whether a path stays inside the game folder or the data folder once its
   /// "." and ".." parts are applied ("/" and "\" both separate).
   bool isWritePathAllowed(std::string_view path, bool reportRefusal = true);

   // ---- queries -------------------------------------------------------------------
   std::optional<uint32_t> getSize(std::string_view path);
   /// The CRC of a file's content, only for files on disk or in an archive
   /// that nobody holds locked; any cached instance is freed first.
   bool getFileCrc(std::string_view path, uint32_t* crc, uint32_t initial = kInitialCRC);
   /// The next entry after previous (from the newest when null) whose full
   /// path matches the wildcard pattern, case-insensitively.
   ResourceEntry* findMatch(std::string_view pattern, ResourceEntry* previous = nullptr);
   size_t getEntryCount() const { return mDictionary.size(); }

   /// The per-user data folder: <data home>/$GameParams::ProviderDir/
   /// $GameParams::GameDir, created when missing and added to the dictionary
   /// (again after every change of mod paths). The empty text when there is
   /// no data home.
   std::string userDataDirectory();
   /// The same path, without creating or scanning anything.
   std::string userDataPath() const;

   /// The game's names for its data folder ($GameParams::ProviderDir and
   /// $GameParams::GameDir), read each time the folder is needed from the
   /// source the console installs at its start; empty without one.
   struct DataFolderNames
   {
      std::string provider;
      std::string game;
   };
   using DataFolderNamesSource = DataFolderNames (*)();
   static void setDataFolderNamesSource(DataFolderNamesSource source);

   // ---- switches ----------------------------------------------------------------
   /// When on, every stream opening prints "FILE ACCESS: path/name".
   void setFileEcho(bool on) { mEchoFileLoads = on; }
   bool getFileEcho() const { return mEchoFileLoads; }
   /// When on, paths that findEntry does not know are kept (up to 1024).
   void setMissingFileLogging(bool on) { mLogMissingFiles = on; }
   std::vector<std::string> takeMissingFiles() { return std::exchange(mMissingFiles, {}); }

   /// The entry last found by the console's file searches; cleared when that
   /// entry is forgotten.
   ResourceEntry*& findCursor() { return mFindCursor; }

private:
   struct Key
   {
      InternedString path;
      InternedString name;
      bool operator==(const Key&) const = default;
   };
   struct KeyHash
   {
      size_t operator()(const Key& key) const
      {
         return reinterpret_cast<uintptr_t>(key.path) / 4 + reinterpret_cast<uintptr_t>(key.name) / 4;
      }
   };
   struct ExtensionLoader
   {
      InternedString extension;
      Loader loader;
   };

   ResourceEntry* findOrCreate(InternedString path, InternedString name);
   ResourceEntry* findOrCreate(std::string_view fullPath);
   void freeEntry(ResourceEntry* entry);
   void linkTimeout(ResourceEntry* entry);
   void unlinkTimeout(ResourceEntry* entry);
   bool mountZip(InternedString zipPath, InternedString zipName, const std::string& diskPath, bool fromScan);
   bool loadInstance(ResourceEntry* entry, bool computeCRC);
   void rescanUserFolders();

   std::unordered_map<Key, std::unique_ptr<ResourceEntry>, KeyHash> mDictionary;
   ResourceEntry* mFirstEntry = nullptr;
   ResourceEntry* mFirstTimeout = nullptr;
   std::vector<ExtensionLoader> mLoaders;
   std::string mModPaths;
   std::vector<std::string> mUserFolders;
   bool mEchoFileLoads = false;
   bool mLogMissingFiles = false;
   std::vector<std::string> mMissingFiles;
   ResourceEntry* mFindCursor = nullptr;

   static ResourceManager* sInstance;
};
