// Vectors, transforms and roots travel as number texts.
echo("add " @ VectorAdd("1 2 3", "4 5 6"));
echo("cross " @ VectorCross("1 0 0", "0 1 0"));
echo("zero normalized " @ VectorNormalize("0 0 0"));
echo("length " @ VectorLen("3 4"));
echo("create " @ MatrixCreate("1 2 3", "0 0 1 180"));
$turned = MatrixMulVector("0 0 0 0 0 1 " @ mDegToRad(90), "1 0 0");
echo("quarter turn reaches -y " @ (VectorDist($turned, "0 -1 0") < 0.0001));
echo("center " @ getBoxCenter("0 0 0 2 4 6"));
echo("quadratic " @ mSolveQuadratic(1, -3, 2));
echo("cubic " @ mSolveCubic(1, -6, 11, -6));
echo("fixed " @ mFloatLength(3.14159, 2) SPC mFloatLength(3.14159, 12));
echo("floor " @ mFloor(-1.5) SPC mCeil(-1.5));
quit();
