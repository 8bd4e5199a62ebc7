/*
 * Drives CLSSHttpManager against a loopback HTTP peer and checks both the requests it sends and
 * the messages it queues back. FakePeer listens on a free port and answers one connection per
 * canned reply on its own thread, recording each request. Worker owns the two result queues and a
 * started manager. Each test posts a message built by message<M>(), waits on the responses or
 * completions queue, and then stops the manager before reading the recorded requests. The TEA
 * cipher and hex helpers are pinned to known outputs as well.
 */
#include "addons/lssHttpManager.h"
#include "addons/lssCore.h"

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace
{
// The tests encipher replies with this key and compute most expected parameters through the same
// helpers, so these values are not written out as literals.
const LssEncoding::TeaKey kDefaultKey = LssEncoding::teaKeyFromText(Lss::kDefaultServiceKey);

/// A loopback peer that answers each connection with the next canned reply
/// ("RESET" closes the connection hard after the request) and keeps every
/// request it read.
class FakePeer
{
public:
   // Binding to port 0 lets the system pick a free port, which getsockname then reports. The
   // serving thread is started last, after every member it reads has been set.
   explicit FakePeer(std::vector<std::string> replies) : mReplies(std::move(replies))
   {
      mSocket = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      bind(mSocket, reinterpret_cast<sockaddr*>(&address), sizeof(address));
      socklen_t length = sizeof(address);
      getsockname(mSocket, reinterpret_cast<sockaddr*>(&address), &length);
      mPort = ntohs(address.sin_port);
      listen(mSocket, 4);
      mThread = std::thread([this] { serve(); });
   }
   // Shutting down the listening socket makes a blocked accept fail, which ends serve. join
   // therefore returns even when fewer connections arrive than there are replies.
   ~FakePeer()
   {
      shutdown(mSocket, SHUT_RDWR);
      close(mSocket);
      mThread.join();
   }
   std::string host() const { return "127.0.0.1:" + std::to_string(mPort); }
   // Filled by the serving thread, so tests read it only after stopping the manager or destroying
   // the peer.
   std::vector<std::string> requests;

private:
   void serve()
   {
      // One reply per accepted connection, in order. Once every reply is used, no further
      // connection is accepted.
      for (const std::string& reply : mReplies)
      {
         int client = accept(mSocket, nullptr, nullptr);
         if (client < 0)
            return;
         requests.push_back(readRequest(client));
         // SO_LINGER with a zero timeout makes close reset the connection instead of closing it
         // normally; the manager reports this as kSendFailed.
         if (reply == "RESET")
         {
            linger hard{1, 0};
            setsockopt(client, SOL_SOCKET, SO_LINGER, &hard, sizeof(hard));
         }
         else
            send(client, reply.data(), reply.size(), MSG_NOSIGNAL);
         close(client);
      }
   }
   // Reads until the blank line that ends the headers. If a Content-Length header appears before
   // that line, it also waits for that many body bytes. A closed or failed connection returns
   // whatever was read so far.
   static std::string readRequest(int client)
   {
      std::string data;
      char buffer[4096];
      for (;;)
      {
         size_t end = data.find("\r\n\r\n");
         if (end != std::string::npos)
         {
            size_t length = 0;
            size_t at = data.find("Content-Length: ");
            if (at != std::string::npos && at < end)
               length = std::stoul(data.substr(at + 16));
            if (data.size() >= end + 4 + length)
               return data;
         }
         ssize_t got = recv(client, buffer, sizeof(buffer), 0);
         if (got <= 0)
            return data;
         data.append(buffer, static_cast<size_t>(got));
      }
   }

   std::vector<std::string> mReplies;
   int mSocket = -1;
   int mPort = 0;
   std::thread mThread;
};

// Builds a full response with a matching Content-Length and Connection: close. extraHeader must
// end in its own CRLF.
std::string reply(const char* status, const std::string& body, const char* extraHeader = "")
{
   return std::string("HTTP/1.1 ") + status + "\r\nContent-Length: " + std::to_string(body.size()) +
          "\r\nConnection: close\r\n" + extraHeader + "\r\n" + body;
}

// Polls without blocking every 10 ms for up to 1000 tries, about ten seconds. It returns null on
// timeout so that ASSERT_TRUE fails instead of the test hanging.
std::unique_ptr<CMessageBlock> waitFor(CMessageQueue& queue)
{
   for (int i = 0; i < 1000; ++i)
   {
      if (auto message = queue.get(false))
         return message;
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
   }
   return nullptr;
}

// Members are built in declaration order, so both queues exist before the manager that writes to
// them.
struct Worker
{
   CMessageQueue responses, completions;
   CLSSHttpManager manager{responses, completions};
   Worker() { manager.start(); }
};

// Sets the fields every request needs. Operation id 7 must come back on every response.
template <class M>
std::unique_ptr<M> message(int kind, const std::string& host)
{
   auto m = std::make_unique<M>();
   m->kind = kind;
   m->operationId = "7";
   m->host = host;
   m->key = kDefaultKey;
   return m;
}
} // namespace

