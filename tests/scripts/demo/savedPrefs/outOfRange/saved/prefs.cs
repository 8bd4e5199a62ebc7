$pref::Demo::banner = "maybe";
$pref::Demo::difficulty = "banana";
$pref::Demo::effectsVolume = "-3";
$pref::Demo::music = 1;
$pref::Demo::musicVolume = "7";
