#pragma once
// RIFF WAVE files: one chunk walker finds the format and the sample data for
// both whole loading and streaming.
#include <cstdint>
#include <memory>
#include <string>

#include "audio/pcmDecoder.h"

struct WavLayout
{
   PcmFormat format;
   uint32_t dataStart = 0; ///< stream position of the first sample byte
   uint32_t dataSize = 0;  ///< bytes of samples, whole frames
};

/// Walks the chunks from the stream's start. Accepts PCM (plain or in the
/// extensible form), 1 or 2 channels of 8 or 16 bits; any chunk order with
/// "fmt " before "data"; odd chunks padded. False with the reason otherwise.
bool readWavLayout(Stream& stream, WavLayout& layout, std::string& error);

std::unique_ptr<PcmDecoder> openWavDecoder(std::unique_ptr<Stream> stream, std::string& error);
