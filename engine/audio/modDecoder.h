#pragma once
// Tracker modules (IT, XM, S3M, MOD) rendered by DUMB at 44100 Hz, 16-bit
// stereo, reading from an engine stream.
#include <memory>
#include <string>

#include "audio/pcmDecoder.h"

/// Starts at the given order of the song; rewind starts there again. The
/// module ends at its end instead of repeating by itself.
std::unique_ptr<PcmDecoder> openModDecoder(std::unique_ptr<Stream> stream, std::string& error, int startOrder);
