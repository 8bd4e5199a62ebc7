/*
 * Draws the bitmap and lays a black veil over it whose alpha veilAlpha derives from the
 * milliseconds since play. beforeDraw invalidates each frame so the veil keeps changing; draw runs
 * the command when the fade first reports finished, and done stops it running again until play
 * clears it.
 */
#include "gui/guiFadeinBitmapCtrl.h"

#include <algorithm>

#include "dgl/dgl.h"
#include "platform/platform.h"

IMPLEMENT_CONOBJECT(GuiFadeinBitmapCtrl);

void GuiFadeinBitmapCtrl::play()
{
   startTime = realMilliseconds();
   done = false;
}

void GuiFadeinBitmapCtrl::beforeDraw()
{
   Parent::beforeDraw();
   // The veil changes with the clock, not with events.
   invalidate();
}

void GuiFadeinBitmapCtrl::onMouseDown(const GuiEventRecord&) { Con::callScriptMethod(this, "click"); }

bool GuiFadeinBitmapCtrl::handleKeyDown(const GuiEventRecord&)
{
   Con::callScriptMethod(this, "click");
   return true;
}

uint8_t GuiFadeinBitmapCtrl::veilAlpha(uint32_t elapsed, int32_t fadeIn, int32_t wait, int32_t fadeOut,
                                       bool& finished)
{
   // Negative phases become 0, and the sums below are done in 64 bits so large phases cannot
   // overflow; a zero phase is never divided by because its branch test fails first.
   const uint64_t in = uint64_t(std::max(fadeIn, 0));
   const uint64_t hold = uint64_t(std::max(wait, 0));
   const uint64_t out = uint64_t(std::max(fadeOut, 0));
   const uint64_t e = elapsed;
   finished = false;
   if (e < in)
      return uint8_t(255.0 - double(e) / double(in) * 255.0);
   if (e < in + hold)
      return 0;
   // At 3500 ms with the defaults: (3500 − 2000 − 1000) × 255 / 1000 = 127.5, cut to 127.
   if (e < in + hold + out)
      return uint8_t(double(e - hold - in) * 255.0 / double(out));
   finished = true;
   // With a fade-out the picture ends fully black; with none it stays visible.
   return out != 0 ? 255 : 0;
}

void GuiFadeinBitmapCtrl::draw(Point2I offset, const RectI& updateRect)
{
   // The parent draws the picture first so the veil covers it.
   Parent::draw(offset, updateRect);
   bool finished = false;
   const uint8_t alpha = veilAlpha(realMilliseconds() - startTime, fadeinTime, waitTime, fadeoutTime, finished);
   dgl::fillRect(RectI(offset, extent), ColorI{0, 0, 0, alpha});
   // done makes the command run once; play resets it. Nothing after runCommand touches the
   // control.
   if (finished && !done)
   {
      done = true;
      if (command && command[0])
         runCommand(command);
   }
}

// ---- fields ------------------------------------------------------------------------------------

void GuiFadeinBitmapCtrl::declareFields()
{
   Parent::declareFields();
   CONSOLE_FIELD("fadeinTime", TypeS32, fadeinTime);
   CONSOLE_FIELD("waitTime", TypeS32, waitTime);
   CONSOLE_FIELD("fadeoutTime", TypeS32, fadeoutTime);
   CONSOLE_FIELD("done", TypeBool, done);
}

// ---- script methods ----------------------------------------------------------------------------

// play(): the fade starts over.
EngineMethod(GuiFadeinBitmapCtrl, play, void, 0, 0) { object->play(); }
