#pragma once
// CLSSCore: the level-set store behind zaLSSClient. Level sets are ".ls"
// archives (levelSetArchive.h) holding "params.xml" (lssXml.h), whose
// attribute values are stored as hex. Every operation reads a file once and
// writes it once, to a sibling temporary file renamed over the original, so
// a step that fails changes nothing. Results are plain values; the script
// class turns them into objects.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "addons/levelSetArchive.h"
#include "addons/lssXml.h"

class CLSSHttpManager;
class CMessageQueue;
struct CCoreMsg;
struct CHTTPMsg;
struct CCoreGLSLCmplMsg;
struct CCoreSLSMsg;
struct CCoreLSUCMsg;

namespace Lss
{
// Result codes scripts see in "ResultHR" (negative: failure).
constexpr int32_t kOk = 0;
constexpr int32_t kNothing = -1;
constexpr int32_t kFileNotFound = static_cast<int32_t>(0x84000066u);
constexpr int32_t kDeleteFailed = static_cast<int32_t>(0x84000067u);
constexpr int32_t kNotFound = static_cast<int32_t>(0x84000068u);
constexpr int32_t kMissingArgument = static_cast<int32_t>(0x84000069u);
constexpr int32_t kProtected = static_cast<int32_t>(0x8400006Au);
constexpr int32_t kBadPath = static_cast<int32_t>(0x8400006Bu);
constexpr int32_t kBadParams = static_cast<int32_t>(0x8400006Cu);
constexpr int32_t kBadFile = static_cast<int32_t>(0x8400006Du);
constexpr int32_t kNoQueue = static_cast<int32_t>(0x8400006Eu);
constexpr int32_t kFail = static_cast<int32_t>(0x80004005u);
constexpr int32_t kAbort = static_cast<int32_t>(0x80004004u);

using Fields = std::vector<std::pair<std::string, std::string>>;

struct Result
{
   int32_t hr = kOk;
   std::string text;   ///< "ResultSTR" when the operation has one
   bool hasText = false;
   Fields fields;      ///< further fields of the result object
};

struct ListResult
{
   int32_t hr = kOk;
   Fields fields;
   std::vector<Fields> items;
};

/// What http_GetResult hands out: nothing, a plain result or a list.
struct HttpResult
{
   bool available = false;
   bool isList = false;
   int operationKind = 0;
   std::string operationId;
   Result result;
   ListResult list;
};

/// The service key setting and its value when unset; its first 16 bytes key
/// the service's cipher.
constexpr const char* kServiceKeyVariable = "$LSS::ServiceKey";
constexpr const char* kDefaultServiceKey = "{4C5353A1-7E2B-4F0D-9C61-0B8E5D3A2F17}";

/// "dd/MM/yyyy$HH:mm:ss" (UTC) as local time in `format`; the text as it
/// came when its digit positions do not all hold digits.
std::string serviceDateToLocal(std::string_view text, const std::string& format);
/// The values of one level set of a service list: form-encoded values
/// decoded, "ls_dateupload" in local time.
Fields serviceListItem(const LssXml::Element& element, const std::string& format);

/// What a level set reports: "ls_id", "ls_filesize", then every root
/// attribute decoded, the four times formatted with `format` and their raw
/// seconds under "<name>_int".
Fields describe(const LssXml::Element& root, std::string_view id, uint64_t fileSize, const std::string& format);

/// Attribute names that "params.xml" can hold and read back: 1-255 of
/// [A-Za-z0-9_.:-].
bool isValidParamName(std::string_view name);
/// A name usable as a file name: no separator, not "." or "..", no
/// control characters.
bool isPlainFileName(std::string_view name);
/// True for the four time parameters.
bool isTimeParam(std::string_view name);
} // namespace Lss

class CLSSCore
{
public:
   CLSSCore();
   ~CLSSCore();

   /// The process's one store, made on first use.
   static CLSSCore& get();

   // ---- settings --------------------------------------------------------------------------------
   /// Keeps the game's names, the archive key and the service host,
   /// resolves and creates the store folder, and starts the service worker.
   void initialize(std::string_view gameName, std::string_view gameVersion, std::string_view key,
                   std::string_view storeFolder, std::string_view host, bool flag);
   /// Stops the worker (dropping what it had not sent) and its queues.
   void uninitialize();
   bool isInitialized() const { return mInitialized; }
   /// Resolves and creates the store folder; false (after a console error)
   /// when it lies outside the game, data and documents folders.
   bool setStoreFolder(std::string_view folder);
   void setArchiveKey(std::string_view key) { mKey = key; }
   /// "name=folder;name=folder"; folders outside the allowed places are
   /// reported and refuse their operations.
   void setFolders(std::string_view list);
   void setDateTimeFormat(std::string_view format) { mDateTimeFormat = format; }
   const std::string& getDateTimeFormat() const { return mDateTimeFormat; }
   void setSortParams(std::string_view name, bool ascending)
   {
      mSortParam = name;
      mSortAscending = ascending;
   }
   const std::string& getSortParam() const { return mSortParam; }
   bool getSortAscending() const { return mSortAscending; }

