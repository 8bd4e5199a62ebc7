/*
 * Runs the service side of the level-set store on a worker thread. The main thread posts request
 * messages into mRequests; run takes them one at a time and handle passes each to doList,
 * doDownload, doUpload or doVote, or opens the log. Each routine builds URL-escaped parameters
 * with param and joined, hands them to exchange, which enciphers them and performs the HTTP
 * request, then puts a completion into mCompletions or, through respond, a code and text into
 * mResponses. stop sets the shared mStop flag, checked by run and by the exchange under way, and a
 * Quit message wakes the worker so it can be joined.
 */
#include "addons/lssHttpManager.h"

#include "console/escapes.h"
#include "core/strConvert.h"
#include "core/strUtil.h"
#include "platform/systemInfo.h"

namespace Lss
{
int32_t transportCode(const Platform::HttpResponse& response)
{
   using Outcome = Platform::HttpResponse::Outcome;
   switch (response.outcome)
   {
   // Only status 200 counts as success; 500 gets its own code while its body is still handed on,
   // and 404, for example, gives kBadStatus.
   case Outcome::Done: return response.status == 200 ? 0 : (response.status == 500 ? kServerError : kBadStatus);
   case Outcome::Unreachable: return kNoConnection;
   case Outcome::NoHandle: return kNoHandle;
   case Outcome::BadUrl: return kBadHost;
   case Outcome::Stopped: return kStopped;
   case Outcome::TooLarge: return kBadStatus;
   // Failed, and any outcome not listed, ends as kSendFailed after the switch.
   case Outcome::Failed: break;
   }
   return kSendFailed;
}

int32_t versionHeader(std::string_view headers)
{
   size_t start = 0;
   while (start < headers.size())
   {
      size_t end = headers.find('\n', start);
      if (end == std::string_view::npos)
         end = headers.size();
      std::string_view line = headers.substr(start, end - start);
      // Each header line runs up to '\n'; lines without a colon, such as a status line, are
      // skipped.
      start = end + 1;
      size_t colon = line.find(':');
      if (colon == std::string_view::npos)
         continue;
      std::string_view name = line.substr(0, colon);
      // Blanks before the colon are trimmed so "LS_Version : 3" matches; the name compare ignores
      // case.
      while (!name.empty() && (name.back() == ' ' || name.back() == '\t'))
         name.remove_suffix(1);
      if (StrUtil::equalsNoCase(name, "ls_version"))
         return StrConvert::toInt(std::string(line.substr(colon + 1)).c_str());
   }
   return 0;
}

std::string multipartBody(std::string_view request, const std::vector<uint8_t>& file)
{
   std::string body;
   body.reserve(request.size() + file.size() + 400);
   body += "--";
   body += kBoundary;
   body += "\r\n";
   body += "Content-Disposition: form-data; name=\"request\"\r\n\r\n";
   body += request;
   body += "\r\n";
   body += "--";
   body += kBoundary;
   body += "\r\n";
   // The file part is declared as a tar upload under a fixed file name; its bytes follow
   // unchanged, and the closing boundary ends with "--".
   body += "Content-Disposition: form-data; name=\"File0\"; filename=\"c:\\file\"\r\n"
           "Content-Type: application/x-tar\r\n\r\n";
   body.append(file.begin(), file.end());
   body += "\r\n";
   body += "--";
   body += kBoundary;
   body += "--";
   body += "\r\n";
   return body;
}

bool isValidHost(std::string_view host)
{
   size_t colon = host.find(':');
   std::string_view name = host.substr(0, colon);
   // The part before any colon is the host name: 1 to 253 letters, digits, '.' or '-'.
   // "example.com:8080" passes; "host:" and "a b" do not.
   if (name.empty() || name.size() > 253)
      return false;
   for (char c : name)
      if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '-'))
         return false;
   if (colon == std::string_view::npos)
      return true;
   std::string_view port = host.substr(colon + 1);
   // At most five digits keep the number small enough to convert; "host:99999" passes the digit
   // check but fails the 65535 limit below.
   if (port.empty() || port.size() > 5)
      return false;
   for (char c : port)
      if (c < '0' || c > '9')
         return false;
   return StrConvert::toInt(std::string(port).c_str()) <= 65535;
}
} // namespace Lss

// ---- queue ----------------------------------------------------------------------------

