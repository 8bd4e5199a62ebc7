#pragma once
// A scene graph on an offscreen window whose world units are pixels: the
// object system is up, the scene belongs to the root group (so it goes with
// Sim::shutdown), and the projection maps (0, 0) to the window's top left.
#include <gtest/gtest.h>

#include <GL/gl.h>

#include "console/consoleObject.h"
#include "console/simGroup.h"
#include "console/simManager.h"
#include "dgl/drawTestWindow.h"
#include "scene2d/fxSceneGraph2D.h"

namespace SceneTest
{
class DrawnScene : public DrawTest::Window
{
protected:
   void SetUp() override
   {
      DrawTest::Window::SetUp();
      AbstractClassRep::initializeClasses();
      Sim::init();
      scene = new fxSceneGraph2D;
      ASSERT_TRUE(scene->registerSelf());
      Sim::getRootGroup()->addMember(scene);
      glMatrixMode(GL_PROJECTION);
      glLoadIdentity();
      glOrtho(0.0, kWidth, kHeight, 0.0, -1.0, 1.0);
      glMatrixMode(GL_MODELVIEW);
      glLoadIdentity();
      glViewport(0, 0, kWidth, kHeight);
      glDisable(GL_SCISSOR_TEST);
   }
   void TearDown() override
   {
      Sim::shutdown();
      DrawTest::Window::TearDown();
   }

   fxSceneGraph2D* scene = nullptr;
};
} // namespace SceneTest
