// Reader of the solver's XML solution files into the import model.
//
// The converter is a handler-driven reader over CXMLParser: every element path of
// the vocabulary it understands has a start or end handler; everything else in the
// document is skipped with its text. While an object element is open its "Property"
// children are filed as pending properties by name (the first one of a name wins);
// when the object element ends, its builder looks up the names it knows, stores them
// with a value type and a unit kind into the new record's PropertyBag, files the
// record in the HostModel and drops whatever nobody read.
//
// Problems with single elements or values never stop the reading: each is written
// as one line to the process-wide log file and the element or value is skipped.
// A record left out (malformed, or of a kind or type the reader does not know) is
// named with its line and counted in the model's leftOut, so that the import of
// the rest is not taken for a whole one. A document that cannot be opened or is
// not well-formed keeps what was read before the error; Convert reports that with
// a non-zero result and a line in the log.
//
// The converter owns the read context and the readers that share it, one a concern
// (the units and axis words, the references by id, the property store, the root
// header with the solution, the coordinate systems, the object selections, the
// groups, the records, the objects, the primitives and the mesh), and hands each
// element to the reader of its kind.
//
// Only one conversion runs at a time: the parser calls plain functions, which reach
// the running converter through one process-wide pointer.
#pragma once

#include <iosfwd>
#include <map>
#include <memory>
#include <string>

#include "foundation/xml/XmlFile.h"
#include "import_model/model/HostModel.h"
#include "xml_import/reader/CoordSystems.h"
#include "xml_import/reader/GroupReader.h"
#include "xml_import/reader/MeshReader.h"
#include "xml_import/reader/ObjectReader.h"
#include "xml_import/reader/PrimitiveReader.h"
#include "xml_import/reader/PropertyStore.h"
#include "xml_import/reader/ReadContext.h"
#include "xml_import/reader/RecordReader.h"
#include "xml_import/reader/ReferenceResolver.h"
#include "xml_import/reader/SelectionReader.h"
#include "xml_import/reader/SolutionReader.h"
#include "xml_import/reader/UnitTable.h"

namespace BrennVorn {

namespace xmlimport {
// The read context, built before the readers that share it.
struct ContextHolder {
  explicit ContextHolder(const Brenn::CXMLParser& parser) : context(parser) {}
  ReadContext context;
};
}  // namespace xmlimport

class XMLConverter : public Brenn::CXMLFile,
                     public xmlimport::ValueCodes,
                     private xmlimport::ContextHolder,
                     private xmlimport::ReaderPart {
 public:
  // The deepest nesting of elements a document may have (the root is level 1).
  static constexpr std::size_t kMaxDepth = 256;

  XMLConverter();
  ~XMLConverter() override;

  // Reads the file into model. 0 when the document was read (the records left out
  // are named in the log and counted in model.leftOut); 1 when the file cannot be
  // opened or read or is not well-formed (what was read before stays in the model
  // and the reason is written to the log file).
  int Convert(const std::string& fileName, HostModel& model);
  // The same for a document already open as a stream.
  int Convert(std::istream& in, HostModel& model);

  // The collaborators, for a caller that drives one step of the read.
  xmlimport::PropertyStore& Properties() { return properties_; }
  xmlimport::SelectionReader& ObjectSelections() { return selections_; }
  xmlimport::CoordSystems& CoordinateSystems() { return coordSystems_; }

 protected:
  void RegisterHandlers() override;

 private:
  using Brenn::CXMLFile::Parser;
  struct Handlers;
  friend struct Handlers;
  struct ObjectHandlers;
  friend struct ObjectHandlers;
  // The converter whose document is being parsed.
  static XMLConverter* Running();

  // Registers every handler with the parser (once a process: RegisterHandlers
  // shares the table with later converters).
  void RegisterAllHandlers();
  // Loads, constraints and simulation objects.
  void RegisterObjectHandlers();
  void OnObject(const Brenn::CXMLData& data, int category);
  // The outermost elements that no handler reads, by path, with their counts;
  // reported once per path when the document ends.
  void CountUnhandled(const std::string& path, std::size_t count, bool content);
  // The parser's unread handler: counts with the running converter.
  static void CountUnread(const std::string& path, std::size_t count, bool content);
  void ReportUnhandled();
  // Names each name, attribute value or text whose characters the host's texts
  // cannot all hold (each such character was read as "?"), with the line.
  void ReportUnheldTexts(const std::string& file);
  // Whether the element at path sits directly in an element that a handler reads.
  bool InsideReadElement(const std::string& path) const;
  // Whether path is an element at the top level of a kind the reader neither
  // reads nor knows our own exports to write.
  bool UnknownTopLevel(const std::string& path) const;
  struct Unread {
    std::size_t count = 0;
    // Whether any of them carried attributes, text or unread children.
    bool content = false;
  };
  std::map<std::string, Unread> unhandled_;

  // Registration helpers.
  void RegisterPropertyHandlers(const std::string& prefix);
  void RegisterSelectionHandlers(const std::string& prefix);

  // Handlers' member operations.
  using RecordBuilder = void (xmlimport::RecordReader::*)(int, const std::string&,
                                                          const std::string&);
  void OnRecord(const Brenn::CXMLData& data, RecordBuilder builder);
  // Leaves out the object element being handled, which has no identity, with its
  // pending properties and selections.
  void ReportNoIdentity(const Brenn::CXMLData& data);
  static bool ReadObjectIdentity(const Brenn::CXMLData& data, std::string& elementName, int& uid,
                                 std::string& uname, std::string& type);

  // Logs the count of left-out records by kind and adds it to the model's.
  void ReportLeftOut(const std::string& file);

  // The document's units and the axis words of its tables.
  xmlimport::UnitTable units_{context};
  // The references by id, checked once the document is read.
  xmlimport::ReferenceResolver resolver_{context};
  // The properties collected and stored.
  xmlimport::PropertyStore properties_{context, units_, resolver_};
  // The root's header, the solution and its parameter groups.
  xmlimport::SolutionReader header_{context, units_, properties_};
  // The model's coordinate systems and those the document adds.
  xmlimport::CoordSystems coordSystems_{context};
  // The selections of the objects and their values per location.
  xmlimport::SelectionReader selections_{context, properties_};
  // The groups.
  xmlimport::GroupReader groups_{context};
  // Materials, physical and optical properties and beam sections.
  xmlimport::RecordReader records_{context, properties_, header_};
  // Loads, constraints, simulation and modeling objects.
  xmlimport::ObjectReader objects_{context, properties_, selections_, coordSystems_, header_};
  // Radiation primitives.
  xmlimport::PrimitiveReader primitives_{context, properties_, resolver_, coordSystems_};
  // The element sets, the elements, the nodes and the shells' element data.
  xmlimport::MeshReader mesh_{context, properties_, resolver_, coordSystems_};
};

}  // namespace BrennVorn
