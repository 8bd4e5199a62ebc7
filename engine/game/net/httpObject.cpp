/*
 * Turns a stored GET or POST into one HTTP/1.0 request that is sent when the connection comes up,
 * and filters the response so that only body lines reach TCPObject::onLine. get and post store the
 * host, path, query and body, then connect; onConnected resets the parse state and sends the text
 * from buildRequest. Received bytes pass through consumeBytes, which ends each call at a chunked
 * body's chunk boundary so that onLine can read the following size line in ChunkSize state. onLine
 * moves through StatusLine, Headers, ChunkSize, Body and Done. A failed connect or a disconnect
 * clears the stored request, so a later connection sends nothing until get or post runs again.
 */
#include "game/net/httpObject.h"

#include <algorithm>
#include <cstring>

#include "console/consoleBinding.h"
#include "console/simObjectPtr.h"
#include "core/strUtil.h"

IMPLEMENT_CONOBJECT(HTTPObject);

namespace
{
bool needsEscape(unsigned char c)
{
   // Control bytes, space, bytes 128 and up, and each listed punctuation byte are escaped. "/",
   // "?" and "=" are not in the list, so the path separators and the query mark pass through
   // unchanged.
   return c <= 32 || c >= 128 || std::strchr("\"#$%&'+-_~", c) != nullptr;
}
} // namespace

// ---- the request --------------------------------------------------------------------------

void HTTPObject::get(const char* address, const char* path, std::optional<std::string> query)
{
   mHost = address;
   mPath = path;
   mQuery = std::move(query);
   mPostData.reset();
   mHasRequest = true;
   connect(address);
}

bool HTTPObject::post(const char* address, const char* path, const char* query, const char* data)
{
   // The length check comes before any member changes, so a refused post leaves any earlier stored
   // request as it was.
   if (std::strlen(data) > kMaxPostData)
      return false;
   mHost = address;
   mPath = path;
   // An empty query string counts as no query, so post never sends a bare "?". get, given an empty
   // optional, does send one.
   mQuery = query[0] ? std::optional<std::string>(query) : std::nullopt;
   mPostData = data;
   mHasRequest = true;
   connect(address);
   return true;
}

void HTTPObject::clearRequest()
{
   mHost.clear();
   mPath.clear();
   mQuery.reset();
   mPostData.reset();
   mHasRequest = false;
}

std::string HTTPObject::encodeTarget(std::string_view target)
{
   static const char kHex[] = "0123456789ABCDEF";
   std::string out;
   for (char ch : target)
   {
      // The target's room keeps one byte for the terminator, as it always has.
      if (kTargetRoom - 1 - out.size() < 3)
         break;
      const auto c = static_cast<unsigned char>(ch);
      if (needsEscape(c))
      {
         out += '%';
         // High nibble first, then low nibble: a space (0x20) becomes "%20".
         out += kHex[c >> 4];
         out += kHex[c & 15];
      }
      else
         out += ch;
   }
   return out;
}

std::string HTTPObject::buildRequest() const
{
   std::string target = mPath;
   if (mQuery)
      target += "?" + *mQuery;
   // The raw target is cut to 8191 bytes before encoding. encodeTarget can cut it again once
   // escapes make it longer.
   if (target.size() > kTargetRoom - 1)
      target.resize(kTargetRoom - 1);
   const std::string encoded = encodeTarget(target);
   // The Host header drops a ":port" suffix. With no colon, find returns npos and substr keeps the
   // whole address.
   const std::string host = mHost.substr(0, mHost.find(':'));
   // Built whole: a long body is never cut short of its Content-Length.
   std::string request = "GET ";
   if (mPostData)
      request = "POST ";
   request += encoded + " HTTP/1.0\r\nHost: " + host + "\r\n";
   if (mPostData)
   {
      request += "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: ";
      // Content-Length is the body's byte count, and the body follows the blank line directly. For
      // example, data "a=1" gives "Content-Length: 3\r\n\r\na=1".
      request += std::to_string(mPostData->size()) + "\r\n\r\n" + *mPostData;
   }
   else
      request += "\r\n";
   return request;
}

// ---- the response -------------------------------------------------------------------------

int32_t HTTPObject::parseChunkSize(const char* line)
{
   // Accumulates in 64 bits and clamps each step to INT32_MAX, so "FFFFFFFFFF" returns 2147483647
   // instead of overflowing. Parsing stops at the first byte that is neither a digit nor a letter,
   // such as ";" or the terminator.
   int64_t size = 0;
   for (const char* p = line;; ++p)
   {
      int digit;
      if (*p >= '0' && *p <= '9')
         digit = *p - '0';
      else if (*p >= 'a' && *p <= 'z')
         digit = *p - 'a' + 10;
      else if (*p >= 'A' && *p <= 'Z')
         digit = *p - 'A' + 10;
      else
         break;
      size = std::min<int64_t>(size * 16 + digit, INT32_MAX);
   }
   return static_cast<int32_t>(size);
}

