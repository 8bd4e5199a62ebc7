// What the level-set service sends back: the first byte picks the reader
// (enciphered hex, the list document with its level sets and dates, the
// reply headers), the rest is the reply.
#include <cstdint>
#include <string>
#include <string_view>

#include "addons/lssCore.h"
#include "addons/lssEncoding.h"
#include "addons/lssHttpManager.h"
#include "addons/lssXml.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   if (size < 1)
      return 0;
   std::string_view reply(reinterpret_cast<const char*>(data + 1), size - 1);
   static const LssEncoding::TeaKey key = LssEncoding::teaKeyFromText(Lss::kDefaultServiceKey);
   switch (data[0] % 3)
   {
   case 0: {
      std::string text = LssEncoding::decipherFromHex(reply, key);
      if (text.find('\0') != std::string::npos || text.size() > reply.size() / 2)
         FuzzSupport::fail("a deciphered reply holds a zero or outgrew its hex");
      break;
   }
   case 1: {
      auto root = LssXml::parse(reply);
      if (!root)
         break;
      for (const auto& child : root->children)
         Lss::serviceListItem(*child, "%Y-%m-%d %H:%M:%S %c");
      break;
   }
   default: Lss::versionHeader(reply); break;
   }
   return 0;
}
