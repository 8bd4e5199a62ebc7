#pragma once
// The GUI test kit: a running object system with a canvas registered as
// "Canvas" (the way createCanvas makes it) and the global action map, input
// sent through the application object exactly as the platform sends it,
// script evaluation, and a control that records what reaches it.
// GuiFrameFixture adds an offscreen window for frames and pixel read-back.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/simFixture.h"
#include "dgl/drawTestWindow.h"
#include "game/demoGame.h"
#include "gui/guiCanvas.h"
#include "platform/event.h"

/// A control that writes every event it receives into the kit's log as
/// "<name> <what>" ("A down 2", "B enter", "C focusLost"). Its class name
/// makes it wake with GuiProbeProfile when that exists.
class GuiProbeCtrl : public GuiControl
{
   DECLARE_CONOBJECT(GuiProbeCtrl, GuiControl);

   GuiProbeCtrl();

   /// Every probe's entries, in the order they happened.
   static std::vector<std::string>& log();

   bool onWake() override;
   void onSleep() override;
   void onMouseDown(const GuiEventRecord& event) override;
   void onMouseUp(const GuiEventRecord& event) override;
   void onMouseMove(const GuiEventRecord& event) override;
   void onMouseDragged(const GuiEventRecord& event) override;
   void onMouseEnter(const GuiEventRecord& event) override;
   void onMouseLeave(const GuiEventRecord& event) override;
   void onRightMouseDown(const GuiEventRecord& event) override;
   void onMiddleDown(const GuiEventRecord& event) override;
   bool onWheelUp(const GuiEventRecord& event) override;
   bool onWheelDown(const GuiEventRecord& event) override;
   void onFocusLost() override;
   void onAction() override;

   /// Takes the mouse on a left press and lets it go on the release.
   bool captureOnDown = false;
   /// Its wake fails.
   bool failWake = false;

   using GuiControl::active;
   using GuiControl::extent;
   using GuiControl::position;

private:
   void note(const char* what, const GuiEventRecord* event = nullptr, bool withCount = false);
};

class GuiFixture : public SimFixture
{
protected:
   void SetUp() override;
   void TearDown() override;

   /// A probe registered under `name`, as a child of `parent` (the canvas's
   /// GUI group when none) at x, y, w, h.
   GuiProbeCtrl* probe(const char* name, GuiControl* parent, RectI bounds);
   /// A profile with the flags given (as script field texts).
   GuiControlProfile* profile(const char* name, const char* fields = "");

   // Input through the application object.
   void key(uint8_t action, uint16_t code, uint8_t modifier = 0, uint16_t character = 0);
   void button(uint16_t buttonCode, bool press, uint8_t modifier = 0);
   void axis(uint16_t axisObject, float value);
   void moveTo(int32_t x, int32_t y);
   void click(uint16_t buttonCode)
   {
      button(buttonCode, true);
      button(buttonCode, false);
   }
   /// Advances the clock click counts read.
   static void wait(uint32_t ms);

   /// The log since the last call.
   static std::vector<std::string> takeLog();

   DemoGame game;
   GuiCanvas* canvas = nullptr;
};

/// The kit with an offscreen window: frames are drawn into it and read back.
class GuiFrameFixture : public DrawTest::Window
{
protected:
   void SetUp() override;
   void TearDown() override;
   /// Draws a frame and returns what the window shows afterwards.
   Pixels frame();
   /// Draws `control` (awake, in the canvas) at its position straight into
   /// the back buffer, clipped to the window, and reads that back. For pixel
   /// checks: the canvas's second frame ends on a cleared buffer (frame()
   /// reads back black the second time) and its frames draw the cursor.
   Pixels render(GuiControl* control);

   GuiCanvas* canvas = nullptr;
};
