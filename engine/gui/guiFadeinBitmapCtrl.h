#pragma once
// GuiFadeinBitmapCtrl: a splash picture that rises out of black, stays, and
// sinks back into black, timed by the real clock from play. When the fade
// has ended it sets "done" and runs its command, once per play; a key or a
// click calls the script's "click" so splash screens can be skipped.
#include "gui/guiBitmapCtrl.h"

class GuiFadeinBitmapCtrl : public GuiBitmapCtrl
{
   DECLARE_CONOBJECT(GuiFadeinBitmapCtrl, GuiBitmapCtrl);

   static void declareFields();

   void beforeDraw() override;
   void onMouseDown(const GuiEventRecord& event) override;
   bool handleKeyDown(const GuiEventRecord& event) override;
   void draw(Point2I offset, const RectI& updateRect) override;

   /// Starts the fade over from now.
   void play();
   bool isDone() const { return done; }

   /// The black veil's alpha `elapsed` ms into a fade of the given phases
   /// (negative phases last 0 ms); `finished` tells whether the fade is over.
   static uint8_t veilAlpha(uint32_t elapsed, int32_t fadeIn, int32_t wait, int32_t fadeOut, bool& finished);

protected:
   /// realMilliseconds() when the fade started.
   uint32_t startTime = 0;
   int32_t fadeinTime = 1000;
   int32_t waitTime = 2000;
   int32_t fadeoutTime = 1000;
   bool done = false;
};
