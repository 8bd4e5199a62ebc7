// A parameter beginning with "$" is the global variable of that name: the
// call sets it to the argument, visible inside and after the call, and
// leaves it alone when the argument is missing. Run once from source and
// once from the compiled file exec writes beside it.
function runChecks(%how)
{
   $gpA = "old";
   %r = gpSet("new", 5);
   echo(%how @ ": set " @ %r @ ", after " @ $gpA);
   $gpA = "kept";
   %r = gpSet();
   echo(%how @ ": missing [" @ %r @ "], after " @ $gpA);

   $gpB = "b0";
   $gpC = "c0";
   %r = gpMixed(1, "b1");
   echo(%how @ ": mixed " @ %r @ ", after " @ $gpB @ " " @ $gpC);

   $gpD = "g";
   %r = gpBoth("global", "local");
   echo(%how @ ": both " @ %r @ ", after " @ $gpD);

   // Whole-number arguments reach the callee without their text.
   $gpN = 0;
   %r = gpNumber(40 + 1, 1);
   echo(%how @ ": number " @ %r @ ", after " @ $gpN @ " " @ ($gpN + 1));

   %o = new ScriptObject(GpObj) { class = "GpThing"; };
   $gpM = "m0";
   %r = %o.take("m1", 2);
   echo(%how @ ": method " @ %r @ ", after " @ $gpM);
   %r = GpObj.take();
   echo(%how @ ": method missing " @ %r @ ", after " @ $gpM);
   %o.delete();

   $gpP = "p0";
   $gpQ = "q0";
   activatePackage(GpPack);
   %r = gpOver("q1", "y1");
   echo(%how @ ": package " @ %r @ ", after " @ $gpQ @ " " @ $gpP);
   deactivatePackage(GpPack);
   %r = gpOver("p2");
   echo(%how @ ": unpackaged " @ %r @ ", after " @ $gpQ @ " " @ $gpP);

   // Tracing still lists every argument.
   trace(true);
   gpMixed("t", "u", "v");
   trace(false);
}

exec("params.cs");
runChecks("source");
exec("params.cs");
runChecks("dso");

// Functions given as console text take global parameters the same way.
eval("function gpEval($gpE, %z) { return $gpE @ %z; }");
$gpE = "e0";
echo("eval: " @ gpEval("e1", "z") @ ", after " @ $gpE);
quit();
