// Object creation statements: nesting, data blocks and the messages of
// statements that cannot create their object.
new SimGroup(Level) {
   new ScriptObject(Hero) {
      class = "HeroClass";
      hp = 10;
      items[2] = "key";
   };
   new SimSet(Team) {
      new ScriptObject(Ally);
   };
};
echo("creation: level " @ Level.getCount() SPC Team.getCount() SPC (Ally.getGroup() == RootGroup.getId()) SPC Team.isMember(Ally));
echo("creation: fields " @ Hero.hp SPC Hero.items2 SPC Hero.class SPC Hero.getClassName());

function HeroClass::greet(%this, %who) { return "hello " @ %who @ " from " @ %this.getName(); }
echo("creation: method " @ Hero.greet("you"));

$copy = new ScriptObject(Copy : Hero) { hp = 11; };
echo("creation: copy " @ ($copy == Copy.getId()) SPC Copy.hp SPC Copy.items2 SPC Copy.greet("me"));

datablock SimDataBlock(SpeedBlock) { speed = 5; };
datablock SimDataBlock(SpeedBlock) { speed = 6; };
echo("creation: datablock " @ SpeedBlock.getId() SPC SpeedBlock.speed SPC DataBlockGroup.getCount());

$bad = new NoSuchClass(Thing);
echo("creation: unknown class " @ $bad @ "|" @ isObject(Thing));
$args = new SimObject(WithArgs, 1, 2);
echo("creation: refused arguments " @ $args @ "|" @ isObject(WithArgs));
datablock ScriptObject(NotBlock) { x = 1; };
datablock SimSet(SpeedBlock) { x = 1; };
new ScriptObject(Orphan : NoSuchParent) { y = 2; };
echo("creation: orphan " @ Orphan.y);
echo("creation: lookup " @ (nameToID("Level/Hero") == Hero.getId()) SPC (nameToID("/Level/Team") == Team.getId()) SPC isObject(0) SPC nameToID(Nobody));
quit();
