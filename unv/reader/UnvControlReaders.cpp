// Solution-control datasets and the advanced options dataset.
#include <cmath>

#include "foundation/core/StringFunctions.h"
#include "unv/reader/UnvControls.h"
#include "unv/reader/UnvEntityFrame.h"

namespace Brenn {

using namespace UnvRead;

namespace {

// Threshold for treating a vector length or component as zero in the ambient conditions reader,
// before dividing by it or taking an angle from it.
constexpr double kSmall = 1.1920929e-7;  // 2^-23

// Reads a line of slots.size() integers into the integer slots listed (kNotKept
// drops a value); false at a missing or short line.
bool IntsTo(std::istream& s, CJEXFESControl& r, std::initializer_list<int> slots) {
  // The whole line is parsed into v before a slot is written, so a line that fails leaves the
  // slots it would fill as they were. Slots filled by earlier lines keep their new values, since
  // there is no rollback here.
  std::vector<int> v;
  if (!LineInts(s, static_cast<int>(slots.size()), v)) return false;
  IntegersTo(r, v, slots);
  return true;
}

bool DoublesTo(std::istream& s, CJEXFESControl& r, std::initializer_list<int> slots) {
  std::vector<double> v;
  if (!LineDoubles(s, static_cast<int>(slots.size()), v)) return false;
  // The qualifier is needed: inside this function its own name hides the UnvRead helper from
  // ordinary lookup.
  UnvRead::DoublesTo(r, v, slots);
  return true;
}

// The closing delimiter line.
bool End(std::istream& s) {
  // Readers call this before reporting success, so a surplus data line where the delimiter is due
  // makes the dataset fail.
  std::string line;
  return Line(s, line) && IsDelimiter(line);
}

bool TextLine(std::istream& s, std::string& text) {
  if (!Line(s, text)) return false;
  TrimLine(text);
  return true;
}

// A count line and that many lines of one time each, into an ordered set.
bool TimeList(std::istream& s, std::set<double>& times) {
  std::vector<int> n;
  if (!LineInts(s, 1, n)) return false;
  std::vector<double> t;
  // A count of zero or less reads no time lines. The set sorts and merges equal times: a count of
  // 3 followed by 5, 2 and 5 consumes three lines and leaves {2, 5}.
  for (long long k = n[0]; k > 0; --k) {
    if (!LineDoubles(s, 1, t)) return false;
    times.insert(t[0]);
  }
  return true;
}

// Reads one "%d" line into integer slot; 0 into it when present is false.
bool OptionalInt(std::istream& s, CJEXFESControl& r, int slot, bool present) {
  // Clearing first keeps a value from an earlier read out of the record when the file omits the
  // line.
  r.SetInteger(slot, 0);
  return !present || IntsTo(s, r, {slot});
}

// Zero in the file means "not given" for the fields passed through here.
int OrDefault(int value, int fallback) { return value == 0 ? fallback : value; }

// The time step mode of a transient dataset from the fields d and e.
int TimeStepMode(int d, int e) {
  // With e at 0 the choice falls to d: d=0 gives 2, and another d gives 1. Otherwise e itself is
  // the mode, except that values above 2 become 1, so e=2 gives 2 and e=5 gives 1.
  if (e == 0) return d == 0 ? 2 : 1;
  return e > 2 ? 1 : e;
}

}  // namespace

// Fills the record directly, line by line, so a failure part way leaves the slots of the lines
// already read changed. Dataset 3185 differs from 2703 by one more line of four doubles, a third
// text line and one line that is skipped.
int ReadUnvInitialConditions(std::istream& in, CJEXInitialConditions& r, int dataset) {
  if (!IsOneOf(dataset, {2703, 3185})) return 1;
  const bool flow = dataset == 3185;
  if (!SkipLines(in, 1) || !IntsTo(in, r, {0, 1, 2, 3, 4, 5, 6}) ||
      !DoublesTo(in, r, {0, 1, 2, 3, 4}))
    return 1;
  if (flow) {
    if (!DoublesTo(in, r, {5, 6, 7, 8})) return 1;
  } else {
    // Dataset 2703 has no such line, so the four slots are zeroed rather than left with values
    // from an earlier read.
    for (int slot = 5; slot <= 8; ++slot) r.SetDouble(slot, 0.0);
  }
  std::string results;
  std::string tempf;
  std::string flowResults;
  if (!TextLine(in, results) || !TextLine(in, tempf)) return 1;
  if (flow && (!TextLine(in, flowResults) || !SkipLines(in, 1))) return 1;
  if (!End(in)) return 1;
  // The text lines are read whatever the options say, because they hold a place in the file. Each
  // is stored only when its option selects it (slot 0 at 3 or 4, slot 2 at 2); otherwise an empty
  // string replaces the stored one.
  r.SetResultsDirectory(r.GetInteger(0) == 3 ? results : "");
  r.SetTempfFile(r.GetInteger(0) == 4 ? tempf : "");
  r.SetFlowResultsDirectory(r.GetInteger(2) == 2 ? flowResults : "");
  return 0;
}

// Reads through the delimiter before setting a slot, so a failed read leaves the record untouched.
// The three integers of 3124 are a, d and e; b and c exist only in 2701 and are stored as 0 for
// 3124.
int ReadUnvSolverControl(std::istream& in, CJEXSolverControl& r, int dataset) {
  if (!IsOneOf(dataset, {2701, 3124})) return 1;
  std::vector<int> v;
  if (!SkipLines(in, 1) || !LineInts(in, dataset == 2701 ? 5 : 3, v) || !SkipLines(in, 1) ||
      !End(in))
    return 1;
  int a = v[0];
  int b = 0;
  int c = 0;
  int d = 0;
  int e = 0;
  if (dataset == 2701) {
    b = v[1];
    c = v[2];
    d = v[3];
    e = v[4];
  } else {
    d = v[1];
    e = v[2];
  }
  // Code 3 is stored as code 1 with c switched on. A 2701 line "3 7 0 4 5" ends as slot 0 = 1,
  // slot 1 = 4, slot 2 = 5, slot 5 = 7 and slot 6 = 1.
  if (a == 3) {
    a = 1;
    c = 1;
  }
  r.SetInteger(0, a);
  r.SetInteger(1, d);
  r.SetInteger(2, e);
  r.SetInteger(5, b);
  r.SetInteger(6, c);
  return 0;
}

// One dataset feeds two records, and both are changed only after the delimiter was read. Solver
// slots 0 and 5 are also written by ReadUnvSolverControl, and restart slot 18 and the directory by
// ReadUnvRestartControl, so for the same records the dataset read last decides them.
int ReadUnvRestartControl3174(std::istream& in, CJEXSolverControl& solver,
                              CJEXRestartControl& restart, int dataset) {
  if (!IsOneOf(dataset, {3174, 3188})) return 1;
  const bool withRestart = dataset == 3188;
  std::vector<int> v;
  std::vector<double> t;
  std::string directory;
  if (!SkipLines(in, 1) || !LineInts(in, withRestart ? 5 : 4, v) || !SkipLines(in, 1) ||
      !LineDoubles(in, 2, t))
    return 1;
  if (withRestart && !TextLine(in, directory)) return 1;
  if (!End(in)) return 1;
  solver.SetInteger(4, v[0]);
  solver.SetInteger(3, v[1]);
  solver.SetInteger(5, v[2]);
  // Dataset 3188 inserts the restart value at position 3 and so pushes this one to position 4. In
  // 3174 it sits at position 3, and restart slot 18 becomes 0.
  solver.SetInteger(0, withRestart ? v[4] : v[3]);
  solver.SetDouble(0, t[0]);
  solver.SetDouble(1, t[1]);
  restart.SetInteger(18, withRestart ? v[3] : 0);
  // For 3174 no directory line was read, so this clears the stored directory.
  restart.SetRestartDirectory(directory);
  return 0;
}

// The five integer and text lines together fill the nineteen slots and the directory. Slot 18
// comes second on the first line, out of numeric order. Slots are written as lines are read, but
// the directory only after the delimiter.
int ReadUnvRestartControl(std::istream& in, CJEXRestartControl& r, int dataset) {
  if (dataset != 2702) return 1;
  std::string directory;
  if (!SkipLines(in, 1) || !IntsTo(in, r, {0, 18}) || !IntsTo(in, r, {1, 2, 3, 4, 5, 6, 7}) ||
      !IntsTo(in, r, {8, 9, 10, 11, 12, 13, 14}) || !IntsTo(in, r, {15, 16, 17}) ||
      !TextLine(in, directory) || !End(in))
    return 1;
  r.SetRestartDirectory(directory);
  return 0;
}

int ReadUnvFlowOptions(std::istream& in, CJEXFlowOptions& r, int dataset) {
  if (dataset != 3123) return 1;
  // The && chain reads the lines in file order and stops at the first failure, so its terms cannot
  // be reordered.
  return SkipLines(in, 1) && IntsTo(in, r, {0, 1, 2, 3, 4, 5}) && DoublesTo(in, r, {0, 1}) &&
                 End(in)
             ? 0
             : 1;
}

int ReadUnvRadiationControl(std::istream& in, CJEXRadiationControl& r, int dataset) {
  if (dataset != 3125) return 1;
  // The slot lists follow the order of values in the file, not of the slots: 15 and 16 end the
  // second line and 17 ends the third.
  if (!SkipLines(in, 1) || !IntsTo(in, r, {0, 1, 2, 3, 4}) ||
      !IntsTo(in, r, {5, 6, 7, 8, 9, 10, 15, 16}) || !IntsTo(in, r, {11, 12, 13, 14, 17}) ||
      !DoublesTo(in, r, {0, 1, 2, 3}) || !DoublesTo(in, r, {4, 5, 6}))
    return 1;
  // Slot 7 was filled by the second integer line, so it is known here whether the extra line for
  // slot 18 follows. Without that line slot 18 becomes 0.
  return OptionalInt(in, r, 18, r.GetInteger(7) == 2) && End(in) ? 0 : 1;
}

// Dataset 3127 is written straight into the record, while 3157 is built in a copy, because its
// values need converting after the read. Each leaves some slots alone: 3127 does not touch doubles
// 8 to 10, and 3157 does not touch double 2.
int ReadUnvAmbientConditions(std::istream& in, CJEXAmbientConditions& r, int dataset) {
  if (!IsOneOf(dataset, {3127, 3157})) return 1;
  if (!SkipLines(in, 1)) return 1;
  if (dataset == 3127) {
    if (!IntsTo(in, r, {0, 1, 2, 3, 13, 4, 5}) || !IntsTo(in, r, {6, 7, 8, 9, 10}) ||
        !DoublesTo(in, r, {0, 1, 2, 6, 7}) || !DoublesTo(in, r, {3, 4, 5}))
      return 1;
    return OptionalInt(in, r, 12, r.GetInteger(1) == 2) && End(in) ? 0 : 1;
  }
  CJEXAmbientConditions updated(r);
  std::vector<double> a;
  std::vector<double> b;
  if (!IntsTo(in, updated, {8, 9, 0, 2, 6, 10, 1, 11}) || !LineDoubles(in, 5, a) ||
      !LineDoubles(in, 5, b) || !OptionalInt(in, updated, 12, updated.GetInteger(1) == 2) ||
      !End(in))
    return 1;
  // With slot 8 at 1, values above 10 carry an offset of 10: 12 is stored as 2, while 10 stays 10.
  if (updated.GetInteger(8) == 1 && updated.GetInteger(9) > 10)
    updated.SetInteger(9, updated.GetInteger(9) - 10);
  updated.SetDouble(0, a[0]);
  updated.SetDouble(1, a[1]);
  updated.SetDouble(3, a[2]);
  // The vector is split over two lines: x and y end the first line of doubles and z begins the
  // second.
  const double gx = a[3];
  const double gy = a[4];
  const double gz = b[0];
  const double length = std::sqrt(gx * gx + gy * gy + gz * gz);
  double fromZ = 0.0;
  double inPlane = 0.0;
  // The vector is stored as two angles in degrees: from the z axis, and within the xy plane from
  // x. A vector of near-zero length keeps both at 0, which also avoids dividing by zero. For
  // example, (0, -9.8, 0) gives 90 and -90.
  if (std::fabs(length) > kSmall) {
    fromZ = std::acos(gz / length) * 180.0 / M_PI;
    // A vector along z has no direction in the xy plane, so that angle stays 0: (0, 0, -9.8) gives
    // 180 and 0.
    if (std::fabs(gx) > kSmall || std::fabs(gy) > kSmall)
      inPlane = std::atan2(gy, gx) * 180.0 / M_PI;
  }
  updated.SetDouble(4, fromZ);
  updated.SetDouble(5, inPlane);
  updated.SetDouble(6, b[1]);
  updated.SetDouble(7, b[2]);
  const bool relative = updated.GetInteger(11) == 1;
  // One file value serves two slots. Slot 11 decides which of them receives it, and the other is
  // set to 0.
  updated.SetDouble(8, relative ? b[3] : 0.0);
  updated.SetDouble(9, relative ? 0.0 : b[3]);
  updated.SetDouble(10, b[4]);
  r = updated;
  return 0;
}

// Datasets 3111 and 3175 share slots, so the later one overrides the values both carry. Dataset
// 3177 uses integers 5 to 10 and doubles 5 to 9, which the other two never write, so it can be
// combined with them in either order.
int ReadUnvSteadyState(std::istream& in, CJEXSteadyState& r, int dataset) {
  if (!IsOneOf(dataset, {3111, 3175, 3177})) return 1;
  if (!SkipLines(in, 1)) return 1;
  bool ok = false;
  if (dataset == 3111)
    ok = IntsTo(in, r, {0, 1, 2, 3, kNotKept}) && SkipLines(in, 1) &&
         DoublesTo(in, r, {0, 1, 2, 3, 4}) && SkipLines(in, 1);
  else if (dataset == 3175)
    ok = IntsTo(in, r, {2, 4, 0}) && DoublesTo(in, r, {3, 0, 1});
  else
    ok = IntsTo(in, r, {5, 6, 7, 8, 9, 10}) && SkipLines(in, 1) &&
         DoublesTo(in, r, {5, 6, 7, 8, 9}) && SkipLines(in, 1);
  return ok && End(in) ? 0 : 1;
}

int ReadUnvTransientState(std::istream& in, CJEXTransientState& record, int dataset) {
  if (!IsOneOf(dataset, {3121, 3176, 3178})) return 1;
  // The record is changed only when the whole dataset was read.
  CJEXTransientState r(record);
  std::vector<int> a;
  std::vector<int> h;
  std::set<double> times;
  if (!SkipLines(in, 1)) return 1;
  // Dataset 3178 fills integers 14 to 22, doubles 13 to 17 and the flow times. The other two
  // datasets stay below those slots and fill the thermal times, so one record can hold both sets.
  if (dataset == 3178) {
    if (!IntsTo(in, r, {14, 15, 16, 17, 18, 19, 20, 21}) || !SkipLines(in, 1) ||
        !DoublesTo(in, r, {13, 14, 15, 16, 17}) || !SkipLines(in, 1) ||
        !OptionalInt(in, r, 22, r.GetInteger(16) == 2))
      return 1;
    // The list is in the file only when slot 20 is 2. Otherwise times stays empty and replaces the
    // list held by the record.
    if (r.GetInteger(20) == 2 && !TimeList(in, times)) return 1;
    if (!End(in)) return 1;
    r.SetInteger(21, OrDefault(r.GetInteger(21), 10));
    r.SetFlowOutputTimes(times);
    record = r;
    return 0;
  }
  const bool full = dataset == 3121;
  if (!LineInts(in, full ? 7 : 5, a) || !LineInts(in, full ? 6 : 5, h)) return 1;
  for (int k = 0; k < 4; ++k) r.SetInteger(k, a[static_cast<std::size_t>(k)]);
  for (int k = 0; k < 3; ++k) r.SetInteger(4 + k, h[static_cast<std::size_t>(k)]);
  const int d = a[3];
  const int e = a[4];
  const int k4 = h[3];
  r.SetInteger(8, TimeStepMode(d, e));
  r.SetInteger(9, OrDefault(h[4], 10));
  std::vector<double> p;
  double v = 0.0;
  double q = 0.0;
  if (full) {
    r.SetInteger(11, OrDefault(a[5], 1));
    r.SetInteger(12, OrDefault(a[6], 1));
    // Code 2 becomes 3, other codes below 11 become 1, and from 11 on the code carries an offset
    // of 10: 12 gives 2 and 13 gives 3. A result of 3 means that a list of output times follows
    // further down.
    r.SetInteger(7, k4 == 2 ? 3 : k4 < 11 ? 1 : k4 - 10);
    r.SetInteger(10, OrDefault(h[5], 1));
    if (!DoublesTo(in, r, {0, 1, 2, 3, 10}) || !DoublesTo(in, r, {4, 5, 6, 7, 8}) ||
        !DoublesTo(in, r, {9, 11, 12}))
      return 1;
    // With e at 0 the value just read into slot 9 is replaced by 1.0; the shorter dataset 3176
    // applies the same rule below.
    if (e == 0) r.SetDouble(9, 1.0);
  } else {
    r.SetInteger(7, k4 == 2 ? 3 : 1);
    if (!DoublesTo(in, r, {2, 3}) || !LineDoubles(in, 5, p)) return 1;
    // Held back because its place depends on the time step mode, and p is reused for the next
    // line. Double slot 5 is not in this dataset and keeps its value.
    q = p[1];
    r.SetDouble(4, p[0]);
    r.SetDouble(6, p[2]);
    r.SetDouble(7, p[3]);
    r.SetDouble(8, p[4]);
    if (!LineDoubles(in, 1, p)) return 1;
    v = e == 0 ? 1.0 : p[0];
  }
  if (!OptionalInt(in, r, 13, a[1] == 4)) return 1;
  if (r.GetInteger(7) == 3 && !TimeList(in, times)) return 1;
  if (!End(in)) return 1;
  if (!full) {
    const int mode = r.GetInteger(8);
    r.SetDouble(9, v);
    // Slot 10 takes the value that belongs to the mode. With d=0 and e=0 the mode is 2, so slot 9
    // is 1.0 and slot 10 is q; with d=1 and e=0 the mode is 1 and both slots are 1.0.
    r.SetDouble(10, mode == 1 ? v : mode == 2 ? q : 0.0);
  }
  r.SetThermalOutputTimes(times);
  record = r;
  return 0;
}

int ReadUnvCoupledOptions(std::istream& in, CJEXCoupledOptions& r, int dataset) {
  if (dataset != 3179) return 1;
  return SkipLines(in, 1) && IntsTo(in, r, {0, 1, 2}) && DoublesTo(in, r, {0, 1}) && End(in) ? 0
                                                                                             : 1;
}

int ReadUnvLengthScales(std::istream& in, CJEXLengthScales& r, int dataset) {
  if (dataset != 3180) return 1;
  return SkipLines(in, 1) && IntsTo(in, r, {0, 1, 2}) && DoublesTo(in, r, {0, 1}) && End(in) ? 0
                                                                                             : 1;
}

int ReadUnvAdditionalOptions(std::istream& in, CJEXAdditionalOptions& r, int dataset) {
  if (!IsOneOf(dataset, {3181, 3182})) return 1;
  if (!SkipLines(in, 1)) return 1;
  // The two datasets fill separate slots: 3181 takes integers 0 to 2 and doubles 0 to 9, and 3182
  // takes higher ones. The last two doubles of 3181 go to slots 9 and 8, in that order.
  if (dataset == 3181)
    return IntsTo(in, r, {0, 1, 2}) && DoublesTo(in, r, {0, 1, 2, 3, 4}) &&
                   DoublesTo(in, r, {5, 6, 7, 9, 8}) && End(in)
               ? 0
               : 1;
  if (!IntsTo(in, r, {3, 7, 9, 6, 10, 8, kNotKept, 11}) || !DoublesTo(in, r, {14, 12, 13}))
    return 1;
  // The extra line is in the file only when both options are set. Its two slots are zeroed first,
  // so they read 0 when it is absent.
  const bool present = r.GetInteger(3) == 1 && r.GetInteger(11) == 2;
  r.SetInteger(12, 0);
  r.SetInteger(13, 0);
  return (!present || IntsTo(in, r, {12, 13})) && End(in) ? 0 : 1;
}

int ReadUnvSolutionMethods(std::istream& in, CJEXSolutionMethods& r, int dataset) {
  if (dataset != 3122) return 1;
  // The integer line must be present for the dataset to pass, but its value is dropped.
  std::vector<int> unused;
  return SkipLines(in, 1) && IntsTo(in, r, {0, 1, 2, 3, 4, 5, 6, 7}) && SkipLines(in, 1) &&
                 DoublesTo(in, r, {0}) && LineInts(in, 1, unused) && End(in)
             ? 0
             : 1;
}

int ReadUnvResultsRecovery(std::istream& in, CJEXResultsRecovery& r, int dataset) {
  if (!IsOneOf(dataset, {3131, 3160, 3194})) return 1;
  if (!SkipLines(in, 1)) return 1;
  if (dataset == 3131) {
    if (!IntsTo(in, r, {0, 2, 4, 1, 3, 5, 6, kNotKept}) ||
        !IntsTo(in, r, {10, 13, 15, 11, 14, 16, 17, 18}) || !IntsTo(in, r, {7, 8, 9, 19, 20}) ||
        !End(in))
      return 1;
    // Slot 12 is not in the file: it is 1 when slot 10 or slot 11 is 1.
    r.SetInteger(12, r.GetInteger(10) == 1 || r.GetInteger(11) == 1 ? 1 : 0);
    return 0;
  }
  if (dataset == 3160) {
    if (!IntsTo(in, r, {22, 21, 24, 26, 23, 33, 25, 32}) ||
        !IntsTo(in, r, {27, 30, 28, 31, 29, kNotKept, 18}) || !SkipLines(in, 1) || !End(in))
      return 1;
  } else {
    std::vector<int> last;
    if (!IntsTo(in, r, {kNotKept, 39}) || !IntsTo(in, r, {22, 34, 24, 26, 27, 28, 29, 30}) ||
        !IntsTo(in, r, {31, 23, 35, 21, 33, 25, 18, 36}) || !LineInts(in, 3, last) ||
        !SkipLines(in, 1))
      return 1;
    r.SetInteger(37, last[0]);
    r.SetInteger(38, last[1]);
    // A 1 in the third value announces one more line, which must be consumed before the delimiter
    // can match.
    if ((last[2] == 1 && !SkipLines(in, 1)) || !End(in)) return 1;
  }
  // Slot 21 at 1 also switches on slots 0 and 1; any other value leaves them as they were. Dataset
  // 3131 sets these two slots itself, so reading it afterwards overwrites them.
  if (r.GetInteger(21) == 1) {
    r.SetInteger(0, 1);
    r.SetInteger(1, 1);
  }
  return 0;
}

int ReadUnvAdvancedOptions(std::istream& in, CJEXAdvancedOptions& r, int dataset) {
  if (!IsOneOf(dataset, {3133, 3171})) return 1;
  std::vector<int> n;
  if (!SkipLines(in, 1) || !LineInts(in, 1, n)) return 1;
  std::vector<CJEXParameter> parameters;
  std::vector<int> values;
  std::vector<double> real;
  // Each parameter takes four lines: name, three integers, one double and text. A count of zero or
  // less reads none and ends in an empty list.
  for (long long k = n[0]; k > 0; --k) {
    std::string name;
    std::string text;
    if (!Line(in, name) || !LineInts(in, 3, values) || !LineDoubles(in, 1, real) ||
        !TextLine(in, text))
      return 1;
    // Kinds are 1 to 5 in the file and 0 to 4 in the parameter; a kind outside that range rejects
    // the dataset.
    if (values[1] < 1 || values[1] > 5) return 1;
    CJEXParameter parameter(-1);
    parameter.SetName(name);
    parameter.SetNumber(values[0]);
    parameter.SetKind(values[1] - 1);
    parameter.SetIntValue(values[2]);
    parameter.SetRealValue(real[0]);
    parameter.SetText(text);
    parameters.push_back(parameter);
  }
  if (!End(in)) return 1;
  // Replaces the whole list, and only after the delimiter, so a failed read keeps the previous
  // parameters.
  r.SetParameters(parameters);
  return 0;
}

}  // namespace Brenn
