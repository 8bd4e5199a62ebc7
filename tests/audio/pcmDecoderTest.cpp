// The three sound readers, without a sound device: RIFF WAVE layouts that
// real tools write, damaged files of each kind, Ogg Vorbis and modules.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "audio/pcmDecoder.h"
#include "audio/wavDecoder.h"
#include "core/memStream.h"
#include "support/soundFixtures.h"

using namespace SoundFixtures;

namespace
{
// A memory stream over a copy of the bytes, for decoders that take ownership.
class BytesStream : public MemStream
{
public:
   // The public constructor moves the bytes to the heap and delegates. The data pointer is read
   // for the MemStream base while the parameter still owns the vector, and the heap vector stays
   // where it is when mBytes takes ownership.
   explicit BytesStream(Bytes bytes) : BytesStream(std::make_unique<Bytes>(std::move(bytes))) {}

private:
   explicit BytesStream(std::unique_ptr<Bytes> bytes)
      : MemStream(uint32_t(bytes->size()), bytes->data(), true, false), mBytes(std::move(bytes))
   {
   }
   // Keeps the buffer alive for as long as the stream that reads it.
   std::unique_ptr<Bytes> mBytes;
};

// Gives each decoder its own copy of the bytes. startOrder is passed through unchanged; the module
// tests use it to choose the order to start at.
std::unique_ptr<PcmDecoder> open(SoundKind kind, const Bytes& bytes, std::string& error, int startOrder = 0)
{
   return openPcmDecoder(kind, std::make_unique<BytesStream>(bytes), error, startOrder);
}

// A failed decode fails the test but still returns whatever was decoded before the failure.
Bytes decodeAll(PcmDecoder& decoder)
{
   Bytes out;
   std::string error;
   EXPECT_TRUE(decodeWhole(decoder, out, error)) << error;
   return out;
}

// Reads little-endian signed 16-bit samples and returns the largest magnitude as a fraction of
// 32768; a trailing odd byte is ignored.
double peak16(const Bytes& pcm)
{
   int peak = 0;
   for (size_t i = 0; i + 1 < pcm.size(); i += 2)
      peak = std::max(peak, std::abs(int(int16_t(pcm[i] | (pcm[i + 1] << 8)))));
   return peak / 32768.0;
}
} // namespace

// Only the text after the last dot counts, whatever its case: "wav" with no dot and ".edit" both
// give None.
TEST(SoundKind, ByExtensionWhateverTheCase)
{
   struct Case
   {
      const char* name;
      SoundKind kind;
   } cases[] = {
      {"a.wav", SoundKind::Wav},   {"A.WAV", SoundKind::Wav},    {"x/y.Ogg", SoundKind::Vorbis},
      {"t.mod", SoundKind::Module}, {"t.S3M", SoundKind::Module}, {"t.xm", SoundKind::Module},
      {"t.it", SoundKind::Module},  {"t.mp3", SoundKind::None},   {"wav", SoundKind::None},
      {"t.edit", SoundKind::None},  {"", SoundKind::None},
   };
   for (const Case& c : cases)
      EXPECT_EQ(soundKindOf(c.name), c.kind) << c.name;
}

TEST(WavLayout, ChunkOrdersRealToolsWrite)
{
   Bytes mono16 = sineSamples(1000, 1, 22050, 16, 440);
   Bytes stereo8 = sineSamples(501, 2, 11025, 8, 440);
   Bytes odd8 = sineSamples(7, 1, 8000, 8, 440);
   Bytes list = {'I', 'N', 'F', 'O', 'x'}; // odd: a pad byte follows
   struct Case
   {
      const char* what;
      Bytes file;
      PcmFormat format;
      const Bytes* samples;
   } cases[] = {
      {"plain", riff({chunk("fmt ", formatBody(1, 22050, 16)), chunk("data", mono16)}), {1, 16, 22050}, &mono16},
      {"18-byte format", riff({chunk("fmt ", formatBody(1, 22050, 16, 2)), chunk("data", mono16)}), {1, 16, 22050}, &mono16},
      {"LIST before data, odd and padded",
       riff({chunk("fmt ", formatBody(1, 22050, 16)), chunk("LIST", list), chunk("data", mono16)}), {1, 16, 22050}, &mono16},
      {"chunk after data", riff({chunk("fmt ", formatBody(2, 11025, 8)), chunk("data", stereo8), chunk("smpl", Bytes(60, 1))}),
       {2, 8, 11025}, &stereo8},
      {"odd data, last, padded", riff({chunk("fmt ", formatBody(1, 8000, 8)), chunk("data", odd8)}), {1, 8, 8000}, &odd8},
      {"odd data, last, unpadded", riff({chunk("fmt ", formatBody(1, 8000, 8)), chunk("data", odd8, false)}), {1, 8, 8000}, &odd8},
      {"extensible PCM", riff({chunk("fmt ", formatBody(1, 22050, 16, 24, 0xFFFE)), chunk("data", mono16)}), {1, 16, 22050}, &mono16},
   };
   // The extensible form names PCM in the first two bytes of its sub-format.
   Bytes& extensible = cases[6].file;
   // Offset 12 skips the RIFF header and 8 skips the fmt chunk header. Within the extensible
   // format body, the sub-format starts after 16 base bytes, the 2-byte extension size, 2
   // valid-bits bytes and a 4-byte channel mask, at 24.
   extensible[12 + 8 + 24] = 1;

   for (Case& c : cases)
   {
      std::string error;
      auto decoder = open(SoundKind::Wav, c.file, error);
      ASSERT_TRUE(decoder) << c.what << ": " << error;
      EXPECT_EQ(decoder->getFormat(), c.format) << c.what;
      Bytes pcm = decodeAll(*decoder);
      EXPECT_EQ(pcm, *c.samples) << c.what;
      // Rewinding must give back exactly the same samples for each layout.
      ASSERT_TRUE(decoder->rewind()) << c.what;
      EXPECT_EQ(decodeAll(*decoder), *c.samples) << c.what << " after rewind";
   }
}

