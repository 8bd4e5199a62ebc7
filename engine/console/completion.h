#pragma once
// The choice rule of tab completion, shared by variables, functions and an
// object's fields and methods: among candidates sharing the base prefix,
// forward takes the smallest after the current word, backward the largest
// before it (the largest of all when only the base is typed).
#include <cstddef>
#include <string_view>

#include "core/strUtil.h"

class CompletionChooser
{
public:
   CompletionChooser(std::string_view word, size_t baseLength, bool forward)
      : mWord(word), mBase(word.substr(0, baseLength)), mForward(forward), mOnlyBase(word.size() == baseLength)
   {
   }

   void offer(const char* candidate)
   {
      if (!candidate || !StrUtil::startsWithNoCase(candidate, mBase))
         return;
      if (mForward)
      {
         if (StrUtil::compareNoCase(candidate, mWord) > 0 && (!mBest || StrUtil::compareNoCase(candidate, mBest) < 0))
            mBest = candidate;
      }
      else if (mOnlyBase || StrUtil::compareNoCase(candidate, mWord) < 0)
      {
         if (!mBest || StrUtil::compareNoCase(candidate, mBest) > 0)
            mBest = candidate;
      }
   }

   const char* best() const { return mBest; }

private:
   std::string_view mWord;
   std::string_view mBase;
   bool mForward;
   bool mOnlyBase;
   const char* mBest = nullptr;
};
