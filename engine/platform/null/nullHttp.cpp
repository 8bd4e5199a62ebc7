// The HTTP client of a build without libcurl: every exchange fails at once
// as if no handle could be made, so the level-set service reports
// 0x82000066 and nothing else changes.
#include "platform/platformHttp.h"

namespace Platform
{
struct HttpClient::Impl
{
};

HttpClient::HttpClient() : mImpl(std::make_unique<Impl>()) {}

HttpClient::~HttpClient() = default;

HttpResponse HttpClient::perform(const HttpRequest&)
{
   HttpResponse response;
   response.outcome = HttpResponse::Outcome::NoHandle;
   return response;
}
} // namespace Platform
