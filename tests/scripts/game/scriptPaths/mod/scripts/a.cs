echo("in a: " @ $Con::File);
exec("./b.cs");
exec("~/root.cs");
