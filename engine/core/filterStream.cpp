/*
 * Forwards reads, positioning, size and capability queries to an attached stream, which it may
 * also own through mOwned; writes are always refused.
 */
#include "core/filterStream.h"

FilterStream::~FilterStream()
{
   // Members of derived filters are gone already; only the owned stream is
   // left to release here.
   mStream = nullptr;
   mOwned.reset();
}

bool FilterStream::attachStream(Stream* stream)
{
   mStream = stream;
   // Attaching nullptr is allowed and leaves the filter closed.
   setStatus(stream ? StatusOk : StatusClosed);
   return stream != nullptr;
}

void FilterStream::detachStream()
{
   mStream = nullptr;
   setStatus(StatusClosed);
}

bool FilterStream::adoptStream(std::unique_ptr<Stream> stream)
{
   // A null stream fails here before ownership is taken, so nothing new is kept.
   if (!attachStream(stream.get()))
      return false;
   mOwned = std::move(stream);
   return true;
}

bool FilterStream::readBytes(uint32_t size, void* destination)
{
   if (!mStream)
   {
      setStatus(StatusClosed);
      return false;
   }
   bool ok = mStream->readBytes(size, destination);
   // The inner stream's status is copied after each read so callers can test the filter alone.
   setStatus(mStream->getStatus());
   return ok;
}

bool FilterStream::writeBytes(uint32_t, const void*)
{
   setStatus(StatusBadCall);
   return false;
}

bool FilterStream::hasCapability(Capability cap) const { return mStream && mStream->hasCapability(cap); }

uint32_t FilterStream::getPosition() const { return mStream ? mStream->getPosition() : 0; }

bool FilterStream::setPosition(uint32_t position) { return mStream && mStream->setPosition(position); }

uint32_t FilterStream::getStreamSize() { return mStream ? mStream->getStreamSize() : 0; }
