// The parts of the socket layer that follow the game's settings.
#include "platform/platformNet.h"

#include <string>

#include "console/console.h"

namespace Net
{
NetSocket openListenPort(uint16_t port, int backlog)
{
   const std::string bindAddress = Con::getVar("$Pref::Net::BindAddress");
   NetSocket socket = openSocket();
   if (socket == InvalidSocket)
      return InvalidSocket;
   if (bind(socket, port, bindAddress) != Error::NoError || listen(socket, backlog) != Error::NoError ||
       setBlocking(socket, false) != Error::NoError)
   {
      closeSocket(socket);
      return InvalidSocket;
   }
   return socket;
}
} // namespace Net
