// The orbit dataset.
#include <cmath>
#include <limits>

#include "unv/reader/UnvEntityFrame.h"
#include "unv/reader/UnvEntityReaders.h"

namespace Brenn {

using namespace UnvRead;

namespace {

// A real truncated toward zero, held within int so that any value of the file
// converts without overflow.
int TruncatedInt(double value) {
  // Out-of-range values are held to the limits before the cast, since converting a double outside
  // int's range is undefined: 3e9 returns 2147483647, while -2.7 truncates to -2.
  const double t = std::trunc(value);
  if (t >= static_cast<double>(std::numeric_limits<int>::max()))
    return std::numeric_limits<int>::max();
  if (t <= static_cast<double>(std::numeric_limits<int>::min()))
    return std::numeric_limits<int>::min();
  return static_cast<int>(t);
}

// The first count is of values, eight to a row, and a row spans two lines (five values, then
// three). A count of 16 reads four lines; 20 also gives two rows, the remainder being dropped;
// below 8 nothing more is read and an empty set is stored. Rows that compare equal collapse into
// one, and r is changed only after the last row was read.
bool ReadRows(std::istream& s, CJEXOrbit& r) {
  std::vector<int> n;
  if (!LineInts(s, 2, n)) return false;
  std::set<OrbitVectorRow> rows;
  std::vector<double> a;
  std::vector<double> b;
  for (long long k = n[0] / 8; k > 0; --k) {
    if (!LineDoubles(s, 5, a) || !LineDoubles(s, 3, b)) return false;
    OrbitVectorRow row;
    for (std::size_t i = 0; i < 5; ++i) row.values[i] = a[i];
    for (std::size_t i = 0; i < 3; ++i) row.values[5 + i] = b[i];
    rows.insert(row);
  }
  r.SetVectorRows(rows);
  return true;
}

// Here the count is of lines, one angle to each. The set sorts them and drops duplicates, so 30,
// 10, 30 is stored as 10, 30; a count of 0 or less stores an empty set.
bool ReadAngles(std::istream& s, CJEXOrbit& r) {
  std::vector<int> n;
  if (!LineInts(s, 2, n)) return false;
  std::set<double> angles;
  std::vector<double> a;
  for (long long k = n[0]; k > 0; --k) {
    if (!LineDoubles(s, 1, a)) return false;
    angles.insert(a[0]);
  }
  r.SetAngles(angles);
  return true;
}

}  // namespace

int ReadUnvOrbit(std::istream& in, std::set<CJEXOrbit>& records, int dataset) {
  if (dataset != 3054) return 1;
  return ReadEntityRecords(in, records, [](std::istream& s, CJEXOrbit& r) {
    std::vector<int> i;
    if (!LineInts(s, 8, i)) return false;
    // Copied out because every later LineInts refills i; the two codes get no slot and are needed
    // again only after the fixed lines, to choose the selection kinds.
    const int s0 = i[1];
    const int s1 = i[2];
    IntegersTo(r, i, {0, kNotKept, kNotKept, 1, 2, 3, 45, 4});
    if (!LineInts(s, 8, i)) return false;
    IntegersTo(r, i, {5, 6, 7, 8, 9, 10, 11, 12});
    if (!LineInts(s, 8, i)) return false;
    IntegersTo(r, i, {13, 14, 15, 16, 17, 18, 19, 46});
    if (!LineInts(s, 8, i)) return false;
    IntegersTo(r, i, {20, 21, 22, 23, 24, 25, 26, 27});
    if (!LineInts(s, 8, i)) return false;
    IntegersTo(r, i, {28, 29, 30, 31, 44, 32, 48, 49});
    if (!LineInts(s, 6, i)) return false;
    IntegersTo(r, i, {33, 34, 35, 36, 37, 38});
    if (!LineInts(s, 8, i)) return false;
    IntegersTo(r, i, {39, 40, kNotKept, 41, 42, 43, 47});
    const int f0 = i[7];
    std::vector<double> d;
    if (!LineDoubles(s, 5, d)) return false;
    r.SetDouble(49, d[0]);
    // The second and third reals of this line go to integer slots. Integer and double slots are
    // numbered apart, so integer 51 here and double 51 below are different values.
    r.SetInteger(51, TruncatedInt(d[1]));
    r.SetInteger(52, TruncatedInt(d[2]));
    r.SetDouble(50, d[3]);
    r.SetDouble(51, d[4]);
    // Lines 11 to 21: the count of values of each line and the double slots they fill.
    struct DoubleLine {
      int count;
      std::vector<int> slots;
    };
    static const DoubleLine lines[] = {{5, {0, 1, 2, 3, 4}},      {4, {5, 6, 7, 8}},
                                       {5, {9, 10, 11, 12, 13}},  {5, {14, 15, 16, 42, 43}},
                                       {5, {44, 45, 46, 47, 48}}, {5, {17, 18, 19, 20, 21}},
                                       {5, {22, 23, 24, 25, 26}}, {5, {27, 28, 29, 30, 31}},
                                       {5, {32, 33, 34, 35, 36}}, {1, {37}},
                                       {4, {38, 39, 40, 41}}};
    for (const DoubleLine& line : lines) {
      // The count must equal the number of slots in its row, because d[k] is taken for each slot;
      // change both together.
      if (!LineDoubles(s, line.count, d)) return false;
      for (std::size_t k = 0; k < line.slots.size(); ++k) r.SetDouble(line.slots[k], d[k]);
    }
    const int planet = r.GetInteger(1);
    const int form = r.GetInteger(2);
    // The form number that means vector rows depends on slot 1: 7 when it is 3, otherwise 4. With
    // 3 and 4 the record is therefore not in vector form, and angles are looked for instead.
    const bool vectorForm = (planet == 3 && form == 7) || (planet != 3 && form == 4);
    if (r.GetInteger(29) == 2 && vectorForm) {
      if (!ReadRows(s, r)) return false;
    } else if (r.GetInteger(42) == 2 && !vectorForm) {
      if (!ReadAngles(s, r)) return false;
    }
    if (r.GetInteger(0) == 2) {
      // Code 1 gives kind 3, 2 gives 6, 3 gives 1 and others 0; for the first selection alone,
      // code 1 with f0 equal to 1 gives 10.
      const int kind0 = s0 == 1 ? (f0 == 1 ? 10 : 3) : s0 == 2 ? 6 : s0 == 3 ? 1 : 0;
      const int kind1 = s1 == 1 ? 3 : s1 == 2 ? 6 : s1 == 3 ? 1 : 0;
      if (!ReadSelectionSlot(s, r, 0, kind0) || !ReadSelectionSlot(s, r, 1, kind1)) return false;
    }
    return OptionalReference(s, r, 0, form != 7 && r.GetInteger(35) == 1 && r.GetInteger(36) == 2);
  });
}

}  // namespace Brenn
