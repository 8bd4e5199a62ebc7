#pragma once
// HTTPObject: a TCPObject that makes one HTTP/1.0 GET or POST request per
// connection and hands the response body to "onLine", line by line; the
// status line, the headers and the chunk sizes of a chunked body never reach
// the script.
#include <cstdint>
#include <optional>
#include <string>

#include "game/net/tcpObject.h"

class HTTPObject : public TCPObject
{
   DECLARE_CONOBJECT(HTTPObject, TCPObject);

public:
   enum ParseState : int32_t
   {
      StatusLine = 0,
      Headers = 1,
      ChunkSize = 2,
      Body = 3,
      Done = 4,
   };

   /// Longest POST body.
   static constexpr size_t kMaxPostData = 32768;
   /// Room for the request target (path and query), encoded or not.
   static constexpr size_t kTargetRoom = 8192;

   /// query: none leaves the "?" out; an empty one keeps it.
   void get(const char* address, const char* path, std::optional<std::string> query);
   /// False (nothing happens) when the data is longer than kMaxPostData.
   bool post(const char* address, const char* path, const char* query, const char* data);

   /// The request the stored parts make, byte for byte.
   std::string buildRequest() const;
   /// The target with every byte outside the plain set as "%XX".
   static std::string encodeTarget(std::string_view target);
   /// A chunk size line's leading digits (letters count on from 10),
   /// saturating at 2^31 - 1.
   static int32_t parseChunkSize(const char* line);

   ParseState getParseState() const { return mParseState; }

   size_t consumeBytes(char* data, size_t size) override;
   bool onLine(const char* line) override;
   bool onConnected() override;
   bool onConnectFailed() override;
   bool onDisconnect() override;

private:
   void clearRequest();

   std::string mHost; // the address as given: a host, maybe ":port"
   std::string mPath;
   std::optional<std::string> mQuery;
   std::optional<std::string> mPostData;
   ParseState mParseState = StatusLine;
   bool mChunked = false;
   int32_t mChunkRemaining = 0;
   /// The body's partial line, parked while a chunk size line is read.
   std::string mSavedPartial;
   bool mHasSavedPartial = false;
   /// get or post stored a request that the next connection sends.
   bool mHasRequest = false;
};
