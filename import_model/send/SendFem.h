// The senders of the finite-element part of an import model: each hands every
// record of its collection, in id order, to the matching manager of the FeModel,
// which creates the host objects when the model is committed. With keep false a
// sender empties its collection after its last record (regions excepted: load
// selections are resolved against them later). Managers throw
// BrennVorn::Exception on conflicts; the exception ends the transfer.
#pragma once

#include <map>

#include "brenn_api/access/values/SectionValues.h"
#include "import_model/model/HostModel.h"
#include "import_model/send/PropertyCopy.h"

namespace BrennVorn {

class FeModel;

// The host variable type of a quantity code: code + 1 for 0 to 55, code + 2 for 56
// to 87, 0 for anything else.
int QuantityToVornVariableType(int code);

// Whether the beam sections the collector names are in the model. A beam of
// one section (fore = aft, or no aft) whose section is missing is warned about
// in the log and counted as left out, and gets no section: false. A tapered
// beam with a missing section throws BrennVorn::Exception "Invalid section id"
// carrying that id and naming the collector.
bool BeamSectionsDefined(HostModel& model, const ElementCollector& collector);

int SendFields(FeModel& fe, HostModel& model, bool keep, TableMap& tables);
int SendNodes(FeModel& fe, HostModel& model, bool keep);
// The sections of the beams, by the id of the beam physical property they use:
// a beam property holds the section of its beams (a solver input file gives
// it on the beams' set only).
using BeamSectionMap = std::map<int, SectionRefValue>;

// With beamSections, the section of each beam collector that names a beam
// physical property goes there (the first collector's, where several name one).
int SendElements(FeModel& fe, HostModel& model, bool keep, TableMap& tables,
                 BeamSectionMap* beamSections = nullptr);
int SendGroups(FeModel& fe, HostModel& model, bool keep);
int SendRegions(FeModel& fe, HostModel& model, bool keep, RegionMap& regions);
int SendMaterials(FeModel& fe, HostModel& model, bool keep, TableMap& tables);
// A physical property without a section of its own takes the one beamSections
// gives it.
int SendPhysicals(FeModel& fe, HostModel& model, bool keep,
                  const BeamSectionMap* beamSections = nullptr);
int SendCoordSystems(FeModel& fe, HostModel& model, bool keep);
int SendSections(FeModel& fe, HostModel& model, bool keep);
int SendPrimitives(FeModel& fe, HostModel& model, bool keep);

}  // namespace BrennVorn