TEST(LssEncoding, TeaAndHexMatchTheServiceCipher)
{
   uint32_t block[2] = {0, 0};
   LssEncoding::teaEncryptBlock(block, LssEncoding::TeaKey{0, 0, 0, 0});
   // The block is read as raw bytes in memory order after being enciphered in place.
   EXPECT_EQ(LssEncoding::hexEncode(std::string_view(reinterpret_cast<const char*>(block), 8)), "0a3aea4140a9ba94");
   EXPECT_EQ(LssEncoding::encipherToHex("12345678", kDefaultKey).size(), 16u);
   // 11 bytes of text fill two 8-byte blocks, which gives 32 hex digits.
   EXPECT_EQ(LssEncoding::encipherToHex("lid=42&nr=5", kDefaultKey), "6c17ee1f835ed5989ceb971383814523");
   // Replies: either case, a partial block dropped, text to the first zero,
   // and reading stops at the first pair that is not hex.
   EXPECT_EQ(LssEncoding::decipherFromHex("6C17EE1F835ED5989CEB971383814523", kDefaultKey), "lid=42&nr=5");
   // With 24 hex digits only the first full block is deciphered.
   EXPECT_EQ(LssEncoding::decipherFromHex("6c17ee1f835ed598" "9ceb9713", kDefaultKey), "lid=42&n");
   EXPECT_EQ(LssEncoding::decipherFromHex("6c17ee1f835ed598zz9ceb971383814523", kDefaultKey), "lid=42&n");
   EXPECT_EQ(LssEncoding::decipherFromHex("xyz", kDefaultKey), "");
   EXPECT_EQ(LssEncoding::hexDecode("C3a9ff"), "\xc3\xa9\xff");
   EXPECT_EQ(LssEncoding::hexDecode("abc"), "");
   EXPECT_EQ(LssEncoding::hexDecode("zz"), "");
   // Letters, digits and ~ . _ - are kept; every other byte, space included, becomes %XX in upper
   // case.
   EXPECT_EQ(LssEncoding::urlEscape("x&lid=5 +~._-"), "x%26lid%3D5%20%2B~._-");
   // An incomplete escape at the end of the text is copied as it is.
   EXPECT_EQ(LssEncoding::urlUnescape("a%20b%2"), "a b%2");
}

