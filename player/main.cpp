// Process entry of the player.
#include "game/demoGame.h"

int main(int argc, char** argv)
{
   return DemoGame::main(argc, argv);
}
