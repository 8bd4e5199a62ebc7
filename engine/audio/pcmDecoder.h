#pragma once
// Sound files decoded to interleaved little-endian PCM, piece by piece. The
// decoders know nothing of the sound device: whole-buffer loading and the
// stream sources both read through them, and so do the tests and the fuzzer.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "core/stream.h"

class ResourceManager;

struct PcmFormat
{
   uint32_t channels = 0;      ///< 1 or 2
   uint32_t bitsPerSample = 0; ///< 8 (unsigned) or 16 (signed)
   uint32_t sampleRate = 0;

   uint32_t frameBytes() const { return channels * bitsPerSample / 8; }
   bool operator==(const PcmFormat&) const = default;
};

/// Nothing read from a game's files may make the engine hold more decoded or
/// copied sound than this at once.
inline constexpr size_t kMaxSoundBytes = 64u * 1024u * 1024u;

class PcmDecoder
{
public:
   virtual ~PcmDecoder() = default;

   const PcmFormat& getFormat() const { return mFormat; }
   /// Fills the front of out with whole frames; 0 once the sound has ended
   /// (or decoding failed: see getError).
   virtual size_t read(std::span<uint8_t> out) = 0;
   /// Back to where the sound starts; false when that is impossible.
   virtual bool rewind() = 0;
   /// Bytes the whole sound decodes to, when the file says; 0 when unknown.
   virtual uint64_t getSizeHint() { return 0; }
   /// Seconds played and the sound's length; negative where the format
   /// cannot say.
   virtual double getElapsedTime() { return -1.0; }
   virtual double getTotalTime() { return -1.0; }
   /// Why decoding stopped early; empty while all is well.
   const std::string& getError() const { return mError; }

protected:
   PcmFormat mFormat;
   std::string mError;
};

enum class SoundKind
{
   None,
   Wav,
   Vorbis,
   Module,
};

/// By extension, whatever its case: ".wav", ".ogg", and the tracker modules
/// ".mod", ".s3m", ".xm", ".it".
SoundKind soundKindOf(std::string_view fileName);

/// A read stream on a game file. Deflated zip members are inflated into
/// memory first (bounded), since decoders seek backwards and every backward
/// seek would inflate the member again from its start.
std::unique_ptr<Stream> openSoundStream(ResourceManager& manager, std::string_view path, std::string& error);

/// A decoder of the given kind over the stream, or null with the reason.
/// startOrder only matters to modules: the order they start (and restart) at.
std::unique_ptr<PcmDecoder> openPcmDecoder(SoundKind kind, std::unique_ptr<Stream> stream, std::string& error,
                                           int startOrder = 0);

/// Decodes what is left of the sound into out; false with the reason when it
/// fails or would exceed kMaxSoundBytes.
bool decodeWhole(PcmDecoder& decoder, std::vector<uint8_t>& out, std::string& error);
