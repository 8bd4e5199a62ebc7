$pref::Sample::volume = 0.25;
