// A seed given while recording is written to the journal; while playing, the
// recorded seed replaces whatever the script passes.
saveJournal("seed.jrn");
setRandomSeed(4660);
echo("recorded " @ getRandomSeed());

playJournal("seed.jrn");
setRandomSeed(1);
echo("replayed " @ getRandomSeed() SPC getRandom(99));
quit();
