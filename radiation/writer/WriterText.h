// The text side shared by the radiation-model writers: a buffered sink over an
// output stream with the C library's %g number form, the identifier cleaning
// of written names and the registry that keeps names unique within one file.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <ostream>
#include <set>
#include <string>
#include <vector>

#include "brenn_api/access/values/Table.h"
#include "foundation/core/UnsetValue.h"
#include "foundation/geometry/Transform3x4.h"
#include "foundation/geometry/Vector.h"

namespace BrennVorn {

// Collects text in a buffer of its own and hands it to the stream in large
// blocks. Doubles are written as printf's "%.<precision>g" writes them, the
// form a default-formatted stream gives (FormatWritten: never a non-number);
// integers in decimal.
class TextSink {
 public:
  explicit TextSink(std::ostream& out, int precision = 6);
  ~TextSink();
  TextSink(const TextSink&) = delete;
  TextSink& operator=(const TextSink&) = delete;

  void SetPrecision(int precision) { precision_ = precision; }
  int Precision() const { return precision_; }

  TextSink& operator<<(const char* text);
  TextSink& operator<<(const std::string& text) { return Write(text.data(), text.size()); }
  TextSink& operator<<(char c);
  TextSink& operator<<(int value);
  TextSink& operator<<(double value);
  TextSink& Write(const char* text, std::size_t size);

  // Hands the buffer to the stream and flushes it; false when the stream
  // has failed at any point.
  bool Flush();

 private:
  char* Reserve(std::size_t size);

  std::ostream& out_;
  int precision_;
  std::string buffer_;
  std::size_t used_ = 0;
};

// Appends the "%.<precision>g" text of value to out; returns the end.
char* FormatG(char* out, double value, int precision);

// FormatG for a value a file is to hold. A value that is no number (an
// infinity, a NaN), which no reader takes back, throws an Exception saying
// so: RunWriter names the object it belongs to and the export writes no file.
char* FormatWritten(char* out, double value, int precision);

// The identifier made from name followed by suffix: at most 40 characters, a
// letter or '_' first, then letters, digits and '_'; every other byte is
// dropped. A name that cleans to nothing gives the empty string.
std::string CleanName(const std::string& name, const std::string& suffix);

// The name an object of the kind is written under in a file of the format:
// its cleaned name, or fallback when that is empty. A name written otherwise
// than the host holds it is said in the log, with what it is written as.
std::string WrittenName(const std::string& name, const char* format, const char* kind,
                        const std::string& fallback);

// The names given out in one file. A wanted name that is free is given as it
// is; one that is taken (or that the format reserves) gets the first free
// suffix "_2", "_3", ... and a warning in the log naming the object kind. The
// name is shortened so that the suffix falls within the significant length,
// the part of a name the file's reader tells names apart by: a suffix beyond
// it would leave every candidate equal to the name taken.
class UniqueNames {
 public:
  // key: the form under which the reader of the file tells names apart
  // (lower-cased, for example); reserved: names the file's language keeps
  // for itself. Either may be empty. significant: the number of leading
  // characters the reader compares (at most maxLength).
  UniqueNames(std::function<std::string(const std::string&)> key,
              std::function<bool(const std::string&)> reserved, std::size_t maxLength = 40,
              std::size_t significant = 40);

  // warn false: names the writer makes up itself, renamed without a word.
  std::string Claim(const std::string& wanted, const char* kind, bool warn = true);
  bool IsFree(const std::string& name) const;
  void Clear() {
    taken_.clear();
    nextSuffix_.clear();
  }

 private:
  std::string Key(const std::string& name) const {
    const std::string cut = name.substr(0, significant_);
    return key_ ? key_(cut) : cut;
  }

  std::function<std::string(const std::string&)> key_;
  std::function<bool(const std::string&)> reserved_;
  std::size_t significant_;
  std::set<std::string> taken_;
  // By key of a wanted name: the suffix number to try first next time, so
  // that many names sharing their start are given suffixes in one pass.
  std::map<std::string, int> nextSuffix_;
};

class ElementIteratorColl;
class FeModel;

// Where a writer is in its walk of the model, for the message of an export
// that an error of the model access ends: "collector Panel", "material Alu".
class ExportPlace {
 public:
  void Set(const char* kind, const std::string& name) {
    kind_ = kind;
    name_ = name;
  }
  void Clear() { kind_ = nullptr; }
  std::string Text() const;

