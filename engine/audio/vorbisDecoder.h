#pragma once
// Ogg Vorbis through vorbisfile, reading from an engine stream.
#include <memory>
#include <string>

#include "audio/pcmDecoder.h"

/// 16-bit samples, 1 or 2 channels. A chained file whose later link changes
/// the channels or rate ends where that link starts.
std::unique_ptr<PcmDecoder> openVorbisDecoder(std::unique_ptr<Stream> stream, std::string& error);
