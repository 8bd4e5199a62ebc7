/*
 * Converts between bytes and the text forms of the level-set store and its service: lower-case
 * hex, percent escapes, and TEA-enciphered blocks as hex. The enciphering pair pads or cuts to
 * 8-byte blocks, reads each block as two little-endian words with readWord, runs the block routine
 * and writes the words back with writeWord, with hex encoding after or hex decoding before.
 */
#include "addons/lssEncoding.h"

#include <vector>

namespace LssEncoding
{
namespace
{
constexpr char kDigits[] = "0123456789abcdef";
// Added to the running sum once per cycle; decryption starts from 32 times it, wrapping in 32
// bits, and subtracts it, so each cycle sees the sum its encrypting cycle used.
constexpr uint32_t kDelta = 0x9E3779B9u;

int hexValue(char c)
{
   if (c >= '0' && c <= '9')
      return c - '0';
   if (c >= 'a' && c <= 'f')
      return c - 'a' + 10;
   if (c >= 'A' && c <= 'F')
      return c - 'A' + 10;
   return -1;
}

// Little-endian: bytes 01 02 03 04 read as 0x04030201, and writeWord stores words back in the same
// order.
uint32_t readWord(const uint8_t* at)
{
   return at[0] | (static_cast<uint32_t>(at[1]) << 8) | (static_cast<uint32_t>(at[2]) << 16) |
          (static_cast<uint32_t>(at[3]) << 24);
}

void writeWord(uint8_t* at, uint32_t v)
{
   for (int i = 0; i < 4; ++i)
      at[i] = static_cast<uint8_t>(v >> (8 * i));
}
} // namespace

std::string hexEncode(std::string_view bytes)
{
   std::string out;
   out.reserve(bytes.size() * 2);
   for (char c : bytes)
   {
      auto b = static_cast<uint8_t>(c);
      out += kDigits[b >> 4];
      out += kDigits[b & 15];
   }
   return out;
}

std::string hexDecode(std::string_view hex)
{
   // An odd count leaves half a byte, so the whole text reads as empty, as does any non-hex pair
   // below: "1F" gives byte 0x1F, "1G" gives empty.
   if (hex.size() % 2 != 0)
      return {};
   std::string out;
   out.reserve(hex.size() / 2);
   for (size_t i = 0; i < hex.size(); i += 2)
   {
      int high = hexValue(hex[i]);
      int low = hexValue(hex[i + 1]);
      if (high < 0 || low < 0)
         return {};
      out += static_cast<char>(high * 16 + low);
   }
   return out;
}

std::string urlEscape(std::string_view text)
{
   std::string out;
   for (char c : text)
   {
      bool plain = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
                   c == '_' || c == '.' || c == '~';
      if (plain)
      {
         out += c;
         continue;
      }
      static constexpr char kUpper[] = "0123456789ABCDEF";
      auto b = static_cast<uint8_t>(c);
      out += '%';
      out += kUpper[b >> 4];
      out += kUpper[b & 15];
   }
   return out;
}

std::string urlUnescape(std::string_view text)
{
   std::string out;
   for (size_t i = 0; i < text.size(); ++i)
   {
      // Both following characters must be hex digits for a pair to decode; "%2G" is copied as its
      // three characters.
      if (text[i] == '%' && i + 2 < text.size() && hexValue(text[i + 1]) >= 0 && hexValue(text[i + 2]) >= 0)
      {
         out += static_cast<char>(hexValue(text[i + 1]) * 16 + hexValue(text[i + 2]));
         i += 2;
      }
      else
         out += text[i];
   }
   return out;
}

TeaKey teaKeyFromText(std::string_view text)
{
   // Text shorter than 16 bytes leaves the remaining key bytes zero; bytes past the 16th are
   // ignored.
   uint8_t bytes[16] = {};
   for (size_t i = 0; i < 16 && i < text.size(); ++i)
      bytes[i] = static_cast<uint8_t>(text[i]);
   return {readWord(bytes), readWord(bytes + 4), readWord(bytes + 8), readWord(bytes + 12)};
}

void teaEncryptBlock(uint32_t v[2], const TeaKey& k)
{
   uint32_t v0 = v[0], v1 = v[1], sum = 0;
   for (int i = 0; i < 32; ++i)
   {
      sum += kDelta;
      v0 += ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
      v1 += ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
   }
   v[0] = v0;
   v[1] = v1;
}

void teaDecryptBlock(uint32_t v[2], const TeaKey& k)
{
   uint32_t v0 = v[0], v1 = v[1], sum = kDelta * 32;
   for (int i = 0; i < 32; ++i)
   {
      v1 -= ((v0 << 4) + k[2]) ^ (v0 + sum) ^ ((v0 >> 5) + k[3]);
      v0 -= ((v1 << 4) + k[0]) ^ (v1 + sum) ^ ((v1 >> 5) + k[1]);
      sum -= kDelta;
   }
   v[0] = v0;
   v[1] = v1;
}

std::string encipherToHex(std::string_view text, const TeaKey& key)
{
   std::vector<uint8_t> bytes(text.begin(), text.end());
   // Rounds up to whole blocks: 10 bytes become 16 (two blocks, 32 hex digits), 8 stay 8, and
   // empty text gives empty hex.
   bytes.resize((bytes.size() + 7) / 8 * 8, 0);
   for (size_t i = 0; i < bytes.size(); i += 8)
   {
      uint32_t v[2] = {readWord(&bytes[i]), readWord(&bytes[i + 4])};
      teaEncryptBlock(v, key);
      writeWord(&bytes[i], v[0]);
      writeWord(&bytes[i + 4], v[1]);
   }
   return hexEncode(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
}

std::string decipherFromHex(std::string_view hex, const TeaKey& key)
{
   std::vector<uint8_t> bytes;
   // Stops at the first pair that is not hex instead of failing, so anything after valid hex is
   // ignored.
   for (size_t i = 0; i + 1 < hex.size(); i += 2)
   {
      int high = hexValue(hex[i]);
      int low = hexValue(hex[i + 1]);
      if (high < 0 || low < 0)
         break;
      bytes.push_back(static_cast<uint8_t>(high * 16 + low));
   }
   // A partial last block cannot be deciphered: 20 hex digits give 10 bytes, cut to 8.
   bytes.resize(bytes.size() / 8 * 8);
   for (size_t i = 0; i < bytes.size(); i += 8)
   {
      uint32_t v[2] = {readWord(&bytes[i]), readWord(&bytes[i + 4])};
      teaDecryptBlock(v, key);
      writeWord(&bytes[i], v[0]);
      writeWord(&bytes[i + 4], v[1]);
   }
   std::string out(bytes.begin(), bytes.end());
   // The padding encipherToHex adds is zero bytes, so the text ends at the first zero.
   size_t zero = out.find('\0');
   if (zero != std::string::npos)
      out.resize(zero);
   return out;
}
} // namespace LssEncoding
