/*
 * Implements the out-of-line parts of the string stack. These are buffer growth, number formatting
 * into the current text, and the join, compare and drop operations that pop the last kept text's
 * start from mStartStack. The same code also serves the scratch space handed out for arguments and
 * return values. All positions are offsets into mBuffer, so they stay valid when grow replaces the
 * buffer. Raw pointers into an outgrown buffer stay valid only until releaseRetired.
 */
#include "console/stringStack.h"

#include "console/console.h"
#include "core/strConvert.h"

StringStack gStringStack;

StringStack::StringStack() : mBuffer(10240) {}

void StringStack::grow(size_t size)
{
   size_t newSize = mBuffer.size();
   // Doubles until the request fits. Starting at 10240 bytes, a request for 30000 gives 20480 and
   // then 40960.
   while (newSize < size)
      newSize = newSize * 2;
   // Argument vectors handed to running commands point into the old buffer:
   // keep it alive until the outermost script call has returned.
   Buffer grown(newSize);
   std::memcpy(grown.data(), mBuffer.data(), mBuffer.size());
   mRetired.push_back(std::move(mBuffer));
   mBuffer = std::move(grown);
}

void StringStack::releaseRetired()
{
   mRetired.clear();
}

void StringStack::setText(const char* text)
{
   if (!text)
      text = "";
   setText(text, static_cast<uint32_t>(std::strlen(text)));
}

void StringStack::setInt(uint32_t value)
{
   dropTag();
   ensure(static_cast<size_t>(mStart) + 32);
   // The value is printed as int32_t, so 4294967295 becomes "-1".
   mLength = static_cast<uint32_t>(
      StrConvert::format(mBuffer.data() + mStart, 32, "%d", static_cast<int32_t>(value)));
}

void StringStack::setFloat(double value)
{
   dropTag();
   ensure(static_cast<size_t>(mStart) + 32);
   mLength = static_cast<uint32_t>(StrConvert::format(mBuffer.data() + mStart, 32, "%g", value));
}


void StringStack::writeIntText(char* out, int32_t value)
{
   StrConvert::formatInt(out, value);
}

void StringStack::reportOverflow(const char* what)
{
   Con::error("%s", what);
}

void StringStack::joinText()
{
   if (mStartCount == 0)
      return;
   const uint32_t current = mStart;
   mStart = mStartStack[--mStartCount];
   // The kept text and its separator run up to the current text; a zero
   // separator (an argument) ends the joined text there.
   const uint32_t kept = current - mStart;
   // A text kept with keepText, such as "ab" followed by current "cd", ends in a nonzero byte, so
   // the length becomes 2+2 and the result reads "abcd". A zero separator makes strlen stop at the
   // kept text.
   if (kept > 0 && mBuffer[current - 1] != 0)
      mLength = kept + mLength;
   else
      mLength = static_cast<uint32_t>(std::strlen(mBuffer.data() + mStart));
}

void StringStack::joinTextTerminated()
{
   // Emptying the current text first makes the result the kept text alone, together with any
   // separator.
   mBuffer[mStart] = 0;
   mLength = 0;
   joinText();
}

bool StringStack::compareText()
{
   dropTag();
   if (mStartCount == 0)
      return false;
   uint32_t previous = mStartStack[--mStartCount];
   const char* a = mBuffer.data() + mStart;
   const char* b = mBuffer.data() + previous;
   bool equal = true;
   for (;; ++a, ++b)
   {
      // Only ASCII A to Z are folded to lower case, by adding 32, so other bytes must match
      // exactly.
      char ca = (*a >= 'A' && *a <= 'Z') ? static_cast<char>(*a + 32) : *a;
      char cb = (*b >= 'A' && *b <= 'Z') ? static_cast<char>(*b + 32) : *b;
      if (ca != cb)
      {
         equal = false;
         break;
      }
      if (!ca)
         break;
   }
   // Both compared texts are discarded, leaving an empty current text where the kept one began.
   mStart = previous;
   mLength = 0;
   mBuffer[mStart] = 0;
   return equal;
}

void StringStack::dropText()
{
   dropTag();
   if (mStartCount == 0)
      return;
   mStart = mStartStack[--mStartCount];
   mLength = 0;
   mBuffer[mStart] = 0;
}



char* StringStack::argumentSpace(uint32_t size)
{
   // The space starts after the current text and its zero, plus whatever earlier calls took.
   // Successive calls therefore return adjacent regions until resetArgumentSpace.
   size_t at = static_cast<size_t>(mStart) + mLength + 1 + mArgOffset;
   ensure(at + size + 1024);
   mArgOffset += size;
   return mBuffer.data() + at;
}

char* StringStack::returnSpace(uint32_t size)
{
   dropTag();
   ensure(static_cast<size_t>(mStart) + size + 1024);
   return mBuffer.data() + mStart;
}

void StringStack::unwindTo(uint32_t frameDepth, uint32_t startDepth, uint32_t start)
{
   dropTag();
   mFrameCount = frameDepth;
   mStartCount = startDepth;
   mStart = start;
   mLength = 0;
   // Makes sure the restored start lies within the buffer before its terminator is written.
   ensure(static_cast<size_t>(mStart) + 1);
   mBuffer[mStart] = 0;
}
