// The in-memory result of reading an ESARAD model file: the shell primitives
// that the file defines and that its model symbol keeps, and the assemblies
// (named groups of primitives) made from shell symbols of several members.
//
// A read (ReadEsaradFile) empties the model and the symbol table, parses the
// file, builds the assemblies and then keeps only the primitives that the model
// symbol lists; a model symbol without members keeps every primitive.
#pragma once

#include <array>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "esarad/reader/EsaradInlineVector.h"
#include "esarad/reader/EsaradLimits.h"
#include "esarad/reader/EsaradMessages.h"
#include "esarad/reader/EsaradSymbolTable.h"

namespace Brenn {

// Primitive type codes.
enum EsaPrimitiveType {
  kEsaBox = 1,
  kEsaCone = 2,
  kEsaCylinder = 3,
  kEsaDisc = 4,
  kEsaParaboloid = 5,
  kEsaQuadrilateral = 6,
  kEsaTrapezoid = 7,
  kEsaRectangle = 8,
  kEsaSphere = 9,
  kEsaTriangle = 10,
  kEsaTriangularPrism = 11
};

// Forms: dimensions given by points, or in the shell's own coordinate system.
enum EsaForm { kEsaPlainForm = 1, kEsaScsForm = 2 };

// One shell parameter as read: kind 1 integer, 2 real, 3 point; a number uses
// the first value; code is the parameter's code (nodes1 0 ... point6 33).
struct EsaParameter {
  std::array<double, 3> values{};
  int kind = kEsaReal;
  int code = 0;
};

// A transform step: kind 0 rotation (degrees), 1 translation; axis 1 X, 2 Y, 3 Z.
struct EsaStep {
  int kind = 0;
  int axis = 1;
  double value = 0.0;
};

// A shell's parameters and transform steps; every constructor takes at most
// nine parameters; most shells take one transform of up to three steps.
using EsaParameterList = EsaInlineVector<EsaParameter, 9>;
using EsaStepList = EsaInlineVector<EsaStep, 3>;

// Optical set slots: ir_emiss, ir_refl, ir_transm, solar_absorb, solar_refl,
// solar_transm, ir_spec_refl, solar_spec_refl.
using EsaOpticalSet = std::array<double, 8>;

// The shell attributes a shell constructor gathers before it adds a primitive.
struct EsaShellAttributes {
  std::array<double, 3> bulk{{-10000.0, -10000.0, -10000.0}};  // -10000 not set
  EsaOpticalSet opt1{};
  EsaOpticalSet opt2{};
  double thick = 0.0;
  int colour = 4;
  int nbase1 = 0;
  int nbase2 = 0;
  int ndelta1 = 1;
  int ndelta2 = 1;
  bool side1 = true;
  bool side2 = true;
  EsaParameterList parameters;
};

class CEsaradPrimitive {
 public:
  CEsaradPrimitive();
  CEsaradPrimitive(int id, const std::string& name, int type, int form);
  CEsaradPrimitive(const CEsaradPrimitive& other);
  CEsaradPrimitive(CEsaradPrimitive&& other) noexcept;
  CEsaradPrimitive& operator=(CEsaradPrimitive other) noexcept;
  virtual ~CEsaradPrimitive();

  int GetId() const;
  void SetId(int id);
  const std::string& GetName() const;
  // The file line where the primitive was made; 0 when unknown.
  int GetLine() const { return line_; }
  void SetLine(int line) { line_ = line; }
  void SetName(const std::string& name);
  int GetType() const;
  int GetForm() const;
  int GetColour() const;
  bool IsSide1Active() const;
  bool IsSide2Active() const;
  int GetNBase() const;
  int GetNDelta() const;
  const EsaStepList& GetSteps() const;
  const EsaParameterList& GetParameters() const;
  const std::array<double, 3>& GetBulk() const;
  const EsaOpticalSet& GetOpt1() const;
  const EsaOpticalSet& GetOpt2() const;
  double GetThick() const;

  // Takes side flags, numbering, bulk, opticals, thickness, colour and a copy
  // of the parameters from the attributes.
  void SetAttributes(const EsaShellAttributes& attributes);
  // One step per non-zero component, in the order X, Y, Z.
  void AddTranslation(double dx, double dy, double dz);
  void AddRotation(double ax, double ay, double az);
  // Parameter records, transform steps and the primitive itself: the cost of a copy.
  std::size_t CopyCost() const;

 private:
  struct Impl;
  // The record, shared between a primitive and its copies until one of them
  // changes it: unions copy every member, and most copies are never changed.
  Impl& Own();

