// An input map file written by hand, executed, saved again: the same bytes.
// Names that are not plain identifiers are written as strings so that the
// file always executes; a map without a name writes nothing.
exec("testSupport/check.cs");

setModPaths("maps");
exec("maps/keys.cs");
t("function", Saved.getBinding(onA), "keyboard\ta");
t("modifiers", Saved.getBinding(onComma), "keyboard\tshift-ctrl comma");
t("command", Saved.getCommand(keyboard, "ctrl-alt f5"), "echo(\"pressed \\\"f5\\\"\\tnow\");\t");
t("qualified name", Saved.getBinding("Player::jump"), "keyboard\tb");
t("empty function", Saved.getCommand(keyboard, numpad0), "");
t("scale", Saved.getScale(mouse0, zaxis), "0.5");
t("dead zone", Saved.getDeadZone(joystick1, xaxis), "-0.100000 0.100000");
t("inverted", Saved.isInverted(joystick1, xaxis) SPC Saved.isInverted(mouse0, zaxis), "1 0");
t("all flags", Saved.getScale(joystick1, yaxis) SPC Saved.getDeadZone(joystick1, yaxis), "2.5 -0.250000 0.250000");
t("hat", Saved.getBinding(onHat), "joystick1\tupov");

Saved.save("maps/written.cs");
Saved.save("maps/appended.cs");
new ActionMap("Other Map");
"Other Map".bind(keyboard, period, "");
"Other Map".bindCmd(keyboard, "shift tab", "", "release();");
"Other Map".save("maps/appended.cs", true);
exec("maps/appended.cs");
t("quoted map name", "Other Map".getCommand(keyboard, "shift tab"), "\trelease();");

echo("save: to the console");
Saved.save();

$unnamed = new ActionMap();
$unnamed.bind(keyboard, a, onA);
$unnamed.save("maps/unnamed.cs");
Saved.save("../outside.cs");
report("save");
quit();
