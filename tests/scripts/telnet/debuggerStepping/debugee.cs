// Three nested calls to step through.
function leaf()
{
   return 1;
}

function middle()
{
   %a = leaf();
   %b = %a + 1;
   return %b;
}

function top()
{
   %c = middle();
   echo("top " @ %c);
}
