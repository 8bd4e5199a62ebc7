#pragma once
// A loopback client for the remote console and debugger tests: it drives the
// server's once-per-pass processing itself while it waits for bytes.
#include <chrono>
#include <functional>
#include <span>
#include <string>
#include <string_view>

#include "console/telnetServer.h"
#include "platform/platformNet.h"

/// The servers' clock, moved by hand: login deadlines, the waits after
/// wrong passwords and the log summaries are tested without sleeping.
class TelnetTestClock
{
public:
   TelnetTestClock()
   {
      sNow = 1000;
      TelnetServer::setClock([] { return sNow; });
   }
   ~TelnetTestClock() { TelnetServer::setClock(nullptr); }
   TelnetTestClock(const TelnetTestClock&) = delete;
   TelnetTestClock& operator=(const TelnetTestClock&) = delete;

   void advance(uint32_t ms) { sNow += ms; }

private:
   static inline uint32_t sNow = 0;
};

class TelnetTestClient
{
public:
   /// A port nothing listens on right now.
   static uint16_t freePort()
   {
      Net::NetSocket probe = Net::openListenPort(0, 1);
      const uint16_t port = Net::getLocalPort(probe);
      Net::closeSocket(probe);
      return port;
   }

   TelnetTestClient(uint16_t port, std::function<void()> serve) : mServe(std::move(serve))
   {
      mSocket = Net::openSocket();
      NetAddress address;
      address.ip = {127, 0, 0, 1};
      address.port = port;
      Net::connect(mSocket, address);
      Net::setBlocking(mSocket, false);
   }
   ~TelnetTestClient()
   {
      if (mSocket != Net::InvalidSocket)
         Net::closeSocket(mSocket);
   }
   TelnetTestClient(const TelnetTestClient&) = delete;
   TelnetTestClient& operator=(const TelnetTestClient&) = delete;

   void send(std::string_view text)
   {
      Net::send(mSocket, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
   }

   /// Serves and reads until `count` bytes came, the server closed the
   /// connection, or two seconds passed; returns what came.
   std::string read(size_t count)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (mReceived.size() < count && !mClosed && std::chrono::steady_clock::now() < deadline)
         pump(5);
      std::string out = mReceived.substr(0, count);
      mReceived.erase(0, out.size());
      return out;
   }

   /// Serves and reads until `text` came (within two seconds), and drops
   /// everything up to its end; false when it did not come. Skips the
   /// console lines that log traffic in between.
   bool readUntil(std::string_view text)
   {
      const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
      while (mReceived.find(text) == std::string::npos && !mClosed && std::chrono::steady_clock::now() < deadline)
         pump(5);
      const size_t at = mReceived.find(text);
      if (at == std::string::npos)
         return false;
      mReceived.erase(0, at + text.size());
      return true;
   }

   /// Serves for a while and returns everything that came.
   std::string readFor(int passes)
   {
      for (int i = 0; i < passes && !mClosed; ++i)
         pump(5);
      std::string out;
      out.swap(mReceived);
      return out;
   }

   bool closedByServer()
   {
      readFor(50);
      return mClosed;
   }

private:
   void pump(uint32_t waitMs)
   {
      mServe();
      if (!Net::waitForRead(mSocket, waitMs))
         return;
      uint8_t buffer[4096];
      size_t got = 0;
      const Net::Error error = Net::recv(mSocket, buffer, got);
      if (error == Net::Error::WouldBlock)
         return;
      if (error != Net::Error::NoError || got == 0)
         mClosed = true;
      else
         mReceived.append(reinterpret_cast<const char*>(buffer), got);
   }

   Net::NetSocket mSocket = Net::InvalidSocket;
   std::function<void()> mServe;
   std::string mReceived;
   bool mClosed = false;
};
