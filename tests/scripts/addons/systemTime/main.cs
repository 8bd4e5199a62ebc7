// Clock and file-time stamps, under TZ=UTC and LC_ALL=C.
function runCase()
{
   echo("stamp " @ getFormattedSystemTime("31092486 1768662144"));
   echo("one half [" @ getFormattedSystemTime("0") @ "]");
   // A second may turn between the two calls: once is enough to retry.
   %raw = getFormattedSystemTime(getRawSystemTime());
   %now = getFormattedSystemTime();
   if (%raw !$= %now)
   {
      %raw = getFormattedSystemTime(getRawSystemTime());
      %now = getFormattedSystemTime();
   }
   echo("raw is now " @ (%raw $= %now) @ " " @ (%now !$= ""));
   echo("date words " @ getWordCount(CurrentDate()) @ " time words " @ getWordCount(CurrentTime()));
   echo("year " @ (getWord(CurrentDate(), 0) >= 2024));
   echo("rounded " @ mRound(2.5) SPC mRound(-2.5) SPC mRound(-2.4) SPC mRound(-0.5) SPC mRound(0.49));
   echo("truncated " @ vectorTrunc2D("1.4 -2.6") @ " / " @ vectorTrunc2D("2.5 x"));
}

runCase();
quit();
