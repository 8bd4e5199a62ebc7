// Without a seed the script generator starts from the same state every run.
echo("first draw " @ getRandom());
echo("state " @ getRandomSeed());
echo("second draw " @ getRandom());

setRandomSeed(1);
echo("dice " @ getRandom(6, 1) SPC getRandom(1, 6) SPC getRandom(1, 6));
setRandomSeed(0);
echo("stuck at zero " @ getRandom() SPC getRandom() SPC getRandomSeed());
quit();
