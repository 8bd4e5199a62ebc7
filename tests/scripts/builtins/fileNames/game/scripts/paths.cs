$modRoot = expandFilename("~/x.txt");
$scriptFolder = expandFilename("./x.txt");
$plain = expandFilename("plain/x.txt");
