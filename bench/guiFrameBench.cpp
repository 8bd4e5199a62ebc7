// One canvas frame of 1,000 opaque, bordered controls three levels deep
// (10 panels of 9 boxes of 10 leaves) through GuiCanvas::drawFrame in an
// 800 x 600 window, timed as the process's processor time per frame (every
// thread, so the GL driver's too; glFinish before the clock stops) after 20
// warm-up frames, best of 5 runs (--runs N): on a shared machine processor
// time keeps the figure steady where wall time does not. runGuiBench.py
// runs it beside LÖVE drawing the same rectangles, outlines and scissors.
//   build/bench/gui_bench [--runs N] [--frames N]
#include <GL/gl.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simBase.h"
#include "core/resManager.h"
#include "dgl/gTexManager.h"
#include "gui/guiCanvas.h"
#include "platform/platform.h"
#include "platform/video.h"

namespace
{
double processorSeconds()
{
   timespec now{};
   clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
   return double(now.tv_sec) + double(now.tv_nsec) * 1e-9;
}

GuiControl* addControl(GuiControl* parent, int x, int y, int w, int h)
{
   GuiControl* control = new GuiControl;
   control->setFlags(SimObject::FlagStaticFieldsOpen);
   control->registerSelf();
   char text[64];
   std::snprintf(text, sizeof(text), "%d %d", x, y);
   control->setFieldText(intern("position"), nullptr, text);
   std::snprintf(text, sizeof(text), "%d %d", w, h);
   control->setFieldText(intern("extent"), nullptr, text);
   parent->addMember(control);
   return control;
}

/// The layout runGuiBench.py's main.lua repeats.
GuiControl* buildPage()
{
   GuiControl* page = new GuiControl;
   page->setFlags(SimObject::FlagStaticFieldsOpen);
   page->registerSelf("BenchPage");
   page->setFieldText(intern("extent"), nullptr, "800 600");
   for (int p = 0; p < 10; ++p)
   {
      GuiControl* panel = addControl(page, (p % 5) * 160, (p / 5) * 300, 156, 296);
      for (int b = 0; b < 9; ++b)
      {
         GuiControl* box = addControl(panel, 2 + (b % 3) * 51, 2 + (b / 3) * 98, 50, 95);
         for (int l = 0; l < 10; ++l)
            addControl(box, 1 + (l % 2) * 24, 1 + (l / 2) * 18, 23, 17);
      }
   }
   return page;
}
} // namespace

int main(int argc, char** argv)
{
   int runs = 5;
   int frames = 200;
   for (int i = 1; i < argc; ++i)
   {
      if (std::strcmp(argv[i], "--runs") == 0 && i + 1 < argc)
         runs = std::max(1, std::atoi(argv[++i]));
      else if (std::strcmp(argv[i], "--frames") == 0 && i + 1 < argc)
         frames = std::max(1, std::atoi(argv[++i]));
      else
      {
         std::fprintf(stderr, "usage: gui_bench [--runs N] [--frames N]\n");
         return 2;
      }
   }
   ResourceManager::create();
   TextureManager::create();
   Con::init();
   platformStart();
   Con::setVar("$pref::Video::resolution", "800 600 32");
   Con::setVar("$pref::Video::fullScreen", "0");
   if (!Video::startFromCanvas("GUI Bench"))
   {
      std::fprintf(stderr, "gui_bench: no OpenGL window\n");
      return 1;
   }
   AbstractClassRep::initializeClasses();
   Sim::init();
   // fontSize 0 asks for no font: the frame is rectangles and outlines only.
   Con::evalText("new GuiControlProfile(GuiDefaultProfile) { opaque = true; border = 1; fillColor = \"40 60 90\";"
                 "borderColor = \"220 220 220\"; fontSize = 0; bitmap = \"\"; };");
   GuiCanvas* canvas = new GuiCanvas;
   canvas->registerSelf("Canvas");
   canvas->setContent(buildPage());
   canvas->setShowCursor(false);

   double best = 0.0;
   for (int run = 0; run < runs; ++run)
   {
      for (int i = 0; i < 20; ++i)
         canvas->drawFrame(false);
      glFinish();
      const double start = processorSeconds();
      for (int i = 0; i < frames; ++i)
         canvas->drawFrame(false);
      glFinish();
      const double seconds = processorSeconds() - start;
      if (run == 0 || seconds < best)
         best = seconds;
   }
   std::printf("engine %.1f fps (%.3f ms a frame)\n", frames / best, best / frames * 1e3);
   Sim::shutdown();
   Video::destroy();
   platformShutdown();
   return 0;
}
