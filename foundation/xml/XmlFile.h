// Base of the readers of the library's own XML files.
//
// A concrete reader registers its handlers with the parser in
// RegisterHandlers; Read then registers them and feeds the whole file to the
// parser. A reader object reads one document.
#pragma once

#include <iosfwd>
#include <string>

#include "foundation/xml/XmlParser.h"

namespace Brenn {

class CXMLFile {
 public:
  CXMLFile() = default;
  virtual ~CXMLFile() = default;
  CXMLFile(const CXMLFile&) = delete;
  CXMLFile& operator=(const CXMLFile&) = delete;

  // Registers the handlers, then parses the file. Non-zero when the file
  // cannot be opened or read or the document is not well-formed; handlers of
  // the elements before an error have run, so the data read is then
  // incomplete.
  int Read(const std::string& path);
  // The same for a document already open as a stream.
  int Read(std::istream& in);

  // The root element's "version" attribute as a number, or -1 when the root
  // has no such attribute (or no element is open).
  virtual int GetVersion(const CXMLData& data) const;

  // The most recent error message, empty when there was none.
  const std::string& ErrorMessage() const;

 protected:
  // Called once by Read before parsing.
  virtual void RegisterHandlers() = 0;
  // Parses the file; 1 when it cannot be opened or read, else 0.
  int ParseFile(const std::string& path);
  int ParseStream(std::istream& in);

  CXMLParser& Parser() { return parser_; }
  const CXMLParser& Parser() const { return parser_; }

 private:
  CXMLParser parser_;
  std::string errorMessage_;
};

}  // namespace Brenn
