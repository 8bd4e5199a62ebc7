// Korvex Input Map File
moveMap.delete();
new ActionMap(moveMap);
moveMap.bind(keyboard, "x", doDash;
