#pragma once

// Rounds to the given number of decimals with a half going to the even neighbour
// (10.125 to cents gives 10.12, 12.5 to a whole gives 12, 13.5 gives 14). Values that
// are a half in decimal but land a hair off it in binary (1.015 * 100) count as a half.
double roundHalfEven(double value, int decimals = 0);