TEST(WavLayout, DamagedFilesAreRefusedWithAReason)
{
   Bytes samples = sineSamples(100, 1, 22050, 16, 440);
   Bytes good = riff({chunk("fmt ", formatBody(1, 22050, 16)), chunk("data", samples)});
   // Writes the little-endian RIFF size into bytes 4 to 7. Passing the whole file size claims 8
   // bytes more than the file holds, because the RIFF size excludes its own 8-byte header.
   auto withRiffSize = [&](uint32_t size) {
      Bytes b = good;
      b[4] = uint8_t(size), b[5] = uint8_t(size >> 8), b[6] = uint8_t(size >> 16), b[7] = uint8_t(size >> 24);
      return b;
   };
   Bytes badAlign = formatBody(1, 22050, 16);
   // Byte 12 of the format body is the low byte of block align (2 for mono 16-bit), so this makes
   // it zero.
   badAlign[12] = 0;
   Bytes dataPastRiff = good;
   // 12 + 8 + 16 + 4 = 40 is the low byte of the data size. Raising it from 200 to 255 claims more
   // data than the RIFF holds.
   dataPastRiff[40] = 0xFF; // data size low byte
   Bytes truncated(good.begin(), good.end() - 10);
   struct Case
   {
      const char* what;
      Bytes file;
   } cases[] = {
      {"empty", {}},
      {"text", {'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', '!', '!'}},
      {"RIFF size past the file", withRiffSize(uint32_t(good.size()))},
      {"RIFF size huge", withRiffSize(0xFFFFFFF0u)},
      {"data size past the RIFF", dataPastRiff},
      {"truncated", truncated},
      {"data before fmt", riff({chunk("data", samples), chunk("fmt ", formatBody(1, 22050, 16))})},
      {"no data", riff({chunk("fmt ", formatBody(1, 22050, 16))})},
      {"no fmt", riff({chunk("LIST", Bytes(4, 0))})},
      {"three channels", riff({chunk("fmt ", formatBody(3, 22050, 16)), chunk("data", Bytes(600, 0))})},
      {"no channels", riff({chunk("fmt ", formatBody(0, 22050, 16)), chunk("data", samples)})},
      {"24 bits", riff({chunk("fmt ", formatBody(1, 22050, 24)), chunk("data", Bytes(300, 0))})},
      {"zero rate", riff({chunk("fmt ", formatBody(1, 0, 16)), chunk("data", samples)})},
      {"zero block align", riff({chunk("fmt ", badAlign), chunk("data", samples)})},
      {"partial frame", riff({chunk("fmt ", formatBody(2, 22050, 16)), chunk("data", Bytes(6, 0))})},
      {"empty data", riff({chunk("fmt ", formatBody(1, 22050, 16)), chunk("data", {})})},
      {"short fmt", riff({chunk("fmt ", Bytes(10, 1)), chunk("data", samples)})},
      {"ADPCM", riff({chunk("fmt ", formatBody(1, 22050, 16, 0, 2)), chunk("data", samples)})},
   };
   // Each damaged file must be refused and must also leave a reason in the error string.
   for (Case& c : cases)
   {
      std::string error;
      auto decoder = open(SoundKind::Wav, c.file, error);
      EXPECT_FALSE(decoder) << c.what;
      EXPECT_FALSE(error.empty()) << c.what;
   }
}

