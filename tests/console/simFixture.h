#pragma once
// A running object system for one test: classes initialised, root group
// and named containers created, everything deleted again afterwards.
#include <gtest/gtest.h>

#include "console/console.h"
#include "console/consoleObject.h"
#include "console/simBase.h"

class SimFixture : public ::testing::Test
{
protected:
   void SetUp() override
   {
      AbstractClassRep::initializeClasses();
      Sim::init();
   }
   void TearDown() override { Sim::shutdown(); }

   /// Runs script text and returns its result as a string.
   static std::string eval(const char* script) { return Con::evalText(script); }
   static std::string call(std::initializer_list<const char*> args) { return Con::call(args); }
};
