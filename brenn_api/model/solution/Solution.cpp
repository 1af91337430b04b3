/*
 * Keeps a solution in one of two states, told apart by whether a host handle is held.
 * InitializeFromVorn enters the bound state and passes the same handle to the solver parameters,
 * the loads and the steps. From then on the name lookups, default tests and vornpt query the
 * host's tables at each call, while the attribute caches stay separate. SendToVorn carries the
 * caches the other way, onto a handle given as argument, and needs SetAgent to have run first.
 */
#include "brenn_api/model/solution/Solution.h"

#include "brenn_api/access/values/HostText.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

using Trel::Caeapi::CPtr;
using Trel::Caeapi::IPropertyTable;

// The property of that name in a host table; empty without a table.
CPtr<Trel::Caeapi::IPropertyValue> PropertyOf(const CPtr<IPropertyTable>& table, const char* name) {
  // A missing table reads like a missing property, so vornpt yields an empty value where
  // RequireTable would throw.
  return table ? table->Property(name) : CPtr<Trel::Caeapi::IPropertyValue>();
}

// The display name of the property with that neutral name.
std::string NameByNeutralName(const CPtr<IPropertyTable>& table, const char* neutralName) {
  // The table is dereferenced unchecked; callers must have ruled out an empty one.
  const auto value = table->PropertyByNeutralName(neutralName);
  if (!value) throw Exception("Null solution property", HostText(neutralName));
  return HostText(value->Name());
}

// Whether the named host property, of the typed interface asked for, holds its
// default value.
template <class TypedValue>
bool ValueAtDefault(const CPtr<IPropertyTable>& table, const char* name, const char* wrongKind) {
  const auto value = table->Property(name);
  if (!value) throw Exception("Null solution property", HostText(name));
  // The cast is tested apart from the lookup so that a property of another kind is reported
  // differently from an absent one.
  const auto typed = Trel::Caeapi::dynamic_pointer_cast<const TypedValue>(value);
  if (!typed) throw Exception(wrongKind, HostText(name));
  return typed->IsAtDefault();
}

// Whether a host value holds the user's value rather than its default (see
// Solution::HoldsOwnValue).
bool ValueIsOwn(const CPtr<Trel::Caeapi::IPropertyValue>& value) {
  using Trel::Caeapi::dynamic_pointer_cast;
  // Scalars are judged by the host's default flag, lists by their count: a list of three ids
  // counts as the user's, an empty one does not.
  if (!value) return false;
  if (const auto integer = dynamic_pointer_cast<const Trel::Caeapi::IIntegerValue>(value))
    return !integer->IsAtDefault();
  if (const auto number = dynamic_pointer_cast<const Trel::Caeapi::IDoubleValue>(value))
    return !number->IsAtDefault();
  if (const auto numbers = dynamic_pointer_cast<const Trel::Caeapi::IDoubleArrayValue>(value))
    return numbers->Count() > 0;
  if (const auto ids = dynamic_pointer_cast<const Trel::Caeapi::IIntegerArrayValue>(value))
    return ids->Count() > 0;
  return false;
}

}  // namespace

// ---- SolverParams ----

SolverParams::SolverParams() { SetProvider(this); }

SolverParams::~SolverParams() = default;

Attributes& SolverParams::cache(int cacheNumber) {
  if (cacheNumber != 0) throw Exception("Invalid num in SolverParams::cache", cacheNumber);
  return attributes_;
}

SolverParams::Value SolverParams::vornpt(const char* name) const {
  if (!vornSolution_) return Value();
  return PropertyOf(vornSolution_->SolverParameterTable(), name);
}

// ---- Solution ----

Solution::Solution() : lbcs_(LbcManager::Create()) { SetProvider(this); }

Solution::~Solution() = default;

void Solution::SetAgent(const AttVornAgentPtr& agent) {
  // Kept here as well as in the typed access because SendToVorn calls the agent directly.
  agent_ = agent;
  AttAccessVorn<Solution>::SetAgent(agent);
  lbcs_->SetAgent(agent);
  steps_.SetAgent(agent);
  solverParams_.SetAgent(agent);
}

