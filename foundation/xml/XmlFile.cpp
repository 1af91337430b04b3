/*
 * Runs one read of an XML document: the old message is cleared, the derived reader registers its
 * handlers, and the stream goes through the parser. Reading by path only adds opening the file.
 * Messages made here go to std::cerr and take precedence over the parser's own in ErrorMessage.
 */
#include "foundation/xml/XmlFile.h"

#include <climits>
#include <cstdlib>
#include <fstream>
#include <iostream>

namespace Brenn {

int CXMLFile::Read(const std::string& path) {
  errorMessage_.clear();
  RegisterHandlers();
  const int result = ParseFile(path);
  // An error flag fails the read even if the parse returned 0.
  return result != 0 || parser_.ErrorFlag() != CXMLParser::kNoError ? 1 : 0;
}

int CXMLFile::Read(std::istream& in) {
  errorMessage_.clear();
  RegisterHandlers();
  const int result = ParseStream(in);
  return result != 0 || parser_.ErrorFlag() != CXMLParser::kNoError ? 1 : 0;
}

int CXMLFile::ParseFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    errorMessage_ = "Error:  cannot open file " + path;
    std::cerr << errorMessage_ << '\n';
    return 1;
  }
  return ParseStream(in);
}

int CXMLFile::ParseStream(std::istream& in) {
  const int result = parser_.Parse(in);
  // Other failures leave errorMessage_ empty, so the parser's message shows through.
  if (result != 0 && parser_.ErrorFlag() == CXMLParser::kNoBuffer) {
    errorMessage_ = "Error:  cannot allocate expat buffer";
    std::cerr << errorMessage_ << '\n';
  }
  return result;
}

int CXMLFile::GetVersion(const CXMLData& data) const {
  if (data.Stack().empty()) return -1;
  const CXMLParent& root = data.Root();
  const auto version = root.FindAttribute("version");
  if (version == root.GetAttributes().end()) return -1;
  // As atoi, but a number out of range is clamped instead of undefined.
  const long value = std::strtol(version->Value().c_str(), nullptr, 10);
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

const std::string& CXMLFile::ErrorMessage() const {
  return errorMessage_.empty() ? parser_.ErrorMessage() : errorMessage_;
}

}  // namespace Brenn
