// Korvex Input Map File
moveMap.delete();
new ActionMap(moveMap);
moveMap.bindCmd(keyboard, "left", "moveLeft(1);", "moveLeft(0);");
moveMap.bindCmd(keyboard, "right", "moveRight(1);", "moveRight(0);");
moveMap.bindCmd(keyboard, "up", "moveUp(1);", "moveUp(0);");
moveMap.bindCmd(keyboard, "down", "moveDown(1);", "moveDown(0);");
moveMap.bindCmd(keyboard, "a", "moveLeft(1);", "moveLeft(0);");
moveMap.bindCmd(keyboard, "d", "moveRight(1);", "moveRight(0);");
moveMap.bindCmd(keyboard, "w", "moveUp(1);", "moveUp(0);");
moveMap.bindCmd(keyboard, "s", "moveDown(1);", "moveDown(0);");
moveMap.bindCmd(keyboard, "escape", "togglePause();", "");
moveMap.bind(keyboard, "space", doDash);
moveMap.bindCmd(joystick0, "button0", "doDash(1);", "");
moveMap.bind(joystick0, "xaxis", D, "-0.200000 0.200000", joystickX);
moveMap.bind(joystick0, "yaxis", D, "-0.200000 0.200000", joystickY);
