/*
 * Turns game files into PcmDecoders and drains decoders into memory. soundKindOf picks a kind by
 * extension. openSoundStream opens the file and copies compressed zip members into an owned memory
 * block. openPcmDecoder hands the stream to the decoder of that kind. decodeWhole reads a decoder
 * in fixed pieces until it returns 0, and enforces kMaxSoundBytes along the way.
 */
#include "audio/pcmDecoder.h"

#include <algorithm>
#include <cctype>

#include "audio/modDecoder.h"
#include "audio/vorbisDecoder.h"
#include "audio/wavDecoder.h"
#include "core/memStream.h"
#include "core/resManager.h"

namespace
{
bool endsWith(std::string_view text, std::string_view suffix)
{
   if (text.size() < suffix.size())
      return false;
   // Only the file name's characters are lowercased, so a suffix matches only when it is written
   // in lowercase; "SONG.WAV" matches ".wav".
   return std::equal(suffix.begin(), suffix.end(), text.end() - suffix.size(),
                     [](char wanted, char c) { return std::tolower(static_cast<unsigned char>(c)) == wanted; });
}

// A read-only memory stream that owns its block.
class OwnedMemStream : public Stream
{
public:
   // mBytes is declared before mStream, so it is moved in first and mStream gets its data pointer.
   // Declaring the members in the other order would point MemStream at empty storage.
   explicit OwnedMemStream(std::vector<uint8_t>&& bytes)
      : mBytes(std::move(bytes)), mStream(static_cast<uint32_t>(mBytes.size()), mBytes.data(), true, false)
   {
      setStatus(StatusOk);
   }
   bool readBytes(uint32_t size, void* destination) override { return track(mStream.readBytes(size, destination)); }
   bool writeBytes(uint32_t, const void*) override { return false; }
   // Reports every capability except writing.
   bool hasCapability(Capability cap) const override { return cap != CapWrite; }
   uint32_t getPosition() const override { return mStream.getPosition(); }
   bool setPosition(uint32_t position) override { return track(mStream.setPosition(position)); }
   uint32_t getStreamSize() override { return mStream.getStreamSize(); }

private:
   // Copies the inner stream's status after each read or seek, so callers that check this stream's
   // status see the inner stream's errors.
   bool track(bool ok)
   {
      setStatus(mStream.getStatus());
      return ok;
   }

   std::vector<uint8_t> mBytes;
   MemStream mStream;
};
} // namespace

SoundKind soundKindOf(std::string_view fileName)
{
   if (endsWith(fileName, ".wav"))
      return SoundKind::Wav;
   if (endsWith(fileName, ".ogg"))
      return SoundKind::Vorbis;
   if (endsWith(fileName, ".mod") || endsWith(fileName, ".s3m") || endsWith(fileName, ".xm") ||
       endsWith(fileName, ".it"))
      return SoundKind::Module;
   return SoundKind::None;
}

std::unique_ptr<Stream> openSoundStream(ResourceManager& manager, std::string_view path, std::string& error)
{
   ResourceEntry* entry = manager.findEntry(path);
   std::unique_ptr<Stream> stream = entry ? manager.openStream(entry) : nullptr;
   if (!stream)
   {
      error = "cannot open the file";
      return nullptr;
   }
   // Only entries that are in a zip with a nonzero method are copied; everything else is read
   // straight from its stream.
   if (!(entry->flags & ResourceEntry::EntryInZip) || entry->zipMethod == 0)
      return stream;

   uint32_t size = stream->getStreamSize();
   // The limit is checked before the vector is allocated.
   if (size > kMaxSoundBytes)
   {
      error = "the compressed archive member is too large";
      return nullptr;
   }
   std::vector<uint8_t> bytes(size);
   // An empty member skips the read and becomes an empty memory stream.
   if (size && !stream->readBytes(size, bytes.data()))
   {
      error = "the archive member cannot be read";
      return nullptr;
   }
   return std::make_unique<OwnedMemStream>(std::move(bytes));
}

std::unique_ptr<PcmDecoder> openPcmDecoder(SoundKind kind, std::unique_ptr<Stream> stream, std::string& error,
                                           int startOrder)
{
   if (!stream)
   {
      error = "cannot open the file";
      return nullptr;
   }
   switch (kind)
   {
   case SoundKind::Wav:
      // Each opener takes ownership of the stream; on failure it fills error and returns null.
      return openWavDecoder(std::move(stream), error);
   case SoundKind::Vorbis:
      return openVorbisDecoder(std::move(stream), error);
   case SoundKind::Module:
      return openModDecoder(std::move(stream), error, startOrder);
   case SoundKind::None:
      break;
   }
   error = "not a sound file type";
   return nullptr;
}

bool decodeWhole(PcmDecoder& decoder, std::vector<uint8_t>& out, std::string& error)
{
   constexpr size_t kPiece = 64 * 1024;
   out.clear();
   // One allocation for well-formed files; the hint is only a hint.
   out.reserve(static_cast<size_t>(std::min<uint64_t>(decoder.getSizeHint(), kMaxSoundBytes)) + kPiece);
   for (;;)
   {
      // The limit is checked before each piece, so the output can pass kMaxSoundBytes by less than
      // one piece before this fails.
      if (out.size() >= kMaxSoundBytes)
      {
         error = "the decoded sound is too large";
         out.clear();
         return false;
      }
      size_t start = out.size();
      out.resize(start + kPiece);
      size_t got = decoder.read(std::span<uint8_t>(out.data() + start, kPiece));
      // The vector grows by a full piece for the read and then shrinks back to the bytes actually
      // decoded.
      out.resize(start + got);
      if (got == 0)
         break;
   }
   // A 0 from read may mean either the end or a failure; a decoder error afterwards discards
   // everything decoded so far.
   if (!decoder.getError().empty())
   {
      error = decoder.getError();
      out.clear();
      return false;
   }
   return true;
}
