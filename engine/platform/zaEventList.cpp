/*
 * Keeps one process-wide list of owned activation listeners. notifyActive tells each listener in
 * turn, and mEnabled drops any notification that arrives while the loop is running.
 */
#include "platform/zaEventList.h"

ZAEventList& ZAEventList::instance()
{
   static ZAEventList list;
   return list;
}

void ZAEventList::add(std::unique_ptr<IZAEvent> listener)
{
   if (listener)
      mListeners.push_back(std::move(listener));
}

void ZAEventList::notifyActive(bool active)
{
   if (!mEnabled)
      return;
   mEnabled = false;
   for (size_t i = 0; i < mListeners.size(); i++)
      mListeners[i]->notifyActive(active);
   mEnabled = true;
}

void ZAEventList::clear()
{
   mListeners.clear();
}