TEST(LssHttpManager, StatusesAndTransportFailuresMapToTheirCodes)
{
   struct Case
   {
      std::string reply;
      int32_t code;
      std::string text;
   } cases[] = {
      {reply("200 OK", LssEncoding::encipherToHex("1", kDefaultKey)), 0, "1"},
      {reply("500 Internal Server Error", LssEncoding::encipherToHex("why", kDefaultKey)), Lss::kServerError, "why"},
      {reply("404 Not Found", ""), Lss::kBadStatus, ""},
      {reply("407 Proxy Authentication Required", ""), Lss::kBadStatus, ""},
      {"RESET", Lss::kSendFailed, ""},
   };
   // Each case gets a fresh peer and worker. Status 200 gives code 0 with the deciphered text, 500
   // gives kServerError with its deciphered text, other statuses give kBadStatus, and a reset
   // connection gives kSendFailed.
   for (const Case& c : cases)
   {
      FakePeer peer({c.reply});
      Worker worker;
      auto vote = message<CHTTPVoteMsg>(CHTTPMsg::Vote, peer.host());
      vote->serviceId = "42";
      vote->rating = "5";
      worker.manager.post(std::move(vote));
      auto response = waitFor(worker.responses);
      ASSERT_TRUE(response) << c.reply;
      auto* answer = static_cast<CCoreResponseMsg*>(response.get());
      EXPECT_EQ(answer->code, c.code) << c.reply;
      EXPECT_EQ(answer->text, c.text) << c.reply;
      EXPECT_EQ(answer->operationId, "7");
      worker.manager.stop();
      ASSERT_EQ(peer.requests.size(), 1u);
      const std::string& request = peer.requests[0];
      // The query holds lid=42&nr=5, built from serviceId and rating, enciphered to the same value
      // pinned in the encoding test.
      EXPECT_EQ(request.rfind("GET /LSS/ratels.aspx?params=6c17ee1f835ed5989ceb971383814523 HTTP/1.1\r\n", 0), 0u);
      for (const char* header : {"\r\nUser-Agent: Zanthera Internet Browser v1.0\r\n", "\r\nAccept: */*\r\n",
                                 "\r\nPragma: no-cache\r\n",
                                 "\r\nContent-Type: application/x-www-form-urlencoded\r\n"})
         EXPECT_NE(request.find(header), std::string::npos) << header;
      EXPECT_EQ(request.find("Cookie"), std::string::npos);
   }

   // Nobody listens on a port just closed: refused.
   int port;
   {
      // The peer is destroyed at the end of this block, so nothing listens on its port when the
      // loop below connects.
      FakePeer closed({});
      port = std::stoi(closed.host().substr(10));
   }
   Worker worker;
   // The host containing a slash is refused with kBadHost. The closed port gives kSendFailed
   // because the connection is refused.
   for (std::string host : {"127.0.0.1:" + std::to_string(port), std::string("bad host/x?")})
   {
      worker.manager.post(message<CHTTPVoteMsg>(CHTTPMsg::Vote, host));
      auto response = waitFor(worker.responses);
      ASSERT_TRUE(response);
      EXPECT_EQ(static_cast<CCoreResponseMsg*>(response.get())->code,
                host.find('/') == std::string::npos ? Lss::kSendFailed : Lss::kBadHost);
   }
}

TEST(LssHttpManager, DownloadReadsTheVersionHeader)
{
   FakePeer peer({reply("200 OK", "file bytes", "LS_Version: 3\r\n")});
   Worker worker;
   auto download = message<CHTTPDownloadMsg>(CHTTPMsg::Download, peer.host());
   download->serviceId = "9";
   download->folderName = "mine";
   worker.manager.post(std::move(download));
   // A download reports on the completions queue, not on responses.
   auto done = waitFor(worker.completions);
   ASSERT_TRUE(done);
   auto* received = static_cast<CCoreSLSMsg*>(done.get());
   EXPECT_EQ(received->version, 3);
   EXPECT_EQ(std::string(received->bytes.begin(), received->bytes.end()), "file bytes");
   EXPECT_EQ(received->folderName, "mine");
   // versionHeader matches the header name regardless of case and reads the leading digits, so 12x
   // gives 12. It gives 0 when the name is only the tail of a longer header name.
   EXPECT_EQ(Lss::versionHeader("HTTP/1.1 200 OK\r\nls_version:12x\r\n"), 12);
   EXPECT_EQ(Lss::versionHeader("HTTP/1.1 200 OK\r\nx-ls_version: 4\r\n"), 0);
}

