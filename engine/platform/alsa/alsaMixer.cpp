// The master volume over the ALSA simple mixer of the "default" device.
#include <alsa/asoundlib.h>
#include <poll.h>

#include <cerrno>
#include <vector>

#include "platform/systemMixer.h"

namespace
{
// Device name passed to snd_mixer_attach; Control is the simple-element name looked up at index 0.
constexpr const char* Device = "default";
constexpr const char* Control = "Master";

/// ALSA's own diagnostics would go to standard error; the volume control
/// reports failures itself.
void quietAlsaErrors(const char*, int, const char*, int, const char*, ...) {}

// Owns one mixer handle from open until destruction. mElement points into that handle and is
// cleared when ALSA reports the element removed; after that every get and set returns false.
class AlsaMixer final : public Platform::SystemMixer
{
public:
   ~AlsaMixer() override
   {
      if (mHandle)
         snd_mixer_close(mHandle);
   }

   bool open(Platform::MixerOpenError& error)
   {
      using Platform::MixerOpenStep;
      // The handler is installed process-wide before any ALSA call, so failures in the steps below
      // print nothing; each failing step fills error with its step and the negative ALSA code
      // instead.
      snd_lib_error_set_handler(quietAlsaErrors);
      int rc = snd_mixer_open(&mHandle, 0);
      if (rc < 0)
      {
         // Cleared so the destructor does not close a handle that was never opened. On failures
         // after this point the handle stays set, and the destructor closes it when
         // openSystemMixer drops the object.
         mHandle = nullptr;
         error = {MixerOpenStep::Open, rc};
         return false;
      }
      if ((rc = snd_mixer_attach(mHandle, Device)) < 0)
      {
         error = {MixerOpenStep::NoDevice, rc};
         return false;
      }
      if ((rc = snd_mixer_selem_register(mHandle, nullptr, nullptr)) < 0 || (rc = snd_mixer_load(mHandle)) < 0)
      {
         error = {MixerOpenStep::Open, rc};
         return false;
      }
      snd_mixer_selem_id_t* id = nullptr;
      // The id lives on this function's stack, which is enough because it is only used for the
      // lookup below.
      snd_mixer_selem_id_alloca(&id);
      snd_mixer_selem_id_set_index(id, 0);
      snd_mixer_selem_id_set_name(id, Control);
      mElement = snd_mixer_find_selem(mHandle, id);
      if (!mElement)
      {
         error = {MixerOpenStep::LineInfo, -ENOENT};
         return false;
      }
      // Both a playback volume and a playback switch are required, since the switch calls use the
      // same element as the volume calls.
      if (!snd_mixer_selem_has_playback_volume(mElement) || !snd_mixer_selem_has_playback_switch(mElement))
      {
         error = {MixerOpenStep::LineControls, -ENOENT};
         return false;
      }
      // mMin and mMax are the raw ALSA range that minVolume and maxVolume expose; setVolume passes
      // values through unscaled.
      if ((rc = snd_mixer_selem_get_playback_volume_range(mElement, &mMin, &mMax)) < 0)
      {
         error = {MixerOpenStep::LineControls, rc};
         return false;
      }
      // The callback data is this object, which lets elementChanged update mElement and mChanged;
      // the destructor closes the handle, so no callback outlives the object.
      snd_mixer_elem_set_callback_private(mElement, this);
      snd_mixer_elem_set_callback(mElement, &AlsaMixer::elementChanged);
      return true;
   }

   long minVolume() const override { return mMin; }
   long maxVolume() const override { return mMax; }
   bool getVolume(long& value) override
   {
      // Reads the front-left channel only, while setVolume writes all channels alike.
      return mElement && snd_mixer_selem_get_playback_volume(mElement, SND_MIXER_SCHN_FRONT_LEFT, &value) >= 0;
   }
   bool setVolume(long value) override { return mElement && snd_mixer_selem_set_playback_volume_all(mElement, value) >= 0; }
   bool getSwitch(bool& on) override
   {
      int value = 0;
      if (!mElement || snd_mixer_selem_get_playback_switch(mElement, SND_MIXER_SCHN_FRONT_LEFT, &value) < 0)
         return false;
      on = value != 0;
      return true;
   }
   bool setSwitch(bool on) override { return mElement && snd_mixer_selem_set_playback_switch_all(mElement, on ? 1 : 0) >= 0; }

   void poll() override
   {
      // The descriptors are checked with a zero timeout, so this never blocks; events are handled
      // only when ALSA reports pending ones.
      int count = snd_mixer_poll_descriptors_count(mHandle);
      if (count <= 0)
         return;
      std::vector<pollfd> descriptors(static_cast<size_t>(count));
      count = snd_mixer_poll_descriptors(mHandle, descriptors.data(), static_cast<unsigned>(count));
      if (count <= 0 || ::poll(descriptors.data(), static_cast<nfds_t>(count), 0) <= 0)
         return;
      unsigned short events = 0;
      if (snd_mixer_poll_descriptors_revents(mHandle, descriptors.data(), static_cast<unsigned>(count), &events) < 0 ||
          !events)
         return;
      // Reset before dispatch so that only value changes seen in this call trigger notifyChange;
      // handle_events runs elementChanged for each event.
      mChanged = false;
      snd_mixer_handle_events(mHandle);
      if (mChanged)
         notifyChange();
   }

private:
   static int elementChanged(snd_mixer_elem_t* element, unsigned int mask)
   {
      auto* self = static_cast<AlsaMixer*>(snd_mixer_elem_get_callback_private(element));
      // An exact removal mask is tested first; any other mask counts only if it carries the value
      // bit.
      if (self && mask == SND_CTL_EVENT_MASK_REMOVE)
      {
         // The card went away: the element dies after this call.
         self->mElement = nullptr;
         self->mChanged = false;
         return 0;
      }
      if (self && (mask & SND_CTL_EVENT_MASK_VALUE))
         self->mChanged = true;
      return 0;
   }

   snd_mixer_t* mHandle = nullptr;
   snd_mixer_elem_t* mElement = nullptr;
   long mMin = 0;
   long mMax = 0;
   bool mChanged = false;
};

} // namespace

namespace Platform
{
// Returns null with error filled when any step fails; the half-opened mixer is destroyed then,
// which closes its handle.
std::unique_ptr<SystemMixer> openSystemMixer(MixerOpenError& error)
{
   error = {};
   auto mixer = std::make_unique<AlsaMixer>();
   if (!mixer->open(error))
      return nullptr;
   return mixer;
}
} // namespace Platform
