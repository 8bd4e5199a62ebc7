// Shortest paths through a 256 x 256 serpentine maze: every other row is a
// wall with one gap, at alternating ends, so each search visits every free
// cell and the path is about 33,000 cells long.
function mazeCells(%size)
{
   %walls = "1";
   for (%x = 2; %x < %size; %x++)
      %walls = %walls @ " 1";
   %free = "0 " @ strreplace(%walls, "1", "0");
   %gapRight = %walls @ " 0";
   %gapLeft = "0 " @ %walls;
   %cells = %free;
   for (%y = 1; %y < %size; %y++)
   {
      if (%y % 2 == 0)
         %row = %free;
      else if (%y % 4 == 1)
         %row = %gapRight;
      else
         %row = %gapLeft;
      %cells = %cells SPC %row;
   }
   return %cells;
}

function run()
{
   %maze = new zaAddFunc();
   %maze.MazeMatrixSet(256, 256, mazeCells(256));
   for (%i = 0; %i < 50; %i++)
      %path = %maze.MazeMatrixFind(0, 0, 0, 255);
   %maze.delete();
   return getWordCount(%path) / 2;
}
echo(run());
quit();
