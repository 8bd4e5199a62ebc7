// The five sizing rules of each axis as a child follows its parent from
// 400 x 300 to 800 x 600, in signed integer arithmetic: the centre rule
// shifts, the relative rule multiplies in 64 bits and divides truncating.
exec("testSupport/check.cs");

// rule (horizontal then vertical), child "x y w h", then expected after the resize.
$row[0] = "right bottom" TAB "100 50 200 100" TAB "100 50 200 100";
$row[1] = "width height" TAB "100 50 200 100" TAB "100 50 600 400";
$row[2] = "left top" TAB "100 50 200 100" TAB "500 350 200 100";
$row[3] = "center center" TAB "100 50 200 100" TAB "300 250 200 100";
$row[4] = "relative relative" TAB "100 50 200 100" TAB "200 100 400 200";
// Products beyond 32 bits are computed whole; the result wraps to 32 bits.
$row[5] = "relative bottom" TAB "2000000000 50 100000000 100" TAB "-294967296 50 200000000 100";
$rows = 6;

function rules()
{
   for (%i = 0; %i < $rows; %i++)
   {
      %rule = getField($row[%i], 0);
      %start = getField($row[%i], 1);
      %parent = new GuiControl() { extent = "400 300"; };
      %child = new GuiControl()
      {
         horizSizing = getWord(%rule, 0);
         vertSizing = getWord(%rule, 1);
         position = getWords(%start, 0, 1);
         extent = getWords(%start, 2, 3);
      };
      %parent.add(%child);
      %parent.resize(0, 0, 800, 600);
      t(%rule SPC %start, %child.getPosition() SPC %child.getExtent(), getField($row[%i], 2));
      %parent.delete();
   }
}

function edges()
{
   // A parent shrunk to nothing stops at its own minExtent (8 2); the centre
   // rule then shifts a negative difference: (8 - 201) >> 1 is -97, not -96.
   %parent = new GuiControl() { extent = "400 300"; };
   %child = new GuiControl() { horizSizing = "center"; position = "10 10"; extent = "201 20"; };
   %parent.add(%child);
   %parent.resize(0, 0, 0, 0);
   t("parent at its minimum", %parent.getExtent(), "8 2");
   t("centre of a negative difference", %child.getPosition(), "-97 10");
   // From a zero-sized parent the relative rule keeps the child as it is.
   %child.horizSizing = "relative";
   %parent.extent = "0 0";
   %parent.resize(0, 0, 800, 600);
   t("relative from nothing", %child.getPosition() SPC %child.getExtent(), "-97 10 201 20");
   %parent.delete();

   // resize below minExtent gives minExtent; a negative minExtent lets anything through.
   %c = new GuiControl() { minExtent = "50 40"; };
   %c.resize(1, 2, 10, 10);
   t("minExtent", %c.getPosition() SPC %c.getExtent(), "1 2 50 40");
   %c.minExtent = "-5 -5";
   %c.resize(0, 0, -3, 4);
   t("negative minExtent", %c.getExtent(), "-3 4");
   t("getMinExtent", %c.getMinExtent(), "-5 -5");
   // Unknown rule names and huge positions are harmless.
   %c.horizSizing = "sideways";
   %c.position = "2147483647 -2147483648";
   %c.extent = "2147483647 2147483647";
   t("inside", %c.isPointInside("2147483647 -2147483648"), 1);
   t("outside", %c.isPointInside("0 0"), 0);
   %c.delete();
}

rules();
edges();
report("gui sizing");
quit();
