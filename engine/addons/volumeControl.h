#pragma once
// The system's master volume and mute switch for scripts, with a script
// notification whenever either changes.
#include <memory>

#include "platform/systemMixer.h"

/// Told when the system's volume or mute state changed.
class CSystemVolumeCallback
{
public:
   virtual ~CSystemVolumeCallback() = default;
   /// Calls the script function "OnSystemVolumeChanged" (volume 0..100,
   /// "true" when sound is on, "false" when muted) when the game defines it.
   virtual void onSystemVolumeChanged(int volume, bool soundOn);
};

class CVolumeControl
{
public:
   /// Over an opened mixer; null leaves the control uninitialised, so that
   /// every request answers -1.
   CVolumeControl(std::unique_ptr<Platform::SystemMixer> mixer, std::unique_ptr<CSystemVolumeCallback> listener);
   ~CVolumeControl();

   /// Opens the system mixer (printing why when it cannot) and makes the
   /// result the process's volume control, polled by the platform.
   static void create();
   /// Makes `control` the process's volume control (tests pass one over a
   /// fake mixer); null removes it.
   static void install(std::unique_ptr<CVolumeControl> control);
   static void destroy();
   /// The process's volume control; null before create.
   static CVolumeControl* get();

   bool isInitialised() const { return mMixer != nullptr; }
   /// 0..100, or -1 when unavailable.
   int getVolume();
   /// 0 on success, -1 on failure; the volume is clamped to 0..100.
   int setVolume(int volume);
   /// 1 sound on, 0 muted, -1 unavailable.
   int getSoundOn();
   int setSoundOn(bool on);

   /// The script scale 0..100 over the device range: reading rounds down,
   /// writing rounds up, so that a written volume reads back unchanged.
   static int toScriptVolume(long device, long min, long max);
   static long toDeviceVolume(int volume, long min, long max);

private:
   void onMixerChanged();

   std::unique_ptr<Platform::SystemMixer> mMixer;
   std::unique_ptr<CSystemVolumeCallback> mListener;
};
