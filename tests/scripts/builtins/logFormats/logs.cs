// Output with and without a script stack, and back traces.
echo("a", "b", 1);
warn("careful");
error("broken");
backtrace();

function inner(%x)
{
   echo("deep ", %x);
   warn("deeper");
   error("bad ", 42);
   backtrace();
}

function Thing::act(%this)
{
   inner(7);
}

function outer()
{
   Thing::act(0);
}

outer();
echo("done");
