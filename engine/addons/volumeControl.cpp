/*
 * Holds one process-wide CVolumeControl that maps a system mixer's device volume range to the
 * script range 0..100 and reports mixer changes to scripts. create() opens the mixer, prints the
 * step that failed, and installs a control with whatever mixer came back, so a control without a
 * mixer answers -1 to every query. install() hands the mixer to platform polling before it
 * replaces the held control. Each mixer change runs onMixerChanged, which reads the volume and the
 * switch and passes them to the listener, and the listener calls the script function
 * OnSystemVolumeChanged when it exists.
 */
#include "addons/volumeControl.h"

#include <algorithm>

#include "console/console.h"
#include "core/strConvert.h"

namespace
{
std::unique_ptr<CVolumeControl> sVolumeControl;

long rangeOf(long min, long max)
{
   // The range is kept at least 1 so the scaling below never divides by zero when max is not above
   // min.
   return max > min ? max - min : 1;
}
} // namespace

void CSystemVolumeCallback::onSystemVolumeChanged(int volume, bool soundOn)
{
   if (!Con::functionExists("OnSystemVolumeChanged"))
      return;
   // Twelve bytes hold the longest int, which is 11 characters.
   char text[12];
   StrConvert::formatInt(text, volume);
   Con::call({"OnSystemVolumeChanged", text, soundOn ? "true" : "false"});
}

CVolumeControl::CVolumeControl(std::unique_ptr<Platform::SystemMixer> mixer,
   std::unique_ptr<CSystemVolumeCallback> listener)
   : mMixer(std::move(mixer)), mListener(std::move(listener))
{
   // The handler captures this, and the destructor clears it before the mixer member is destroyed.
   if (mMixer)
      mMixer->setChangeHandler([this] { onMixerChanged(); });
}

CVolumeControl::~CVolumeControl()
{
   if (mMixer)
      mMixer->setChangeHandler(nullptr);
}

void CVolumeControl::create()
{
   Platform::MixerOpenError error;
   std::unique_ptr<Platform::SystemMixer> mixer = Platform::openSystemMixer(error);
   switch (error.step)
   {
   case Platform::MixerOpenStep::None: break;
   case Platform::MixerOpenStep::NoDevice: Con::print("VOLUME CONTROL: no Mixer devices present!"); break;
   case Platform::MixerOpenStep::Open: Con::print("VOLUME CONTROL: error %i in mixerOpen", error.code); break;
   case Platform::MixerOpenStep::LineInfo:
      Con::print("VOLUME CONTROL: error %i in mixerGetLineInfo", error.code);
      break;
   case Platform::MixerOpenStep::LineControls:
      Con::print("VOLUME CONTROL: error %i in mixerGetLineControls", error.code);
      break;
   }
   install(std::make_unique<CVolumeControl>(std::move(mixer), std::make_unique<CSystemVolumeCallback>()));
}

void CVolumeControl::install(std::unique_ptr<CVolumeControl> control)
{
   // The polled mixer is replaced before the old control, and its mixer, is destroyed.
   Platform::setPolledMixer(control && control->mMixer ? control->mMixer.get() : nullptr);
   sVolumeControl = std::move(control);
}

void CVolumeControl::destroy()
{
   install(nullptr);
}

CVolumeControl* CVolumeControl::get()
{
   return sVolumeControl.get();
}

int CVolumeControl::toScriptVolume(long device, long min, long max)
{
   // std::clamp needs lo ≤ hi, hence max(min, max); with min 0 and max 65535, device 32768 gives
   // 3276800 / 65535 = 50.
   long value = std::clamp(device, min, std::max(min, max)) - min;
   return static_cast<int>(value * 100 / rangeOf(min, max));
}

long CVolumeControl::toDeviceVolume(int volume, long min, long max)
{
   long range = rangeOf(min, max);
   // This rounds up, so 50 gives (3276750 + 99) / 100 = 32768 on 0..65535, which reads back as 50.
   long scaled = (static_cast<long>(std::clamp(volume, 0, 100)) * range + 99) / 100;
   return std::min(min + scaled, std::max(min, max));
}

int CVolumeControl::getVolume()
{
   long device = 0;
   if (!mMixer || !mMixer->getVolume(device))
      return -1;
   return toScriptVolume(device, mMixer->minVolume(), mMixer->maxVolume());
}

int CVolumeControl::setVolume(int volume)
{
   if (!mMixer)
      return -1;
   return mMixer->setVolume(toDeviceVolume(volume, mMixer->minVolume(), mMixer->maxVolume())) ? 0 : -1;
}

int CVolumeControl::getSoundOn()
{
   bool on = false;
   if (!mMixer || !mMixer->getSwitch(on))
      return -1;
   return on ? 1 : 0;
}

int CVolumeControl::setSoundOn(bool on)
{
   if (!mMixer)
      return -1;
   return mMixer->setSwitch(on) ? 0 : -1;
}

void CVolumeControl::onMixerChanged()
{
   int volume = getVolume();
   int on = getSoundOn();
   // Nothing is reported when either read fails or when there is no listener.
   if (volume < 0 || on < 0 || !mListener)
      return;
   mListener->onSystemVolumeChanged(volume, on == 1);
}