TEST(LssHttpManager, UploadChecksFirstThenPostsTheFileAsOneMultipartBody)
{
   // fs=4 is the byte count of the four-byte file set below, and My Set appears escaped as
   // My%20Set.
   const std::string check = "gn=g&gv=1&ae=a%40b&an=Ann&ac=&ln=My%20Set&lc=2&fs=4&sn=1&lid=";
   // Reply 1 accepts the check. The deciphered text of the second reply becomes the completion's
   // reply.
   FakePeer peer({reply("200 OK", LssEncoding::encipherToHex("1", kDefaultKey)),
                  reply("200 OK", LssEncoding::encipherToHex("17", kDefaultKey))});
   Worker worker;
   auto upload = message<CHTTPUploadMsg>(CHTTPMsg::Upload, peer.host());
   upload->localId = "55";
   upload->file = {0xCF, 1, '\r', '\n'};
   upload->gameName = "g";
   upload->gameVersion = "1";
   upload->authorName = "Ann";
   upload->authorMail = "a@b";
   upload->lsName = "My Set";
   upload->levelCount = "2";
   upload->preview = "p&q";
   upload->notify = true;
   worker.manager.post(std::move(upload));
   auto done = waitFor(worker.completions);
   ASSERT_TRUE(done);
   EXPECT_EQ(static_cast<CCoreLSUCMsg*>(done.get())->reply, "17");
   worker.manager.stop();
   ASSERT_EQ(peer.requests.size(), 2u);
   // The check request appends &fu=1 to the shared parameters. The multipart body appends the
   // escaped preview instead.
   EXPECT_NE(peer.requests[0].find("GET /LSS/uploadls.aspx?params=" +
                                   LssEncoding::encipherToHex(check + "&fu=1", kDefaultKey) + " "),
             std::string::npos);

   const std::string& post = peer.requests[1];
   size_t bodyStart = post.find("\r\n\r\n") + 4;
   std::string headers = post.substr(0, bodyStart);
   EXPECT_EQ(headers.rfind("POST /LSS/uploadls.aspx HTTP/1.1\r\n", 0), 0u);
   EXPECT_NE(headers.find("\r\nContent-Type: multipart/form-data; boundary=----------------------ZALSSUPLOAD\r\n"),
             std::string::npos);
   EXPECT_EQ(headers.find("Expect:"), std::string::npos);
   // Each boundary line carries two more dashes than the header's boundary value, as multipart
   // requires. The file's own trailing CRLF is followed by one more CRLF before the closing
   // boundary.
   std::string expected = "------------------------ZALSSUPLOAD\r\n"
                          "Content-Disposition: form-data; name=\"request\"\r\n\r\n"
                          "params=" + LssEncoding::encipherToHex(check + "&ls_preview=p%26q", kDefaultKey) + "\r\n"
                          "------------------------ZALSSUPLOAD\r\n"
                          "Content-Disposition: form-data; name=\"File0\"; filename=\"c:\\file\"\r\n"
                          "Content-Type: application/x-tar\r\n\r\n"
                          "\xCF\x01\r\n\r\n"
                          "------------------------ZALSSUPLOAD--\r\n";
   EXPECT_EQ(post.substr(bodyStart), expected);
}

TEST(LssHttpManager, RefusedCheckSendsOneResponseAndNoFile)
{
   // A check answered with 0, under status 200 or 500, ends the upload. One response with text 0
   // is queued, nothing goes to completions, and the second canned reply is never requested.
   for (const char* status : {"200 OK", "500 Internal Server Error"})
   {
      FakePeer peer({reply(status, LssEncoding::encipherToHex("0", kDefaultKey)), reply("200 OK", "")});
      Worker worker;
      auto upload = message<CHTTPUploadMsg>(CHTTPMsg::Upload, peer.host());
      upload->serviceId = "3";
      worker.manager.post(std::move(upload));
      auto response = waitFor(worker.responses);
      ASSERT_TRUE(response);
      EXPECT_EQ(static_cast<CCoreResponseMsg*>(response.get())->text, "0");
      worker.manager.stop();
      EXPECT_TRUE(worker.responses.empty());
      EXPECT_TRUE(worker.completions.empty());
      EXPECT_EQ(peer.requests.size(), 1u) << status;
   }
}
