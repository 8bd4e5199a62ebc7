// Lines end in CR LF, LF or CR alike; written lines end in CR LF.
setModPaths("game");

function readAll(%name)
{
   %f = new FileObject();
   if (!%f.openForRead(%name))
      %text = "(cannot read)";
   else
   {
      %text = "";
      while (!%f.isEOF())
         %text = %text @ "[" @ %f.readLine() @ "]";
   }
   %f.close();
   %f.delete();
   echo(%name @ " " @ %text);
}

function writeAll()
{
   %f = new FileObject();
   %f.openForWrite("game/out/written.txt");
   %f.writeLine("alpha");
   %f.writeLine("");
   %f.close();
   %f.openForAppend("game/out/written.txt");
   %f.writeLine("beta");
   %f.delete();
}

readAll("game/crlf.txt");
readAll("game/lf.txt");
readAll("game/cr.txt");
readAll("game/missing.txt");
writeAll();
readAll("game/out/written.txt");
quit();
