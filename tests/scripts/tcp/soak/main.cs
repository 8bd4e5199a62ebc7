// A TCP server under a flood of clients that connect and vanish, some after
// junk bytes, some cut off hard, some idle to the end (flood.py); it adopts
// each, deletes each in its end handler, and still serves the well-behaved
// client that comes last. The session is journaled, then played back: the
// same calls see the same events.
exec("testSupport/check.cs");
$Pref::Net::BindAddress = "127.0.0.1";
$phase = "live";

function start()
{
   $accepted = 0;
   $ends = 0;
   $lines = 0;
   $chars = 0;
   $bye = "";
   new TCPObject(Listener);
   Listener.listen($Game::argv1);
}

function Listener::onConnectRequest(%this, %address, %tag)
{
   $accepted++;
   new TCPObject(Peer, %tag);
}

function Peer::onLine(%this, %line)
{
   $lines++;
   $chars += strlen(%line);
   switch$ (%line)
   {
   case "hello":
      %this.send("welcome\n");
   case "bye":
      $bye = %this;
      waitForEnds(0);
   }
}

function Peer::onDisconnect(%this)
{
   $ends++;
   %this.delete();
}

// Ends of the flood may still be on their way when the good client leaves;
// it stays until the session is over.
function waitForEnds(%waits)
{
   if ($ends < $accepted - 1 && %waits < 200)
   {
      schedule(50, 0, waitForEnds, %waits + 1);
      return;
   }
   finish();
}

function summary()
{
   return $accepted SPC $ends SPC $lines SPC $chars SPC TCPGroup.getCount() SPC isObject($bye);
}

function finish()
{
   if ($phase $= "live")
   {
      t("the flood came", $accepted > 30, 1);
      t("every other connection ended", $ends, $accepted - 1);
      t("only the listener and the good client are left", TCPGroup.getCount(), 2);
      t("the good client said goodbye", isObject($bye), 1);
      $live = summary();
      echo("live session: " @ $live);
      // Closing the good client's connection lets flood.py finish.
      while (TCPGroup.getCount() > 0)
         TCPGroup.getObject(0).delete();
      playJournal("soak.jrn");
      $phase = "replay";
      start();
      return;
   }
   t("the played back session", summary(), $live);
   report("tcp soak");
   quit();
}

saveJournal("soak.jrn");
start();
schedule(35000, 0, quit); // never hangs the case
