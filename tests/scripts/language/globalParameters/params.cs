// Functions, a method and a package override whose parameters name global
// variables: each call sets them in the global table.
function gpSet($gpA, %x)
{
   return $gpA @ "/" @ %x;
}

function gpMixed(%x, $gpB, $gpC)
{
   $gpB = $gpB @ "!";
   return %x @ ":" @ $gpB @ ":" @ $gpC;
}

// The same name as a global and as a local: two variables.
function gpBoth($gpD, %gpD)
{
   return $gpD @ "|" @ %gpD;
}

function gpNumber($gpN, %m)
{
   return $gpN + %m;
}

function GpThing::take(%this, $gpM, %n)
{
   return %this.getName() @ " " @ $gpM @ " " @ %n;
}

function gpOver($gpP)
{
   return "base " @ $gpP;
}

package GpPack
{
   function gpOver($gpQ, %y)
   {
      return "pack " @ $gpQ @ " " @ %y @ " " @ Parent::gpOver(%y);
   }
};
