// The level: its pictures, its animations and its layout, built into a scene.
//
// The world is measured in units with y pointing down: a tile is 2 x 2 units
// (16 pixels of art drawn 32 pixels wide) and the level is 40 x 30 tiles, so
// it spans 0 0 to 80 60. The camera shows 40 x 30 units of it at a time.

$Level::tileSize = 2;
$Level::columns = 40;
$Level::rows = 30;

// ---- pictures ----------------------------------------------------------------------------------
// An image map turns one picture into frames: FULL is the whole picture,
// CELL a grid of equal cells, KEY rectangles separated by a key colour (the
// colour of the top-left pixel), so frames of different sizes can share a
// sheet.
new fxImageMapDatablock2D(FloorImageMap) { mode = FULL; textureName = "data/images/floor"; };
new fxImageMapDatablock2D(WallImageMap) { mode = KEY; textureName = "data/images/walls"; imageCount = 4; };
new fxImageMapDatablock2D(PlayerImageMap)
{
   mode = CELL;
   textureName = "data/images/player";
   cellWidth = 16;
   cellHeight = 16;
};
new fxImageMapDatablock2D(GemImageMap) { mode = CELL; textureName = "data/images/gem"; cellWidth = 16; cellHeight = 16; };
new fxImageMapDatablock2D(SparkleImageMap)
{
   mode = CELL;
   textureName = "data/images/sparkle";
   cellWidth = 16;
   cellHeight = 16;
};
new fxImageMapDatablock2D(HazardImageMap)
{
   mode = CELL;
   textureName = "data/images/hazard";
   cellWidth = 16;
   cellHeight = 16;
};

// ---- animations --------------------------------------------------------------------------------
// Frames index the image map; the time is for the whole list.
new fxAnimationDatablock2D(PlayerIdleAnimation) { imageMap = PlayerImageMap; animationFrames = "0 1"; animationTime = 1.2; };
new fxAnimationDatablock2D(PlayerWalkAnimation) { imageMap = PlayerImageMap; animationFrames = "2 3 4 5"; animationTime = 0.48; };
new fxAnimationDatablock2D(PlayerHurtAnimation) { imageMap = PlayerImageMap; animationFrames = "6 7"; animationTime = 0.2; };
// randomStart puts each gem at its own point of the turn, so they do not
// spin in step.
new fxAnimationDatablock2D(GemAnimation)
{
   imageMap = GemImageMap;
   animationFrames = "0 1 2 3 4 5 6 7";
   animationTime = 0.8;
   randomStart = true;
};
// A sparkle plays once; its end removes it (fxAnimatedSprite2D::onAnimationEnd).
new fxAnimationDatablock2D(SparkleAnimation)
{
   imageMap = SparkleImageMap;
   animationFrames = "0 1 2 3 4 5";
   animationTime = 0.36;
   animationCycle = false;
};
new fxAnimationDatablock2D(HazardAnimation) { imageMap = HazardImageMap; animationFrames = "0 1"; animationTime = 0.3; };

// ---- layout ------------------------------------------------------------------------------------
// One text per row of tiles:
//   #  wall        M  mossy wall   C  cracked wall   X  dark wall
//   .  floor       P  the player's start            G  a gem
//   V  a hazard bouncing up and down    H  one bouncing sideways    D  one bouncing diagonally
$Level::row[0]  = "########################################";
$Level::row[1]  = "#......#............#.........#........#";
$Level::row[2]  = "#......#....G.......#....G....#....G...#";
$Level::row[3]  = "#V.....#............#.........#........#";
$Level::row[4]  = "#......#....CCCC....#.........M........#";
$Level::row[5]  = "#......#....#..#..............M...D....#";
$Level::row[6]  = "#...P.....G.#G.#.......G...............#";
$Level::row[7]  = "#...........#..#.......................#";
$Level::row[8]  = "#.......................####...........#";
$Level::row[9]  = "####..######............#..#.....G.....#";
$Level::row[10] = "#.........#.....H.......#G.#...........#";
$Level::row[11] = "#....G....#.............#..#...........#";
$Level::row[12] = "#.........#.............##.#####...#####";
$Level::row[13] = "#.........M......G.................#...#";
$Level::row[14] = "#..D......M........................#.G.#";
$Level::row[15] = "#.........#####..######....H.......#...#";
$Level::row[16] = "#.........#...........#............#...#";
$Level::row[17] = "#.........#..G........#.......G........#";
$Level::row[18] = "#######...#...........#................#";
$Level::row[19] = "#.........#......V....###########......#";
$Level::row[20] = "#..G......#...........#................#";
$Level::row[21] = "#.........#...........#......D.........#";
$Level::row[22] = "#....................................G.#";
$Level::row[23] = "#.............XXXX.........M...........#";
$Level::row[24] = "#...G.........X..X.........M...........#";
$Level::row[25] = "#......H......X.GX.........M.....G.....#";
$Level::row[26] = "#.............X..X.........M...........#";
$Level::row[27] = "#.............X..X.....................#";
$Level::row[28] = "#......................................#";
$Level::row[29] = "########################################";

