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

// Names the value the object holds (value: as the log tells it, "2.5" or "a
// table") that the solver input file has no place for: it is left out.
void NoPlace(const std::string& object, const std::string& property, const std::string& value);

// The values named since Begin.
int Count();

// The closing line of an export that named count values ("3 values the model
// does not hold are written in the file (each named above)"); empty for none.
std::string Summary(int count);

// The double of key read from source, or Zero (object, key) when the source holds
// none. Source offers GetB (key) and GetD (key, default).
template <class Source>
double DoubleOrZero(const Source& source, const char* key, const std::string& object) {
  if (!source.GetB(key)) return Zero(object, key);
  return source.GetD(key, 0.0);
}

}  // namespace ScxUnheld
}  // namespace BrennVorn
