/*
 * Registers a static listener with the console on construction and removes it on destruction. The
 * listener appends each message and its level to whichever capture sActive points at, so only the
 * most recently built capture collects output, and destroying any capture stops collection for
 * all.
 */
#pragma once
// Collects console output while alive, for tests that check messages.
#include <string>
#include <vector>

#include "console/console.h"

class ConsoleCapture
{
public:
   struct Line
   {
      int level;
      std::string text;
   };

   ConsoleCapture()
   {
      sActive = this;
      Con::addOutputListener(&ConsoleCapture::listen);
   }
   ~ConsoleCapture()
   {
      Con::removeOutputListener(&ConsoleCapture::listen);
      sActive = nullptr;
   }

   const std::vector<Line>& lines() const { return mLines; }
   std::string text() const
   {
      std::string all;
      for (const Line& l : mLines)
         all += l.text + "\n";
      return all;
   }
   void clear() { mLines.clear(); }

private:
   static void listen(int level, const char* text)
   {
      if (sActive)
         sActive->mLines.push_back(Line{level, text});
   }

   std::vector<Line> mLines;
   static inline ConsoleCapture* sActive = nullptr;
};
