#pragma once
// The encodings of the level-set store and its service: attribute values
// as hexadecimal, request parameters URL-escaped, and the service's
// messages enciphered with TEA (64-bit blocks, 32 cycles) and sent as hex.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace LssEncoding
{
/// Two lower-case digits per byte.
std::string hexEncode(std::string_view bytes);
/// Either case; an odd length or any other character reads as empty.
std::string hexDecode(std::string_view hex);

/// Every byte outside [A-Za-z0-9-_.~] as %XX, so that no value can add or
/// change a parameter of the request.
std::string urlEscape(std::string_view text);
/// %XX to its byte; a "%" not followed by two hex digits stays as it is.
std::string urlUnescape(std::string_view text);

using TeaKey = std::array<uint32_t, 4>;
/// The first 16 bytes of a text as four little-endian words (zero-padded).
TeaKey teaKeyFromText(std::string_view text);
void teaEncryptBlock(uint32_t v[2], const TeaKey& key);
void teaDecryptBlock(uint32_t v[2], const TeaKey& key);
/// Zero-padded to whole 8-byte blocks (none added to a whole block),
/// enciphered, as lower-case hex.
std::string encipherToHex(std::string_view text, const TeaKey& key);
/// The reverse for a reply: hex pairs of either case up to the first pair
/// that is not hex, a partial last block dropped, the text ending at the
/// first zero byte.
std::string decipherFromHex(std::string_view hex, const TeaKey& key);
} // namespace LssEncoding