 private:
  const char* kind_ = nullptr;
  std::string name_;
};

// Runs the body of one export (0 when its files were written, 1 when not).
// An error of the model access (a missing attribute, an unknown coordinate
// system) ends the body and the export: the log says which export failed, at
// which object and why ("Unknown Property ( name )"), and an Exception with
// that text goes on to the caller, which tells the user. Files the body had
// not committed are left to their owners to remove.
int RunWriter(const char* format, const ExportPlace& place, const std::function<int()>& body);

// The log line of primitives that the format cannot carry, when there are.
void LogPrimitivesNotWritten(int notWritten, int primitives);
// Names, in the log, the elements of the walk's collector from its current
// element on, which a radiation export of the format leaves out (a family it
// has no record for: solid elements, among others): their count, family,
// collector and first labels. The walk ends at the collector's end. Returns
// the count.
long long NameElementsLeftOut(ElementIteratorColl& it, const char* format);
// The log line of the elements left out, when there are.
void LogElementsNotWritten(long long notWritten);
// Names, in the log, the loads, constraints (temperatures among them) and
// simulation objects of the model's active solution, none of which a
// radiation export of the format carries: one line for each type, with its
// count and first names.
void NameLoadsLeftOut(FeModel& fe, const char* format);

// Names, in the log, the elements of a collector that a format without mesh
// elements writes as one primitive each: their count, family and collector,
// what they are written as (with the first one's name in the file), and that
// they read back as primitives, not elements. Nothing for no element.
void NameElementsAsPrimitives(const std::string& collector, const std::string& family,
                              long long written, const std::string& as,
                              const std::string& first);
// NameElementsAsPrimitives for the thin-shell elements written as one
// primitive each through their first corners (3 or 4), and for the beam
// elements written as one cylinder each of radius around their first two
// nodes: keyword is the primitive's ("triangle" for three corners,
// "quadrilateral" for four, "cylinder"), and each is named Elem_ and the
// element's id (first is the first one's).
void NameFacetsAsPrimitives(const std::string& collector, const std::string& family,
                            long long written, int corners, const char* keyword, int first);
void NameBeamsAsCylinders(const std::string& collector, const std::string& family,
                          long long written, const char* keyword, double radius, int first);

// Names, in the log, a flat primitive (a triangle, rectangle, quadrilateral
// or polygon) whose geometry encloses no area, by the rule every importer
// keeps: the file holds it as it is, and an import leaves it out. Nothing for
// other primitives.
void NameShapeWithoutArea(const ElementIteratorColl& it, const char* format);

// The log line of an export that found nothing to write: a file of no
// object is no model its reader takes, so none is written.
void LogNothingToWrite(const char* format);

// The log line of a value of an object that the format has no place for:
// "Warning: <kind> <name>: <format> does not carry <what>". Callers say it
// once per object.
void LogNotCarried(const char* format, const char* kind, const std::string& name,
                   const std::string& what);

// Names in the log, once an export, a value of the object (kind and name:
// "optical property", "paint") that the model holds as a table where the
// format takes one number: the table is not written, and the number the
// property holds beside it, written, is.
void NameTableAsNumber(const char* format, const char* kind, const std::string& name,
                       const char* property, double written);

// The one number of a value a radiation file takes as one number (an optical
// value, a shell property's thickness, a section's or a primitive's
// dimension), read as GetD (property, fallback) reads it. A table is asked for
// first, as the number's read would hide it, and named (NameTableAsNumber)
// with kind and name, the object as the log names it. Every such read of the
// writers goes through here; a material's values, whose tables hold no number
// beside them, go through MaterialNumber.
template <class Source>
double HeldNumber(const Source& source, const std::string& name, const char* property,
                  const char* format, const char* kind, double fallback) {
  const bool table = GivesTable(source, property);
  const double value = source.GetD(property, fallback);
  if (table) NameTableAsNumber(format, kind, name, property, value);
  return value;
}

// HeldNumber for an object that tells its own name (source.Name ()).
template <class Source>
double HeldNumber(const Source& source, const char* property, const char* format, const char* kind,
                  double fallback) {
  return HeldNumber(source, source.Name(), property, format, kind, fallback);
}

// A dimension of the walk's primitive (a length, or an angle in radians) as
// the file takes it: HeldNumber of the collector's property. One the
// primitive does not hold (not set) has no number the file can take: it is
// named, once an export, and 0 is written in its place.
double PrimitiveDimension(const ElementIteratorColl& it, const char* property, const char* format);

// A value of an object that a format has no place for, as the object holds it:
// a table (whatever number the property holds beside it) or a number. Every
// writer that names such a value when the object holds one asks here, so that a
// table is named as a number that is not 0 is.
struct UncarriedValue {
  bool table = false;
  double number = 0.0;
  // A table, or a number that is set and not 0 (0 and the not-set mark are
  // none).
  bool Held() const;
  // As the log names it: "a table", or the number in %g form.
  std::string Text() const;
};
// What a LogNotCarried line says of a held value (what: "an index of
// refraction"): "<what>: its 1.5 is not written", or "<what> given as a table:
// it is not written".
std::string UncarriedText(const char* what, const UncarriedValue& value);
template <class Source>
UncarriedValue Uncarried(const Source& source, const char* property) {
  UncarriedValue value;
  if (!source.PropExists(property)) return value;
  value.table = GivesTable(source, property);
  value.number = source.GetD(property, Brenn::kUnsetDouble);
  return value;
}

class MaterialIterator;

// A material value as a file that holds one number per value writes it:
// false when the material gives no value of that name (none, or one not set).
// A constant is read in the converter's target system. A value given as a
// table becomes the table's value at the reference temperature (20 degrees
// Celsius, on the host's temperature scale, where the table's temperatures
// are), with a warning in the log that names the material, the value, the
// temperature and the number written.
// factor and unit: what the file holds of the value (the value times factor)
// and the unit it holds it in, which the warning says; a reference
// temperature outside the table's is said to be extrapolated.
bool MaterialNumber(const MaterialIterator& it, const char* name, const char* format,
                    double& value, double factor = 1.0, const char* unit = nullptr);

// The points of a material value given as a table, in the order of their
// temperatures: the temperatures on the Celsius scale, the values in the
// converter's target system, as a format's own table form carries them. Empty
// for a value the material does not give as a table.
std::vector<TablePoint> MaterialTableInCelsius(const MaterialIterator& it, const char* name);

// Sets the units converter's target system for a scope (a negative system
// leaves it) and restores the one before at its end.
class TargetSystemScope {
 public:
  explicit TargetSystemScope(int system);
  ~TargetSystemScope();
  TargetSystemScope(const TargetSystemScope&) = delete;
  TargetSystemScope& operator=(const TargetSystemScope&) = delete;

