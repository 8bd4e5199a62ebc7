#pragma once
// Sound files built byte by byte from their documented layouts (RIFF WAVE,
// ProTracker MOD) and Ogg Vorbis made with libvorbisenc, for the decoder
// tests and the fuzzer's seeds.
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace SoundFixtures
{
using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, uint32_t v)
{
   out.push_back(uint8_t(v));
   out.push_back(uint8_t(v >> 8));
}
inline void put32(Bytes& out, uint32_t v)
{
   put16(out, v & 0xFFFF);
   put16(out, v >> 16);
}
inline void putTag(Bytes& out, const char* tag)
{
   for (int i = 0; i < 4; ++i)
      out.push_back(uint8_t(tag[i]));
}

/// One chunk: tag, size, body, a pad byte after odd bodies.
inline Bytes chunk(const char* tag, const Bytes& body, bool pad = true)
{
   Bytes out;
   putTag(out, tag);
   put32(out, uint32_t(body.size()));
   out.insert(out.end(), body.begin(), body.end());
   if (pad && (body.size() & 1))
      out.push_back(0);
   return out;
}

/// A "fmt " body for PCM; extraBytes > 0 gives the 18-byte form and longer.
inline Bytes formatBody(uint32_t channels, uint32_t rate, uint32_t bits, uint32_t extraBytes = 0,
                        uint32_t formatTag = 1)
{
   Bytes out;
   put16(out, formatTag);
   put16(out, channels);
   put32(out, rate);
   put32(out, rate * channels * bits / 8);
   put16(out, channels * bits / 8);
   put16(out, bits);
   if (extraBytes)
   {
      put16(out, extraBytes - 2);
      out.resize(out.size() + extraBytes - 2, 0);
   }
   return out;
}

/// "RIFF" size "WAVE" and the chunks.
inline Bytes riff(const std::vector<Bytes>& chunks)
{
   Bytes body;
   putTag(body, "WAVE");
   for (const Bytes& c : chunks)
      body.insert(body.end(), c.begin(), c.end());
   Bytes out;
   putTag(out, "RIFF");
   put32(out, uint32_t(body.size()));
   out.insert(out.end(), body.begin(), body.end());
   return out;
}

/// frames of a sine at hz, 16-bit signed (or 8-bit unsigned), every channel alike.
inline Bytes sineSamples(uint32_t frames, uint32_t channels, uint32_t rate, uint32_t bits, double hz,
                         double amplitude = 0.5)
{
   Bytes out;
   for (uint32_t i = 0; i < frames; ++i)
   {
      double v = amplitude * std::sin(2.0 * M_PI * hz * i / rate);
      for (uint32_t c = 0; c < channels; ++c)
      {
         if (bits == 8)
            out.push_back(uint8_t(std::lround(128 + v * 127)));
         else
            put16(out, uint16_t(int16_t(std::lround(v * 32767))));
      }
   }
   return out;
}

/// The plain 44-byte-header WAV of a sine.
inline Bytes sineWav(uint32_t frames, uint32_t channels, uint32_t rate, uint32_t bits, double hz)
{
   return riff({chunk("fmt ", formatBody(channels, rate, bits)),
                chunk("data", sineSamples(frames, channels, rate, bits, hz))});
}

/// An Ogg Vorbis file of a sine, encoded at quality 0.4.
inline Bytes sineOgg(double seconds, uint32_t channels, uint32_t rate, double hz, int serial = 1)
{
   Bytes out;
   vorbis_info info;
   vorbis_info_init(&info);
   if (vorbis_encode_init_vbr(&info, long(channels), long(rate), 0.4f) != 0)
      return out;
   vorbis_comment comment;
   vorbis_comment_init(&comment);
   vorbis_dsp_state dsp;
   vorbis_analysis_init(&dsp, &info);
   vorbis_block block;
   vorbis_block_init(&dsp, &block);
   ogg_stream_state stream;
   ogg_stream_init(&stream, serial);
   ogg_page page;
   ogg_packet packet;
   auto flushPages = [&](bool force) {
      while (force ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
      {
         out.insert(out.end(), page.header, page.header + page.header_len);
         out.insert(out.end(), page.body, page.body + page.body_len);
      }
   };
   ogg_packet header, headerComment, headerCode;
   vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
   ogg_stream_packetin(&stream, &header);
   ogg_stream_packetin(&stream, &headerComment);
   ogg_stream_packetin(&stream, &headerCode);
   flushPages(true);

   long total = long(seconds * rate);
   long done = 0;
   while (true)
   {
      long n = std::min<long>(1024, total - done);
      if (n > 0)
      {
         float** buffer = vorbis_analysis_buffer(&dsp, int(n));
         for (long i = 0; i < n; ++i)
            for (uint32_t c = 0; c < channels; ++c)
               buffer[c][i] = float(0.5 * std::sin(2.0 * M_PI * hz * double(done + i) / rate));
         vorbis_analysis_wrote(&dsp, int(n));
         done += n;
      }
      else
         vorbis_analysis_wrote(&dsp, 0);
      bool ended = false;
      while (vorbis_analysis_blockout(&dsp, &block) == 1)
      {
         vorbis_analysis(&block, nullptr);
         vorbis_bitrate_addblock(&block);
         while (vorbis_bitrate_flushpacket(&dsp, &packet))
         {
            ogg_stream_packetin(&stream, &packet);
            flushPages(false);
            if (packet.e_o_s)
               ended = true;
         }
      }
      if (ended || n <= 0)
         break;
   }
   flushPages(true);
   ogg_stream_clear(&stream);
   vorbis_block_clear(&block);
   vorbis_dsp_clear(&dsp);
   vorbis_comment_clear(&comment);
   vorbis_info_clear(&info);
   return out;
}

/// A 4-channel "M.K." module: sample 1 is a looped 32-byte sine cycle, and
/// the one pattern of the song plays it on channel 1 at the given period for
/// rows rows, then the song ends.
inline Bytes toneMod(uint32_t period = 254, uint32_t rows = 64)
{
   Bytes out(20, 0);
   std::memcpy(out.data(), "tone", 4);
   const uint32_t cycle = 32;
   for (int s = 0; s < 31; ++s)
   {
      Bytes header(30, 0);
      if (s == 0)
      {
         header[22] = 0;
         header[23] = uint8_t(cycle / 2); // length in words, big-endian
         header[25] = 64;                 // volume
         header[29] = uint8_t(cycle / 2); // repeat length in words
      }
      else
         header[29] = 1;
      out.insert(out.end(), header.begin(), header.end());
   }
   out.push_back(1);   // song length
   out.push_back(127); // restart
   out.resize(out.size() + 128, 0);
   putTag(out, "M.K.");
   for (uint32_t row = 0; row < 64; ++row)
      for (int channel = 0; channel < 4; ++channel)
      {
         uint8_t cell[4] = {0, 0, 0, 0};
         if (channel == 0 && row == 0)
         {
            cell[0] = uint8_t(period >> 8);
            cell[1] = uint8_t(period);
            cell[2] = 1 << 4; // sample 1
         }
         if (channel == 1 && row == rows - 1 && rows < 64)
         {
            cell[2] = 0xD; // pattern break: the song ends here
         }
         out.insert(out.end(), cell, cell + 4);
      }
   for (uint32_t i = 0; i < cycle; ++i)
      out.push_back(uint8_t(int8_t(std::lround(100 * std::sin(2.0 * M_PI * i / cycle)))));
   return out;
}

inline std::string toString(const Bytes& bytes) { return std::string(bytes.begin(), bytes.end()); }
} // namespace SoundFixtures
