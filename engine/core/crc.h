#pragma once
// The engine's file checksum: the reflected CRC-32 table (polynomial
// 0xEDB88320) run byte by byte from a given start value, with no final
// complement, so a start of 0xFFFFFFFF gives the complement of the usual
// CRC-32.
#include <cstdint>
#include <span>

class Stream;

constexpr uint32_t kInitialCRC = 0xFFFFFFFFu;

uint32_t calculateCRC(std::span<const uint8_t> bytes, uint32_t crc = kInitialCRC);

/// The CRC of a whole stream, read in 4096-byte pieces from position 0; the
/// stream is put back to position 0. False when a read fails.
bool calculateCRCStream(Stream& stream, uint32_t* result, uint32_t crc = kInitialCRC);
