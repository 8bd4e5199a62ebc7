// The input switches and echoInputState across preference and activation
// states; each step is fenced by a "--" line so the expected texts stay in
// order.
echo("-- start");
echoInputState();
echo("-- off");
activateDirectInput();
echo("keyboard " @ activateKeyboard());
echoInputState();
echo("-- on");
$enableDirectInput = true;
activateDirectInput();
activateDirectInput();
echo("keyboard " @ activateKeyboard());
$pref::Input::KeyboardEnabled = true;
echo("keyboard " @ activateKeyboard());
echoInputState();
echo("-- devices");
echo("mouse " @ enableMouse());
echo("mouse " @ enableMouse());
echo("joystick " @ enableJoystick());
echo("detected " @ isJoystickDetected() @ " axes \"" @ getJoystickAxes(0) @ "\"");
echoInputState();
echo("-- off again");
disableMouse();
disableMouse();
disableJoystick();
deactivateKeyboard();
deactivateDirectInput();
deactivateDirectInput();
echoInputState();
echo("-- preference while inactive");
echo("mouse " @ enableMouse());
activateDirectInput();
echoInputState();
echo("-- end");
quit();
