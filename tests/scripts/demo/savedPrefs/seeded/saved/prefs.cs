$pref::Demo::banner = 0;
$pref::Demo::difficulty = "Hard";
$pref::Demo::effectsVolume = "0.5";
$pref::Demo::music = 1;
$pref::Demo::musicVolume = "0.25";
