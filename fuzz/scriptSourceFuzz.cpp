// Script source through the scanner, the parser and the code generator, as
// exec and eval take it from a file or a console line. Whatever compiles must
// load back through the compiled-file reader and pass the verifier, since
// exec runs every script through those two.
#include <cstdint>
#include <string>
#include <vector>

#include "console/codeBlock.h"
#include "console/scriptExec.h"
#include "fuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
   FuzzSupport::startEngine();
   // A source file is read whole and handed on as zero-terminated text.
   std::string text(reinterpret_cast<const char*>(data), size);
   std::vector<uint8_t> compiled;
   if (!CodeBlock::compileToBytes(intern("fuzz/main.cs"), text.c_str(), compiled))
      return 0;

   if (compiled.size() < 4 || compiled[0] != kCompiledScriptVersion || compiled[1] || compiled[2] || compiled[3])
      FuzzSupport::fail("compiled file without its version word");
   CodeBlock* block = new CodeBlock;
   if (!block->read(intern("fuzz/main.cs"), std::span<const uint8_t>(compiled).subspan(4)))
      FuzzSupport::fail("the loader refused what the compiler wrote");
   if (!block->verify())
      FuzzSupport::fail("the verifier refused what the compiler wrote");
   delete block;
   return 0;
}
