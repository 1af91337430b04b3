// The `PhysicalPropertyTableList` block: the model's concentrated masses, beams,
// thin shells, multi-layer shells and null shells with the few values the thermal
// solver needs of each.
#pragma once

#include <memory>
#include <string>

#include "foundation/xml/XmlElement.h"

namespace BrennVorn {

class FeModel;
class PhysPropIterator;

class ScxPhysicalsWriter {
 public:
  // The model is not owned and must outlive the writer.
  explicit ScxPhysicalsWriter(FeModel& model);
  ~ScxPhysicalsWriter();
  ScxPhysicalsWriter(const ScxPhysicalsWriter&) = delete;
  ScxPhysicalsWriter& operator=(const ScxPhysicalsWriter&) = delete;

  // Sets out to `PhysicalPropertyTableList` with one `PhysicalPropertyTable` per
  // physical property of a known kind, in the manager's order, and returns it.
  Brenn::XmlElement& WritePhysicalPropertyTables(Brenn::XmlElement& out) const;

  // Per kind, set out to the table of the iterator's physical property and return it.
  Brenn::XmlElement& WriteConcentratedMass(Brenn::XmlElement& out,
                                           const PhysPropIterator& physical) const;
  Brenn::XmlElement& WriteBeam(Brenn::XmlElement& out, const PhysPropIterator& physical) const;
  Brenn::XmlElement& WriteThinShell(Brenn::XmlElement& out, const PhysPropIterator& physical) const;
  Brenn::XmlElement& WriteMultiLayerShellUniform(Brenn::XmlElement& out,
                                                 const PhysPropIterator& physical) const;
  Brenn::XmlElement& WriteMultiLayerShellNonUniform(Brenn::XmlElement& out,
                                                    const PhysPropIterator& physical) const;
  Brenn::XmlElement& WriteNullShell(Brenn::XmlElement& out, const PhysPropIterator& physical) const;

  // Appends a `Property` named name with the physical property's key (kind: 1
  // integer, 2 material id, 3 id array, 4 boolean, 5 double), or logs the
  // physical-prop warning when it lacks the key.
  void WriteProperty(Brenn::XmlElement& parent, const std::string& name, const std::string& key,
                     const PhysPropIterator& physical, int kind, int unitCode) const;
  void WritePropertyValue(Brenn::XmlElement& property, const std::string& key,
                          const PhysPropIterator& physical, int kind, int unitCode) const;

 private:
  struct Data {
    FeModel* model = nullptr;
  };
  std::unique_ptr<Data> data_;
};

}  // namespace BrennVorn
