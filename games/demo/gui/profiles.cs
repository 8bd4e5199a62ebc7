// The look of the screens: one profile per kind of control. A control names
// its profile; GuiDefaultProfile is what a control without one uses.

// Every profile names a picture (the dialogs' frame, data/images/panel): the
// engine reports a profile without one when a control first uses it. The
// others start as copies of this one ("Name : Parent") and change what
// differs.
new GuiControlProfile(GuiDefaultProfile)
{
   bitmap = "data/images/panel";
   fontType = "Arial";
   fontSize = 16;
   fontColor = "250 240 220";
   fillColor = "58 46 92";
   borderColor = "28 20 40";
   opaque = false;
   border = 0;
};

// The modal layer under a dialog: it takes the clicks outside the panel.
new GuiControlProfile(DemoModalProfile : GuiDefaultProfile) { modal = true; opaque = false; };

// A dialog's panel: a GuiBitmapBorderCtrl draws its children, then the eight
// pieces of the profile's bitmap over their edges (corners and edges, cut
// apart at the key colour). Its first child fills the middle, just inside
// the rounded corners, in the colour inside the pieces.
new GuiControlProfile(DemoPanelProfile : GuiDefaultProfile) { opaque = false; border = 0; };
new GuiControlProfile(DemoPanelFillProfile : GuiDefaultProfile) { opaque = true; fillColor = "36 28 58"; border = 0; };

new GuiControlProfile(DemoTitleProfile : GuiDefaultProfile)
{
   fontType = "Arial Bold";
   fontSize = 28;
   fontColor = "250 206 88";
   justify = "center";
};

new GuiControlProfile(DemoTextProfile : GuiDefaultProfile)
{
   fontType = "Arial";
   fontSize = 18;
   fontColor = "250 240 220";
   justify = "left";
};

new GuiControlProfile(DemoCentredTextProfile : DemoTextProfile) { justify = "center"; };

// The HUD's text: bold, with the colour of the gems.
new GuiControlProfile(DemoHudProfile : GuiDefaultProfile)
{
   fontType = "Arial Bold";
   fontSize = 20;
   fontColor = "214 255 255";
   justify = "left";
};

// Skinned buttons: the picture for each state comes from the control's
// bitmap field (data/images/button_n, _h, _d and _i); the text is drawn on it.
new GuiControlProfile(DemoButtonProfile : GuiDefaultProfile)
{
   fontType = "Arial Bold";
   fontSize = 20;
   fontColor = "250 240 220";
   fontColorHL = "255 244 190";
   fontColorNA = "150 148 158";
   justify = "center";
   textOffset = "0 0";
   canKeyFocus = false;
   soundButtonDown = ClickSound;
};

// Check boxes and radios draw the pieces of their profile's bitmap: off, on,
// off pressed, on pressed.
new GuiControlProfile(DemoCheckBoxProfile : DemoTextProfile)
{
   bitmap = "data/images/checkbox";
   soundButtonDown = ClickSound;
};

new GuiControlProfile(DemoRadioProfile : DemoTextProfile)
{
   bitmap = "data/images/radio";
   soundButtonDown = ClickSound;
};

// A slider draws its track and ticks in black, on a light bed (gui/options.gui);
// its value is written under the thumb in the font colour.
new GuiControlProfile(DemoSliderProfile : DemoTextProfile) { fontSize = 14; fontColor = "28 20 40"; };

// The HUD's gem bar.
new GuiControlProfile(DemoProgressProfile : GuiDefaultProfile)
{
   opaque = true;
   fillColor = "96 220 236";
   border = 1;
   borderColor = "214 255 255";
};

// An input control (the dash key's rebinding) takes this profile by its name.
// It must take the keyboard focus, and be a tab stop: a dialog pushed on the
// canvas gives the focus to its first tab stop.
new GuiControlProfile(GuiInputCtrlProfile : GuiDefaultProfile) { tab = true; canKeyFocus = true; };

new GuiCursor(DemoCursor)
{
   hotSpot = "1 1";
   bitmapName = "data/images/cursor";
};
