// Korvex Input Map File
Saved.delete();
new ActionMap(Saved);
Saved.bind(keyboard, "a", onA);
Saved.bind(keyboard, "shift-ctrl comma", onComma);
Saved.bindCmd(keyboard, "ctrl-alt f5", "echo(\"pressed \\\"f5\\\"\\tnow\");", "");
Saved.bind(keyboard, "b", "Player::jump");
Saved.bind(keyboard, "numpad0", "");
Saved.bind(keyboard, "anykey", onAny);
Saved.bind(mouse0, "button1", onRight);
Saved.bind(mouse0, "zaxis", S, 0.500000, onWheel);
Saved.bind(joystick1, "xaxis", DI, "-0.100000 0.100000", onX);
Saved.bind(joystick1, "yaxis", SDI, "-0.250000 0.250000", 2.500000, onY);
Saved.bind(joystick1, "upov", onHat);
"Other Map".delete();
new ActionMap("Other Map");
"Other Map".bind(keyboard, "period", "");
"Other Map".bindCmd(keyboard, "shift tab", "", "release();");
