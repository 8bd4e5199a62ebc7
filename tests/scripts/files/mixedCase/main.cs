// Content made on a case-insensitive system names its files in any case.
setModPaths("game");

function readFirst(%name)
{
   %f = new FileObject();
   %ok = %f.openForRead(%name);
   echo("read " @ %name @ " " @ %ok @ " " @ %f.readLine());
   %f.delete();
}

readFirst("game/data/readme.txt");
readFirst("GAME/DATA/README.TXT");
function writeNew()
{
   %f = new FileObject();
   %f.openForWrite("GAME/DATA/New.txt");
   %f.writeLine("new");
   %f.delete();
}

writeNew();
echo("isFile " @ isFile("game/data/new.txt"));
quit();
