// The coordinate systems the model refers to, each under a small id of its own.
//
// The manager starts with the global rectangular system under id 0. Records are
// added lazily: whenever a host property, an element or a node refers to a host
// coordinate system, the caller registers it (RegisterVornCsys), which gives the id
// of an existing record of equal geometry or registers a new one under the next
// free id. Importers add records with explicit geometry (Add, AddNext). Records
// are never removed, and new ids are one above the largest id present.
//
// Lookups by id, by label and by geometry go through indexes (an import can give
// every element set its own system, and an export meets one per primitive, tens
// of thousands of them), so that each costs the same however many records there
// are. References returned by Get and GetByLabel stay valid until the next record
// is added.
#pragma once

#include <array>
#include <cstddef>
#include <unordered_map>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/agent/EntityLinks.h"
#include "brenn_api/managers/csys/Csys.h"

namespace BrennVorn {

class CsysManager : public CsysLink {
 public:
  using Triple = Csys::Triple;

  // The global rectangular system, id 0; no host manager.
  CsysManager();
  ~CsysManager() override;
  CsysManager(const CsysManager&) = delete;
  CsysManager& operator=(const CsysManager&) = delete;

  // Binds the host's coordinate-system manager, through which IdForLabel fetches
  // systems not yet held; nothing is read here. -1 for a null handle, else 0.
  int InitializeFromVorn(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsysManager>& vornManager);
  // Creates every defined record with geometry in the host, the global one
  // included, in record order, with its origin converted as a length; each record
  // then holds the new host system and its label. -1 for a null handle, else 0.
  // Throws BrennVorn::Exception "Csys not created in Vorn" carrying the record's id
  // when the host refuses one; records before it keep what they received.
  int SendToVorn(const Trel::Caeapi::Ptr<Trel::Caeapi::ICsysManager>& vornManager);

  int Size() const { return static_cast<int>(records_.size()); }
  bool HasId(int id) const { return Find(id) != nullptr; }
  // The largest id held (0 without records).
  int MaxId() const;
  // The record of that id; throws BrennVorn::Exception "Invalid Csys id" carrying
  // the id when none.
  const Csys& Get(int id) const;
  // The first record with that host label; a record whose id is below 1 first
  // receives the id MaxId() + 1. Label 0 means "no label" and matches no record.
  // Throws BrennVorn::Exception "Invalid Csys Vorn label" carrying the label when
  // none.
  const Csys& GetByLabel(int label);
  // The id of the first record equal to csys (geometry, see Csys), or -1.
  int FindEqual(const Csys& csys) const;
  // Appends a copy of csys; an id of 0 is replaced by MaxId() + 1. Returns the id.
  int AssignId(const Csys& csys);
  // The id of the record with that host label; otherwise the host system of that
  // label is fetched through the bound host manager and registered under a new id.
  // -1 when the host has none or no host manager is bound.
  int IdForLabel(int label);
  // The id for a host coordinate system met in a property value, an element or a
  // node: the id of the record of equal geometry, else of a new record made from
  // it. -1 for a null handle.
  int RegisterVornCsys(const Trel::Caeapi::CPtr<Trel::Caeapi::ICsys>& vornCsys) override;
  Trel::Caeapi::CPtr<Trel::Caeapi::ICsys> DefinedVornCsys(int id) const override;

  // Appends a defined rectangular record with that id. Throws BrennVorn::Exception
  // "Trying to create duplicate Csys id" carrying the id when the id is taken.
  void Add(int id, const Triple& origin, const Triple& xAxis, const Triple& yAxis,
           const Triple& zAxis);
  // The same with a kind; an id of 0 becomes MaxId() + 1.
  void Add(int type, const Triple& origin, const Triple& xAxis, const Triple& yAxis,
           const Triple& zAxis, int id);
  // Add under MaxId() + 1; returns that id.
  int AddNext(const Triple& origin, const Triple& xAxis, const Triple& yAxis, const Triple& zAxis);

 private:
  const Csys* Find(int id) const;
  // Appends the record under that id unless the id is taken.
  void AddRecord(Csys record, int id);
  // Appends the record and enters it in the id index.
  void Append(Csys record);
  // Rebuilds the id index and the largest id from the records.
  void Reindex();
  // The position of the first record with that label (not 0), or records_.size()
  // when none has it.
  std::size_t FindLabel(int label);

  // Where a record lies in the geometry index: its kind and, per component of
  // origin and axes, the cell (1 / kCellsPerUnit wide) around it. Equal records (every
  // component within Csys::kTolerance) lie in the same or in neighbouring cells.
  struct Cell {
    int type = 0;
    std::array<double, 12> cells{};
    bool operator==(const Cell& other) const { return type == other.type && cells == other.cells; }
  };
  struct CellHash {
    std::size_t operator()(const Cell& cell) const;
  };
  // The cells a record equal to csys can lie in, as the lowest and the highest
  // per component; false when csys has no geometry of finite numbers, which only
  // a search of every record answers.
  static bool CellRange(const Csys& csys, Cell& low, Cell& high);
  void IndexGeometry(std::size_t position);

  std::vector<Csys> records_;
  // The position of the first record of each id, and the largest id held.
  std::unordered_map<int, std::size_t> positionOfId_;
  int maxId_ = 0;
  // The positions of the records of each cell, ascending; and of the records
  // that have no geometry of finite numbers (searched for every lookup).
  std::unordered_map<Cell, std::vector<std::size_t>, CellHash> positionsOfCell_;
  std::vector<std::size_t> outsideCells_;
  // The position of the first record of each label; rebuilt when labels change.
  std::unordered_map<int, std::size_t> positionOfLabel_;
  bool labelsChanged_ = false;
  Trel::Caeapi::CPtr<Trel::Caeapi::ICsysManager> vornManager_;
};

}  // namespace BrennVorn
