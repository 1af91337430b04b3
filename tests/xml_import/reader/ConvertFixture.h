// Reads a solution document held in a string into a fresh import model and keeps
// what the reader wrote to the log file.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "import_model/LogCapture.h"
#include "xml_import/reader/XMLConverter.h"

class XmlConvertTest : public ::testing::Test {
 protected:
  // Wraps body in a root element with the given attributes; a body without a
  // "Units" block gets one of metres and absolute temperatures after it (a
  // document without one is refused).
  static std::string Document(const std::string& body, const std::string& rootAttributes = "") {
    const std::string units =
        body.find("<Units") == std::string::npos
            ? "<Units><System>Meters</System><AbsoluteTemperatureShift>0</AbsoluteTemperatureShift>"
              "</Units>"
            : "";
    return "<?xml version=\"1.0\"?>\n<SolutionFile" +
           (rootAttributes.empty() ? std::string() : " " + rootAttributes) + ">\n" + body + units +
           "\n</SolutionFile>\n";
  }
  // The same without any "Units" block.
  static std::string DocumentWithoutUnits(const std::string& body,
                                          const std::string& rootAttributes = "") {
    return "<?xml version=\"1.0\"?>\n<SolutionFile" +
           (rootAttributes.empty() ? std::string() : " " + rootAttributes) + ">\n" + body +
           "\n</SolutionFile>\n";
  }

  int Read(const std::string& document) {
    LogCapture capture;
    BrennVorn::XMLConverter converter;
    std::istringstream in(document);
    const int status = converter.Convert(in, model);
    log = capture.Text();
    return status;
  }

  // A "Property" element with one "Value".
  static std::string Prop(const std::string& name, const std::string& value) {
    return "<Property name=\"" + name + "\"><Value>" + value + "</Value></Property>";
  }
  // A table property with rows.
  static std::string TableProp(const std::string& name, const std::string& axes,
                               std::initializer_list<const char*> rows) {
    std::string text = "<Property name=\"" + name + "\" type=\"XYTable\" " + axes + ">";
    for (const char* row : rows) text += std::string("<_>") + row + "</_>";
    return text + "</Property>";
  }

  BrennVorn::HostModel model;
  std::string log;
};
