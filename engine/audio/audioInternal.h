#pragma once
// What the audio system's own files share and nothing outside uses.
#include <optional>
#include <string_view>

#include "audio/audio.h"
#include "audio/pcmDecoder.h"

namespace AudioInternal
{
/// The sound library's format for 8- or 16-bit mono or stereo.
int alFormatOf(const PcmFormat& format);
/// The hooks of the script layer; neutral when none is set.
std::optional<int> startOrderOf(std::string_view profileName);
bool nextStreamOf(std::string_view profileName, Audio::NextStream& next);
} // namespace AudioInternal
