// Scheduled calls run in simulated time: due order, newest first among
// equal times, never for deleted objects; negative delays are due at once.
function note(%what)
{
   $order = $order SPC %what;
}

function Pinger::ping(%this, %x)
{
   note(%this.getName() @ %x);
}

function chained()
{
   note("chained");
   schedule(0, 0, note, "sameTick");
}

schedule(100, 0, note, "a");
schedule(100, 0, note, "b");
schedule(50, 0, note, "early");
schedule(-5, 0, note, "negative");
schedule(40, 0, chained);

new ScriptObject(Target) { class = Pinger; };
new ScriptObject(Doomed) { class = Pinger; };
Target.schedule(60, ping, 1);
$doomedEvent = Doomed.schedule(70, ping, 2);
Doomed.delete();

new SimObject(Reference);
$referenced = schedule(80, Reference, note, "referenced");
Reference.delete();
$cancelled = schedule(90, 0, note, "cancelled");
cancel($cancelled);
echo("schedule: unknown reference " @ schedule(10, NoSuchObject, note, "never"));

dumpPendingSchedules();
schedule(300, 0, finish);

function finish()
{
   echo("schedule: order" @ $order);
   echo("schedule: pending " @ isEventPending($doomedEvent) SPC isEventPending($referenced) SPC isEventPending($cancelled));
   echo("schedule: time " @ (getSimTime() >= 300));
   quit();
}