void CMessageQueue::put(std::unique_ptr<CMessageBlock> message)
{
   {
      std::lock_guard<std::mutex> lock(mLock);
      mMessages.push_back(std::move(message));
   }
   // Notifying after the lock is released lets the woken get take the lock at once.
   mReady.notify_one();
}

std::unique_ptr<CMessageBlock> CMessageQueue::get(bool wait)
{
   std::unique_lock<std::mutex> lock(mLock);
   if (wait)
      mReady.wait(lock, [this] { return !mMessages.empty(); });
   // Without wait, an empty queue yields null.
   if (mMessages.empty())
      return nullptr;
   std::unique_ptr<CMessageBlock> message = std::move(mMessages.front());
   mMessages.pop_front();
   return message;
}

bool CMessageQueue::empty() const
{
   std::lock_guard<std::mutex> lock(mLock);
   return mMessages.empty();
}

size_t CMessageQueue::clear()
{
   // Messages are moved out under the lock and destroyed when dropped leaves scope, after the lock
   // is released.
   std::deque<std::unique_ptr<CMessageBlock>> dropped;
   {
      std::lock_guard<std::mutex> lock(mLock);
      dropped.swap(mMessages);
   }
   return dropped.size();
}

// ---- log --------------------------------------------------------------------------------

namespace
{
constexpr size_t kMaxLogLine = 1024;
}

void CLogFile::open(const std::string& path, int64_t limit, int level)
{
   mFile.close();
   mPath = path;
   mLimit = limit;
   mLevel = level;
   bool truncate = false;
   if (limit > 0)
   {
      FileStream probe;
      // With a positive limit, a file already at or over it is opened for writing instead of
      // appending, starting it afresh; a limit of 0 or less never truncates.
      truncate = probe.open(path, FileStream::ModeRead) && probe.getStreamSize() >= static_cast<uint64_t>(limit);
   }
   // Appending still moves the position to the end so new lines follow the existing ones.
   if (mFile.open(path, truncate ? FileStream::ModeWrite : FileStream::ModeAppend))
      mFile.setPosition(mFile.getStreamSize());
}

void CLogFile::write(int level, std::string_view text)
{
   // Lines below the configured level are dropped, as is everything until open has succeeded.
   if (!mFile.isOpen() || level < mLevel)
      return;
   // Checked before each line, so the file can pass the limit by one line before it restarts.
   if (mLimit > 0 && mFile.getStreamSize() >= static_cast<uint64_t>(mLimit))
      mFile.open(mPath, FileStream::ModeWrite);
   std::string line = Platform::formatLocalTime("%Y.%m.%d %H.%M.%S", Platform::currentSystemTime().seconds);
   line += " : ";
   // Replies come from the network: no control characters reach the file.
   line += expandEscape(text);
   // The cut keeps 1,024 bytes of date, separator and text; the newline is added afterwards, so a
   // line is at most 1,025 bytes.
   if (line.size() > kMaxLogLine)
      line.resize(kMaxLogLine);
   line += '\n';
   mFile.writeBytes(static_cast<uint32_t>(line.size()), line.data());
   mFile.flush();
}

// ---- manager -------------------------------------------------------------------------------

CLSSHttpManager::CLSSHttpManager(CMessageQueue& responses, CMessageQueue& completions)
   : mResponses(responses), mCompletions(completions), mHttp(std::make_unique<Platform::HttpClient>())
{
}

CLSSHttpManager::~CLSSHttpManager()
{
   stop();
}

void CLSSHttpManager::start()
{
   // A second start while the thread runs does nothing; clearing mStop lets a worker restarted
   // after stop send requests again.
   if (!mThread.joinable())
   {
      mStop = false;
      mThread = std::thread([this] { run(); });
   }
}

void CLSSHttpManager::stop()
{
   if (!mThread.joinable())
      return;
   mStop = true;
   // Unsent requests are dropped first, then a default CHTTPMsg, whose kind is Quit, goes in so a
   // worker blocked in get wakes and returns.
   mRequests.clear();
   mRequests.put(std::make_unique<CHTTPMsg>());
   mThread.join();
   // Anything posted while joining is dropped too.
   mRequests.clear();
}

void CLSSHttpManager::post(std::unique_ptr<CHTTPMsg> message)
{
   mRequests.put(std::move(message));
}