TEST(VorbisDecoder, DecodesMonoAndStereoWithTimes)
{
   for (uint32_t channels : {1u, 2u})
   {
      Bytes ogg = sineOgg(0.5, channels, 22050, 440);
      ASSERT_FALSE(ogg.empty());
      std::string error;
      auto decoder = open(SoundKind::Vorbis, ogg, error);
      ASSERT_TRUE(decoder) << error;
      EXPECT_EQ(decoder->getFormat(), (PcmFormat{channels, 16, 22050}));
      EXPECT_NEAR(decoder->getTotalTime(), 0.5, 0.001);
      Bytes pcm = decodeAll(*decoder);
      // 0.5 s at 22050 Hz is 11025 frames of 2 bytes per channel.
      EXPECT_EQ(pcm.size(), 11025u * channels * 2);
      EXPECT_GT(peak16(pcm), 0.3);
      EXPECT_NEAR(decoder->getElapsedTime(), 0.5, 0.001);
      ASSERT_TRUE(decoder->rewind());
      EXPECT_NEAR(decoder->getElapsedTime(), 0.0, 0.001);
      EXPECT_EQ(decodeAll(*decoder).size(), pcm.size());
   }
}

TEST(VorbisDecoder, BadFilesAreRefusedOrEndWithoutHarm)
{
   std::string error;
   EXPECT_FALSE(open(SoundKind::Vorbis, {}, error));
   EXPECT_FALSE(open(SoundKind::Vorbis, sineWav(100, 1, 8000, 16, 440), error));
   EXPECT_FALSE(open(SoundKind::Vorbis, sineOgg(0.1, 3, 22050, 440), error));
   EXPECT_FALSE(error.empty());

   Bytes ogg = sineOgg(1.0, 2, 22050, 440);
   Bytes truncated(ogg.begin(), ogg.begin() + ogg.size() / 2);
   // Flips 64 bytes near the start, inside the headers and halfway through. A damaged or truncated
   // file may be refused or may decode part of its audio, but never more than 1 s of 16-bit stereo
   // (22050 × 4 bytes) plus 8192 bytes.
   for (size_t cut : {size_t(20), size_t(200), ogg.size() / 2})
   {
      Bytes damaged = ogg;
      for (size_t i = cut; i < std::min(damaged.size(), cut + 64); ++i)
         damaged[i] ^= 0x5A;
      for (const Bytes* file : {&damaged, &truncated})
      {
         auto decoder = open(SoundKind::Vorbis, *file, error);
         if (!decoder)
            continue;
         Bytes pcm;
         decodeWhole(*decoder, pcm, error);
         EXPECT_LE(pcm.size(), 22050u * 4 + 8192);
      }
   }
}

// The first two links are mono at 22050 Hz and 0.25 s long, 5512 frames of 2 bytes each. Decoding
// covers at least the first link and at most the first two, so none of the stereo 44100 Hz link is
// returned.
TEST(VorbisDecoder, AChainEndsWhereALinkChangesTheFormat)
{
   Bytes first = sineOgg(0.25, 1, 22050, 440, 1);
   Bytes same = sineOgg(0.25, 1, 22050, 880, 2);
   Bytes other = sineOgg(0.25, 2, 44100, 440, 3);
   Bytes chain = first;
   chain.insert(chain.end(), same.begin(), same.end());
   chain.insert(chain.end(), other.begin(), other.end());
   std::string error;
   auto decoder = open(SoundKind::Vorbis, chain, error);
   ASSERT_TRUE(decoder) << error;
   EXPECT_EQ(decoder->getFormat(), (PcmFormat{1, 16, 22050}));
   size_t decoded = decodeAll(*decoder).size();
   EXPECT_GE(decoded, 5512u * 2u);
   EXPECT_LE(decoded, 2u * 5512u * 2u) << "nothing of the stereo link";
}

TEST(ModDecoder, RendersTheNoteThenEnds)
{
   std::string error;
   auto decoder = open(SoundKind::Module, toneMod(254, 16), error);
   ASSERT_TRUE(decoder) << error;
   EXPECT_EQ(decoder->getFormat(), (PcmFormat{2, 16, 44100}));
   EXPECT_EQ(decoder->getTotalTime(), -1.0);
   Bytes pcm = decodeAll(*decoder);
   // 16 rows at speed 6, 125 BPM: 16 * 6 * 0.02 s.
   EXPECT_NEAR(pcm.size() / 4 / 44100.0, 1.92, 0.05);
   EXPECT_GT(peak16(pcm), 0.05);
   ASSERT_TRUE(decoder->rewind());
   EXPECT_EQ(decodeAll(*decoder).size(), pcm.size());
}

TEST(ModDecoder, RefusesTextAndOrdersOutsideTheSong)
{
   std::string error;
   std::string text = "This is not a module, only a few lines of text named like one.\n";
   EXPECT_FALSE(open(SoundKind::Module, Bytes(text.begin(), text.end()), error));
   EXPECT_FALSE(open(SoundKind::Module, {}, error));
   // Start orders 1 and -1 are refused, and the error names startPattern.
   EXPECT_FALSE(open(SoundKind::Module, toneMod(), error, 1));
   EXPECT_NE(error.find("startPattern"), std::string::npos) << error;
   EXPECT_FALSE(open(SoundKind::Module, toneMod(), error, -1));
}
