// The frame and the model blocks written together form one well-formed document
// that reads back with the names and values written.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "brenn_api/managers/elements/ElementManager.h"
#include "foundation/xml/XmlParser.h"
#include "solver_input/blocks/ScxMaterialWriter.h"
#include "solver_input/blocks/ScxPhysicalsWriter.h"
#include "solver_input/blocks/ScxSolverParametersWriter.h"
#include "solver_input/blocks/ScxUnitsWriter.h"
#include "solver_input/core/ScxSolutionWriter.h"
#include "tests/solver_input/core/WriterFixture.h"

namespace BrennVorn {
namespace {

using namespace solver_input_test;

// Builds a small model, writes header, blocks and footer into one string stream, then parses that
// text and checks what comes back. The parser is given plain functions, so EndMaterial and
// EndValue have no fixture to store into and append to the shared readBack, which the test
// compares in document order. The blocks have to go between WriteHeader and WriteFooter, which put
// the enclosing root element around them.
std::vector<std::string> readBack;

void EndMaterial(const Brenn::CXMLData& data) {
  readBack.push_back("material " + data.Current().FindAttribute("uname")->Value());
}
void EndValue(const Brenn::CXMLData& data) { readBack.push_back("value " + data.Text()); }

class DocumentTest : public WriterTest {};

TEST_F(DocumentTest, WrittenFileReadsBack) {
  // The name holds an ampersand, a less-than sign and a double quote, which need escaping in an
  // attribute value and must come back unescaped.
  fem_.Material(1, "A&B<C\"", "IsotropicMaterial").ScalarField("MassDensity", 2.5);
  sim_.Physical(2, "Plate", "Shell Property").Double("element thickness", 1.5);
  Solution().MultiText("Description", {"first <line>", "second & last"});
  ScxSolutionWriter frame(&Model());
  std::ostringstream os;
  frame.WriteHeader(os);
  Brenn::XmlElement block;
  ScxUnitsWriter units(Model());
  units.WriteUnits(block).Write(os, 2);
  units.WriteBaseModelUnits(block).Write(os, 2);
  units.WriteModelInformation(block, Model().GetElementManager()->NumElements()).Write(os, 2);
  ScxSolverParametersWriter()
      .WriteSolverParameters(block, frame.GetSolverCode(), frame.GetSolutionCode(),
                             *frame.GetSolution())
      .Write(os, 2);
  frame.WriteSolutionParameters(block).Write(os, 2);
  ScxMaterialWriter(Model()).WriteMaterialList(block).Write(os, 2);
  ScxPhysicalsWriter(Model()).WritePhysicalPropertyTables(block).Write(os, 2);
  frame.WriteFooter(os);

  // readBack outlives the test, so entries left by an earlier run in the same process would break
  // the comparison.
  readBack.clear();
  Brenn::CXMLParser parser;
  // The paths start at the block's name, not at the document's root. An end handler runs at the
  // closing tag, so a material's values are recorded before the material itself.
  parser.AddEndHandler("MaterialList.Material", &EndMaterial);
  parser.AddEndHandler("MaterialList.Material.Property.Value", &EndValue);
  parser.AddEndHandler("SolutionParameters.Details.Property.Value", &EndValue);
  parser.AddEndHandler("PhysicalPropertyTableList.PhysicalPropertyTable.Property.Value", &EndValue);
  EXPECT_EQ(0, parser.Parse(std::string_view(os.str())));
  EXPECT_EQ(0, parser.ErrorFlag()) << parser.ErrorMessage();
  // A number starts with a blank where a minus sign would stand, hence the two blanks after
  // "value".
  EXPECT_EQ(
      (std::vector<std::string>{"value first <line>\nsecond & last\n", "value  2.5000000E+000",
                                "material A&B<C\"", "value  1.5000000E+000"}),
      readBack);
}

}  // namespace
}  // namespace BrennVorn
