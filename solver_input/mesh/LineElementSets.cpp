// The Sets of line-element collectors (beams, ducts, structural line
// elements) and of rigid elements.
#include <algorithm>

#include "brenn_api/managers/elements/ElementIteratorColl.h"
#include "brenn_api/managers/elements/ElementManager.h"
#include "solver_input/mesh/ElementWriterInternal.h"

namespace BrennVorn {

using namespace element_writer;
namespace mt = mesh_text;

namespace {

// The materials that split a line collector into Sets; -1 where a member does
// not apply.
struct MaterialTriple {
  int beam = -1;
  int fluid = -1;
  int wall = -1;
  bool operator==(const MaterialTriple& other) const {
    return beam == other.beam && fluid == other.fluid && wall == other.wall;
  }
};

// The current element's beam section: its reference and the host's section
// data (for a tapered beam the element's own, else the collector's).
SectionRefValue CurrentSection(const ElementIteratorColl& it, bool perElement) {
  const SectionRefValue reference = it.GetSectionRef(mt::CText(mt::kSection));
  // Index 0 asks for the collector's section. With perElement the current element's index goes in
  // instead, so the result depends on where the iterator stands.
  return it.GetSection(perElement ? it.ElementIndex() : 0, reference, SectionOrientationValue(),
                       SectionOffsetValue());
}

void WriteE(ElementLine& line, int label, int first, int second) {
  line.Start(mt::kE, label);
  line.AddInt(first);
  line.AddInt(second);
  line.Write();
}

void OpenSet(std::ostream& out, const std::string& elementType) {
  out << "    <" << mt::Text(mt::kSet) << ' ' << mt::Text(mt::kElementType) << "=\"" << elementType
      << '"';
}

// The pending lines of the Set, then its end.
void CloseSet(std::ostream& out, ElementLine& line) {
  // The line object holds E lines back while the tags go straight to the stream, so without this
  // flush the end tag could come before its own elements.
  line.Flush();
  out << "    </" << mt::Text(mt::kSet) << ">\n";
}

}  // namespace

// Collects the distinct material triples first, then walks the whole collector once per triple and
// writes the matching elements as one Set. A tapered beam instead gets one Set per element, since
// the fore and aft sections are attributes of the Set. Without attributes there is neither
// grouping nor taper, and the elements go into a single bare Set.
void ScxElementWriter::WriteLineElementSets(std::ostream& out, ElementManager& manager,
                                            ElementIteratorColl& it, int collectorIndex,
                                            const std::string& family, Progress& progress,
                                            bool thickWallDucts, bool attributes) {
  const bool beam = family == mt::Text(mt::kBeamFamily);
  const bool duct = family == mt::Text(mt::kDuctFamily);
  const char* material = mt::CText(mt::kMaterial);
  const char* fluidMaterial = mt::CText(mt::kFluidMaterialProp);
  const char* wallMaterial = mt::CText(mt::kThickWallMaterialProp);
  const char* type = mt::CText(mt::kTypeProp);

  it.Rewind();
  bool tapered = false;
  if (attributes && !it.Done()) tapered = CurrentSection(it, false).IsTapered();
  const bool thickWall = duct && attributes && thickWallDucts &&
                         manager.PropExists(type, collectorIndex) &&
                         manager.GetI(type, collectorIndex) == 1;

  bool beamGrouping = false;
  bool fluidGrouping = false;
  bool wallGrouping = false;
  if (attributes && !tapered) {
    if (beam) beamGrouping = !manager.GetB(material, collectorIndex);
    if (duct) {
      fluidGrouping = !manager.GetB(fluidMaterial, collectorIndex);
      if (thickWall) wallGrouping = !manager.GetB(wallMaterial, collectorIndex);
    }
  }
  const bool grouped = beamGrouping || fluidGrouping || wallGrouping;
  auto elementTriple = [&] {
    MaterialTriple triple;
    if (beam) triple.beam = it.GetMaterialId(material);
    if (duct) triple.fluid = it.GetMaterialId(fluidMaterial);
    if (thickWall) triple.wall = it.GetMaterialId(wallMaterial);
    return triple;
  };
  std::vector<MaterialTriple> triples;
  std::vector<int> nodes;
  ElementLine line(out);
  if (grouped) {
    for (it.Rewind(); !it.Done(); ++it) {
      const MaterialTriple triple = elementTriple();
      // First-seen order is kept and fixes the order of the Sets: elements with beam materials 5,
      // 7, 5 give the triples 5 and 7, so the first Set holds elements one and three and the
      // second holds element two.
      if (std::find(triples.begin(), triples.end(), triple) == triples.end())
        triples.push_back(triple);
    }
    it.Rewind();
    // With one material throughout there is nothing to split, so the flags are cleared and the
    // header goes through the collector writers. An empty collector leaves no triples here, and
    // the loop below writes nothing.
    if (triples.size() == 1) {
      beamGrouping = fluidGrouping = wallGrouping = false;
      triples.assign(1, MaterialTriple());
    }
  } else {
    triples.assign(1, MaterialTriple());
  }
  // Taken from the flags again, not from grouped, because the single-material case above may just
  // have cleared them.
  const bool splitByMaterial = beamGrouping || fluidGrouping || wallGrouping;
  const std::string setType = beam || duct ? family : mt::Text(mt::kBeamFamily);

  for (const MaterialTriple& triple : triples) {
    bool headerDue = true;
    for (it.Rewind(); !it.Done(); ++it) {
      if (splitByMaterial) {
        const MaterialTriple own = elementTriple();
        if ((beamGrouping && own.beam != triple.beam) ||
            (fluidGrouping && own.fluid != triple.fluid) ||
            (wallGrouping && own.wall != triple.wall))
          continue;
      }
      // The header waits for the first matching element, as its attributes are read at the
      // iterator's current position and a collector without elements must leave no empty Set.
      if (headerDue || tapered) {
        OpenSet(out, setType);
        if (attributes) {
          if (beam) {
            if (splitByMaterial)
              WriteMaterial(out, triple.beam, it.CollectorName());
            else
              WriteCollectorMaterial(out, manager, it, collectorIndex, false, false);
            WritePhysicalProperty(out, manager, collectorIndex, mt::Text(mt::kBeamProperty));
            WriteOpticalProperties(out, manager, collectorIndex, false, false);
          } else if (duct) {
            if (fluidGrouping)
              WriteFluidMaterial(out, triple.fluid, it.CollectorName());
            else
              WriteCollectorFluidMaterial(out, manager, it, collectorIndex);
            if (thickWall) {
              if (wallGrouping)
                WriteWallMaterial(out, triple.wall, it.CollectorName());
              else
                WriteCollectorWallMaterial(out, manager, it, collectorIndex);
              WriteOpticalProperties(out, manager, collectorIndex, false, false);
            }
          }
          const SectionRefValue section = CurrentSection(it, tapered);
          const int fore = section.ForeSectionId();
          const int aft = section.AftSectionId();
          // An untapered beam has no aft section of its own: its fore section
          // serves both ends.
          const bool unset = fore < 1 || (tapered && aft < 1);
          // An unset section gives -1 to both ends, not just to the missing one: a tapered element
          // with fore 12 and aft 0 gets -1 and -1, while an untapered beam with fore 12 gets 12
          // and 12.
          WriteAttribute(out, mt::kForendSection, unset ? -1 : fore);
          WriteAttribute(out, mt::kAftendSection, unset ? -1 : (tapered ? aft : fore));
        }
        out << ">\n";
        headerDue = false;
      }
      it.NodeIds(nodes);
      WriteE(line, it.Id(), nodes.empty() ? 0 : nodes[0], nodes.size() < 2 ? 0 : nodes[1]);
      progress.Advance();
      if (tapered) CloseSet(out, line);
    }
    it.Rewind();
    // Tapered Sets were closed after each element, and a header still due means that no Set was
    // opened.
    if (!tapered && !headerDue) CloseSet(out, line);
  }
}

void ScxElementWriter::WriteRigidElementSet(std::ostream& out, ElementIteratorColl& it,
                                            Progress& progress, int& nextLabel) {
  OpenSet(out, mt::Text(mt::kBeamFamily));
  out << ">\n";
  std::vector<int> nodes;
  ElementLine line(out);
  for (it.Rewind(); !it.Done(); ++it) {
    it.NodeIds(nodes);
    // Starting at 1 also keeps nodes[0] from being read for an element without nodes; one with
    // fewer than two nodes writes no line.
    for (std::size_t i = 1; i < nodes.size(); ++i) {
      WriteE(line, nextLabel + 1, nodes[0], nodes[i]);
      ++nextLabel;
    }
    progress.Advance();
  }
  CloseSet(out, line);
}

}  // namespace BrennVorn
