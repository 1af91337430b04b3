// Transferring a filled import model into the FeModel's managers in a fixed order
// and committing it to the host.
#pragma once

#include <string>

#include "import_model/model/HostModel.h"

namespace BrennVorn {

class FeModel;

// An import driver's result when the model was sent to the host but some records
// the file holds were left out, each kind counted in the log (0 is a complete
// import, 1 a failed one).
constexpr int kImportPartial = 2;

// The option (a text) through which the import names the file being imported,
// for the sender's messages.
constexpr const char* kImportFileOption = "importFile";

// The option (an integer) through which the send tells the import how many names
// or texts it holds with characters changed (HostModel::textsChanged).
constexpr const char* kTextsChangedOption = "importTextsChanged";

// The file being imported, as the import named it through kImportFileOption;
// empty when none was named.
std::string ImportedFile();

// Sends the model (emptying most of its collections), commits it with
// FeModel::SendToVorn, stamps the options "feStartT" and "feEndT" around the
// commit, then writes the properties of articulation joints, orbital trackers and
// orbits once more, since they refer to one another. 0 when committed whole,
// kImportPartial when committed but the model counts records left out (by its
// reader or by the send: a selection the host cannot take), 1 otherwise (also
// when the commit stopped early for want of a host manager); every
// failure is described in the log file. What was handed to the managers before a
// failure stays there; what reached the host stays in the parts the commit made,
// which the caller names to the user.
int SendModel(FeModel& fe, HostModel& model);

// Hands the model to the FeModel's managers in the fixed order; keep false empties
// the collections that the senders empty. Returns 0; managers may throw.
int BuildHostModel(FeModel& fe, HostModel& model, bool keep);

}  // namespace BrennVorn
