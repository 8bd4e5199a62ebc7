// Level-set files as players and the service hand them over: the archive
// with the key "k", its "params.xml", and the description lists show. What
// parses must write out and parse back to the same text.
#include <cstdint>
#include <string>
#include <vector>

#include "addons/levelSetArchive.h"
#include "addons/lssCore.h"
#include "addons/lssXml.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   LevelSetArchive::Reader reader;
   if (!reader.open(std::span<const uint8_t>(data, size)))
      return 0;
   std::vector<LevelSetArchive::Entry> entries;
   for (size_t i = 0; i < reader.entryCount(); ++i)
   {
      std::vector<uint8_t> bytes;
      if (reader.read(i, "k", bytes))
         entries.push_back({reader.entryName(i), std::move(bytes)});
   }
   int params = reader.find("params.xml");
   std::vector<uint8_t> text;
   if (params < 0 || !reader.read(static_cast<size_t>(params), "k", text))
      return 0;
   auto root = LssXml::parse(std::string(text.begin(), text.end()));
   if (!root)
      return 0;
   Lss::describe(*root, "1", size, "%c %Y-%m-%d");
   std::string written = LssXml::write(*root);
   auto again = LssXml::parse(written);
   if (!again || LssXml::write(*again) != written)
      FuzzSupport::fail("a parsed params.xml does not read back as written");
   std::vector<uint8_t> file;
   if (LevelSetArchive::write(entries, "k", file) && !reader.open(file))
      FuzzSupport::fail("a written level set does not open");
   return 0;
}
