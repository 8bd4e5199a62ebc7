/*
 * Tests how CVolumeControl converts between the 0–100 script volume and a mixer's device range,
 * what it returns when there is no mixer or the mixer fails, and when volume changes reach the
 * script. Every test installs one control through the static install and reads it back through
 * get. Changes reach the script function OnSystemVolumeChanged only when Platform::pollSystemMixer
 * runs. TearDown destroys the control, empties that script function and clears $volumeSeen, so no
 * test sees another's calls.
 */
#include "addons/volumeControl.h"

#include <gtest/gtest.h>

#include "addons/fakeSystemMixer.h"
#include "console/console.h"
#include "platform/systemMixer.h"

namespace
{
struct Installed
{
   FakeSystemMixer* mixer;
   CVolumeControl* control;
};

// Keeps a raw pointer to the fake before ownership moves into the control, so the test can still
// drive the mixer; the pointer stays valid until TearDown calls destroy.
Installed installFake(long min, long max)
{
   auto mixer = std::make_unique<FakeSystemMixer>(min, max);
   FakeSystemMixer* raw = mixer.get();
   CVolumeControl::install(
      std::make_unique<CVolumeControl>(std::move(mixer), std::make_unique<CSystemVolumeCallback>()));
   return {raw, CVolumeControl::get()};
}

class VolumeControlTest : public testing::Test
{
protected:
   void TearDown() override
   {
      CVolumeControl::destroy();
      Con::evalText("function OnSystemVolumeChanged() {}");
      Con::setVar("volumeSeen", "");
   }
};
} // namespace

// Writing rounds up and reading rounds down. For volume 1 in 0..65535, 655.35 becomes 656 and 656
// reads back as 1.0009, so 1. For 33 in 0..87, 28.71 becomes 29 and 29 reads back as 33.3, so 33.
TEST_F(VolumeControlTest, ScaleRoundsDownReadingAndUpWriting)
{
   struct Case
   {
      long min, max;
      int volume;
      long device;
   } cases[] = {
      {0, 65535, 50, 32768},
      {0, 65535, 0, 0},
      {0, 65535, 100, 65535},
      {0, 65535, 1, 656},
      {0, 87, 33, 29},
      {-100, 100, 50, 0},
      {5, 5, 70, 5}, // an empty range stays at its one value
   };
   for (const Case& c : cases)
   {
      EXPECT_EQ(CVolumeControl::toDeviceVolume(c.volume, c.min, c.max), c.device) << c.volume;
      // A one-value range maps every volume to the same device value and cannot round-trip, so
      // only the write direction is checked.
      if (c.max > c.min)
      {
         EXPECT_EQ(CVolumeControl::toScriptVolume(c.device, c.min, c.max), c.volume) << c.device;
      }
   }
   // Script volumes outside 0..100 are clamped to the device's ends; 32767 is 49.999 percent of
   // 65535 and rounds down to 49.
   EXPECT_EQ(CVolumeControl::toDeviceVolume(250, 0, 100), 100);
   EXPECT_EQ(CVolumeControl::toDeviceVolume(-4, 0, 100), 0);
   EXPECT_EQ(CVolumeControl::toScriptVolume(32767, 0, 65535), 49);
}

TEST_F(VolumeControlTest, WithoutAMixerEveryRequestFails)
{
   CVolumeControl::install(std::make_unique<CVolumeControl>(nullptr, std::make_unique<CSystemVolumeCallback>()));
   CVolumeControl* control = CVolumeControl::get();
   EXPECT_EQ(control->getVolume(), -1);
   EXPECT_EQ(control->setVolume(50), -1);
   EXPECT_EQ(control->getSoundOn(), -1);
   EXPECT_EQ(control->setSoundOn(true), -1);
   // Polling must also return quietly when the installed control has no mixer.
   Platform::pollSystemMixer();
}

TEST_F(VolumeControlTest, ChangesReachTheScriptAtThePlatformsPoll)
{
   Installed fake = installFake(0, 65535);
   Con::evalText("function OnSystemVolumeChanged(%volume, %on) { $volumeSeen = $volumeSeen @ %volume @ \"/\" @ %on @ \";\"; }");
   EXPECT_EQ(fake.control->setVolume(50), 0);
   EXPECT_EQ(fake.mixer->deviceVolume(), 32768);
   EXPECT_EQ(fake.control->getVolume(), 50);
   // Each poll reports at most one "volume/on;" entry to the script, and a poll with no change
   // since the last adds nothing.
   Platform::pollSystemMixer();
   EXPECT_EQ(fake.control->setSoundOn(false), 0);
   EXPECT_EQ(fake.control->getSoundOn(), 0);
   Platform::pollSystemMixer();
   Platform::pollSystemMixer(); // nothing new
   EXPECT_STREQ(Con::getVar("volumeSeen"), "50/true;50/false;");

   // Once the fake mixer fails, both reads and writes report -1.
   fake.mixer->failing = true;
   EXPECT_EQ(fake.control->getVolume(), -1);
   EXPECT_EQ(fake.control->setSoundOn(true), -1);
}