// Layers: lower numbers are drawn in front.
$Level::sparkleLayer = 3;
$Level::playerLayer = 5;
$Level::hazardLayer = 6;
$Level::gemLayer = 7;
$Level::wallLayer = 10;
$Level::floorLayer = 30;

// Collision groups: who is tested against whom.
$Level::wallGroup = 1;
$Level::playerGroup = 2;
$Level::gemGroup = 3;
$Level::hazardGroup = 4;

function tileChar(%column, %row)
{
   return getSubStr($Level::row[%row], %column, 1);
}

function isWallChar(%char)
{
   return strpos("#MCX", %char) >= 0;
}

// The world position of a tile's centre.
function tileCentre(%column, %row)
{
   return (%column + 0.5) * $Level::tileSize SPC (%row + 0.5) * $Level::tileSize;
}

// Builds the whole level into %scene; returns the number of gems.
function buildLevel(%scene, %hazardSpeed)
{
   %floor = new fxStaticSprite2D() { scenegraph = %scene; };
   %floor.setImageMap(FloorImageMap);
   %floor.setSize($Level::columns * $Level::tileSize SPC $Level::rows * $Level::tileSize);
   %floor.setPosition(%floor.getSizeX() / 2 SPC %floor.getSizeY() / 2);
   %floor.setLayer($Level::floorLayer);
   %floor.setCollisionActive(false, false);

   %gems = 0;
   for (%row = 0; %row < $Level::rows; %row++)
   {
      for (%column = 0; %column < $Level::columns; %column++)
      {
         %char = tileChar(%column, %row);
         %at = tileCentre(%column, %row);
         if (isWallChar(%char))
            addWallTile(%scene, %at, strpos("#MCX", %char));
         else if (%char $= "P")
            addPlayer(%scene, %at);
         else if (%char $= "G")
         {
            addGem(%scene, %at);
            %gems++;
         }
         else if (%char $= "V")
            addHazard(%scene, %at, "0" SPC %hazardSpeed);
         else if (%char $= "H")
            addHazard(%scene, %at, %hazardSpeed SPC "0");
         else if (%char $= "D")
            addHazard(%scene, %at, %hazardSpeed * 0.7 SPC %hazardSpeed * 0.7);
      }
   }
   addWallBlockers(%scene);
   return %gems;
}

// A wall tile only shows; the blockers (below) do the colliding.
function addWallTile(%scene, %at, %frame)
{
   %tile = new fxStaticSprite2D() { scenegraph = %scene; };
   %tile.setImageMap(WallImageMap, %frame);
   %tile.setPosition(%at);
   %tile.setSize($Level::tileSize SPC $Level::tileSize);
   %tile.setLayer($Level::wallLayer);
   %tile.setCollisionActive(false, false);
}

// Walls collide as a few long boxes instead of one box a tile: fewer bodies
// to test, and nothing for a sliding player to catch on between two tiles.
// Runs along the rows come first, then the tiles left over join runs down
// the columns.
function addWallBlockers(%scene)
{
   for (%row = 0; %row < $Level::rows; %row++)
      for (%column = 0; %column < $Level::columns; %column++)
         $Level::covered[%column, %row] = false;

   for (%row = 0; %row < $Level::rows; %row++)
      for (%column = 0; %column < $Level::columns; %column++)
      {
         %length = wallRun(%column, %row, 1, 0);
         if (%length >= 2)
            addBlocker(%scene, %column, %row, %length, 1);
      }
   for (%column = 0; %column < $Level::columns; %column++)
      for (%row = 0; %row < $Level::rows; %row++)
      {
         %length = wallRun(%column, %row, 0, 1);
         if (%length >= 1)
            addBlocker(%scene, %column, %row, 1, %length);
      }
}

// How many wall tiles no blocker covers yet lie in a row from (%column, %row),
// stepping by (%stepX, %stepY).
function wallRun(%column, %row, %stepX, %stepY)
{
   for (%length = 0; isFreeWall(%column + %length * %stepX, %row + %length * %stepY); %length++) {}
   return %length;
}

