/*
 * Creates the process's net interface once, closes its port and clears server queries before
 * deleting it, and passes information packets to the server queries.
 */
#include "game/demoNetInterface.h"

#include "game/net/serverQuery.h"

void DemoNetInterface::create()
{
   if (!NetInterface::get())
      NetInterface::set(new DemoNetInterface);
}

void DemoNetInterface::destroy()
{
   Net::closeDatagramPort();
   ServerQuery::reset();
   delete NetInterface::get();
}

void DemoNetInterface::onInfoPacket(const NetAddress& sender, uint8_t packetType, BitStream& stream)
{
   ServerQuery::handleInfoPacket(sender, packetType, stream);
}
