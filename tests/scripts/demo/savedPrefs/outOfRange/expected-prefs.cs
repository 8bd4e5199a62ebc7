$pref::Demo::banner = 0;
$pref::Demo::difficulty = "Normal";
$pref::Demo::effectsVolume = "0";
$pref::Demo::music = 1;
$pref::Demo::musicVolume = "1";
