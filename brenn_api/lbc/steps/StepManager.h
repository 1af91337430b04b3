// The steps of one solution, each with its own LBC table.
//
// The manager loads the steps of a host solution (each step's LbcManager filled
// from the host step's groups), lets the program add steps, and, when a model is
// sent, finds or creates each step in the host solution, writes its attributes
// and adds references to its LBCs. All indexed operations use the same index for
// the manager's steps and the host solution's step list. One thread only.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "Trel/Caeapi/Parts.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/AttAccessNthVorn.h"
#include "brenn_api/access/attributes/AttAccessProxy.h"
#include "brenn_api/access/attributes/Attributes.h"
#include "brenn_api/access/getters/AttAccessVorn.h"
#include "brenn_api/lbc/manager/LbcManager.h"

namespace BrennVorn {

// One step. Copies share the LBC manager.
class Step {
 public:
  // An inactive step with an empty attribute set and a new, empty LBC manager.
  Step(int id, const std::string& name, const std::string& neutralName);

  int Id() const { return id_; }
  const std::string& Name() const { return name_; }
  const std::string& NeutralName() const { return neutralName_; }
  bool IsActive() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  Attributes& Attribs() { return attributes_; }
  const Attributes& Attribs() const { return attributes_; }
  const std::shared_ptr<LbcManager>& GetLbcManager() const { return lbcManager_; }

 private:
  int id_;
  std::string neutralName_;
  std::string name_;
  bool active_ = false;
  Attributes attributes_;
  std::shared_ptr<LbcManager> lbcManager_;
};

class StepManager;

class StepIterator : public AttAccessProxy<StepManager> {
 public:
  explicit StepIterator(StepManager* manager, int index = 0)
      : AttAccessProxy<StepManager>(manager, index) {}

  StepIterator& operator++() {
    AttAccessProxy<StepManager>::operator++();
    return *this;
  }

  const std::string& Name() const;
  std::string NeutralName() const;
  Attributes& Attribs() const;
  std::shared_ptr<LbcManager> GetLbcManager() const;
  bool IsActive() const;
  std::string NameFromNeutralName(const char* neutralName) const;

 private:
  Step& Current() const;
};

class StepManager : public AttAccessNthVorn<StepManager> {
 public:
  using Value = Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue>;
  using VornSolution = Trel::Caeapi::Ptr<Trel::Caeapi::ISolution>;

  StepManager();
  explicit StepManager(const AttVornAgentPtr& agent);
  ~StepManager();
  StepManager(const StepManager&) = delete;
  StepManager& operator=(const StepManager&) = delete;

  // Stores the agent for later steps and the typed access; steps already held
  // keep the agent their LBC managers hold.
  void SetAgent(const AttVornAgentPtr& agent);

  int NumCaches() const { return 1; }
  int Size() const { return static_cast<int>(steps_.size()); }
  // Throws "StepManager::cache index out of range", then "Invalid cacheNum for
  // StepManager::cache" carrying the number.
  Attributes& cache(int index, int cacheNumber);
  // Throws "StepManager::vornpt index out of range"; empty without host solution,
  // host step or property table.
  Value vornpt(const char* name, int index);
  // The host step's table neutral name with a host solution ("Null step", "Null
  // step property table"); the stored neutral name without.
  std::string GetNeutralName(int index);
  // The host property's name for a neutral property name ("Null step", "Null step
  // property table", "Null step property"); the stored neutral name without host
  // solution.
  std::string NameFromNeutralName(const char* neutralName, int index);

  // The step at an index; throws "StepManager index out of range" carrying the
  // index outside the steps.
  Step& At(int index);
  const Step& At(int index) const;

  // Appends an inactive step with id Size(); its LBC manager gets the agent. The
  // trailing integer is not used.
  void Add(const std::string& name, const std::string& neutralName, int unused = 0);
  void Add(const std::string& name, const std::string& neutralName, const Attributes& attributes,
           int unused = 0);

  // Loads the host solution's steps with their LBCs (flags as for
  // LbcManager::InitializeFromVorn); -1 for an empty handle, else 0.
  int InitializeFromVorn(const VornSolution& solution, int flags);
  // Finds or creates each step in the host solution, writes its attributes and
  // adds references to the LBCs that sentLbcs created; -1 for an empty handle or
  // no steps, else 0.
  int SendToVorn(const VornSolution& solution, const LbcManager* sentLbcs);

 private:
  Trel::Caeapi::Ptr<Trel::Caeapi::IStep> HostStep(int index) const;

  std::vector<Step> steps_;
  VornSolution vornSolution_;
  AttVornAgentPtr agent_;
};

}  // namespace BrennVorn
