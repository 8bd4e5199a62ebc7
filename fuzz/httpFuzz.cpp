// Received bytes, cut into receive events at points the input chooses, go to
// a TCPObject and to an HTTPObject mid-response, then the connection ends.
// The TCPObject's lines must join back to its input: each line is the text
// between two line ends (line feed or zero byte) less one trailing carriage
// return, and text after the last line end comes as a line of its own.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "console/consoleObject.h"
#include "console/simBase.h"
#include "fuzzSupport.h"
#include "game/net/httpObject.h"
#include "game/net/tcpObject.h"
#include "platform/event.h"

namespace
{
constexpr int32_t kLineTag = 1;
constexpr int32_t kHttpTag = 2;

class LineCatcher : public TCPObject
{
public:
   bool onLine(const char* line) override
   {
      lines.emplace_back(line);
      return true;
   }
   std::vector<std::string> lines;
};

std::vector<std::string> expectedLines(std::string_view input)
{
   std::vector<std::string> lines;
   size_t start = 0;
   for (size_t i = 0; i < input.size(); ++i)
      if (input[i] == '\n' || input[i] == '\0')
      {
         std::string line(input.substr(start, i - start));
         if (!line.empty() && line.back() == '\r')
            line.pop_back();
         lines.push_back(line);
         start = i + 1;
      }
   if (start < input.size())
      lines.emplace_back(input.substr(start));
   return lines;
}

template <class T>
T* registered(int32_t tag)
{
   auto* object = new T;
   if (!object->registerSelf())
      FuzzSupport::fail("a TCP object did not register");
   object->setTag(tag);
   return object;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   FuzzSupport::startObjects();
   if (size < 1)
      return 0;
   // Byte 0: how many cut lengths follow (at most 15); then the stream.
   const size_t cutCount = std::min<size_t>(data[0] & 15, size - 1);
   std::vector<size_t> cuts(data + 1, data + 1 + cutCount);
   const std::string_view input(reinterpret_cast<const char*>(data + 1 + cutCount), size - 1 - cutCount);

   LineCatcher* lines = registered<LineCatcher>(kLineTag);
   HTTPObject* http = registered<HTTPObject>(kHttpTag);
   for (int32_t tag : {kLineTag, kHttpTag})
   {
      size_t at = 0;
      for (size_t i = 0; at < input.size(); ++i)
      {
         const size_t length = i < cuts.size() && cuts[i] ? cuts[i] : input.size() - at;
         const std::string_view piece = input.substr(at, length);
         at += piece.size();
         ConnectedReceiveRecord record;
         record.tag = static_cast<uint32_t>(tag);
         record.data.assign(piece.begin(), piece.end());
         TCPObject::handleReceive(record);
      }
      TCPObject::handleNotify(ConnectedNotifyRecord{ConnectedNotifyRecord::Disconnected, static_cast<uint32_t>(tag)});
   }
   if (lines->lines != expectedLines(input))
      FuzzSupport::fail("the lines do not join back to the received bytes");
   lines->deleteSelf();
   http->deleteSelf();
   return 0;
}
