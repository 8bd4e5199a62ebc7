// The server of the TCP case: it listens on 127.0.0.1, adopts every
// connection and answers the client's requests, one per line:
//    hello    "welcome"
//    count    counts the lines up to "end" (each must be the client's 1023
//             x's) and answers "counted <lines> <bad>"
//    split    sends "a\r\nb\n" and "par", then closes
//    bytes    the same, a byte at a time 20 ms apart
//    bye      reports and quits, once the peer's ends have arrived
exec("testSupport/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
$line = "";
for ($i = 0; $i < 1023; $i++)
   $line = $line @ "x";
$split = "a\r\nb\npar";

new TCPObject(Listener);
Listener.listen($Game::argv1);
schedule(40000, 0, quit); // never hangs the case

function Listener::onConnectRequest(%this, %address, %tag)
{
   $connections++;
   if ($connections == 1)
      t("the peer is on loopback", getSubStr(%address, 0, 13), "IP:127.0.0.1:");
   %name = "Conn" @ $connections;
   new TCPObject(%name, %tag);
   eval("function " @ %name @ "::onLine(%o, %l) { serverLine(%o, %l); }" @
        "function " @ %name @ "::onDisconnect(%o) { $ends[%o.getName()]++; $allEnds++; }");
}

function serverLine(%conn, %l)
{
   if ($counting[%conn])
   {
      if (%l $= "end")
      {
         $counting[%conn] = false;
         %conn.send("counted " @ $counted @ " " @ $bad @ "\n");
      }
      else
      {
         $counted++;
         if (%l !$= $line)
            $bad++;
      }
      return;
   }
   switch$ (%l)
   {
   case "hello":
      %conn.send("welcome\n");
   case "count":
      $counting[%conn] = true;
      $counted = 0;
      $bad = 0;
   case "split":
      %conn.send(getSubStr($split, 0, 5), getSubStr($split, 5, 3));
      %conn.disconnect();
   case "bytes":
      sendByte(%conn, 0);
   case "bye":
      bye(0);
   }
}

function sendByte(%conn, %at)
{
   if (%at == strlen($split))
   {
      %conn.disconnect();
      return;
   }
   %conn.send(getSubStr($split, %at, 1));
   schedule(20, 0, sendByte, %conn, %at + 1);
}

// The client closed one connection itself, before asking to end: that end
// may still be on its way.
function bye(%waits)
{
   if ($allEnds < 1 && %waits < 100)
   {
      schedule(50, 0, bye, %waits + 1);
      return;
   }
   t("connections adopted", $connections, 4);
   t("the connection the client closed ended once", $ends["Conn3"], 1);
   t("connections the server closed gave no end", $ends["Conn1"] + $ends["Conn2"], 0);
   // Let the end of the last connection go out before quitting.
   schedule(200, 0, finish);
}

function finish()
{
   report("tcp server");
   quit();
}
