#pragma once
// The byte stream every file format of the engine is read and written
// through. All binary data is little-endian with no padding: integers of 8,
// 16 and 32 bits, 32-bit IEEE floats, booleans as one byte, strings as one
// length byte and at most 255 bytes of text.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>

#include "core/stringTable.h"

class Stream
{
public:
   enum Status
   {
      StatusOk = 0,      ///< the last operation succeeded
      StatusIoError = 1, ///< the platform reported an error
      StatusEnd = 2,     ///< end of stream reached
      StatusBadCall = 3, ///< not allowed by the stream's capabilities
      StatusClosed = 4,  ///< not open; the state of a new stream
      StatusUnknown = 5, ///< any other error
   };

   enum Capability
   {
      CapWrite = 1,
      CapRead = 2,
      CapSeek = 4,
   };

   Stream() = default;
   virtual ~Stream() = default;
   Stream(const Stream&) = delete;
   Stream& operator=(const Stream&) = delete;

   /// Reads exactly size bytes; false (status StatusEnd) when fewer exist.
   virtual bool readBytes(uint32_t size, void* destination) = 0;
   virtual bool writeBytes(uint32_t size, const void* source) = 0;
   virtual bool hasCapability(Capability cap) const = 0;
   virtual uint32_t getPosition() const = 0;
   /// Absolute.
   virtual bool setPosition(uint32_t position) = 0;
   virtual uint32_t getStreamSize() = 0;
   /// One length byte n, then n bytes; the text is always terminated.
   virtual void readString(char buffer[256]);
   /// min(length, maxLength) as one byte, then the bytes; null writes length 0.
   virtual void writeString(const char* text, int32_t maxLength = 255);

   Status getStatus() const { return mStatus; }
   /// A text for messages.
   static const char* getStatusString(Status status);

   // ---- little-endian values ----------------------------------------------
   template <class T>
      requires(std::is_integral_v<T> && sizeof(T) <= 4)
   bool read(T* value)
   {
      uint8_t bytes[sizeof(T)];
      if (!readBytes(sizeof(T), bytes))
         return false;
      std::make_unsigned_t<T> v = 0;
      for (size_t i = 0; i < sizeof(T); ++i)
         v = static_cast<std::make_unsigned_t<T>>(v | (static_cast<std::make_unsigned_t<T>>(bytes[i]) << (8 * i)));
      *value = static_cast<T>(v);
      return true;
   }
   template <class T>
      requires(std::is_integral_v<T> && sizeof(T) <= 4)
   bool write(T value)
   {
      uint8_t bytes[sizeof(T)];
      auto v = static_cast<std::make_unsigned_t<T>>(value);
      for (size_t i = 0; i < sizeof(T); ++i)
         bytes[i] = static_cast<uint8_t>(v >> (8 * i));
      return writeBytes(sizeof(T), bytes);
   }
   bool read(bool* value);
   bool write(bool value);
   bool read(float* value);
   bool write(float value);

   /// ColorI: four bytes r, g, b, a.
   bool readColor(std::array<uint8_t, 4>& rgba);
   bool writeColor(const std::array<uint8_t, 4>& rgba);
   /// ColorF: four bytes, each component stored as (int)(x * 255 + 0.5) and
   /// read back as byte / 255.
   bool readColor(std::array<float, 4>& rgba);
   bool writeColor(const std::array<float, 4>& rgba);

   /// readString, then the text interned with the given case rule.
   InternedString readInterned(bool caseSensitive = false);
   /// readString into a std::string.
   std::string readStdString();

   /// A line of text: carriage returns are dropped wherever they occur, a line
   /// feed ends the line; a failed read ends it too. A full buffer cuts the
   /// line at size - 1 bytes. Always terminated.
   void readTextLine(char* buffer, uint32_t bufferSize);
   /// The text, then "\r\n".
   bool writeTextLine(std::string_view text);

protected:
   void setStatus(Status status) { mStatus = status; }

private:
   Status mStatus = StatusClosed;
};
