// prefs written by hand
$pref::keep = 1;
//--- OBJECT WRITE BEGIN ---
new SimObject(Stale) {
};
//--- OBJECT WRITE END ---
$pref::after = 2;
