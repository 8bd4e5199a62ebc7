// "./" names the running script's folder, "~/" its mod root; a script with
// no folder in its name cannot use either.
exec("mod/scripts/a.cs");
exec("top.cs");
quit();
