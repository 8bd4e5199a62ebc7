#pragma once
// A window of bytes of another stream, read as a stream of its own: a stored
// zip member inside its archive, for example.
#include "core/filterStream.h"

class ResizeFilterStream : public FilterStream
{
public:
   /// The window becomes the whole stream; status StatusEnd until setWindow.
   bool attachStream(Stream* stream) override;
   void detachStream() override;

   /// False when start is not inside the attached stream or the window runs
   /// past its end.
   bool setWindow(uint32_t start, uint32_t size);

   /// Reads at most to the end of the window; the attached stream's position
   /// is left where it was.
   bool readBytes(uint32_t size, void* destination) override;
   bool hasCapability(Capability cap) const override;
   uint32_t getPosition() const override { return mPosition; }
   /// Inside the window; otherwise the position goes to the window's end and
   /// the call fails.
   bool setPosition(uint32_t position) override;
   uint32_t getStreamSize() override { return mWindowSize; }

private:
   uint32_t mWindowStart = 0;
   uint32_t mWindowSize = 0;
   uint32_t mPosition = 0;
};
