// Line 4 runs once per hit.
function hit(%i)
{
   $count = %i;
   echo("hit " @ %i);
}

function loop(%n)
{
   for (%i = 1; %i <= %n; %i++)
      hit(%i);
}
