// Scripts write inside the game folder and the data folder only.
setModPaths("game");

function tryWrite(%path)
{
   %f = new FileObject();
   %ok = %f.openForWrite(%path);
   if (%ok)
      %f.writeLine("x");
   %f.delete();
   echo("write " @ %path @ " " @ %ok);
}

tryWrite("../escape.txt");
tryWrite("game/../../escape.txt");
tryWrite("/tmp/scriptTestEscape.txt");
tryWrite("game/../inside.txt");
echo("writeable " @ isWriteableFileName("../escape.txt") @ isWriteableFileName("game/new.txt"));
quit();
