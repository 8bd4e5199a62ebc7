#pragma once
// A system mixer in memory: it remembers what was set and, like a real
// device, reports every change at the next poll.
#include "platform/systemMixer.h"

class FakeSystemMixer : public Platform::SystemMixer
{
public:
   FakeSystemMixer(long min, long max) : mMin(min), mMax(max), mVolume(max) {}

   long minVolume() const override { return mMin; }
   long maxVolume() const override { return mMax; }
   bool getVolume(long& value) override
   {
      value = mVolume;
      return !failing;
   }
   bool setVolume(long value) override
   {
      if (failing)
         return false;
      mChanged = mChanged || value != mVolume;
      mVolume = value;
      return true;
   }
   bool getSwitch(bool& on) override
   {
      on = mOn;
      return !failing;
   }
   bool setSwitch(bool on) override
   {
      if (failing)
         return false;
      mChanged = mChanged || on != mOn;
      mOn = on;
      return true;
   }
   void poll() override
   {
      if (!mChanged)
         return;
      mChanged = false;
      notifyChange();
   }

   long deviceVolume() const { return mVolume; }
   bool failing = false;

private:
   long mMin;
   long mMax;
   long mVolume;
   bool mOn = true;
   bool mChanged = false;
};
