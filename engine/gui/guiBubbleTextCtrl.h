#pragma once
// GuiBubbleTextCtrl: a text that opens a pop-up bubble showing itself in
// full when clicked. The bubble is a dialog of its own over the whole
// canvas; the next click anywhere closes it, and so does the text going to
// sleep (removed or hidden with its page).
#include "gui/guiTextCtrl.h"

class GuiBubbleTextCtrl : public GuiTextCtrl
{
   DECLARE_CONOBJECT(GuiBubbleTextCtrl, GuiTextCtrl);

   void onMouseDown(const GuiEventRecord& event) override;
   void onSleep() override;

   bool isPopupOpen() const { return popupOpen; }
   /// The dialog that holds the bubble while it is open.
   GuiControl* getPopupDialog() const { return dialog; }

private:
   void openPopup(Point2I at);
   void closePopup();

   bool popupOpen = false;
   SimObjectPtr<GuiControl> dialog;
   SimObjectPtr<GuiControl> popup;
   SimObjectPtr<GuiControl> bubbleText;
};
