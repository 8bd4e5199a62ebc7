// Functions the debugger stops in.
function inner(%x)
{
   %y = %x * 2;
   echo("inner " @ %y);
   return %y;
}

function outer()
{
   %r = inner(5);
   echo("outer " @ %r);
}