   // ---- local operations ------------------------------------------------------------------------
   Lss::Result createLevelSet(std::string_view folderName);
   Lss::Result createLevel(std::string_view id);
   Lss::Result deleteLevel(std::string_view id, std::string_view levelId);
   Lss::Result deleteLevelSet(std::string_view id);
   Lss::Result setLevelSetParam(std::string_view id, std::string_view name, std::string_view value);
   Lss::Result getLevelSetParam(std::string_view id, std::string_view name);
   Lss::Result setLevelParam(std::string_view id, std::string_view levelId, std::string_view name,
                             std::string_view value);
   Lss::Result getLevelParam(std::string_view id, std::string_view levelId, std::string_view name);
   Lss::Result setLevelData(std::string_view id, std::string_view entry, std::string_view data);
   Lss::Result getLevelData(std::string_view id, std::string_view entry);
   Lss::ListResult getLevelList(std::string_view id);
   Lss::ListResult getLevelSetList();

   // ---- service operations (worker thread) ---------------------------------------------------
   /// Each answers with ResultSTR = the operation id, or kNoQueue outside
   /// Initialize ... Uninitialize.
   Lss::Result httpGetLevelSetList(std::string_view currentPage, std::string_view itemsPerPage,
                                   std::string_view orderOption);
   Lss::Result httpDownload(std::string_view serviceId, std::string_view folderName);
   Lss::Result httpUpload(std::string_view id, std::string_view authorName, std::string_view authorMail,
                          std::string_view preview, bool notify);
   Lss::Result httpVote(std::string_view serviceId, std::string_view rating);
   /// The first finished operation: responses before completions. Recorded
   /// in and replayed from the journal.
   Lss::HttpResult httpGetResult();
   /// Asks the worker to keep its log in folder + file; false when not
   /// initialised or the path is refused.
   bool setLogInfo(std::string_view folder, std::string_view file, int64_t limit, int level);
   /// Stops the worker before the object system goes.
   static void shutdown();

   /// The milliseconds tick that new ids come from; recorded in and replayed
   /// from the journal.
   static uint32_t tickCount();

   /// Every level set that can be read, with its decoded root attributes
   /// and its id; the lists and the service replies match against these.
   struct Described
   {
      std::string id;
      uint64_t fileSize = 0;
      LssXml::Element root;
   };
   std::vector<Described> readAllLevelSets();

   /// A level set in memory for one read-change-write operation.
   struct LevelSet
   {
      std::string id;
      std::string path; ///< as the resource manager names it
      bool readOnly = false;
      uint64_t fileSize = 0;
      std::vector<LevelSetArchive::Entry> entries;
      std::unique_ptr<LssXml::Element> params;
   };
   int32_t load(std::string_view id, LevelSet& set);
   int32_t save(LevelSet& set);
   /// Bytes of a level set as it would be written (params.xml serialised).
   int32_t pack(LevelSet& set, std::vector<uint8_t>& bytes);
   /// Writes received bytes as a new level set in the named folder (the
   /// store without a name); the new id in `id`.
   int32_t storeNew(std::string_view folderName, const std::vector<uint8_t>& bytes, std::string& id);
   /// Opens bytes as a level set with the archive key: kBadFile or
   /// kBadParams when they are not one.
   int32_t open(std::span<const uint8_t> bytes, LevelSet& set);
   static void setParam(LssXml::Element& element, std::string_view name, std::string_view value);
   static std::string getParam(const LssXml::Element& element, std::string_view name);

private:
   struct NamedFolder
   {
      std::string name;
      std::string folder; ///< resolved, ending in "/"; empty when refused
   };

   /// The file of a level set, found in the resource manager, then the
   /// store, then the named folders; empty when none exists.
   std::string locate(std::string_view id, bool& inZip);
   int32_t folderFor(std::string_view folderName, std::string& folder);
   int32_t writeAtomically(const std::string& path, const std::vector<uint8_t>& bytes);
   std::string newLevelSetPath(const std::string& folder, std::string& id);
   void touchEdited(LssXml::Element& root);
   Lss::Result described(const LevelSet& set);
   std::string nextOperationId();
   /// A request of `kind` to the service with its operation id (also put in
   /// `result`); none, and kNoQueue in `result`, while not initialised.
   template <class Msg>
   std::unique_ptr<Msg> newRequest(int kind, Lss::Result& result);
   void post(std::unique_ptr<CHTTPMsg> message);
   std::unique_ptr<CCoreMsg> takeFinished();
   Lss::HttpResult finishList(const CCoreGLSLCmplMsg& message);
   Lss::Result finishDownload(const CCoreSLSMsg& message);
   Lss::Result finishUpload(const CCoreLSUCMsg& message);

   std::unique_ptr<CMessageQueue> mResponses;
   std::unique_ptr<CMessageQueue> mCompletions;
   std::unique_ptr<CLSSHttpManager> mManager;
   uint32_t mNextOperation = 1;

   std::string mKey;
   std::string mGameName;
   std::string mGameVersion;
   std::string mHost = "127.0.0.1";
   bool mFlag = false;
   bool mInitialized = false;
   std::string mStore;
   bool mStoreValid = true;
   std::vector<NamedFolder> mFolders;
   std::string mDateTimeFormat = "%m/%d/%y";
   std::string mSortParam;
   bool mSortAscending = true;
};
