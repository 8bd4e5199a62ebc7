// prefs written by hand
$pref::keep = 1;
//--- OBJECT WRITE BEGIN ---
new ScriptObject(Child) {
   class = "Thing";
      note = "a \"quoted\" word";
};
//--- OBJECT WRITE END ---
$pref::after = 2;
