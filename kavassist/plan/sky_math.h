// The sky geometry of the extraction dialog: field angles, angular separations and rounding
// away from zero (pure functions; angles in degrees).
#pragma once

namespace kav::plan {

// The field angle of a sensor side behind a focal length (both mm); -1 when it cannot be computed.
double GakakuCal(double side, double focal);
// The angular separation of two positions (right ascension and declination of each):
// identical positions are 0 apart; -1 only for values that are not numbers.
double RikakuCal(double ra1, double dec1, double ra2, double dec2);
// Rounded away from zero to a whole number: 3.2 -> 4, -1.5 -> -2, 3.0 -> 3.
double Kiriage(double value);

}  // namespace kav::plan
