// Encodes raw 16-bit little-endian PCM into an Ogg Vorbis file for the demo's
// music. The stream serial number is fixed and the encoder is fed in blocks of
// a fixed size, so the same samples always give the same bytes.
//
//    encodeOgg <in.pcm> <out.ogg> <rate> <channels> <quality -0.1..1>

#include <vorbis/vorbisenc.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace
{
// A fixed serial keeps every page header identical from run to run; a random serial would change
// the output bytes even for the same samples.
constexpr int kSerial = 0x44656d6f; // "Demo"
constexpr long kBlockFrames = 1024;

// Moves buffered packets out as pages and writes each header and body. With flush false only full
// pages come out, so small packets share pages; with flush true even a partly filled page is
// forced out. Returns false at the first short write.
bool writePages(ogg_stream_state& stream, FILE* out, bool flush)
{
   ogg_page page;
   while (flush ? ogg_stream_flush(&stream, &page) : ogg_stream_pageout(&stream, &page))
   {
      if (fwrite(page.header, 1, size_t(page.header_len), out) != size_t(page.header_len) ||
          fwrite(page.body, 1, size_t(page.body_len), out) != size_t(page.body_len))
         return false;
   }
   return true;
}
} // namespace

int main(int argc, char** argv)
{
   if (argc != 6)
   {
      fprintf(stderr, "usage: encodeOgg <in.pcm> <out.ogg> <rate> <channels> <quality>\n");
      return 2;
   }
   // Nothing checks the end pointers: text that is not a number reads as 0, which the range check
   // then refuses. Quality is not range-checked here, so the encoder alone decides whether it is
   // usable.
   const long rate = strtol(argv[3], nullptr, 10);
   const int channels = int(strtol(argv[4], nullptr, 10));
   const float quality = strtof(argv[5], nullptr);
   if (rate < 8000 || rate > 192000 || channels < 1 || channels > 2)
   {
      fprintf(stderr, "encodeOgg: bad rate or channel count\n");
      return 2;
   }

   FILE* in = fopen(argv[1], "rb");
   if (!in)
   {
      fprintf(stderr, "encodeOgg: cannot read %s\n", argv[1]);
      return 1;
   }
   // The whole input is held in memory before encoding. Bytes past the last whole frame are
   // dropped by the division below.
   std::vector<uint8_t> pcm;
   uint8_t buffer[65536];
   for (size_t got; (got = fread(buffer, 1, sizeof(buffer), in)) > 0;)
      pcm.insert(pcm.end(), buffer, buffer + got);
   fclose(in);

   vorbis_info info;
   vorbis_info_init(&info);
   if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
   {
      fprintf(stderr, "encodeOgg: the encoder refused the settings\n");
      return 1;
   }
   vorbis_comment comment;
   vorbis_comment_init(&comment);
   vorbis_comment_add_tag(&comment, "ENCODER", "games/demo/tools/encodeOgg");
   vorbis_dsp_state dsp;
   vorbis_block block;
   vorbis_analysis_init(&dsp, &info);
   vorbis_block_init(&dsp, &block);
   ogg_stream_state stream;
   ogg_stream_init(&stream, kSerial);

   FILE* out = fopen(argv[2], "wb");
   if (!out)
   {
      fprintf(stderr, "encodeOgg: cannot write %s\n", argv[2]);
      return 1;
   }
   bool ok = true;
   ogg_packet header, headerComment, headerCode;
   // The three header packets must come before any audio, and the flush puts them on pages of
   // their own, so the first audio packet starts a new page.
   vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
   ogg_stream_packetin(&stream, &header);
   ogg_stream_packetin(&stream, &headerComment);
   ogg_stream_packetin(&stream, &headerCode);
   ok = writePages(stream, out, true);

   // Stereo gives 4 bytes per frame, so a 10-byte input holds 2 frames and its last 2 bytes are
   // never read.
   const size_t frameBytes = size_t(channels) * 2;
   const long totalFrames = long(pcm.size() / frameBytes);
   for (long done = 0; ok;)
   {
      // Takes the smaller of what remains and one block: 2500 frames go in as 1024, 1024 and 452,
      // then a pass with 0 ends the loop.
      const long frames = totalFrames - done < kBlockFrames ? totalFrames - done : kBlockFrames;
      if (frames > 0)
      {
         float** channelsOut = vorbis_analysis_buffer(&dsp, int(frames));
         for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c)
            {
               const size_t at = size_t(done + i) * frameBytes + size_t(c) * 2;
               // Little-endian bytes 0x00 0x80 form 0x8000, which is -32768 and scales to -1.0f;
               // 0xFF 0x7F gives 32767, just under 1.0f.
               const int16_t sample = int16_t(uint16_t(pcm[at] | (pcm[at + 1] << 8)));
               channelsOut[c][i] = float(sample) / 32768.0f;
            }
      }
      vorbis_analysis_wrote(&dsp, int(frames)); // 0 frames marks the end of the stream
      done += frames;
      // Drains every block the analysis can complete now. One block can give several packets, and
      // each packet goes into the stream before the full pages are written.
      while (vorbis_analysis_blockout(&dsp, &block) == 1)
      {
         vorbis_analysis(&block, nullptr);
         vorbis_bitrate_addblock(&block);
         ogg_packet packet;
         while (vorbis_bitrate_flushpacket(&dsp, &packet))
         {
            ogg_stream_packetin(&stream, &packet);
            ok = ok && writePages(stream, out, false);
         }
      }
      // The loop ends only after the zero-frame pass has been drained, so the encoder's final
      // packets are written too.
      if (frames == 0)
         break;
   }
   ok = ok && writePages(stream, out, true);
   // fclose runs before ok is tested, so the file is always closed, and a failed close counts as a
   // failed write.
   ok = (fclose(out) == 0) && ok;

   ogg_stream_clear(&stream);
   vorbis_block_clear(&block);
   vorbis_dsp_clear(&dsp);
   vorbis_comment_clear(&comment);
   vorbis_info_clear(&info);
   if (!ok)
      fprintf(stderr, "encodeOgg: writing %s failed\n", argv[2]);
   return ok ? 0 : 1;
}