size_t HTTPObject::consumeBytes(char* data, size_t size)
{
   if (mParseState == Done)
      return size; // whatever follows the last chunk is dropped
   // self is checked after each base call, so no member is written once this object has been
   // deleted during that call.
   SimObjectPtr<HTTPObject> self(this);
   // When the buffer reaches the end of the current chunk, only the chunk's remaining bytes go to
   // the base. For example, with 10 left and 25 received, the base gets 10 and the call reports 10
   // taken, so the other 15 are left unconsumed.
   if (mParseState == Body && mChunked && size >= static_cast<size_t>(mChunkRemaining))
   {
      // Lines of this chunk only; a line it leaves open is parked while the
      // next chunk's size line is read.
      const size_t taken = TCPObject::consumeBytes(data, static_cast<size_t>(mChunkRemaining));
      if (!self)
         return taken;
      mChunkRemaining -= static_cast<int32_t>(taken);
      // The base call may already have changed the state. Parking the open line only while still
      // in Body lets the next size line be parsed on its own instead of being appended to the
      // body's partial line.
      if (mChunkRemaining <= 0 && mParseState == Body)
      {
         mHasSavedPartial = hasPartialLine();
         mSavedPartial = takePartialLine();
         mParseState = ChunkSize;
      }
      return taken;
   }
   const bool inChunk = mParseState == Body && mChunked;
   const size_t taken = TCPObject::consumeBytes(data, size);
   // No chunk boundary falls inside this buffer, so every byte goes to the base; in a chunked body
   // the count still shrinks by what was taken.
   if (self && inChunk)
      mChunkRemaining -= static_cast<int32_t>(taken);
   return taken;
}

bool HTTPObject::onLine(const char* line)
{
   switch (mParseState)
   {
   // The status line is skipped whatever its status code.
   case StatusLine: mParseState = Headers; return true;
   case Headers:
      // Only this exact header text, compared without case, switches on chunked mode. The empty
      // line ends the headers.
      if (StrUtil::equalsNoCase(line, "transfer-encoding: chunked"))
         mChunked = true;
      else if (!line[0])
         mParseState = mChunked ? ChunkSize : Body;
      return true;
   case ChunkSize:
   {
      // An empty line here is skipped rather than parsed as size 0, which would end the body.
      if (!line[0])
         return true;
      const int32_t chunkSize = parseChunkSize(line);
      // The parked partial line is restored before the next chunk's bytes arrive, so a body line
      // split across two chunks comes out joined.
      if (mHasSavedPartial)
         setPartialLine(std::move(mSavedPartial), true);
      mSavedPartial.clear();
      mHasSavedPartial = false;
      if (chunkSize > 0)
      {
         mChunkRemaining = chunkSize;
         mParseState = Body;
         return true;
      }
      // A zero size ends the body. Any line the body left open is handed to the base as a final
      // line.
      mParseState = Done;
      if (!hasPartialLine())
         return true;
      const std::string last = takePartialLine();
      return TCPObject::onLine(last.c_str());
   }
   case Body:
   case Done: return TCPObject::onLine(line);
   }
   return true;
}

bool HTTPObject::onConnected()
{
   SimObjectPtr<HTTPObject> self(this);
   if (!TCPObject::onConnected() || !self)
      return false;
   // Each connection starts a fresh parse, so chunk state from an earlier response does not carry
   // over.
   mParseState = StatusLine;
   mChunked = false;
   mChunkRemaining = 0;
   mSavedPartial.clear();
   mHasSavedPartial = false;
   if (mHasRequest)
      send(buildRequest());
   return true;
}

bool HTTPObject::onConnectFailed()
{
   clearRequest();
   return TCPObject::onConnectFailed();
}

bool HTTPObject::onDisconnect()
{
   clearRequest();
   return TCPObject::onDisconnect();
}

// ---- script methods ---------------------------------------------------------------------

// get(address, path [, query]): a query given, even empty, adds "?query".
EngineMethod(HTTPObject, get, void, 2, 3)
{
   object->get(args.text(0), args.text(1), args.has(2) ? std::optional<std::string>(args.text(2)) : std::nullopt);
}

// post(address, path, query, data): false when the data is longer than 32768 bytes.
EngineMethod(HTTPObject, post, bool, 4, 4)
{
   return object->post(args.text(0), args.text(1), args.text(2), args.text(3));
}
