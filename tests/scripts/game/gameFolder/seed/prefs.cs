$pref::Sample::volume = 0.5;