int Solution::InitializeFromVorn(const VornSolution& solution, int loadOption) {
  // Returning before any assignment leaves an earlier binding and its names intact.
  if (!solution) return -1;
  vornSolution_ = solution;
  // The solver parameters hold their own copy of the handle; without this their vornpt would go on
  // answering as unbound.
  solverParams_.SetVornSolution(solution);
  // The neutral name is not copied with these: once bound, NeutralName reads it from the host
  // table and ignores the stored one.
  name_ = HostText(solution->Name());
  solverName_ = HostText(solution->SolverName());
  typeName_ = HostText(solution->TypeName());
  analysisName_ = HostText(solution->AnalysisName());
  if (!lbcs_) throw Exception("NULL LbcManager in Solution::InitializeFromVorn");
  lbcs_->InitializeFromVorn(solution, loadOption);
  steps_.InitializeFromVorn(solution, loadOption);
  return 0;
}

// Does not bind: vornSolution_ keeps its value, so later reads do not switch to the solution
// written here. The steps are not sent either.
int Solution::SendToVorn(const VornSolution& solution, const LbcManager* modelLbcs) {
  if (!solution) return 0;
  Brenn::CheckInvariant(agent_ != nullptr);
  const char* name = solution->Name();
  // Constructing a std::string from a null pointer is undefined, hence the empty text for a
  // nameless solution.
  const std::string object = name != nullptr ? name : "";
  agent_->SendToVorn(attributes_, solution->PropertyTableForWrite(), object);
  agent_->SendToVorn(solverParams_.Attribs(), solution->SolverParameterTableForWrite(), object);
  lbcs_->SendToSolution(solution, modelLbcs);
  return 0;
}

void Solution::FinalizeToVorn(const VornSolution& solution) {
  if (solution) solution->Finish();
}

// Precondition: a host solution is bound. Each caller tests vornSolution_ first and gives its
// unbound answer without coming here.
CPtr<IPropertyTable> Solution::RequireTable() const {
  auto table = vornSolution_->PropertyTable();
  if (!table) throw Exception("Null solution property table");
  return table;
}

std::string Solution::NeutralName() const {
  if (!vornSolution_) return neutralName_;
  return HostText(RequireTable()->NeutralName());
}

std::string Solution::NameFromNeutralName(const char* neutralName) const {
  if (!vornSolution_) return HostText(neutralName);
  return NameByNeutralName(RequireTable(), neutralName);
}

std::string Solution::SolverParamNameFromNeutralName(const char* neutralName) const {
  if (!vornSolution_) return HostText(neutralName);
  const auto table = vornSolution_->SolverParameterTable();
  if (!table) throw Exception("Null solver parameters table");
  return NameByNeutralName(table, neutralName);
}

bool Solution::AtDefaultI(const char* name) const {
  // Unbound, this and HoldsOwnValue both return false, so neither can be used as the negation of
  // the other.
  if (!vornSolution_) return false;
  return ValueAtDefault<Trel::Caeapi::IIntegerValue>(RequireTable(), name,
                                                     "Property is not an integer");
}

bool Solution::AtDefaultD(const char* name) const {
  if (!vornSolution_) return false;
  return ValueAtDefault<Trel::Caeapi::IDoubleValue>(RequireTable(), name,
                                                    "Property is not a double");
}

bool SolverParams::HoldsOwnValue(const char* name) const { return ValueIsOwn(vornpt(name)); }

// Going through vornpt makes an absent property false, where AtDefaultI and AtDefaultD throw.
bool Solution::HoldsOwnValue(const char* name) const { return ValueIsOwn(vornpt(name)); }

Attributes& Solution::cache(int cacheNumber) {
  if (cacheNumber != 0) throw Exception("Invalid num in Solution::cache", cacheNumber);
  return attributes_;
}

Solution::Value Solution::vornpt(const char* name) const {
  if (!vornSolution_) return Value();
  return PropertyOf(vornSolution_->PropertyTable(), name);
}

bool Solution::GetSolverParamExists(const char* name) const {
  // The cache is asked first, so a parameter set by an import exists even before any host solution
  // is bound.
  if (solverParams_.Attribs().Has(name)) return true;
  return static_cast<bool>(solverParams_.vornpt(name));
}

StepIterator Solution::ActiveStep() {
  // With steps inactive, active, active the second is returned; with no steps the loop body never
  // runs and the throw follows. The iterator points into steps_, so it must not outlive this
  // solution.
  for (StepIterator it(&steps_); it.Index() < steps_.Size(); ++it) {
    if (it.IsActive()) return it;
  }
  throw NoActiveStep();
}

}  // namespace BrennVorn