function isFreeWall(%column, %row)
{
   return %column < $Level::columns && %row < $Level::rows && isWallChar(tileChar(%column, %row)) &&
          !$Level::covered[%column, %row];
}

// An invisible, immovable box over a run of wall tiles.
function addBlocker(%scene, %column, %row, %columns, %rows)
{
   for (%i = 0; %i < %columns; %i++)
      for (%j = 0; %j < %rows; %j++)
         $Level::covered[%column + %i, %row + %j] = true;

   %size = %columns * $Level::tileSize SPC %rows * $Level::tileSize;
   %blocker = new fxSceneObject2D() { scenegraph = %scene; kind = "wall"; };
   %blocker.setSize(%size);
   %blocker.setPosition(vectorAdd2D(%column * $Level::tileSize SPC %row * $Level::tileSize, vectorScale2D(%size, 0.5)));
   %blocker.setGroup($Level::wallGroup);
   %blocker.setCollisionActive(false, true);
   %blocker.setCollisionPhysics(false, true);
   %blocker.setImmovable();
}

// The player sends collisions to the walls (and is pushed back by them);
// gems and hazards send theirs to the player, whose onCollision hears both.
function addPlayer(%scene, %at)
{
   new fxAnimatedSprite2D(Player) { scenegraph = %scene; };
   Player.setPosition(%at);
   Player.setSize($Level::tileSize SPC $Level::tileSize);
   Player.setLayer($Level::playerLayer);
   Player.setGroup($Level::playerGroup);
   Player.setCollisionScale(0.8);
   Player.setCollisionActive(true, true);
   Player.setCollisionPhysics(true, false);
   Player.setCollisionMasks(1 << $Level::wallGroup);
   Player.setCollisionCallback(true);
   Player.setRestitution(0);
   Player.setFriction(0);
   Player.playAnimation(PlayerIdleAnimation);
}

function addGem(%scene, %at)
{
   %gem = new fxAnimatedSprite2D() { scenegraph = %scene; kind = "gem"; };
   %gem.setPosition(%at);
   %gem.setSize($Level::tileSize SPC $Level::tileSize);
   %gem.setLayer($Level::gemLayer);
   %gem.setGroup($Level::gemGroup);
   %gem.setCollisionScale(0.6);
   %gem.setCollisionActive(true, false);
   %gem.setCollisionPhysics(false, false);
   %gem.setCollisionMasks(1 << $Level::playerGroup);
   %gem.setImmovable();
   %gem.playAnimation(GemAnimation);
}

// A hazard keeps its speed: it bounces off walls and the player without loss
// (restitution 1, no friction), and off the level's edges (BOUNCE).
function addHazard(%scene, %at, %velocity)
{
   %hazard = new fxAnimatedSprite2D() { scenegraph = %scene; kind = "hazard"; };
   %hazard.setPosition(%at);
   %hazard.setSize($Level::tileSize SPC $Level::tileSize);
   %hazard.setLayer($Level::hazardLayer);
   %hazard.setGroup($Level::hazardGroup);
   %hazard.setCollisionPolyPrimitive(8);
   %hazard.setCollisionScale(0.8);
   %hazard.setCollisionActive(true, false);
   %hazard.setCollisionPhysics(true, false);
   %hazard.setCollisionMasks((1 << $Level::wallGroup) | (1 << $Level::playerGroup));
   %hazard.setRestitution(1);
   %hazard.setFriction(0);
   %hazard.setWorldLimit(BOUNCE, "0 0" SPC $Level::columns * $Level::tileSize SPC $Level::rows * $Level::tileSize);
   %hazard.setLinearVelocity(%velocity);
   %hazard.playAnimation(HazardAnimation);
   return %hazard;
}

// A burst where a gem was picked up. It plays once and then removes itself.
function addSparkle(%scene, %at)
{
   %sparkle = new fxAnimatedSprite2D() { scenegraph = %scene; kind = "sparkle"; };
   %sparkle.setPosition(%at);
   %sparkle.setSize($Level::tileSize * 1.5 SPC $Level::tileSize * 1.5);
   %sparkle.setLayer($Level::sparkleLayer);
   %sparkle.setCollisionActive(false, false);
   %sparkle.playAnimation(SparkleAnimation);
}

// Sparkles are the only animations here that end. safeDelete removes the
// object at the start of the scene's next step, not in the middle of this one.
function fxAnimatedSprite2D::onAnimationEnd(%this)
{
   if (%this.kind $= "sparkle")
      %this.safeDelete();
}
