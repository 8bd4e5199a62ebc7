#include "game/demoNetInterface.h"

void DemoNetInterface::create()
{
   if (!NetInterface::get())
      NetInterface::set(new DemoNetInterface);
}

void DemoNetInterface::destroy()
{
   Net::closeDatagramPort();
   delete NetInterface::get();
}

void DemoNetInterface::onInfoPacket(const NetAddress&, uint8_t, BitStream&) {}
