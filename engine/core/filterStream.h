#pragma once
// A stream that reads through another one. By default every operation is
// passed on to the attached stream; writing is refused.
#include <memory>

#include "core/stream.h"

class FilterStream : public Stream
{
public:
   ~FilterStream() override;

   virtual bool attachStream(Stream* stream);
   virtual void detachStream();
   virtual Stream* attachedStream() const { return mStream; }

   /// Attaches a stream this filter then owns: it is deleted with the filter,
   /// after the filter has let go of it.
   bool adoptStream(std::unique_ptr<Stream> stream);

   bool readBytes(uint32_t size, void* destination) override;
   bool writeBytes(uint32_t size, const void* source) override;
   bool hasCapability(Capability cap) const override;
   uint32_t getPosition() const override;
   bool setPosition(uint32_t position) override;
   uint32_t getStreamSize() override;

protected:
   Stream* mStream = nullptr;

private:
   std::unique_ptr<Stream> mOwned;
};
