/*
 * Keeps the steps of a solution in a vector and carries them between the program and a host
 * solution. Loading turns host steps into Step objects whose LBC managers are filled from them;
 * sending pairs steps with host steps, creates the missing ones and writes attributes and LBC
 * references. In between, attributes are read from the held steps, while property values and
 * neutral names come from the host solution bound by the last load. The agent has to be set before
 * steps are added or loaded, because they receive it at that moment.
 */
#include "brenn_api/lbc/steps/StepManager.h"

#include "brenn_api/access/agent/AttVornAgent.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

using Trel::Caeapi::IStep;
using Trel::Caeapi::Ptr;

namespace {

// A std::string must not be built from a null pointer, so a missing host text becomes an empty
// string.
std::string Text(const char* text) { return text ? text : ""; }

}  // namespace

Step::Step(int id, const std::string& name, const std::string& neutralName)
    : id_(id), neutralName_(neutralName), name_(name), lbcManager_(LbcManager::Create()) {}

// --- Iterator ---

Step& StepIterator::Current() const { return GetManager()->At(Index()); }
const std::string& StepIterator::Name() const { return Current().Name(); }
// Unlike Name(), this asks the manager rather than the held step, so with a host solution bound it
// reads the host table and can throw.
std::string StepIterator::NeutralName() const { return GetManager()->GetNeutralName(Index()); }
Attributes& StepIterator::Attribs() const { return Current().Attribs(); }
std::shared_ptr<LbcManager> StepIterator::GetLbcManager() const {
  return Current().GetLbcManager();
}
bool StepIterator::IsActive() const { return Current().IsActive(); }
std::string StepIterator::NameFromNeutralName(const char* neutralName) const {
  return GetManager()->NameFromNeutralName(neutralName, Index());
}

// --- Manager ---

StepManager::StepManager() { SetManager(this); }

// Delegating first makes SetManager(this) run before the agent is passed to the base class.
StepManager::StepManager(const AttVornAgentPtr& agent) : StepManager() { SetAgent(agent); }

StepManager::~StepManager() = default;

void StepManager::SetAgent(const AttVornAgentPtr& agent) {
  agent_ = agent;
  AttAccessNthVorn<StepManager>::SetAgent(agent);
}

// The reference points into the steps_ vector, so adding or loading further steps can invalidate
// it.
Step& StepManager::At(int index) {
  return const_cast<Step&>(static_cast<const StepManager&>(*this).At(index));
}

const Step& StepManager::At(int index) const {
  if (index < 0 || index >= Size()) throw Exception("StepManager index out of range", index);
  return steps_[static_cast<std::size_t>(index)];
}

Attributes& StepManager::cache(int index, int cacheNumber) {
  if (index < 0 || index >= Size()) throw Exception("StepManager::cache index out of range");
  if (cacheNumber != 0) throw Exception("Invalid cacheNum for StepManager::cache", cacheNumber);
  return steps_[static_cast<std::size_t>(index)].Attribs();
}

// Gives an empty handle without a host solution. vornpt turns that into an empty value, whereas
// the name lookups test vornSolution_ first and treat an empty step as an error.
Ptr<IStep> StepManager::HostStep(int index) const {
  return vornSolution_ ? vornSolution_->Step(index) : Ptr<IStep>();
}

StepManager::Value StepManager::vornpt(const char* name, int index) {
  if (index < 0 || index >= Size()) throw Exception("StepManager::vornpt index out of range");
  const Ptr<IStep> step = HostStep(index);
  if (!step) return Value();
  const auto table = step->PropertyTable();
  return table ? table->Property(name) : Value();
}

std::string StepManager::GetNeutralName(int index) {
  if (!vornSolution_) return At(index).NeutralName();
  const Ptr<IStep> step = HostStep(index);
  if (!step) throw Exception("Null step");
  const auto table = step->PropertyTable();
  if (!table) throw Exception("Null step property table");
  return Text(table->NeutralName());
}

std::string StepManager::NameFromNeutralName(const char* neutralName, int index) {
  if (!vornSolution_) return At(index).NeutralName();
  const Ptr<IStep> step = HostStep(index);
  if (!step) throw Exception("Null step");
  const auto table = step->PropertyTable();
  if (!table) throw Exception("Null step property table");
  const auto property = table->PropertyByNeutralName(neutralName);
  if (!property) throw Exception("Null step property", std::string(neutralName));
  return Text(property->Name());
}

void StepManager::Add(const std::string& name, const std::string& neutralName, int /*unused*/) {
  // Size() is evaluated before the step is appended, so the id equals the new index: with two
  // steps held, the third gets id 2.
  steps_.emplace_back(Size(), name, neutralName);
  steps_.back().GetLbcManager()->SetAgent(agent_);
}

void StepManager::Add(const std::string& name, const std::string& neutralName,
                      const Attributes& attributes, int unused) {
  Add(name, neutralName, unused);
  steps_.back().Attribs() = attributes;
}

int StepManager::InitializeFromVorn(const VornSolution& solution, int flags) {
  if (!solution) return -1;
  vornSolution_ = solution;
  const Ptr<IStep> active = solution->ActiveStep();
  const std::string activeName = active ? Text(active->Name()) : std::string();
  const int count = solution->NumSteps();
  for (int i = 0; i < count; ++i) {
    const Ptr<IStep> vornStep = solution->Step(i);
    if (!vornStep) continue;
    Step step(i, Text(vornStep->Name()), Text(vornStep->NeutralName()));
    step.SetActive(step.Name() == activeName);
    const std::shared_ptr<LbcManager>& lbcs = step.GetLbcManager();
    if (!lbcs) throw Exception("NULL LbcManager in StepManager::InitializeFromVorn");
    lbcs->SetAgent(agent_);
    lbcs->InitializeFromVorn(vornStep, flags);
    // lbcs refers to a member of step, and this move empties it, so it must not be used after this
    // line.
    steps_.push_back(std::move(step));
  }
  return 0;
}

int StepManager::SendToVorn(const VornSolution& solution, const LbcManager* sentLbcs) {
  if (!solution || steps_.empty()) return -1;
  for (const Step& step : steps_) {
    Ptr<IStep> vornStep;
    // The count is read again for each step, because CreateStep below may have added host steps
    // since the last search.
    const int count = solution->NumSteps();
    for (int i = 0; i < count && !vornStep; ++i) {
      const Ptr<IStep> candidate = solution->Step(i);
      if (!candidate || Text(candidate->Name()) != step.Name()) continue;
      const auto table = candidate->PropertyTable();
      // Both names must match, and a missing table counts as an empty neutral name. A host step
      // with the same name but another neutral name is therefore not reused.
      if ((table ? Text(table->NeutralName()) : std::string()) == step.NeutralName()) {
        vornStep = candidate;
      }
    }
    if (!vornStep) vornStep = solution->CreateStep(step.NeutralName().c_str(), step.Name().c_str());
    if (!vornStep) continue;
    const Ptr<Trel::Caeapi::IPropertyTable> table = vornStep->PropertyTableForWrite();
    if (!table) continue;
    // The agent is needed just for writing attributes; a step without them is sent even when no
    // agent is set.
    if (step.Attribs().Size() > 0) {
      if (!agent_) throw Exception("NULL agent in StepManager::SendToVorn");
      agent_->SendToVorn(step.Attribs(), table, step.Name());
    }
    step.GetLbcManager()->AddReferencesToVorn(vornStep, sentLbcs);
  }
  return 0;
}

}  // namespace BrennVorn