void CLSSHttpManager::run()
{
   for (;;)
   {
      std::unique_ptr<CMessageBlock> block = mRequests.get(true);
      auto* message = static_cast<CHTTPMsg*>(block.get());
      // A waiting get never returns null, but null is treated like Quit as well.
      if (!message || message->kind == CHTTPMsg::Quit)
         return;
      // After stop is requested, requests still queued ahead of Quit are taken but not sent.
      if (!mStop)
         handle(*message);
   }
}

void CLSSHttpManager::handle(CHTTPMsg& message)
{
   switch (message.kind)
   {
   case CHTTPMsg::List: doList(static_cast<CHTTPEnumMsg&>(message)); break;
   case CHTTPMsg::Download: doDownload(static_cast<CHTTPDownloadMsg&>(message)); break;
   case CHTTPMsg::Upload: doUpload(static_cast<CHTTPUploadMsg&>(message)); break;
   case CHTTPMsg::Vote: doVote(static_cast<CHTTPVoteMsg&>(message)); break;
   case CHTTPMsg::OpenLog: {
      auto& open = static_cast<CHTTPInitLogFileMsg&>(message);
      mLog.open(open.path, open.limit, open.level);
      break;
   }
   default: break;
   }
}

CLSSHttpManager::Reply CLSSHttpManager::exchange(const CHTTPMsg& message, const char* path, const std::string& params,
                                                 const std::string* file)
{
   Reply reply;
   // The host is checked before any URL is built, so a host holding '/', '@' or a space never
   // reaches the client.
   if (!Lss::isValidHost(message.host))
   {
      reply.code = Lss::kBadHost;
      return reply;
   }
   Platform::HttpRequest request;
   // Parameters travel enciphered with the message's key, as hex after "params="; a GET carries
   // them in the query string.
   std::string encoded = "params=" + LssEncoding::encipherToHex(params, message.key);
   request.url = "http://" + message.host + path;
   request.userAgent = Lss::kUserAgent;
   request.headers = {"Accept: */*", "Pragma: no-cache"};
   // With a file, the prepared multipart body is posted as it is and params is not used; doUpload
   // places its enciphered request inside that body.
   if (file)
   {
      request.post = true;
      request.body = *file;
      request.headers.push_back(std::string("Content-Type: multipart/form-data; boundary=") + Lss::kBoundary);
      request.headers.push_back("Expect:");
   }
   else
   {
      request.url += "?" + encoded;
      request.headers.push_back("Content-Type: application/x-www-form-urlencoded");
   }
   // The client is handed this check, which lets stop abort the exchange under way.
   request.shouldStop = [this] { return mStop.load(); };
   Platform::HttpResponse response = mHttp->perform(request);
   reply.code = Lss::transportCode(response);
   reply.body = std::move(response.body);
   reply.headers = std::move(response.headers);
   return reply;
}

void CLSSHttpManager::respond(const CHTTPMsg& message, const char* what, int32_t code, std::string text)
{
   // Only failures are logged, at level 0, so a log opened with a higher level drops them.
   if (code)
      mLog.write(0, StrConvert::formatString("%s error : code = %d, result = %s", what, code, text.c_str()));
   auto response = std::make_unique<CCoreResponseMsg>();
   response->operationId = message.operationId;
   response->operationKind = message.kind;
   response->code = code;
   response->text = std::move(text);
   mResponses.put(std::move(response));
}

namespace
{
std::string param(const char* name, const std::string& value)
{
   // Only the value is escaped; the names are fixed literals.
   return std::string(name) + "=" + LssEncoding::urlEscape(value);
}

std::string joined(std::initializer_list<std::string> parts)
{
   std::string out;
   for (const std::string& part : parts)
   {
      // Parts are joined with '&', none before the first: {"a=1", "b=2"} gives "a=1&b=2".
      if (!out.empty())
         out += '&';
      out += part;
   }
   return out;
}

/// A finished request's result, answering `message`.
template <class Done>
std::unique_ptr<Done> completion(const CHTTPMsg& message, int kind)
{
   // kind tells the main thread which completion type this is; operationKind keeps the request's
   // kind.
   auto done = std::make_unique<Done>();
   done->kind = kind;
   done->operationId = message.operationId;
   done->operationKind = message.kind;
   return done;
}
} // namespace

