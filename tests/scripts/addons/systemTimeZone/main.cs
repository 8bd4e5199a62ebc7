// The same stamp in a zone with daylight saving (not yet in force in March's first week).
echo("stamp " @ getFormattedSystemTime("31092486 1768662144"));
quit();
