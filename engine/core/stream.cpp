/*
 * Builds typed reads and writes on top of raw values and readBytes/writeBytes. Bools are stored as
 * one byte, floats as their 32-bit pattern, and colours as four bytes. Strings are a length byte
 * followed by up to 255 characters. Text lines are read byte by byte up to '\n' and written with a
 * trailing CR LF.
 */
#include "core/stream.h"

#include <algorithm>
#include <bit>
#include <cstring>

const char* Stream::getStatusString(Status status)
{
   switch (status)
   {
   case StatusOk:
      return "StreamOk";
   case StatusIoError:
      return "StreamIOError";
   case StatusEnd:
      return "StreamEOS";
   case StatusBadCall:
      return "StreamIllegalCall";
   case StatusClosed:
      return "StreamClosed";
   case StatusUnknown:
   default:
      return "StreamUnknownError";
   }
}

void Stream::readString(char buffer[256])
{
   uint8_t length = 0;
   if (!read(&length))
   {
      buffer[0] = 0;
      return;
   }
   // A failed read of the body gives an empty string rather than partial bytes. The buffer needs
   // 256 bytes, since a length byte of 255 is followed by the terminator.
   if (!readBytes(length, buffer))
      length = 0;
   buffer[length] = 0;
}

void Stream::writeString(const char* text, int32_t maxLength)
{
   size_t length = text ? std::strlen(text) : 0;
   // Clamping keeps the length within one byte: a 300-character text with maxLength 1000 is stored
   // as 255 characters.
   size_t limit = static_cast<size_t>(std::clamp(maxLength, 0, 255));
   uint8_t n = static_cast<uint8_t>(std::min(length, limit));
   write(n);
   if (n)
      writeBytes(n, text);
}

bool Stream::read(bool* value)
{
   uint8_t byte = 0;
   if (!read(&byte))
      return false;
   *value = byte != 0;
   return true;
}

bool Stream::write(bool value) { return write(static_cast<uint8_t>(value ? 1 : 0)); }

bool Stream::read(float* value)
{
   uint32_t bits = 0;
   if (!read(&bits))
      return false;
   *value = std::bit_cast<float>(bits);
   return true;
}

bool Stream::write(float value) { return write(std::bit_cast<uint32_t>(value)); }

bool Stream::readColor(std::array<uint8_t, 4>& rgba) { return readBytes(4, rgba.data()); }

bool Stream::writeColor(const std::array<uint8_t, 4>& rgba) { return writeBytes(4, rgba.data()); }

bool Stream::readColor(std::array<float, 4>& rgba)
{
   uint8_t bytes[4];
   if (!readBytes(4, bytes))
      return false;
   for (int i = 0; i < 4; ++i)
      rgba[i] = bytes[i] / 255.0f;
   return true;
}

bool Stream::writeColor(const std::array<float, 4>& rgba)
{
   uint8_t bytes[4];
   for (int i = 0; i < 4; ++i)
   {
      // Components outside 0..1 are clamped rather than wrapped.
      float scaled = std::clamp(rgba[i], 0.0f, 1.0f) * 255.0f + 0.5f;
      // Adding 0.5 before truncating rounds to the nearest value: 0.5 scales to 127.5, plus 0.5
      // gives 128.
      bytes[i] = static_cast<uint8_t>(scaled);
   }
   return writeBytes(4, bytes);
}

InternedString Stream::readInterned(bool caseSensitive)
{
   char buffer[256];
   readString(buffer);
   return intern(buffer, caseSensitive);
}

std::string Stream::readStdString()
{
   char buffer[256];
   readString(buffer);
   return buffer;
}

void Stream::readTextLine(char* buffer, uint32_t bufferSize)
{
   if (bufferSize == 0)
      return;
   uint32_t length = 0;
   // length + 1 < bufferSize leaves room for the terminator, so a bufferSize of 4 reads at most 3
   // characters.
   while (length + 1 < bufferSize)
   {
      char c = 0;
      // Reading stops at any status other than Ok, so a stream already at its end yields an empty
      // line.
      if (getStatus() != StatusOk || !readBytes(1, &c))
         break;
      // Dropping CR makes CR LF lines read the same as LF lines.
      if (c == '\r')
         continue;
      if (c == '\n')
         break;
      buffer[length++] = c;
   }
   buffer[length] = 0;
}

bool Stream::writeTextLine(std::string_view text)
{
   bool ok = text.empty() || writeBytes(static_cast<uint32_t>(text.size()), text.data());
   // The CR LF is written even when the text write failed, and the result is false if either write
   // failed.
   return writeBytes(2, "\r\n") && ok;
}
