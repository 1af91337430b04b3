// Where a writer of the solver input file meets a value the model does not
// hold. The format has no form for "none": the file takes 0 in its place. Every
// such value passes through here, which names it (the object and the property)
// in the host log and counts it, so that the export's closing lines say how many
// numbers of the file stand for no value.
//
// A value is not held when the host's boolean read of it is false (for a double:
// it holds the "not set" mark, see IsUnsetDouble).
#pragma once

#include <string>

#include "brenn_api/access/values/Table.h"

namespace BrennVorn {
namespace ScxUnheld {

// Starts the count of one export (its solver input file and the files that
// repeat its values).
void Begin();

// Names the property of the object ("Thermostat Sensor A", "material bare") as
// holding no value and counts it, once an export; returns the number the file
// takes for it, 0.
double Zero(const std::string& object, const std::string& property);

// The same for a value whose writer writes the "not set" mark -777777 in its
// place (a reader of the file takes the mark for none); returns the mark.
double Mark(const std::string& object, const std::string& property);

// Names the value the object holds (value: as the log tells it, "2.5", "a
// table" or "a list of 2 values") that the solver input file has no place for:
// it is left out. Once an export.
void NoPlace(const std::string& object, const std::string& property, const std::string& value);

// Where a value of several numbers stands in the file: its object and property
// as the log names them.
struct Place {
  std::string object;
  std::string property;
};

// The number the file takes at one position of a value of several numbers (a
// table's row, an array's element, a vector's component): value times factor,
// or, when it holds the "not set" mark, the mark itself, never scaled, named
// with the place and the position ("row 2 of its table") and counted. Every
// writer of such a value takes its numbers through here.
double InFile(const Place& place, double value, double factor, const std::string& position);

// Whether value holds the "not set" mark; when it does, names it with the place
// and position as left out of the one number the file writes for the value
// (a mean over the rows of a table), and counts it.
bool LeftOutOfOne(const Place& place, double value, const std::string& position);

// The values named since Begin.
int Count();

// The closing line of an export that named count values ("3 values the model
// does not hold are written in the file (each named above)"); empty for none.
std::string Summary(int count);

// Names the property of the object as given by a table where the file takes
// one number only: the number the property holds beside its table is written,
// `written` as the file gives it (once an export).
void TableAsNumber(const std::string& object, const std::string& property, double written);

// The double of key read from source, or Zero (object, key) when the source holds
// none. A table where one number is taken is named (TableAsNumber); it is asked
// before the number, whose read would hide the table; factor is the one the
// file's number takes. Source offers GetBTable (key), GetB (key) and GetD (key,
// default).
template <class Source>
double DoubleOrZero(const Source& source, const char* key, const std::string& object,
                    double factor = 1.0) {
  const bool table = GivesTable(source, key);
  if (!source.GetB(key)) return Zero(object, key);
  const double value = source.GetD(key, 0.0);
  if (table) TableAsNumber(object, key, value * factor);
  return value;
}

}  // namespace ScxUnheld
}  // namespace BrennVorn
