// Where the CGNS grid reader takes a file's grid from: the library's mid-level
// calls on a file it opened, or the tree the storage check walked and found plain.
#pragma once

#include <cgnslib.h>

#include <cstdint>
#include <map>
#include <memory>
#include <string>

#include "cgns/reader/CgnsCoordinates.h"

namespace BrennVorn {

class CgnsWalkedTree;

// Where the reader takes the grid from: the library's mid-level calls, or the tree
// the storage check walked. Each call gives CG_OK or CG_ERROR, as the library's do.
class GridSource : public CgnsCoordinateSource {
 public:
  virtual int NBases(int* count) = 0;
  // The base's name (33 characters of room), cell and physical dimensions.
  virtual int BaseRead(int b, char* name, int* cellDim, int* physDim) = 0;
  virtual int NZones(int b, int* count) = 0;
  virtual int ZoneType(int b, int z, CGNS_ENUMT(ZoneType_t) * type) = 0;
  virtual int IndexDim(int b, int z, int* indexDim) = 0;
  virtual int ZoneRead(int b, int z, char* name, cgsize_t* size) = 0;
  virtual int NCoords(int b, int z, int* count) = 0;
  virtual int CoordInfo(int b, int z, int c, CGNS_ENUMT(DataType_t) * type, char* name) = 0;
  // Coordinate c (1-based), named name, over the range, as doubles.
  virtual int CoordRead(int b, int z, int c, const char* name, const cgsize_t* rangeMin,
                        const cgsize_t* rangeMax, double* values) = 0;
  virtual int NSections(int b, int z, int* count) = 0;
  virtual int SectionRead(int b, int z, int s, char* name, CGNS_ENUMT(ElementType_t) * type,
                          cgsize_t* start, cgsize_t* end, int* nbndry, int* parentFlag) = 0;
  virtual int ElementDataSize(int b, int z, int s, cgsize_t* size) = 0;
  virtual int ElementsPartialRead(int b, int z, int s, cgsize_t first, cgsize_t last,
                                  cgsize_t* connectivity) = 0;
  virtual int ElementsRead(int b, int z, int s, cgsize_t* connectivity) = 0;
  virtual int MixedElementsRead(int b, int z, int s, cgsize_t* connectivity) = 0;
  // LengthUnit, DataClass and Conversion: see CgnsCoordinateSource.
  // The zone's one-to-one interfaces and general connectivities (none in a file of
  // the plain shape); the library's calls of the same names.
  virtual int NOneToOne(int b, int z, int* count) = 0;
  virtual int OneToOneRead(int, int, int, char*, char*, cgsize_t*, cgsize_t*, int*) {
    return CG_ERROR;
  }
  // CG_OK when interface i is periodic, CG_NODE_NOT_FOUND when it is not.
  virtual int OneToOnePeriodic(int, int, int) { return CG_ERROR; }
  virtual int NConns(int b, int z, int* count) = 0;
  virtual int ConnInfo(int, int, int, char*, CGNS_ENUMT(GridLocation_t) *,
                       CGNS_ENUMT(GridConnectivityType_t) *, CGNS_ENUMT(PointSetType_t) *,
                       cgsize_t*, char*, CGNS_ENUMT(ZoneType_t) *, CGNS_ENUMT(PointSetType_t) *,
                       CGNS_ENUMT(DataType_t) *, cgsize_t*) {
    return CG_ERROR;
  }
  virtual int ConnRead(int, int, int, cgsize_t*, cgsize_t*) { return CG_ERROR; }
  virtual int ConnPeriodic(int, int, int) { return CG_ERROR; }
};

// The library's mid-level calls on the file it opened as fn.
std::unique_ptr<GridSource> CgnsLibrarySource(int fn);

// The grid of a walked tree read with the low-level interface on the file the
// check opened (see WalkedSource in CgnsGridSource.cpp); none when the tree is not
// of the plain shape. The tree outlives the source.
// With why, says there why a tree is not read; with passedOver, what the read of a
// newer library's file passes over that the library's read of an older one takes,
// counted by what it is.
std::unique_ptr<GridSource> CgnsWalkedSource(const CgnsWalkedTree& tree, std::string* why = nullptr,
                                             std::map<std::string, std::int64_t>* passedOver =
                                                 nullptr);

}  // namespace BrennVorn
