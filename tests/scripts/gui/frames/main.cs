// What a frame shows, from the third frame on (the second ends cleared):
// the four border styles, an opaque fill, two stacked dialogs and the
// cursor drawn as a red 2 x 2 square when no cursor picture is set.
$pref::Video::resolution = "640 480 32";
createCanvas("Gui Frames");
new GuiControlProfile(GuiDefaultProfile) { opaque = true; fillColor = "100 100 100"; border = 0; };
new GuiControlProfile(Clear) { opaque = false; border = 0; };
function borderProfiles()
{
   for (%style = 1; %style <= 4; %style++)
      new GuiControlProfile("Border" @ %style)
      {
         opaque = false;
         border = %style;
         borderColor = "255 0 0";
         borderColorNA = "0 0 255";
         fillColor = "0 255 0";
      };
}
borderProfiles();
new GuiControlProfile(Fill) { opaque = true; fillColor = "10 20 30"; border = 0; };
new GuiControlProfile(LowFill) { opaque = true; fillColor = "200 0 0"; border = 0; };
new GuiControlProfile(HighFill) { opaque = true; fillColor = "0 0 200"; border = 0; };

new GuiControl(Page)
{
   new GuiControl() { profile = Border1; position = "20 40"; extent = "40 30"; };
   new GuiControl() { profile = Border2; position = "70 40"; extent = "40 30"; };
   new GuiControl() { profile = Border3; position = "120 40"; extent = "40 30"; };
   new GuiControl() { profile = Border4; position = "170 40"; extent = "40 30"; };
   new GuiControl() { profile = Fill; position = "20 100"; extent = "50 40"; };
};
new GuiControl(Low) { profile = Clear; new GuiControl() { profile = LowFill; position = "300 100"; extent = "100 100"; }; };
new GuiControl(High) { profile = Clear; new GuiControl() { profile = HighFill; position = "350 150"; extent = "100 100"; }; };
Canvas.setContent(Page);
Canvas.pushDialog(Low);
Canvas.pushDialog(High);
Canvas.setCursorPos(10, 20);
playJournal("frames.jrn", true);
