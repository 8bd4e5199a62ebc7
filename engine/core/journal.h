#pragma once
// The journal: a file that records what enters a session from outside so that
// a later run replays it. It has no header; the platform events and the values
// other parts record at the moment they run (the scripts exec reads, random
// seeds) follow one another in the order they happened, little-endian, through
// the stream's own value helpers. During playback the same parts read their
// values back at the same points instead of touching files or clocks.
//
// The application object owns the journal and installs it; lower layers reach
// it through Journal::get() without knowing the application.
#include <cstdint>
#include <span>
#include <type_traits>

#include "core/fileStream.h"

class Journal
{
public:
   enum Mode
   {
      Off = 0,
      Save = 1,
      Play = 2,
   };

   Journal() = default;
   ~Journal();
   Journal(const Journal&) = delete;
   Journal& operator=(const Journal&) = delete;

   /// The installed journal; nullptr when no application object exists.
   static Journal* get() { return sCurrent; }
   /// Makes this the journal Journal::get() answers, until it is destroyed or
   /// another one is installed.
   void install() { sCurrent = this; }

   /// Opens the file for recording (replacing any open journal). On failure
   /// prints an error and the journal is off.
   bool save(const char* fileName);
   /// Opens the file for playback; breakAtEnd ends the run when it is used up.
   bool play(const char* fileName, bool breakAtEnd);
   /// Closes the file; the journal is off.
   void close();
   /// The recording ran out or is damaged: closes the file. Off again unless
   /// the playback was to end the run, which the caller then does.
   void endPlayback();

   Mode mode() const { return mMode; }
   bool isWriting() const { return mMode == Save; }
   bool isReading() const { return mMode == Play; }
   bool breakAtEnd() const { return mBreakAtEnd; }

   /// Bytes and little-endian values recorded while saving; false when not
   /// saving or the write failed.
   bool write(std::span<const uint8_t> bytes);
   template <class T>
      requires std::is_arithmetic_v<T>
   bool write(T value)
   {
      return isWriting() && mFile.write(value);
   }
   /// The same read back while playing; false when not playing or on a short
   /// read (a journal that ends early).
   bool read(std::span<uint8_t> bytes);
   template <class T>
      requires std::is_arithmetic_v<T>
   bool read(T* value)
   {
      return isReading() && mFile.read(value);
   }
   /// Makes what was recorded so far reach the file.
   void flush();

private:
   FileStream mFile;
   Mode mMode = Off;
   bool mBreakAtEnd = false;

   static Journal* sCurrent;
};
