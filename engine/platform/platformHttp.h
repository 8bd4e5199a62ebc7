#pragma once
// HTTP requests through the system's client library: one reused connection
// handle per client, proxies from the environment, no cookies. Callers
// build the URL, headers and body; the client reports how the exchange ended
// in a few outcomes that do not depend on the library.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Platform
{
struct HttpRequest
{
   std::string url;        ///< http://host[:port]/path[?query]
   bool post = false;      ///< POST with `body`, else GET
   std::string body;
   std::string userAgent;
   /// Extra header lines ("Name: value"; "Name:" removes a default one).
   std::vector<std::string> headers;
   /// Asked while the exchange runs; true aborts it.
   std::function<bool()> shouldStop;
   /// A longer reply is refused.
   size_t maxBodySize = 64u << 20;
};

struct HttpResponse
{
   enum class Outcome
   {
      Done,        ///< a status line arrived; see status
      Unreachable, ///< the host name does not resolve or the network is down
      NoHandle,    ///< the library could not make a handle
      BadUrl,      ///< the URL or host is malformed
      Failed,      ///< refused, reset, timed out or another transfer error
      Stopped,     ///< shouldStop said so
      TooLarge,    ///< the reply passed maxBodySize
   };
   Outcome outcome = Outcome::Failed;
   long status = 0;
   /// The raw header lines of the reply, as received.
   std::string headers;
   std::string body;
};

class HttpClient
{
public:
   HttpClient();
   ~HttpClient();
   HttpClient(const HttpClient&) = delete;
   HttpClient& operator=(const HttpClient&) = delete;

   /// Runs one exchange to its end (or its time-outs: 30 s to connect, and
   /// less than 1 byte/s for 60 s aborts).
   HttpResponse perform(const HttpRequest& request);

private:
   struct Impl;
   std::unique_ptr<Impl> mImpl;
};
} // namespace Platform
