#pragma once
// The application's packet sorter on the game port: information packets go
// to the server queries (game/net/serverQuery.h).
#include "sim/netInterface.h"

class DemoNetInterface : public NetInterface
{
public:
   /// Makes the process's interface (NetInterface::get()).
   static void create();
   static void destroy();

   void onInfoPacket(const NetAddress& sender, uint8_t packetType, BitStream& stream) override;
};
