// An HTTP object against a fake web server: the request bytes (checked by
// the server), a chunked body whose lines straddle the chunks, a plain body
// ended by the close, a 32768-byte post; headers and chunk sizes never reach
// onLine.
exec("testSupport/check.cs");
$port = $Game::argv1;
$address = "127.0.0.1:" @ $port;
$step = 0;
$big = "";
for ($i = 0; $i < 4096; $i++)
   $big = $big @ "dddddddd";

new HTTPObject(Web);

function Web::onLine(%this, %line)
{
   $lines = $lines @ "[" @ %line @ "]";
}

function Web::onConnectFailed(%this)
{
   // The server may not listen yet.
   if ($tries++ < 100)
      schedule(100, 0, startStep);
   else
      finish();
}

function Web::onDisconnect(%this)
{
   $lines = $lines @ "<end>";
   t("step " @ $step, $lines, $want[$step]);
   $step++;
   $tries = 0;
   startStep();
}

$want[0] = "[first][second][third]<end>";
$want[1] = "[plain][no end]<end>";
$want[2] = "[posted]<end>";

function startStep()
{
   $lines = "";
   switch ($step)
   {
   case 0: Web.get($address, "/a b", "x=1");
   case 1: Web.get($address, "/p", "");
   case 2:
      t("post refuses 32769 bytes", Web.post($address, "/form", "", $big @ "d"), 0);
      t("post takes 32768 bytes", Web.post($address, "/form", "", $big), 1);
   default: finish();
   }
}

function finish()
{
   t("steps done", $step, 3);
   report("http");
   quit();
}

startStep();
schedule(20000, 0, finish);
