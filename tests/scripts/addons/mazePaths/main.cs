// The maze matrix through zaAddFunc's methods.
function zaAddFunc::clearTwice(%this)
{
   echo("clear " @ zaAddFunc::MazeMatrixClear() @ " then " @ zaAddFunc::MazeMatrixClear());
}

function runCase()
{
   %m = new zaAddFunc();
   echo("no matrix " @ %m.MazeMatrixFind(0, 0, 1, 0));
   %m.MazeMatrixSet(3, 1, "0 0 0");
   echo("row " @ %m.MazeMatrixFind(0, 0, 2, 0));
   %m.MazeMatrixSet(2, 2, "0 0 0 0");
   echo("square " @ %m.MazeMatrixFind(0, 0, 1, 1));
   echo("set " @ %m.MazeMatrixSet(5, 5, "0 0 0 0 0 0 1 1 1 0 0 1 0 0 0 0 1 0 1 1 0 0 0 0 0"));
   echo("ties " @ %m.MazeMatrixFind(2, 2, 0, 0));
   echo("target on a wall " @ %m.MazeMatrixFind(0, 0, 1, 1));
   echo("start on a wall " @ %m.MazeMatrixFind(1, 1, 0, 0));
   echo("same cell " @ %m.MazeMatrixFind(1, 1, 1, 1));
   echo("far away " @ %m.MazeMatrixFind(-100000, 5, 0, 0) SPC %m.MazeMatrixFind(0, 0, 100000, 0));

   %column = "0";
   for (%i = 1; %i < 1200; %i++)
      %column = %column @ " 0";
   %m.MazeMatrixSet(1, 1200, %column);
   %path = %m.MazeMatrixFind(0, 0, 0, 1199);
   echo("corridor " @ getWordCount(%path) / 2 @ " ends " @ getWords(%path, 2398, 2399));

   echo("too few " @ %m.MazeMatrixSet(2, 2, "0 0 0") SPC %m.MazeMatrixFind(0, 0, 1, 0));
   echo("double blank " @ %m.MazeMatrixSet(2, 1, "0  0") SPC %m.MazeMatrixFind(0, 0, 1, 0));
   echo("negative " @ %m.MazeMatrixSet(-1, 2, "0") SPC %m.MazeMatrixFind(0, 0, 1, 0));

   %m.MazeMatrixSet(2, 1, "0 0");
   %m.clearTwice();
   %m.MazeMatrixClear();
   echo("outside a method " @ zaAddFunc::MazeMatrixClear());
   echo("profiles [" @ %m.GEditGetProfiles() @ "]");
   // Profiles in the GUI data group, in its order; other members are skipped.
   GuiDataGroup.add(new GuiControlProfile(ProbeProfileA));
   GuiDataGroup.add(new ScriptObject(NotAProfile));
   GuiDataGroup.add(new GuiControlProfile(ProbeProfileB));
   new GuiControlProfile(OutsideTheGroup);
   echo("profiles [" @ %m.GEditGetProfiles() @ "]");
}

runCase();
quit();