void CLSSHttpManager::doVote(CHTTPVoteMsg& message)
{
   // A vote always answers through respond, success included, with the deciphered reply as its
   // text.
   Reply reply = exchange(message, "/LSS/ratels.aspx", joined({param("lid", message.serviceId), param("nr", message.rating)}), nullptr);
   std::string text = LssEncoding::decipherFromHex(reply.body, message.key);
   respond(message, "Vote", reply.code, std::move(text));
}

void CLSSHttpManager::doList(CHTTPEnumMsg& message)
{
   Reply reply = exchange(message, "/LSS/getlslist.aspx",
                          joined({param("gn", message.gameName), param("gv", message.gameVersion),
                                  param("ipp", message.itemsPerPage), param("cp", message.currentPage),
                                  param("oo", message.orderOption)}),
                          nullptr);
   std::string text = LssEncoding::decipherFromHex(reply.body, message.key);
   // A failed list goes back as a response; only a successful one becomes a completion carrying
   // the deciphered reply.
   if (reply.code)
   {
      respond(message, "GetLSList", reply.code, std::move(text));
      return;
   }
   auto done = completion<CCoreGLSLCmplMsg>(message, CCoreMsg::ListDone);
   done->reply = std::move(text);
   mCompletions.put(std::move(done));
}

void CLSSHttpManager::doDownload(CHTTPDownloadMsg& message)
{
   Reply reply = exchange(message, "/LSS/downloadls.aspx", param("lid", message.serviceId), nullptr);
   // A failure's body is deciphered as error text; on success the body is the raw level-set bytes
   // and is passed on unchanged, with the version from the headers.
   if (reply.code)
   {
      respond(message, "Download", reply.code, LssEncoding::decipherFromHex(reply.body, message.key));
      return;
   }
   auto done = completion<CCoreSLSMsg>(message, CCoreMsg::DownloadDone);
   done->serviceId = message.serviceId;
   done->version = Lss::versionHeader(reply.headers);
   done->bytes.assign(reply.body.begin(), reply.body.end());
   done->folderName = message.folderName;
   mCompletions.put(std::move(done));
}

void CLSSHttpManager::doUpload(CHTTPUploadMsg& message)
{
   std::string params = joined({param("gn", message.gameName), param("gv", message.gameVersion),
                                param("ae", message.authorMail), param("an", message.authorName),
                                param("ac", message.comment), param("ln", message.lsName),
                                param("lc", message.levelCount), param("fs", std::to_string(message.file.size())),
                                param("sn", message.notify ? "1" : "0"), param("lid", message.serviceId)});
   // A re-upload, with the service id set, also sends the values stored by the previous upload
   // under names prefixed with "o".
   if (!message.serviceId.empty())
      params += "&" + joined({param("oae", message.storedMail), param("oan", message.storedName),
                              param("oac", message.storedComment), param("oln", message.storedLsName),
                              param("olc", message.storedLevelCount), param("ofs", message.storedFileSize)});

   // First the service checks the upload; only its "1" lets the file go.
   Reply check = exchange(message, "/LSS/uploadls.aspx", params + "&fu=1", nullptr);
   std::string text = LssEncoding::decipherFromHex(check.body, message.key);
   // Any answer but exactly "1", even with code 0, ends the upload here, with that answer as the
   // response text.
   if (check.code || text != "1")
   {
      respond(message, "Upload", check.code, std::move(text));
      return;
   }

   // The second request repeats the parameters plus the preview, enciphered, and goes in as the
   // form's request part beside the file.
   std::string request = "params=" + LssEncoding::encipherToHex(params + "&" + param("ls_preview", message.preview), message.key);
   std::string body = Lss::multipartBody(request, message.file);
   Reply sent = exchange(message, "/LSS/uploadls.aspx", std::string(), &body);
   text = LssEncoding::decipherFromHex(sent.body, message.key);
   if (sent.code)
   {
      respond(message, "Upload", sent.code, std::move(text));
      return;
   }
   // The completion carries what was sent, together with the reply, which holds the uploaded level
   // set's service id.
   auto done = completion<CCoreLSUCMsg>(message, CCoreMsg::UploadDone);
   done->localId = message.localId;
   done->lsName = message.lsName;
   done->fileSize = std::to_string(message.file.size());
   done->levelCount = message.levelCount;
   done->authorName = message.authorName;
   done->authorMail = message.authorMail;
   done->comment = message.comment;
   done->reply = std::move(text);
   mCompletions.put(std::move(done));
}
