// The state file: the whole store as XML, so that a host state can be kept in a
// file, given to the driver and compared.
//
//   <host-state version="1" next-key="41">
//     <services english-units="0" version="Vorn 75007"><env name= value=/>...</services>
//     <pdm name= local=><related ext= file=/></pdm>
//     <command><attr name= kind="text|int|bool" value=/></command>
//     <solution-type neutral= type=/> <laminate-type type=/> <lbc-type keyword= card= type=/>
//     <template family= type= key=><property .../></template>
//     <fem key= file= ... work="1"> csys, variables, field tables, materials,
//       physicals (plies, zones, name lists, laminate tables), sections, modeling
//       objects, groups, node collectors, mesh collectors (element collectors
//       with elements and associated data, maps, beam data, constraints), mesh
//       matings, layup </fem>
//     <sim key= file= fem= work="1"> variables, field tables, materials,
//       physicals, modeling objects, regions, DOF sets, LBCs (target sets,
//       distribution), solutions (solver parameters, LBC groups, steps) </sim>
//     <table key= type= neutral=><property .../></table>
//   </host-state>
//
// Entities nest in the part whose list holds them, in list order, so a load
// rebuilds the lists as they were; entities of no part are written at the top.
// Every entity carries its store key, and references are keys. A property is
// `<property name kind [neutral] [flags] [dims] [value|ref|refs|...]>`; only
// values that differ from a fresh property are written, so a saved file reads
// back to the same store and saves again to the same bytes.
//
// Not kept: the recorder, the injector's rules, the program runner, the
// pending program arguments and the program output file (they describe a run,
// not a model), and the mesh lookups (rebuilt on use).
#pragma once

#include <iosfwd>
#include <stdexcept>
#include <string>

namespace standin {

struct Store;
struct UnreadSet;
struct PropertySetData;

// A state file that cannot be read, or a store text that XML cannot carry.
// Read errors say "file:line:column: what was expected, what was found".
class StateFileError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Writes the whole store (doubles round-trip exact, independent of the
// process locale). Every text is saved, whatever bytes it holds: the host's
// 8-bit characters stand in the UTF-8 file as their characters
// (StateFileNames.h) and read back as the same bytes.
void SaveState(const Store& store, std::ostream& out);

// Replaces the model of `store` by the state read from `in`; `fileName` names
// the input in messages. On any error the store is left as it was. Host
// objects handed out before a load refer to keys of the replaced model: get
// new ones from the master afterwards.
void LoadState(std::istream& in, Store& store, const std::string& fileName = "<state>");

// LoadState for a file that every start reads and a run uses little of (the
// host's own templates): the file is checked as XML and every element outside
// the templates is read as LoadState reads it, but a template's properties are
// read only when its set is first looked up (Store::FindPropertySet).
void LoadStateLeavingTemplatesUnread(std::istream& in, Store& store,
                                     const std::string& fileName = "<state>");

// Reads the properties of an unread set into `store` as the set `key`; throws
// StateFileError, naming the line and column of its file, when they do not
// read.
PropertySetData* ReadPropertySet(const UnreadSet& set, int key, Store& store);

}  // namespace standin
