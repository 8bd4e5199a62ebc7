#pragma once
// The process-wide list of window-activation listeners.
#include <memory>
#include <vector>

#include "platform/izaEvent.h"

class ZAEventList
{
public:
   static ZAEventList& instance();

   void add(std::unique_ptr<IZAEvent> listener);
   /// Tells every listener; a listener that causes another activation change
   /// while being told is not told again (the list is disabled meanwhile).
   void notifyActive(bool active);
   void clear();
   size_t size() const { return mListeners.size(); }

private:
   std::vector<std::unique_ptr<IZAEvent>> mListeners;
   bool mEnabled = true;
};
