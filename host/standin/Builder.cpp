/*
 * Turns chained builder calls into records of a shared Store, so a test can set up models,
 * simulations, solutions and tables. Builder creates the top-level entities and hands out small
 * handles that hold the Store pointer and a key; their methods create child entities or change the
 * record behind the key. Records are looked up again by key on each call, so copies of a handle
 * act on the same data. The Store must outlive the handles, and a key it doesn't hold makes at()
 * throw std::out_of_range.
 */
#include "host/standin/Builder.h"

#include <stdexcept>

#include "host/standin/Store.h"

namespace standin {

int CsysHandle::Label() const { return store_->csys.at(key_).label; }

// The base class gets the key of the step's property set, while key_ keeps the step's own key.
// Property calls such as Int() therefore fill the set, and Active() finds the step.
StepBuilder::StepBuilder(Store* store, int key)
    : PropertySetBuilder(store, store->steps.at(key).propertiesKey), key_(key) {}

StepBuilder& StepBuilder::Active() {
  const SolutionData& solution = store_->solutions.at(store_->steps.at(key_).solutionKey);
  // Writes the flag on every step of the solution, not just this one. With steps 4, 5 and 6,
  // Active() on 5 leaves false, true, false.
  for (int step : solution.steps) store_->steps.at(step).active = step == key_;
  return *this;
}

SolutionBuilder::SolutionBuilder(Store* store, int key)
    : PropertySetBuilder(store, store->solutions.at(key).propertiesKey), key_(key) {}

SolutionBuilder& SolutionBuilder::Active() {
  // The SIM stores a single key, so a later call on another of its solutions replaces this one and
  // no flags need clearing.
  store_->sims.at(store_->solutions.at(key_).simKey).activeSolutionKey = key_;
  return *this;
}

SolutionBuilder& SolutionBuilder::TypeName(const std::string& typeName) {
  SolutionData& solution = store_->solutions.at(key_);
  solution.typeName = typeName;
  // The name is kept in three places: the solution and its two property sets. They must change
  // together, or the tables would report a different type from their solution.
  for (int set : {solution.propertiesKey, solution.solverParametersKey}) {
    store_->FindPropertySet(set)->typeName = typeName;
  }
  return *this;
}

PropertySetHandle SolutionBuilder::SolverParameters() {
  return PropertySetHandle(store_, store_->solutions.at(key_).solverParametersKey);
}

StepBuilder SolutionBuilder::Step(const std::string& name, const std::string& neutralType) {
  return StepBuilder(store_, store_->AddStep(key_, neutralType, name));
}

FieldTableHandle PartBuilder::FieldTable(const std::string& name,
                                         const std::vector<VariableSpec>& independent,
                                         const std::vector<VariableSpec>& dependent,
                                         const Rows& rows) {
  const std::size_t width = independent.size() + dependent.size();
  std::vector<double> values;
  for (const auto& row : rows) {
    // Checked before any variable is added, so a bad row throws with the Store unchanged. One
    // independent and two dependent variables need rows of 3 values.
    if (row.size() != width) {
      throw std::logic_error("stand-in builder: field table \"" + name + "\" needs " +
                             std::to_string(width) + " values per row");
    }
    // Rows are joined end to end: {273, 0.9} and {373, 0.95} become 273, 0.9, 373, 0.95.
    values.insert(values.end(), row.begin(), row.end());
  }
  std::vector<int> independentKeys;
  std::vector<int> dependentKeys;
  // Variables are added in column order, independent ones first, so the key lists match the layout
  // of the values.
  for (const auto& variable : independent) {
    independentKeys.push_back(
        store_->AddVariable(key_, variable.name, variable.unitName, false, 0));
  }
  for (const auto& variable : dependent) {
    dependentKeys.push_back(store_->AddVariable(key_, variable.name, variable.unitName, true, 0));
  }
  return FieldTableHandle(store_,
                          store_->AddFieldTable(key_, name, std::move(independentKeys),
                                                std::move(dependentKeys), std::move(values)));
}

FemBuilder& FemBuilder::Solver(const std::string& solver) {
  store_->fems.at(key_).solver = solver;
  return *this;
}

FemBuilder& FemBuilder::Analysis(const std::string& analysis) {
  store_->fems.at(key_).analysis = analysis;
  return *this;
}

FemBuilder& FemBuilder::GeometryFile(const std::string& file) {
  store_->fems.at(key_).geometryFile = file;
  return *this;
}

FemBuilder& FemBuilder::UpdatePending(bool on) {
  store_->fems.at(key_).updatePending = on;
  return *this;
}

FemBuilder& FemBuilder::LabelConflicts(bool on) {
  store_->fems.at(key_).labelConflicts = on;
  return *this;
}

FemBuilder& FemBuilder::Work() {
  store_->workFemKey = key_;
  return *this;
}

CsysHandle FemBuilder::Csys(int label, CsysType type, const V3& origin, const V3& xAxis,
                            const V3& yAxis) {
  return CsysHandle(store_, store_->AddCsys(key_, label, static_cast<int>(type), origin.data(),
                                            xAxis.data(), yAxis.data()));
}

SimBuilder& SimBuilder::Work() {
  store_->workSimKey = key_;
  return *this;
}

SolutionBuilder SimBuilder::Solution(const std::string& name, const std::string& solver,
                                     const std::string& analysis, const std::string& neutralType) {
  return SolutionBuilder(store_, store_->AddSolution(key_, name, solver, analysis, neutralType));
}

Builder::Builder(Store& store) : store_(store), services_(store.services) {}

FemBuilder Builder::Fem(const std::string& file) {
  return FemBuilder(&store_, store_.AddFem(file));
}

SimBuilder Builder::Sim(const std::string& file, const FemBuilder& fem) {
  return SimBuilder(&store_, store_.AddSim(file, fem.Key()));
}

TableBuilder Builder::Dialog(const std::string& type, const std::string& neutralName) {
  const int key = store_.NewKey();
  // The key is drawn first and passed in, because the returned handle uses that one key both as
  // the table's key and to fill its properties.
  store_.NewPropertySet(key, key, type, neutralName.empty() ? type : neutralName);
  store_.standaloneTables.push_back(key);
  return TableBuilder(&store_, key);
}

PropertySetHandle Builder::Template(const std::string& family, const std::string& type) {
  const auto found = store_.templates.find({family, type});
  // A repeated call for the same family and type returns the existing set, so further properties
  // add to it.
  if (found != store_.templates.end()) return PropertySetHandle(&store_, found->second);
  const int key = store_.NewPropertySet(0, 0, type, type).key;
  store_.templates[{family, type}] = key;
  return PropertySetHandle(&store_, key);
}

Builder& Builder::SolutionType(const std::string& neutralType, const std::string& typeName) {
  store_.solutionTypes[neutralType] = typeName;
  return *this;
}

}  // namespace standin