 private:
  int saved_;
};

// True for "Elem_" followed by one or more digits (optionally a minus sign
// first): the names that the mesh element records are given.
bool IsElementRecordName(const std::string& name);

class Csys;

// The coordinate system a primitive is given in: false when the collector has
// no "CSYS" attribute or the attribute names no coordinate system (both mean
// the global one).
bool PrimitiveCsys(const ElementIteratorColl& it, int& csysId);

// The points of a polygon primitive: its "nTriangles" and 3 (3 when that is
// below 1). 0, with a warning naming the polygon in the log, when they are
// more than the 20 point attributes ("Point 1" to "Point 20") hold: such a
// polygon has no shape to write.
int PolygonPointCount(const ElementIteratorColl& it);

// A corner of a prism's base triangle given by dimensions: where the side
// from the first corner (0, 0, height) at angle (radians, from the x axis)
// reaches y. A side parallel to the x axis (angle 0 or pi) never reaches it:
// its corner is the first.
Brenn::CVector PrismBaseCorner(double y, double angle, double height);

// The sweep in degrees, in [0, 360), from the direction start to the
// direction end, turning about axis by the right-hand rule: what a cut point
// given by points stands for. The directions are taken in the plane across
// the axis, so that a sweep beyond a half turn keeps its size (300, not 60).
double SweepDegrees(const Brenn::CVector& start, const Brenn::CVector& end,
                    const Brenn::CVector& axis);

// The placement of a coordinate system: p = R p' + t with R's columns its
// axes and t its origin in the units converter's current target system. The
// origin of a system that stands for a host system is read from the host
// and converted once; the origin of any other record is in the system that
// was the target when it was made, and is scaled by loadFactor.
Brenn::Transform3x4 CsysPlacement(const Csys& csys, double loadFactor);

// The node's coordinates times factor (the file's length unit per the model's).
void ScaledNodeCoords(FeModel& fe, int nodeId, double factor, double xyz[3]);

// The radius of the cylinders that stand for the beams of a collector, from
// the section of the collector's first element: half of breadth plus
// thickness for box, channel and I sections, the radius of rods and the outer
// radius of tubes, 0.001 for bar and hat sections; 0.001 with a warning for
// other types, for a section without the dimensions its rule reads and for a
// beam property that names no section. A tapered section gives a warning and
// its fore end. A dimension given as a table is read as HeldNumber reads it
// (format: the file's, which the log names). Every radiation-model writer
// draws beams with it.
double BeamCylinderRadius(FeModel& fe, ElementIteratorColl& it, const char* format);

// The scaled end points a and b of the walk's current beam element, its node
// ids in ids; false, with a warning in the log, for an element of fewer than
// two nodes, which is not written.
bool BeamEnds(FeModel& fe, const ElementIteratorColl& it, double factor, std::vector<int>& ids,
              double a[3], double b[3]);

}  // namespace BrennVorn
