// ElementList: which Set writer handles each element collector, for which
// solver and solution; and the ThicknessTableList that follows it.
#include <algorithm>
#include <cstring>
#include <ostream>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "foundation/core/Exception.h"
#include "foundation/services/HostServices.h"
#include "foundation/services/ListedLabels.h"
#include "foundation/services/MessageList.h"
#include "foundation/units/UnitSelector.h"
#include "foundation/xml/XmlElement.h"
#include "solver_input/core/ScxPropertyWriter.h"
#include "solver_input/core/UnheldValues.h"
#include "solver_input/mesh/ElementWriterInternal.h"

namespace BrennVorn {

using namespace element_writer;
namespace mt = mesh_text;

namespace element_writer {

// Gives the text that names a table's independent variable in its x attributes. Codes 5 and 17
// share one name, and a code without a case of its own is written as unitless.
const std::string& QuantityName(int quantity) {
  switch (quantity) {
    case 3:
      return mt::Text(mt::kTemperature);
    case 5:
    case 17:
      return mt::Text(mt::kTime);
    case 9:
      return mt::Text(mt::kMassFlowRate);
    case 14:
      return mt::Text(mt::kVelocity);
    case 16:
      return mt::Text(mt::kVolumeFlowRate);
    case 30:
      return mt::Text(mt::kLength);
    case 41:
      return mt::Text(mt::kTemperatureDifference);
    case 47:
      return mt::Text(mt::kAngle);
    default:
      return mt::Text(mt::kUnitless);
  }
}

}  // namespace element_writer

namespace {

constexpr int kAngleQuantity = 47;
// The unit code handed to UnitSelector to get the factor for angles, as opposed to kAngleQuantity,
// which is compared with a table variable's quantity.
constexpr int kRadiansToDegreesCode = 7;

// How one collector is written.
struct Dispatch {
  // Skipping is the default, so a Dispatch nobody filled in writes nothing.
  enum Kind { kSkip, kSets, kLine, kRigid } kind = kSkip;
  ScxElementWriter::SetSwitches switches;  // Sets; attributes also for line Sets
  bool thickWall = false;                  // line Sets
};

// Switch letters: A attributes, F fluid, V advanced fluid, C main conduction
// direction, O solid opticals, W thick-wall ducts.
Dispatch Make(Dispatch::Kind kind, const char* letters) {
  // Turns the letters into switches; their order does not matter. "AFC" sets attributes, fluid and
  // conduction direction, and "" sets none but still has the collector written with the given
  // kind. letters must not be null, since strchr reads it; Choose tests for that first.
  Dispatch d;
  d.kind = kind;
  auto on = [letters](char c) { return std::strchr(letters, c) != nullptr; };
  d.switches.attributes = on('A');
  d.switches.fluid = on('F');
  d.switches.advancedFluid = on('V');
  d.switches.conductionDirection = on('C');
  d.switches.solidOpticals = on('O');
  d.thickWall = on('W');
  return d;
}

// One row of the thermal and flow solutions: the switches per family group,
// null where the group is left out.
struct SolutionRow {
  int solver;
  int solution;
  const char* lump;
  const char* thinShells;
  const char* solids;
  bool pyra5;  // "PYRA5" written with the solids
  const char* beam;
  const char* duct;
  const char* axisymmetricZX;
};

// A solid's cylindrical or spherical orientation carries its main conduction
// direction as a shell's does (the solution files hold it on solid Sets too).
const SolutionRow kRows[] = {
    {1, 1, "A", "AC", "AOC", false, "A", nullptr, nullptr},
    {1, 2, "A", "AC", "AOC", false, "A", "AW", nullptr},
    {1, 3, nullptr, "", "AFC", true, nullptr, nullptr, nullptr},
    {1, 4, nullptr, "", "AFVC", true, nullptr, "A", nullptr},
    {1, 5, "A", "AC", "AFOC", true, "A", nullptr, nullptr},
    {1, 6, "A", "AC", "AFVOC", true, "A", "AW", nullptr},
    {1, 7, "A", "AC", "AFVOC", true, "A", "AW", nullptr},
    {1, 8, nullptr, nullptr, nullptr, false, nullptr, nullptr, "AC"},
    {1, 9, nullptr, nullptr, nullptr, false, nullptr, nullptr, "AC"},
    {2, 1, "A", "AC", "AOC", false, "A", "AW", nullptr},
    {3, 5, "A", "AC", "AFOC", true, "A", nullptr, nullptr},
    {3, 6, "A", "AC", "AFVOC", true, "A", "AW", nullptr},
};

bool In(const std::string& name, std::initializer_list<const char*> names) {
  return std::any_of(names.begin(), names.end(), [&](const char* n) { return name == n; });
}

bool IsThinShell(const std::string& f) {
  return In(f, {"TRI3 Thin Shell", "TRI6 Thin Shell", "QUAD4 Thin Shell", "QUAD8 Thin Shell"});
}
// "PYRA5" is a different family from "PYR5" and is not in this list on purpose of the row's pyra5
// flag, which decides about it separately.
bool IsBasicSolid(const std::string& f) {
  return In(f, {"TET4", "TET10", "HEXA8", "HEXA20", "WEDGE6", "WEDGE15", "PYR5", "PYR13"});
}
bool IsAxisymmetricZX(const std::string& f) {
  return In(f, {"TRI3 AXISYM ZX", "TRI6 AXISYM ZX", "QUAD4 AXISYM ZX", "QUAD8 AXISYM ZX"});
}

// Decides what becomes of a collector from the two codes and its family name. Solutions 10 and 11
// go by fixed rules, partly by element class; the others go by their row in kRows. Unknown codes,
// such as 0, match nothing and skip every collector. CountElements and WriteElementList both get
// their decision from here, which keeps the count in line with the file.
Dispatch Choose(int solver, int solution, const std::string& family) {
  const Dispatch skip;
  if (solution == 10 && solver >= 1 && solver <= 3) {
    if (In(family, {"BEAM", "DUCT", "BAR", "CROD", "CONROD", "CTUBE", "RBAR", "RROD", "BEAM188",
                    "LINK8", "LINK10", "Contact", "B21", "B31H", "B21H"}))
      return Make(Dispatch::kLine, "");
    if (In(family, {"Rigid Link", "Weld", "RBE3"})) return Make(Dispatch::kRigid, "");
    // Reached only by families not named above, so line and rigid families are settled by name
    // before the class is looked at.
    const ElementClass c = LookupElementFamily(family).elementClass;
    if ((c == ElementClass::kLumped || c == ElementClass::kShell || c == ElementClass::kSolid) &&
        family != "PYRA5")
      return Make(Dispatch::kSets, "");
    return skip;
  }
  if (solution == 11 && solver == 1) {
    if (LookupElementFamily(family).elementClass == ElementClass::kAxisymmetric)
      return Make(Dispatch::kSets, "");
    return skip;
  }
  for (const SolutionRow& row : kRows) {
    if (row.solver != solver || row.solution != solution) continue;
    const char* letters = nullptr;
    Dispatch::Kind kind = Dispatch::kSets;
    if (family == "LUMP") {
      letters = row.lump;
    } else if (IsThinShell(family)) {
      letters = row.thinShells;
    } else if (IsBasicSolid(family) || (row.pyra5 && family == "PYRA5")) {
      // Where the row's flag is false, "PYRA5" matches no branch, letters stays null and the
      // collector is skipped.
      letters = row.solids;
    } else if (family == "BEAM") {
      letters = row.beam;
      kind = Dispatch::kLine;
    } else if (family == "DUCT") {
      letters = row.duct;
      kind = Dispatch::kLine;
    } else if (IsAxisymmetricZX(family)) {
      letters = row.axisymmetricZX;
    }
    // Null stands for two cases: the row leaves the group out, or no branch knows the family. For
    // solver 1, DUCT is null in solution 5 and skipped, but "AW" in solution 6, which gives line
    // Sets with attributes and thick walls.
    return letters == nullptr ? skip : Make(kind, letters);
  }
  return skip;
}

// Past this many, the labels of the elements a collector leaves out are
// counted, not listed.
constexpr std::size_t kListedLabels = 20;

// Names the elements of one collector that the element list leaves out: the
// family and the mesh, why, how many and their labels (the first ones).
void NameLeftOut(const ElementIteratorColl& it, const std::string& family,
                 const std::vector<int>& labels, long long count, const char* why) {
  // labels may hold fewer entries than count, so the total is passed along with them.
  const std::string listed = ListedLabels(labels, count, kListedLabels);
  HostServices& host = HostServices::Get();
  MessageList& messages = MessageList::Get();
  messages.Add(host.Translate("WARNING"));
  messages.Add("");
  messages.Add(FormatHostMessage("%lld %s element%s of mesh \"%s\" %s not written: %s: %s", count,
                                 family.c_str(), count == 1 ? "" : "s", it.CollectorName().c_str(),
                                 count == 1 ? "is" : "are", why, listed.c_str()));
  messages.Add("");
}

// Walks the collectors that hold elements: f(index, walk, family, dispatch),
// the dispatch saying what the element list does with the collector.
template <class F>
void ForEachFilledCollector(ElementManager& manager, int solverCode, int solutionCode, F f) {
  const int collectorCount = manager.NumCollectors();
  for (int index = 0; index < collectorCount; ++index) {
    CollectorElementRange range(manager, index);
    ElementIteratorColl& it = range.Iterator();
    // A collector without elements is passed over here, so it is neither counted nor reported nor
    // written.
    if (it.Done()) continue;
    // A copy, so that the name stays the same while the callback moves the iterator.
    const std::string family = it.FamilyName();
    f(index, it, family, Choose(solverCode, solutionCode, family));
  }
}

}  // namespace

// A dry run of WriteElementList: it makes the same dispatch for each collector but writes no
// elements, and adds one warning per collector that loses some. The warnings come from here alone,
// as WriteElementList passes over skipped collectors silently; a second call adds them again.
ScxElementWriter::ElementCount ScxElementWriter::CountElements(int solverCode, int solutionCode) {
  ElementCount count;
  ElementManager& manager = *data_->model.GetElementManager();
  std::vector<int> nodes;
  std::vector<int> leftOut;
  ForEachFilledCollector(
      manager, solverCode, solutionCode,
      [&](int index, ElementIteratorColl& it, const std::string& family, const Dispatch& dispatch) {
        leftOut.clear();
        long long collectorLeftOut = 0;
        // Keeps the first 20 labels but counts every element, so the total stays right for long
        // lists.
        const auto leave = [&](int label) {
          if (leftOut.size() < kListedLabels) leftOut.push_back(label);
          ++collectorLeftOut;
        };
        switch (dispatch.kind) {
          case Dispatch::kSkip:
            // The whole collector: only the labels listed are walked.
            for (; !it.Done() && leftOut.size() < kListedLabels; ++it) leftOut.push_back(it.Id());
            // The total comes from the collector, not from the walk, which stops early: of 5000
            // skipped elements 20 are visited and 5000 are reported.
            collectorLeftOut = it.NumElemsInCollector();
            NameLeftOut(
                it, family, leftOut, collectorLeftOut,
                "the solver input file of this solution has no place for this element type");
            break;
          case Dispatch::kSets: {
            const ElementClass elementClass = LookupElementFamily(family).elementClass;
            // The family is looked up twice: the first lookup gives the class that ReadShellType
            // needs, and the second takes the shell type into account for the names used below.
            const ElementFamily names = LookupElementFamily(
                family, ReadShellType(manager, index, elementClass, dispatch.switches.attributes));
            const int primaryCount = ElementNodeCount(names.primary);
            const int companionCount = ElementNodeCount(names.companion);
            // Nodes writes through a bare pointer, so the buffer must hold the larger of the
            // family's slots and the element's own node number, and at least one entry.
            nodes.assign(static_cast<std::size_t>(
                             std::max(names.slots, std::max(1, it.NumNodesPerElement()))),
                         0);
            for (; !it.Done(); ++it) {
              // Reset for each element, so that a slot this one leaves unfilled does not show the
              // previous element's node.
              std::fill(nodes.begin(), nodes.end(), 0);
              it.Nodes(nodes.data());
              // A negative pass means that the nodes fit neither the primary nor the companion
              // type of the Set.
              if (ElementShapePass(names, nodes.data(), primaryCount, companionCount) < 0)
                leave(it.Id());
              else
                ++count.written;
            }
            if (collectorLeftOut > 0)
              NameLeftOut(
                  it, family, leftOut, collectorLeftOut,
                  FormatHostMessage("their nodes fit neither element type of the Set (%s%s%s)",
                                    names.primary.c_str(), names.companion.empty() ? "" : " or ",
                                    names.companion.c_str())
                      .c_str());
            break;
          }
          case Dispatch::kLine:
            // Every element, as it is.
            count.written += it.NumElemsInCollector();
            break;
          case Dispatch::kRigid:
            for (; !it.Done(); ++it) {
              it.NodeIds(nodes);
              // A rigid element counts once for each node beyond its first: 5 nodes add 4. With
              // one node or none it adds nothing.
              if (nodes.size() > 1) count.written += static_cast<long long>(nodes.size() - 1);
            }
            break;
        }
        count.leftOut += collectorLeftOut;
      });
  return count;
}

ScxElementWriter::ScxElementWriter(FeModel& model) : data_(std::make_unique<Data>(model)) {}

ScxElementWriter::~ScxElementWriter() = default;

// Refers to the writer's own list, so the reference is good for as long as the writer lives.
const std::vector<Table>& ScxElementWriter::ThicknessTables() const {
  return data_->thicknessTables;
}

void ScxElementWriter::WriteElementList(std::ostream& out, int solverCode, int solutionCode) {
  out << "  <" << mt::Text(mt::kElementList) << ">\n";
  ElementManager& manager = *data_->model.GetElementManager();
  // Sorting here makes every collector walk below run in ascending element id.
  int nextLabel = manager.MaxElementId();
  Progress progress;
  // Whole-number division: 57 elements give 5, and fewer than ten give 0.
  progress.tenth = manager.NumElements() / 10;
  HostServices::Get().Progress("Writing Elements", 0, 10, 0);
  ForEachFilledCollector(
      manager, solverCode, solutionCode,
      [&](int index, ElementIteratorColl& it, const std::string& family, const Dispatch& dispatch) {
        ForObject([&] { return ObjectName("mesh", it.CollectorName()); },
                  [&] {
                    switch (dispatch.kind) {
                      case Dispatch::kSets:
                        WriteElementSets(out, manager, it, index, family, progress,
                                         dispatch.switches);
                        break;
                      case Dispatch::kLine:
                        WriteLineElementSets(out, manager, it, index, family, progress,
                                             dispatch.thickWall, dispatch.switches.attributes);
                        break;
                      case Dispatch::kRigid:
                        WriteRigidElementSet(out, it, progress, nextLabel);
                        break;
                      case Dispatch::kSkip:
                        break;
                    }
                  });
      });
  out << "  </" << mt::Text(mt::kElementList) << ">\n";

  // The table list is written after the element list is closed, and left out altogether when no
  // table was gathered.
  if (data_->thicknessTables.empty()) return;
  Brenn::XmlElement list(mt::Text(mt::kThicknessTableList));
  int uid = 0;
  for (const Table& table : data_->thicknessTables) {
    // The uid is the table's position counted from 1, raised before the validity test: of three
    // tables with the second invalid, uids 1 and 3 are written.
    ++uid;
    // An invalid table is left out but keeps its uid, so that no Set refers
    // to another table.
    if (!table.IsValid()) continue;
    Brenn::XmlElement element(mt::Text(mt::kThicknessTable));
    element.AddAttribute(Brenn::FormatXmlAttribute(mt::Text(scx_name::kUid), uid));
    FillThicknessTable(element, table, uid);
    list.AddChild(std::move(element));
  }
  list.Write(out, 2);
}

// Describes the table's variables in attributes, then adds one value line per row: the independent
// values first, the thickness last.
void ScxElementWriter::FillThicknessTable(Brenn::XmlElement& element, const Table& table,
                                          int uid) {
  const ScxUnheld::Place place{"thickness table " + std::to_string(uid), "thickness"};
  const int n = table.NumIndependentVariables();
  // With a number of variables outside 1 to 3 the element gets no type and no x attributes, but
  // its rows are still written.
  if (n >= 1 && n <= 3) {
    static const int kTypes[] = {mt::kXYTable, mt::kXXYTable, mt::kXXXYTable};
    element.AddAttribute(
        Brenn::FormatXmlAttribute(mt::Text(scx_name::kType), mt::Text(kTypes[n - 1])));
    static const int kSingle[] = {scx_name::kX};
    static const int kMany[] = {scx_name::kX1, scx_name::kX2, mt::kX3};
    // A single variable is named by kX; two or three take kX1, kX2 and kX3 in order.
    for (int k = 0; k < n; ++k)
      element.AddAttribute(Brenn::FormatXmlAttribute(mt::Text(n == 1 ? kSingle[0] : kMany[k]),
                                                     QuantityName(table.IndependentQuantity(k))));
  }
  const double degrees = Brenn::UnitSelector::Get().Factor(kRadiansToDegreesCode);
  const double dependentFactor = Brenn::UnitSelector::Get().Factor(0);
  // Only the first two variables are converted from radians.
  double factors[2] = {1.0, 1.0};
  // Quantities {3, 47} leave the first factor at 1 and set the second to degrees. The bound k < n
  // keeps a table with one variable from being asked for a second.
  for (int k = 0; k < 2 && k < n; ++k)
    if (table.IndependentQuantity(k) == kAngleQuantity) factors[k] = degrees;
  for (int row = 0; row < table.NumRows(); ++row) {
    Brenn::XmlValueElement value(mt::Text(scx_name::kRow));
    const std::string at = ScxProperty::RowOfTable(row);
    const Table::Row& independent = table.IndependentRow(row);
    // Stops at the shorter of the variable count and the row's length, so a short row gives fewer
    // numbers and is not read past its end.
    for (int k = 0; k < n && k < static_cast<int>(independent.size()); ++k)
      value.AddDouble(ScxUnheld::InFile(place, independent[static_cast<std::size_t>(k)],
                                        k < 2 ? factors[k] : 1.0, at));
    const Table::Row& dependent = table.DependentRow(row);
    // Only the first dependent value is written. With two variables and a full row the line thus
    // has three numbers; a row without a dependent value ends after its independent ones.
    if (!dependent.empty()) value.AddDouble(ScxUnheld::InFile(place, dependent[0], dependentFactor, at));
    element.AddValue(value);
  }
}

}  // namespace BrennVorn