  // Sets the copy cost from the record's parameters and steps.
  void CountCopyCost();

  int id_ = 0;
  int line_ = 0;
  std::size_t copyCost_ = 1;  // kept here: copies need not visit the record
  std::string name_;
  std::shared_ptr<Impl> pimpl_;
};

class CEsaradModel {
 public:
  explicit CEsaradModel(EsaradMessages& messages = EsaradMessages::Standard());
  virtual ~CEsaradModel();

  // The program's model, read by the importer.
  static CEsaradModel& Global();

  // Reads the file into this model with the program's symbol table; 0 when read,
  // else the reader's failure code.
  int ReadFile(const std::string& path);

  // Appends a primitive with id = count + 1 carrying the attributes.
  void AddPrimitive(int type, int form, const std::string& name,
                    const EsaShellAttributes& attributes);
  // Appends a copy of the primitive at index named name_(k+1); returns its id,
  // or 0 (adding nothing) for an index outside the list.
  int CopyPrimitive(int index, const std::string& name, int k);
  void TranslatePrimitive(int index, double dx, double dy, double dz);
  void RotatePrimitive(int index, double ax, double ay, double az);
  // The copy cost (see CEsaradPrimitive::CopyCost) of the primitive at a valid index.
  std::size_t CopyCost(int index) const;

  std::vector<CEsaradPrimitive> GetPrimitives() const { return Primitives(); }
  // The primitives in order; valid until the model next changes.
  const std::vector<CEsaradPrimitive>& Primitives() const;
  std::size_t Size() const { return slots_.size(); }
  // Replaces the assemblies; their member names are those of the primitives at
  // their indices now.
  void SetAssemblies(std::vector<EsaAssembly> assemblies);
  // The assemblies; their member names are made when first asked for.
  const std::vector<EsaAssembly>& GetAssemblies() const;
  // Keeps the primitives at the indices, in ascending order; an empty set keeps all.
  void KeepPrimitives(const std::set<int>& indices);
  // The same for indices in ascending order without repeats.
  void KeepPrimitives(const std::vector<int>& indices);
  void Print(std::ostream& out) const;
  void Clear();

 private:
  // One primitive of the list: its id, its name, and the record that holds
  // everything else. Copies share their source's record until one of them is
  // transformed, so a shell that unions copy once per level costs a slot per
  // copy, not a primitive.
  struct Slot {
    int id = 0;
    std::uint32_t record : 31;  // into records_
    std::uint32_t shared : 1;   // another slot may hold the same record
    std::uint32_t name = 0;     // into names_; kRecordName: the record's own name
    int suffix = 0;             // the name is names_[name] + "_" + suffix
    Slot() : record(0), shared(0) {}
  };
  static constexpr std::uint32_t kRecordName = ~std::uint32_t{0};

  bool IsIndex(int index) const;
  std::string NameOf(const Slot& slot) const;
  // The record of the slot at a valid index, made its own first.
  CEsaradPrimitive& OwnRecord(int index);

  EsaradMessages& messages_;
  std::vector<Slot> slots_;
  std::vector<CEsaradPrimitive> records_;
  std::vector<std::string> names_;  // the names that copies are named after
  mutable std::vector<EsaAssembly> assemblies_;
  // The slots of the assemblies' members as they stood when the assemblies were
  // set, in order; their names are made only when the assemblies are read.
  mutable std::vector<Slot> memberSlots_;
  mutable std::vector<std::size_t> memberCounts_;  // valid members of each assembly
  mutable bool memberNamesReady_ = true;
  // The primitives as CEsaradPrimitive objects, made when first asked for.
  mutable std::vector<CEsaradPrimitive> view_;
  mutable bool viewReady_ = true;
};

// Reads one file: empties model and table, parses, builds the assemblies and
// purges. Returns 0 when the file was accepted, 1 when the parse stopped at an
// unrecoverable error or a limit, 2 when the file could not be opened or
// scanned (the model is then empty).
int ReadEsaradFile(const std::string& path, CEsaradModel& model, CSymbolTable& table,
                   EsaradMessages& messages, const EsaradLimits& limits = EsaradLimits());
// The same over a stream, for tests and the fuzz target.
int ReadEsaradStream(std::istream& in, CEsaradModel& model, CSymbolTable& table,
                     EsaradMessages& messages, const EsaradLimits& limits = EsaradLimits());

void BuildEsaradAssemblies(CEsaradModel& model, const CSymbolTable& table);
void PurgeEsaradModel(CEsaradModel& model, CSymbolTable& table);

}  // namespace Brenn
