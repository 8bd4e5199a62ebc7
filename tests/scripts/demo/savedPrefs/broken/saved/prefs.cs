// Cut off while being written: the statement on the third line never ends.
$pref::Demo::difficulty = "Hard";
$pref::Demo::musicVolume = "0.3
$pref::Demo::effectsVolume = "0.2";
