// Static text: the profile's auto-size flags size the control to its text
// (width: the text's width; height: the font's height and 4), a bound
// variable changed by script shows from the next frame, and a 300-character
// setText shows 255 characters while the variable keeps all 300.
exec("testSupport/check.cs");
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Text");
new GuiControlProfile(GuiDefaultProfile);
new GuiControlProfile(SizeBoth) { fontType = "Arial"; fontSize = 14; autoSizeWidth = true; autoSizeHeight = true; };
new GuiControlProfile(SizeWidth) { fontType = "Arial"; fontSize = 14; autoSizeWidth = true; };
new GuiControlProfile(SizeHeight) { fontType = "Arial"; fontSize = 14; autoSizeHeight = true; };
new GuiControlProfile(SizeNone) { fontType = "Arial"; fontSize = 14; };

new GuiControl(Page) { extent = "640 480"; };
Page.add(new GuiTextCtrl(Both) { profile = SizeBoth; position = "10 10"; extent = "200 50"; text = "Hello world"; });
Page.add(new GuiTextCtrl(WidthOnly) { profile = SizeWidth; position = "10 70"; extent = "200 50"; text = "Hello world"; });
Page.add(new GuiTextCtrl(HeightOnly) { profile = SizeHeight; position = "10 130"; extent = "200 50"; text = "Hello world"; });
Page.add(new GuiTextCtrl(Fixed) { profile = SizeNone; position = "10 190"; extent = "200 50"; text = "Hello world"; });
$label = "";
Page.add(new GuiTextCtrl(Label) { profile = SizeNone; position = "10 250"; extent = "600 20"; variable = "$label"; text = "Start"; });
Canvas.setContent(Page);

// The font's height is its size.
$wide = getStrWidth("Hello world", "Arial", 14);
t("the text has a width", $wide > 0, 1);
t("auto size both", Both.getExtent(), $wide SPC 18);
t("auto size width only", WidthOnly.getExtent(), $wide SPC 50);
t("auto size height only", HeightOnly.getExtent(), "200 18");
t("no auto size", Fixed.getExtent(), "200 50");
Both.setText("Hi");
t("setText sizes again", Both.getExtent(), getStrWidth("Hi", "Arial", 14) SPC 18);
t("position kept", Both.getPosition(), "10 10");

function changeVariable()
{
   $label = "Changed by script";
   t("not shown before the frame", Label.getValue(), "Start");
}

function afterChange()
{
   t("shown the next frame", Label.getValue(), "Changed by script");
   %long = "";
   for (%i = 0; %i < 30; %i++)
      %long = %long @ "0123456789";
   $long = %long;
   Label.setText(%long);
   t("300 characters show 255", Label.getValue(), getSubStr(%long, 0, 255));
   t("the variable holds all 300", $label, %long);
}

function afterLongText()
{
   // The frame compares only the shown part: the variable stays whole.
   t("still 255 shown after a frame", strlen(Label.getValue()), 255);
   t("still all 300 after a frame", $label, $long);
   t("still 300 long", strlen($label), 300);
}

function finish()
{
   report("gui text");
   quit();
}
playJournal("frames.jrn", true);
