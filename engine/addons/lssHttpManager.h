#pragma once
// CLSSHttpManager: the worker thread that talks to the level-set service.
// The main thread puts request messages into its queue and takes results
// from two queues of its own (responses: errors and simple answers;
// completions: lists, downloads and uploads that finished). The worker
// never touches the console, objects or the resource manager: uploads
// arrive as bytes in memory and downloads leave as bytes.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "addons/lssEncoding.h"
#include "core/fileStream.h"
#include "platform/platformHttp.h"

namespace Lss
{
// Transport codes.
constexpr int32_t kNoConnection = static_cast<int32_t>(0x82000065u);
constexpr int32_t kNoHandle = static_cast<int32_t>(0x82000066u);
constexpr int32_t kBadHost = static_cast<int32_t>(0x82000067u);
constexpr int32_t kSendFailed = static_cast<int32_t>(0x82000069u);
constexpr int32_t kBadStatus = static_cast<int32_t>(0x8200006Au);
constexpr int32_t kServerError = static_cast<int32_t>(0x8200006Bu);
constexpr int32_t kStopped = static_cast<int32_t>(0x8200006Cu);

constexpr const char* kUserAgent = "Zanthera Internet Browser v1.0";
constexpr const char* kBoundary = "----------------------ZALSSUPLOAD";

/// The code of an exchange: 0 for 200, kServerError for 500 (its body still
/// counts), kBadStatus for any other status or a reply too large, and the
/// transport codes for the rest.
int32_t transportCode(const Platform::HttpResponse& response);
/// The "ls_version" header (name in any case), read with atoi; 0 when absent.
int32_t versionHeader(std::string_view headers);
/// The upload's body: the request part, then the file part.
std::string multipartBody(std::string_view request, const std::vector<uint8_t>& file);
/// "host" or "host:port" of letters, digits, "." and "-" only.
bool isValidHost(std::string_view host);
} // namespace Lss

struct CMessageBlock
{
   virtual ~CMessageBlock() = default;
   std::string operationId;
};

/// A first-in first-out queue of messages shared by two threads.
class CMessageQueue
{
public:
   void put(std::unique_ptr<CMessageBlock> message);
   /// The first message; with `wait`, blocks until one arrives.
   std::unique_ptr<CMessageBlock> get(bool wait);
   bool empty() const;
   /// Drops every message; returns how many.
   size_t clear();

private:
   mutable std::mutex mLock;
   std::condition_variable mReady;
   std::deque<std::unique_ptr<CMessageBlock>> mMessages;
};

// ---- requests (main thread to worker) -------------------------------------------------------

struct CHTTPMsg : CMessageBlock
{
   enum Kind
   {
      List = 1,
      Download = 2,
      Upload = 3,
      Vote = 4,
      OpenLog = 5,
      Quit = 11,
   };
   int kind = Quit;
   std::string host;
   LssEncoding::TeaKey key{};
};

struct CHTTPEnumMsg : CHTTPMsg
{
   std::string gameName, gameVersion, currentPage, itemsPerPage, orderOption;
};

struct CHTTPDownloadMsg : CHTTPMsg
{
   std::string serviceId, folderName;
};

struct CHTTPUploadMsg : CHTTPMsg
{
   std::string localId;
   std::vector<uint8_t> file;
   std::string gameName, gameVersion, authorName, authorMail, comment, lsName, levelCount, serviceId, preview;
   bool notify = false;
   /// The uploader values stored by the last upload, sent with a re-upload.
   std::string storedMail, storedName, storedComment, storedLsName, storedLevelCount, storedFileSize;
};

struct CHTTPVoteMsg : CHTTPMsg
{
   std::string serviceId, rating;
};

struct CHTTPInitLogFileMsg : CHTTPMsg
{
   std::string path;
   int64_t limit = 0;
   int level = 0;
};

// ---- results (worker to main thread) --------------------------------------------------------

struct CCoreMsg : CMessageBlock
{
   enum Kind
   {
      Response = 0,
      ListDone = 1,
      DownloadDone = 2,
      UploadDone = 3,
   };
   int kind = Response;
   int operationKind = 0; ///< the request's kind (1 list ... 4 vote)
};

struct CCoreResponseMsg : CCoreMsg
{
   int32_t code = 0;
   std::string text;
};

struct CCoreGLSLCmplMsg : CCoreMsg
{
   std::string reply;
};

struct CCoreSLSMsg : CCoreMsg
{
   std::string serviceId;
   int32_t version = 0;
   std::vector<uint8_t> bytes;
   std::string folderName;
};

struct CCoreLSUCMsg : CCoreMsg
{
   std::string localId, lsName, fileSize, levelCount, authorName, authorMail, comment;
   std::string reply; ///< the service id of the uploaded level set
};

/// The service log: dated lines, cut at 1,024 bytes, started afresh when a
/// size limit is reached.
class CLogFile
{
public:
   void open(const std::string& path, int64_t limit, int level);
   void write(int level, std::string_view text);
   bool isOpen() const { return mFile.isOpen(); }

private:
   FileStream mFile;
   std::string mPath;
   int64_t mLimit = 0;
   int mLevel = 0;
};

class CLSSHttpManager
{
public:
   CLSSHttpManager(CMessageQueue& responses, CMessageQueue& completions);
   ~CLSSHttpManager();
   CLSSHttpManager(const CLSSHttpManager&) = delete;
   CLSSHttpManager& operator=(const CLSSHttpManager&) = delete;

   void start();
   bool isRunning() const { return mThread.joinable(); }
   /// Sets the stop flag (aborting the exchange under way), drops what was
   /// not sent yet and waits for the worker to end.
   void stop();
   void post(std::unique_ptr<CHTTPMsg> message);
   bool stopRequested() const { return mStop.load(); }

private:
   struct Reply
   {
      int32_t code = 0;
      std::string body;
      std::string headers;
   };

   void run();
   void handle(CHTTPMsg& message);
   Reply exchange(const CHTTPMsg& message, const char* path, const std::string& params, const std::string* file);
   /// Hands a request's code and text back to the main thread; a failed
   /// exchange (a code other than 0) is also logged under `what`.
   void respond(const CHTTPMsg& message, const char* what, int32_t code, std::string text);
   void doList(CHTTPEnumMsg& message);
   void doDownload(CHTTPDownloadMsg& message);
   void doUpload(CHTTPUploadMsg& message);
   void doVote(CHTTPVoteMsg& message);

   CMessageQueue& mResponses;
   CMessageQueue& mCompletions;
   CMessageQueue mRequests;
   std::atomic<bool> mStop{false};
   std::thread mThread;
   std::unique_ptr<Platform::HttpClient> mHttp;
   CLogFile mLog;
};
