// The unit tests run with the console started, as engine code expects.
#include <gtest/gtest.h>

#include "console/console.h"
#include "core/resManager.h"

int main(int argc, char** argv)
{
   ::testing::InitGoogleTest(&argc, argv);
   ResourceManager::create();
   Con::init();
   int result = RUN_ALL_TESTS();
   Con::shutdown();
   ResourceManager::destroy();
   return result;
}
