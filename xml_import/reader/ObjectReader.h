// The loads, constraints, simulation and modeling objects of a solution file,
// each built by one generic builder from its table (ObjectTables.h): the kind
// by the type text, the reads in order, the selections, the filing in its model
// set and in the solution.
#pragma once

#include <string>

#include "xml_import/reader/CoordSystems.h"
#include "xml_import/reader/PropertyStore.h"
#include "xml_import/reader/ReadContext.h"
#include "xml_import/reader/SelectionReader.h"
#include "xml_import/reader/SolutionReader.h"

namespace BrennVorn {

namespace xmlobjects {
struct ObjectSpec;
struct Step;
}  // namespace xmlobjects

namespace xmlimport {

class ObjectReader : public ValueCodes, private ReaderPart {
 public:
  ObjectReader(ReadContext& context, PropertyStore& properties, SelectionReader& selections,
               CoordSystems& coordSystems, SolutionReader& header)
      : ReaderPart(context),
        properties_(properties),
        selections_(selections),
        coordSystems_(coordSystems),
        header_(header) {}

  // Builds one load, constraint or simulation object from its table: the kind by
  // the type text, the reads in order, the selections, the filing in its model set
  // and in the solution. An unknown type is logged by the table's message and the
  // element is dropped.
  void BuildObject(const xmlobjects::ObjectSpec& spec, int uid, const std::string& uname,
                   const std::string& type);

 private:
  void RunObjectStep(HostEntity& object, const xmlobjects::Step& step);

  PropertyStore& properties_;
  SelectionReader& selections_;
  CoordSystems& coordSystems_;
  SolutionReader& header_;
};

}  // namespace xmlimport
}  // namespace BrennVorn
