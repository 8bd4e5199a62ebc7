// Line records and breakpoints: the line of an instruction, the "file (line)"
// texts of messages, and the debugger's arming of lines, which writes
// OP_BREAKPOINT over an instruction and keeps the opcode it covers in the
// instruction's line record.
#include <string>

#include "console/codeBlock.h"
#include "console/opcodes.h"
#include "core/strConvert.h"

bool CodeBlock::findBreakLine(uint32_t ip, uint32_t& line, uint32_t& savedOpcode) const
{
   line = 0;
   savedOpcode = OP_INVALID;
   const uint32_t count = lineBreakPairCount();
   if (!count)
      return false;
   // Only instructions inside a function body carry line records.
   if (mVerified)
   {
      bool inBody = false;
      for (size_t i = 0; i + 1 < mFunctionBodies.size(); i += 2)
         if (ip >= mFunctionBodies[i] && ip < mFunctionBodies[i + 1])
            inBody = true;
      if (!inBody)
         return false;
   }
   // The last pair at or before ip (pairs are in code order).
   uint32_t lo = 0, hi = count;
   while (lo < hi)
   {
      uint32_t mid = (lo + hi) / 2;
      if (lineBreakPairs[mid * 2 + 1] <= ip)
         lo = mid + 1;
      else
         hi = mid;
   }
   if (lo == 0)
      return false;
   const uint32_t word = lineBreakPairs[(lo - 1) * 2];
   // Before the break list is built the word is the plain line.
   const bool folded = !breakList.empty();
   line = folded ? word >> 8 : word;
   if (folded && lineBreakPairs[(lo - 1) * 2 + 1] == ip)
      savedOpcode = word & 0xFF;
   return true;
}

const char* CodeBlock::getFileLine(uint32_t ip) const
{
   static std::string text;
   uint32_t line, op;
   findBreakLine(ip, line, op);
   text = StrConvert::formatString("%s (%u)", name ? name : "<input>", line);
   return text.c_str();
}

void CodeBlock::armLine(uint32_t line)
{
   if (breakList.empty())
      return;
   for (size_t i = 0; i + 1 < lineBreakPairs.size(); i += 2)
      if ((lineBreakPairs[i] >> 8) == line && lineBreakPairs[i + 1] < code.size())
      {
         code[lineBreakPairs[i + 1]] = OP_BREAKPOINT;
         return;
      }
}

void CodeBlock::disarmLine(uint32_t line)
{
   if (breakList.empty())
      return;
   for (size_t i = 0; i + 1 < lineBreakPairs.size(); i += 2)
      if ((lineBreakPairs[i] >> 8) == line && lineBreakPairs[i + 1] < code.size())
      {
         code[lineBreakPairs[i + 1]] = lineBreakPairs[i] & 0xFF;
         return;
      }
}

void CodeBlock::armAllLines()
{
   if (breakList.empty())
      return;
   for (size_t i = 0; i + 1 < lineBreakPairs.size(); i += 2)
      if (lineBreakPairs[i + 1] < code.size())
         code[lineBreakPairs[i + 1]] = OP_BREAKPOINT;
}

void CodeBlock::disarmAllLines()
{
   if (breakList.empty())
      return;
   for (size_t i = 0; i + 1 < lineBreakPairs.size(); i += 2)
      if (lineBreakPairs[i + 1] < code.size())
         code[lineBreakPairs[i + 1]] = lineBreakPairs[i] & 0xFF;
}
