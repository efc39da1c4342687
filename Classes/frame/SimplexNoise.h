#pragma once
// 2D simplex noise (Stefan Gustavson's published form): roughly -1 to 1, smooth, 0 at every
// lattice point. Pure function; any thread.

float SimplexNoise2D(float x, float y);
