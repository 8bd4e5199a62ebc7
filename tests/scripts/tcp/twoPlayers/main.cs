// TCP between two players on 127.0.0.1: this one connects to the server in
// server/ four times. A (a dotted address: no name lookup) trades lines both
// ways, sends a megabyte in one call and gets "a\r\nb\n" + "par" and the
// server's close; B (by name: looked up first) gets the same a byte at a
// time; C is closed and deleted here while D, opened beside it, still works.
exec("testSupport/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
$port = $Game::argv1;
$line = "";
for ($i = 0; $i < 1023; $i++)
   $line = $line @ "x";
$mb = $line @ "\n";
for ($i = 0; $i < 10; $i++)
   $mb = $mb @ $mb;

// Every callback logs into $log[name]; the steps follow from there.
function defineCallbacks(%names)
{
   for (%i = 0; %i < getWordCount(%names); %i++)
   {
      %name = getWord(%names, %i);
      eval("function " @ %name @ "::onLine(%o, %l) { logTo(%o, \"[\" @ %l @ \"]\"); clientLine(%o, %l); }" @
           "function " @ %name @ "::onConnected(%o) { logTo(%o, \"<connected>\"); clientConnected(%o); }" @
           "function " @ %name @ "::onDNSResolved(%o) { logTo(%o, \"<resolved>\"); }" @
           "function " @ %name @ "::onDisconnect(%o) { logTo(%o, \"<end>\"); clientEnd(%o); }" @
           "function " @ %name @ "::onConnectFailed(%o) { retry(%o); }");
   }
}
defineCallbacks("A B C D");

function logTo(%conn, %text)
{
   $log[%conn.getName()] = $log[%conn.getName()] @ %text;
}

new TCPObject(A);
A.connect("127.0.0.1:" @ $port);
schedule(40000, 0, finish);

// The server may not listen yet.
function retry(%conn)
{
   if ($tries++ < 200)
      schedule(100, 0, reconnect, %conn);
   else
      finish();
}

function reconnect(%conn)
{
   %conn.connect((%conn.getName() $= "B" ? "localhost:" : "127.0.0.1:") @ $port);
}

function clientConnected(%conn)
{
   switch$ (%conn.getName())
   {
   case "A":
      A.send("hel", "lo\r\n");
   case "B":
      B.send("bytes\n");
   case "C":
      new TCPObject(D);
      reconnect(D);
   case "D":
      C.disconnect();
      C.delete();
      D.send("hello\n");
   }
}

function clientLine(%conn, %l)
{
   if (%conn.getName() $= "A" && %l $= "welcome")
   {
      A.send("count\n");
      A.send($mb);
      A.send("end\n");
   }
   else if (%conn.getName() $= "A" && getWord(%l, 0) $= "counted")
   {
      t("a megabyte in one send arrives whole", %l, "counted 1024 0");
      A.send("split\n");
   }
   else if (%conn.getName() $= "D")
   {
      t("the connection beside a deleted one works", %l, "welcome");
      D.send("bye\n");
   }
}

function clientEnd(%conn)
{
   if (%conn.getName() $= "A")
   {
      t("lines both ways, then the rest before the end", $log["A"],
        "<connected>[welcome][counted 1024 0][a][b][par]<end>");
      A.delete();
      new TCPObject(B);
      reconnect(B);
   }
   else if (%conn.getName() $= "B")
   {
      t("a byte at a time, a name looked up first", $log["B"], "<resolved><connected>[a][b][par]<end>");
      B.delete();
      new TCPObject(C);
      reconnect(C);
   }
   else if (%conn.getName() $= "D")
      finish(); // the server quit
}

function finish()
{
   if ($finished)
      return;
   $finished = true;
   t("A ran", $log["A"] !$= "", 1);
   t("B ran", $log["B"] !$= "", 1);
   t("C connected", $log["C"], "<connected>");
   t("D's log", $log["D"], "<connected>[welcome]<end>");
   t("objects left", isObject(A) + isObject(B) + isObject(C), 0);
   report("tcp client");
   quit();
}
