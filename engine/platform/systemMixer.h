#pragma once
// The system's master volume and mute switch. The real mixer sits on the
// sound server's "Master" control; tests hand the volume control a fake.
#include <functional>
#include <memory>

namespace Platform
{
class SystemMixer
{
public:
   virtual ~SystemMixer() = default;

   /// The device's volume range.
   virtual long minVolume() const = 0;
   virtual long maxVolume() const = 0;
   virtual bool getVolume(long& value) = 0;
   virtual bool setVolume(long value) = 0;
   /// The playback switch: true when sound is on, false when muted.
   virtual bool getSwitch(bool& on) = 0;
   virtual bool setSwitch(bool on) = 0;

   /// Takes the device's pending notifications without waiting, and calls
   /// the change handler when the volume or the switch changed (whoever
   /// changed it).
   virtual void poll() = 0;

   void setChangeHandler(std::function<void()> handler) { mOnChange = std::move(handler); }

protected:
   void notifyChange()
   {
      if (mOnChange)
         mOnChange();
   }

private:
   std::function<void()> mOnChange;
};

/// The step at which opening the system mixer failed.
enum class MixerOpenStep
{
   None,
   NoDevice,     ///< no mixer device could be attached
   Open,         ///< the mixer could not be opened or loaded
   LineInfo,     ///< it has no master playback control
   LineControls, ///< the master control lacks a volume or a switch
};
struct MixerOpenError
{
   MixerOpenStep step = MixerOpenStep::None;
   int code = 0;
};

/// Opens the system's master playback control; null with the failing step.
std::unique_ptr<SystemMixer> openSystemMixer(MixerOpenError& error);

/// The mixer Platform::process polls once per pass; null for none.
void setPolledMixer(SystemMixer* mixer);
/// Polls it (done by Platform::process).
void pollSystemMixer();
} // namespace Platform
