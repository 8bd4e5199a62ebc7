// Shared by the script tests (runScriptTest.py copies it into every game
// folder as testSupport/check.cs): a case execs it, checks with t() and ends
// with report(), whose line the case's case.json expects.
$cases = 0;
$failures = 0;

function t(%label, %got, %expected)
{
   $cases++;
   if (strcmp(%got, %expected) != 0)
   {
      $failures++;
      echo("FAIL " @ %label @ ": got <" @ expandEscape(%got) @ "> expected <" @ expandEscape(%expected) @ ">");
   }
}

function report(%area)
{
   echo(%area @ ": " @ $cases @ " cases, " @ $failures @ " failures");
}
