// The optical values of a set as the radiation files hold them: an
// absorptivity, an emissivity and a transmissivity from 0 to 1, and the
// specular reflectivity as a fraction, from 0 to 1, of the reflectance that
// absorption (or emission) and transmission leave. Every radiation writer
// writes its optical values through these rules.
#pragma once

#include <string>

namespace BrennVorn {

// What absorption and transmission leave below this is no reflectance (a set
// whose values add up to 1 leaves a rounding error), and a fraction within
// it of 0 or 1 is a rounding error, not a value outside.
constexpr double kNoReflectance = 1e-9;

struct WrittenFraction {
  double value = 0;      // the fraction the file is given: from 0 to 1
  bool changed = false;  // the set's own fraction is not what is written
};

// The fraction of rest (1 - absorptivity - transmissivity) that specular is.
// A set that leaves no reflectance is given 0, changed unless its specular
// reflectivity is a rounding error too; a fraction below 0 or above 1 (or
// none at all) is given the nearest the file holds, and is changed unless it
// is within kNoReflectance of it.
WrittenFraction SpecularFraction(double specular, double rest);

// An absorptivity or an emissivity as the file holds it: one outside 0 to 1
// is written as the nearest the file holds, one not set (the unset marker)
// as 0.
double UnitValue(double value);

// A transmissivity as the file holds it: one outside 0 to 1 (or not set) is
// none, 0.
double Transmissivity(double value);

// Names, in the log, an absorptivity or an emissivity that UnitValue writes
// otherwise than its optical set gives it: the set, the value (what: "solar
// absorptivity") or that it is not set, and the keyword of the format's file
// with what it is given. Nothing for a value written as given.
void LogUnitValueChanged(const char* format, const std::string& optical, const char* what,
                         double given, const char* keyword);

// Names, in the log, a transmissivity set outside 0 to 1, which Transmissivity
// writes as none; written says what the file is given ("no TAUA is written
// (none)"). Nothing for a value not set (none, as an import without it
// gives) or written as given.
void LogTransmissivityChanged(const char* format, const std::string& optical, const char* what,
                              double given, const char* written);

// Names, in the log, a specular fraction written otherwise than its optical
// set gives it: the set, the band ("solar", "infrared"), the values, and the
// keyword of the format's file and what it is given.
void LogSpecularFractionChanged(const char* format, const std::string& optical,
                                const char* band, const char* keyword, double specular,
                                double rest, double written);

}  // namespace BrennVorn
