// The HTTP client over libcurl: the only file that sees it.
#include <curl/curl.h>

#include <cerrno>
#include <mutex>

#include "platform/platformHttp.h"

namespace Platform
{
// Owns the libcurl easy handle that every perform of one client reuses, so libcurl can keep its
// connections between calls. It is null when libcurl could not make one.
struct HttpClient::Impl
{
   CURL* handle = nullptr;
};

namespace
{
// Per-call state that all three callbacks reach through their user pointer. It lives on perform's
// stack, which works because the callbacks only run inside curl_easy_perform.
struct Transfer
{
   const HttpRequest* request = nullptr;
   HttpResponse* response = nullptr;
   bool tooLarge = false;
   bool stopped = false;
};

size_t onBody(char* data, size_t size, size_t count, void* user)
{
   auto* transfer = static_cast<Transfer*>(user);
   size_t bytes = size * count;
   // Returning fewer bytes than offered makes libcurl abort the transfer, and the flag lets
   // perform report TooLarge instead of Failed. With the default 64 MiB limit, a 16-byte chunk
   // that arrives when the body holds 64 MiB minus 10 bytes is refused. The body keeps what came
   // before that chunk.
   if (transfer->response->body.size() + bytes > transfer->request->maxBodySize)
   {
      transfer->tooLarge = true;
      return 0;
   }
   transfer->response->body.append(data, bytes);
   return bytes;
}

size_t onHeader(char* data, size_t size, size_t count, void* user)
{
   auto* transfer = static_cast<Transfer*>(user);
   size_t bytes = size * count;
   // A new status line (after a 1xx reply or a redirect) starts the headers again.
   if (bytes >= 5 && std::string_view(data, 5) == "HTTP/")
      transfer->response->headers.clear();
   // Header text is capped at 1 MiB. Refusing aborts the transfer, and since neither flag is set,
   // perform reports it as Failed.
   if (transfer->response->headers.size() + bytes > 1u << 20)
      return 0;
   transfer->response->headers.append(data, bytes);
   return bytes;
}

// A nonzero return aborts the transfer. libcurl calls this repeatedly during the exchange, so
// shouldStop is asked even while no data flows.
int onProgress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
   auto* transfer = static_cast<Transfer*>(user);
   if (transfer->request->shouldStop && transfer->request->shouldStop())
   {
      transfer->stopped = true;
      return 1;
   }
   return 0;
}

// Maps the libcurl codes that the callbacks do not explain. A failed connect is split by the
// system error: an unreachable network or host, or a network that is down, counts as Unreachable.
// Other connect errors, such as a refused connection, stay Failed.
HttpResponse::Outcome outcomeOf(CURLcode code, CURL* handle)
{
   using Outcome = HttpResponse::Outcome;
   switch (code)
   {
   case CURLE_COULDNT_RESOLVE_HOST:
   case CURLE_COULDNT_RESOLVE_PROXY: return Outcome::Unreachable;
   case CURLE_URL_MALFORMAT:
   case CURLE_UNSUPPORTED_PROTOCOL: return Outcome::BadUrl;
   case CURLE_COULDNT_CONNECT: {
      long osError = 0;
      curl_easy_getinfo(handle, CURLINFO_OS_ERRNO, &osError);
      return osError == ENETUNREACH || osError == EHOSTUNREACH || osError == ENETDOWN ? Outcome::Unreachable
                                                                                      : Outcome::Failed;
   }
   default: return Outcome::Failed;
   }
}
} // namespace

HttpClient::HttpClient() : mImpl(std::make_unique<Impl>())
{
   static std::once_flag started;
   // Global setup runs once per process, even when clients are built on several threads.
   std::call_once(started, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
   // May yield null; perform then answers NoHandle.
   mImpl->handle = curl_easy_init();
}

HttpClient::~HttpClient()
{
   if (mImpl->handle)
      curl_easy_cleanup(mImpl->handle);
}

HttpResponse HttpClient::perform(const HttpRequest& request)
{
   HttpResponse response;
   CURL* curl = mImpl->handle;
   if (!curl)
   {
      response.outcome = HttpResponse::Outcome::NoHandle;
      return response;
   }
   // Clears every option of the previous call but keeps the handle's connections, so no callback
   // or header list from an earlier request stays attached.
   curl_easy_reset(curl);
   Transfer transfer{&request, &response};
   curl_slist* headers = nullptr;
   for (const std::string& line : request.headers)
      headers = curl_slist_append(headers, line.c_str());

   curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
   // Other schemes fail as an unsupported protocol and so come back as BadUrl.
   curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
   curl_easy_setopt(curl, CURLOPT_USERAGENT, request.userAgent.c_str());
   curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
   // Keeps libcurl from using signals for its time-outs.
   curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
   curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, 30L);
   curl_easy_setopt(curl, CURLOPT_LOW_SPEED_LIMIT, 1L);
   curl_easy_setopt(curl, CURLOPT_LOW_SPEED_TIME, 60L);
   curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, onBody);
   curl_easy_setopt(curl, CURLOPT_WRITEDATA, &transfer);
   curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, onHeader);
   curl_easy_setopt(curl, CURLOPT_HEADERDATA, &transfer);
   // The progress callback is only called while this is off.
   curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
   curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, onProgress);
   curl_easy_setopt(curl, CURLOPT_XFERINFODATA, &transfer);
   if (request.post)
   {
      curl_easy_setopt(curl, CURLOPT_POST, 1L);
      // libcurl reads this buffer in place. That works because request is held for the whole of
      // perform.
      curl_easy_setopt(curl, CURLOPT_POSTFIELDS, request.body.data());
      curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
   }
   else
      curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);

   CURLcode code = curl_easy_perform(curl);
   // Any HTTP status counts as Done, an error status included. stopped is checked before tooLarge,
   // and both before the code, because each abort also ends in a libcurl error.
   if (code == CURLE_OK)
   {
      response.outcome = HttpResponse::Outcome::Done;
      curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
   }
   else if (transfer.stopped)
      response.outcome = HttpResponse::Outcome::Stopped;
   else if (transfer.tooLarge)
      response.outcome = HttpResponse::Outcome::TooLarge;
   else
      response.outcome = outcomeOf(code, curl);
   // The list is detached before it is freed, so the handle never holds a pointer to freed memory.
   curl_easy_setopt(curl, CURLOPT_HTTPHEADER, nullptr);
   curl_slist_free_all(headers);
   return response;
}
} // namespace Platform
