// The audio system on OpenAL Soft's null device, which mixes in real time
// without sound hardware: slots and scores, loops that wait for a slot,
// channel volumes, the gain curve, buffers and streams.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <set>
#include <thread>

#include "audio/audio.h"
#include "core/resManager.h"
#include "core/resTestSupport.h"
#include "support/consoleCapture.h"
#include "support/soundFixtures.h"

using namespace SoundFixtures;

namespace
{
void sleepMs(int ms)
{
   std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

class AudioSystemTest : public ::testing::Test
{
protected:
   // ALSOFT_DRIVERS must be set before initDriver so OpenAL Soft opens its null backend. The
   // resource manager is recreated so each test reads only the files written here.
   void SetUp() override
   {
      setenv("ALSOFT_DRIVERS", "null", 1);
      ResourceManager::destroy();
      ResourceManager::create();
      write("game/tone.wav", sineWav(44100, 1, 44100, 16, 440));
      write("game/short.wav", sineWav(4410, 1, 44100, 16, 440));
      write("game/len.wav", sineWav(22050, 1, 22050, 16, 440)); // 44100 bytes
      write("game/music.ogg", sineOgg(2.5, 2, 44100, 440));
      write("game/only.ogg", sineOgg(0.5, 1, 22050, 440));
      write("game/loop.ogg", sineOgg(0.3, 1, 22050, 440));
      write("game/other.ogg", sineOgg(0.3, 1, 22050, 880));
      write("game/stereo.wav", sineWav(44100 * 5, 2, 44100, 16, 440));
      write("game/tune.mod", toneMod(254, 16));
      write("game/text.mod", Bytes(300, 'x'));
      ASSERT_TRUE(ResourceManager::get()->setModPaths("game"));
      ASSERT_TRUE(Audio::initDriver()) << "the null device must open";
   }
   // The hooks are cleared before shutdown so no lambda that captured a finished test's locals is
   // called later.
   void TearDown() override
   {
      Audio::setCycleEndHook({});
      Audio::setStartOrderHook({});
      Audio::shutdownDriver();
      ResourceManager::destroy();
      ResourceManager::create();
   }
   void write(const std::string& path, const Bytes& bytes) { ResTest::writeFile(path, toString(bytes)); }

   static Audio::Description oneShot()
   {
      Audio::Description d;
      return d;
   }
   static Audio::Description looping()
   {
      Audio::Description d;
      d.isLooping = true;
      return d;
   }
   static Audio::Description streaming(bool loop = false)
   {
      Audio::Description d;
      d.isStreaming = true;
      d.isLooping = loop;
      return d;
   }
   // Returns 0 when createSource fails and otherwise whatever playSource returns.
   static Audio::Handle play(const Audio::Description& d, const char* file)
   {
      Audio::Handle h = Audio::createSource(d, file, "", nullptr);
      return h ? Audio::playSource(h) : 0;
   }

   ResTest::TempFolder mFolder;
};
} // namespace

// Table lookups: linear 0.5 gives gain 0.123, and 0.123 inverts to 117/128. Inversion picks the
// lower entry when a gain falls between two, so 0.1235 gives 64/128. The loop checks that a round
// trip never comes out above where it started.
TEST(GainCurve, TableEntriesAndInverse)
{
   EXPECT_FLOAT_EQ(Audio::gainCurve(0.5f), 0.123f);
   EXPECT_FLOAT_EQ(Audio::inverseGainCurve(0.5f), 117.0f / 128.0f);
   EXPECT_FLOAT_EQ(Audio::gainCurve(1.0f / 128.0f), 0.001f);
   EXPECT_FLOAT_EQ(Audio::gainCurve(0.999f), 0.99f);
   EXPECT_FLOAT_EQ(Audio::inverseGainCurve(0.1235f), 64.0f / 128.0f); // the lower entry between two
   struct Case
   {
      float in, gain, linear;
   } ends[] = {{0.0f, 0.0f, 0.0f}, {-3.0f, 0.0f, 0.0f}, {1.0f, 1.0f, 1.0f}, {7.0f, 1.0f, 1.0f}, {NAN, 0.0f, 0.0f}};
   for (const Case& c : ends)
   {
      EXPECT_EQ(Audio::gainCurve(c.in), c.gain) << c.in;
      EXPECT_EQ(Audio::inverseGainCurve(c.in), c.linear) << c.in;
   }
   for (int i = 1; i < 128; ++i)
      EXPECT_LE(Audio::inverseGainCurve(Audio::gainCurve(i / 128.0f)), i / 128.0f) << i;
}

// The falloff is linear between the near and far distances, so 5.5 between 1 and 10 gives (10 −
// 5.5) / 9 = 0.5. When both distances are 5 there is no span: 4 counts as inside (1) and 5 counts
// as outside (0). NaN gives 0.
TEST(DistanceFactor, RangesWithoutDividingByZero)
{
   EXPECT_EQ(Audio::distanceFactor(0.5f, 1.0f, 10.0f), 1.0f);
   EXPECT_FLOAT_EQ(Audio::distanceFactor(5.5f, 1.0f, 10.0f), 0.5f);
   EXPECT_EQ(Audio::distanceFactor(10.0f, 1.0f, 10.0f), 0.0f);
   EXPECT_EQ(Audio::distanceFactor(5.0f, 5.0f, 5.0f), 0.0f);
   EXPECT_EQ(Audio::distanceFactor(4.0f, 5.0f, 5.0f), 1.0f);
   EXPECT_EQ(Audio::distanceFactor(NAN, 5.0f, 5.0f), 0.0f);
}

// Sixteen slots. Seventeen sounds of equal priority leave the last one with nothing to take, so it
// gets handle 0.
TEST_F(AudioSystemTest, SeventeenEqualOneShotsGetSixteenHandles)
{
   std::set<Audio::Handle> handles;
   for (int i = 0; i < 16; ++i)
   {
      Audio::Handle h = play(oneShot(), "game/tone.wav");
      ASSERT_NE(h, 0u) << i;
      // A plain one-shot handle carries none of the looping, streaming or culled flag bits.
      EXPECT_EQ(h & (Audio::HandleLooping | Audio::HandleStreaming | Audio::HandleCulled), 0u);
      handles.insert(h);
   }
   EXPECT_EQ(handles.size(), 16u);
   EXPECT_EQ(play(oneShot(), "game/tone.wav"), 0u);
   for (Audio::Handle h : handles)
      EXPECT_TRUE(Audio::isPlaying(h));
}

// short.wav lasts 4410 / 44100 = 0.1 s, so the 16 one-shots free their slots soon. The loop is
// accepted while every slot is taken and starts at a later update.
TEST_F(AudioSystemTest, LoopWithoutASlotPlaysOnceOneFrees)
{
   for (int i = 0; i < 16; ++i)
      ASSERT_NE(play(oneShot(), "game/short.wav"), 0u);
   Audio::Handle loop = Audio::createSource(looping(), "game/tone.wav", "", nullptr);
   ASSERT_NE(loop, 0u);
   // The looping flag sets the top bit, so the handle reads as negative when taken as a 32-bit
   // signed value.
   EXPECT_LT(int32_t(loop), 0) << "a looping handle is a negative script number";
   EXPECT_EQ(Audio::playSource(loop), loop);
   EXPECT_FALSE(Audio::isPlaying(loop));
   bool played = false;
   // Polls for up to 40 × 50 ms = 2 s for the loop to take a freed slot.
   for (int i = 0; i < 40 && !played; ++i)
   {
      sleepMs(50);
      Audio::update();
      played = Audio::isPlaying(loop);
   }
   EXPECT_TRUE(played);
   Audio::stopSource(loop);
   EXPECT_FALSE(Audio::isPlaying(loop));
}

// A loop at half volume holds one slot. Sixteen full-volume one-shots then need every slot, so the
// last of them takes the loop's slot.
TEST_F(AudioSystemTest, ALoudSoundStealsFromAQuietLoopWhichComesBack)
{
   Audio::Description quiet = looping();
   quiet.volume = 0.5f;
   Audio::Handle loop = play(quiet, "game/tone.wav");
   ASSERT_NE(loop, 0u);
   std::vector<Audio::Handle> loud;
   for (int i = 0; i < 16; ++i)
      loud.push_back(play(oneShot(), "game/short.wav"));
   EXPECT_NE(loud.back(), 0u) << "the quieter loop gives up its slot";
   EXPECT_FALSE(Audio::isPlaying(loop));
   float volume = 0;
   // Parameters can still be read from a loop that is waiting for a slot.
   EXPECT_TRUE(Audio::getSourcef(loop, Audio::ParamGainLinear, volume));
   EXPECT_FLOAT_EQ(volume, 0.5f) << "read from the waiting loop";
   bool back = false;
   for (int i = 0; i < 40 && !back; ++i)
   {
      sleepMs(50);
      Audio::update();
      back = Audio::isPlaying(loop);
   }
   EXPECT_TRUE(back);
}

// A source that is created but never played is dropped at the next update: playSource then returns
// 0, and all 16 later plays still find a slot.
TEST_F(AudioSystemTest, ASoundCreatedAndNotPlayedIsGoneAfterTheNextUpdate)
{
   Audio::Handle h = Audio::createSource(oneShot(), "game/tone.wav", "", nullptr);
   ASSERT_NE(h, 0u);
   Audio::update();
   EXPECT_EQ(Audio::playSource(h), 0u);
   for (int i = 0; i < 16; ++i)
      EXPECT_NE(play(oneShot(), "game/tone.wav"), 0u) << i;
}

// With channel 3 at zero, a one-shot of that type is refused but a loop can still be created, and
// channel 4 is unaffected. Channels 32, -1 and 1000 are rejected and read back as 0. A volume of 7
// clamps to 1 and NaN becomes 0.
TEST_F(AudioSystemTest, ChannelAtZeroRefusesOneShotsNotLoops)
{
   Audio::Description d = oneShot();
   d.type = 3;
   ASSERT_TRUE(Audio::setChannelVolume(3, 0.0f));
   EXPECT_EQ(play(d, "game/tone.wav"), 0u);
   d.isLooping = true;
   EXPECT_NE(Audio::createSource(d, "game/tone.wav", "", nullptr), 0u);
   d.isLooping = false;
   d.type = 4;
   EXPECT_NE(play(d, "game/tone.wav"), 0u);

   for (int channel : {32, -1, 1000})
   {
      EXPECT_FALSE(Audio::setChannelVolume(channel, 0.5f)) << channel;
      EXPECT_EQ(Audio::getChannelVolume(channel), 0.0f) << channel;
   }
   d.type = -1;
   EXPECT_EQ(play(d, "game/tone.wav"), 0u);
   EXPECT_TRUE(Audio::setChannelVolume(5, 7.0f));
   EXPECT_EQ(Audio::getChannelVolume(5), 1.0f);
   EXPECT_TRUE(Audio::setChannelVolume(5, NAN));
   EXPECT_EQ(Audio::getChannelVolume(5), 0.0f);
}

// ParamGain is the value on the curve and ParamGainLinear its linear position. Gain 0.5 reads back
// as linear 117/128 = 0.9140625, and linear 0.5 reads back as gain 0.123. A NaN gain reads as 0,
// and ParamLooping cannot be set as a float.
TEST_F(AudioSystemTest, GainsReadBackThroughTheCurve)
{
   Audio::Handle h = play(oneShot(), "game/tone.wav");
   ASSERT_NE(h, 0u);
   float value = 0;
   ASSERT_TRUE(Audio::setSourcef(h, Audio::ParamGain, 0.5f));
   ASSERT_TRUE(Audio::getSourcef(h, Audio::ParamGainLinear, value));
   EXPECT_FLOAT_EQ(value, 0.9140625f);
   ASSERT_TRUE(Audio::setSourcef(h, Audio::ParamGainLinear, 0.5f));
   ASSERT_TRUE(Audio::getSourcef(h, Audio::ParamGain, value));
   EXPECT_FLOAT_EQ(value, 0.123f);
   EXPECT_TRUE(Audio::setSourcef(h, Audio::ParamGain, NAN));
   EXPECT_TRUE(Audio::getSourcef(h, Audio::ParamGainLinear, value));
   EXPECT_EQ(value, 0.0f);
   EXPECT_FALSE(Audio::setSourcef(h, Audio::ParamLooping, 1.0f));

   // The listener uses the same curve as the sources.
   ASSERT_TRUE(Audio::setListenerf(Audio::ParamGainLinear, 0.5f));
   ASSERT_TRUE(Audio::getListenerf(Audio::ParamGain, value));
   EXPECT_FLOAT_EQ(value, 0.123f);
   ASSERT_TRUE(Audio::getListenerf(Audio::ParamGainLinear, value));
   EXPECT_FLOAT_EQ(value, 0.5f);
}

TEST_F(AudioSystemTest, FilesBuffersAndLengths)
{
   // Lengths are in milliseconds: 44100 bytes / (22050 Hz × 2 bytes) = 1 s = 1000. only.wav does
   // not exist and falls back to only.ogg, whose 0.5 s gives 500.
   EXPECT_EQ(Audio::getWaveLength("game/len.wav"), 1000);
   EXPECT_EQ(Audio::getWaveLength("game/missing.wav"), -1);
   EXPECT_NE(play(oneShot(), "game/only.wav"), 0u) << "a missing .wav plays its .ogg";
   EXPECT_EQ(Audio::getWaveLength("game/only.wav"), 500);
   // Captures the console output of the failed loads that follow.
   ConsoleCapture capture;
   EXPECT_EQ(play(oneShot(), "game/text.mod"), 0u);
   EXPECT_EQ(play(oneShot(), "game/nothing.wav"), 0u);
   EXPECT_TRUE(Audio::preloadBuffer("game/tone.wav"));
}

// Only the Ogg stream knows its duration. WAV and module streams return -1 and print a message,
// and so does handle 0 or a handle that is not a stream.
TEST_F(AudioSystemTest, StreamsTellTheirTimesByKind)
{
   Audio::Handle ogg = play(streaming(), "game/music.ogg");
   ASSERT_NE(ogg, 0u);
   EXPECT_TRUE(ogg & Audio::HandleStreaming);
   EXPECT_TRUE(Audio::isPlaying(ogg));
   EXPECT_NEAR(Audio::getStreamDuration(ogg), 2.5f, 0.001f);
   EXPECT_GE(Audio::getStreamPosition(ogg), 0.0f);

   ConsoleCapture capture;
   Audio::Handle wav = play(streaming(), "game/stereo.wav");
   ASSERT_NE(wav, 0u);
   EXPECT_EQ(Audio::getStreamDuration(wav), -1.0f);
   EXPECT_NE(capture.text().find("GetTotalTime not implemented in WaveStreams yet"), std::string::npos);
   Audio::Handle mod = play(streaming(), "game/tune.mod");
   ASSERT_NE(mod, 0u);
   EXPECT_EQ(Audio::getStreamPosition(mod), -1.0f);
   EXPECT_NE(capture.text().find("GetElapsedTime not implemented in ModStreams yet"), std::string::npos);
   EXPECT_EQ(Audio::getStreamDuration(0), -1.0f);
   EXPECT_EQ(Audio::getStreamDuration(play(oneShot(), "game/tone.wav")), -1.0f);

   // A stream that cannot be opened or decoded yields handle 0 rather than a silent source.
   EXPECT_EQ(play(streaming(), "game/text.mod"), 0u) << "an unreadable stream does not play";
   EXPECT_EQ(play(streaming(), "game/missing.ogg"), 0u);
   EXPECT_EQ(play(streaming(), "game/readme.txt"), 0u);
}

// At each cycle end the hook is handed the current profile name and may name the next profile and
// file. loop.ogg lasts only 0.3 s, so filling the queue during the first playSource already
// crosses at least two cycles, asking for "First" and then for "Other".
TEST_F(AudioSystemTest, LoopingStreamAsksItsProfileForASuccessor)
{
   std::vector<std::string> asked;
   Audio::setCycleEndHook([&](std::string_view profile, Audio::NextStream& next) {
      asked.emplace_back(profile);
      next = {"Other", "game/other.ogg", 0};
      return true;
   });
   Audio::Handle h = Audio::createSource(streaming(true), "game/loop.ogg", "First", nullptr);
   ASSERT_NE(h, 0u);
   ASSERT_EQ(Audio::playSource(h), h);
   ASSERT_GE(asked.size(), 2u) << "the queue is filled across several cycles at once";
   EXPECT_EQ(asked[0], "First");
   EXPECT_EQ(asked[1], "Other");
   for (int i = 0; i < 5; ++i)
   {
      sleepMs(50);
      Audio::update();
   }
   EXPECT_TRUE(Audio::isPlaying(h));
}

// The hook stops every sound during the stream's first fill. createSource must then return 0
// without using the stopped source, and the hook runs once.
TEST_F(AudioSystemTest, AScriptMayStopEverythingFromAStreamsOwnCycleEnd)
{
   int calls = 0;
   Audio::setCycleEndHook([&](std::string_view, Audio::NextStream&) {
      ++calls;
      Audio::stopAll();
      return false;
   });
   Audio::Handle h = Audio::createSource(streaming(true), "game/loop.ogg", "P", nullptr);
   EXPECT_EQ(h, 0u) << "stopped during its first fill";
   EXPECT_EQ(calls, 1);
   // The slots are all free again.
   for (int i = 0; i < 16; ++i)
      EXPECT_NE(play(oneShot(), "game/short.wav"), 0u) << i;
}

TEST_F(AudioSystemTest, AStreamThatRanDryPlaysAgain)
{
   // 16 x 32 KB hold just under 3 s of 44.1 kHz stereo.
   Audio::Handle h = play(streaming(), "game/stereo.wav");
   ASSERT_NE(h, 0u);
   // 16 × 32768 = 524288 bytes at 44100 × 4 bytes per second is 2.97 s, so after 3.3 s the queue
   // has run dry even though the file lasts 5 s. The next update refills it and play resumes.
   sleepMs(3300);
   EXPECT_FALSE(Audio::isPlaying(h));
   Audio::update();
   EXPECT_TRUE(Audio::isPlaying(h));
}

TEST_F(AudioSystemTest, WithoutADeviceEverythingFailsQuietly)
{
   // After shutdown every call must return its failure value without touching OpenAL.
   Audio::shutdownDriver();
   EXPECT_FALSE(Audio::isInitialised());
   EXPECT_EQ(play(oneShot(), "game/tone.wav"), 0u);
   EXPECT_EQ(Audio::getWaveLength("game/len.wav"), -1);
   EXPECT_FALSE(Audio::isPlaying(1));
   Audio::update();
   Audio::stopAll();
   EXPECT_EQ(Audio::getString(Audio::ParamVendor), "");
}
