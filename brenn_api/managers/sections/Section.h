// One beam cross-section of the model.
//
// A section read from the host keeps the host section and answers typed property
// questions (GetI, GetB, GetD, GetS) from its cache first and otherwise from the
// host section's property table, caching each answer under the property's name
// so that the host is asked only once. GetMS and GetV always ask the host and
// cache nothing. A section added from an imported model carries the importer's
// values in its cache and has no host section until it has been sent.
//
// Failures are BrennVorn::Exception: "Null Section" without a host section, "Null
// section property table" when the host section has none, "Null section
// property" (with the name) when the table lacks the property, and the getter's
// "... is not ..." text (with the name) for a value of another kind. A failed
// read leaves the cache as it was.
//
// A section that the host reports as lying between two other sections (a
// "derived" section of a tapered beam) is named after them: see SectionLabel.
// Copies share the host section.
#pragma once

#include <string>
#include <vector>

#include "Trel/Caeapi/Entities.h"
#include "Trel/Caeapi/Properties.h"
#include "Trel/Caeapi/Ptr.h"
#include "brenn_api/access/attributes/Attributes.h"

namespace BrennVorn {

// The name of a host section: for a section between sections A and B at fraction
// f, A's name (or "0" when A is missing), ":", B's name (or "0"), ":" and f x 100
// formatted "%g" (S1 and S2 at 0.25 give "S1:S2:25"); otherwise the section's own
// name. Empty for a null handle. *derived (when given) tells whether the label was
// built from the two related sections.
std::string SectionLabel(const Trel::Caeapi::CPtr<Trel::Caeapi::ISection>& section,
                         bool* derived = nullptr);

// The shape of a section type: "BAR", the type the imports give rectangular
// sections, is the host's bar ("Bar"); every other type is a shape of its own.
std::string SectionShapeOf(const std::string& typeName);

class Section {
 public:
  using VornHandle = Trel::Caeapi::CPtr<Trel::Caeapi::ISection>;

  // Empty texts, id 0, empty cache, not derived, no host section.
  Section() = default;
  // A section given by an importer: no host section, not derived.
  Section(const std::string& typeName, int id, const std::string& name,
          const Attributes& attributes);
  // A section read from the host: its type name and label, an empty cache.
  Section(const VornHandle& vornSection, int id);

  int Id() const { return id_; }
  const std::string& TypeName() const { return typeName_; }
  const std::string& Name() const { return name_; }
  // The cache itself; callers may fill it.
  Attributes& Attribs() { return attributes_; }
  const Attributes& Attribs() const { return attributes_; }
  bool IsDerived() const { return derived_; }
  const VornHandle& HostSection() const { return vornSection_; }
  void SetHostSection(const VornHandle& vornSection) { vornSection_ = vornSection; }

  // A cached integer, else the host's integer value.
  int GetI(const char* name);
  // A cached integer (true exactly when 1), else the host's boolean value, or for
  // a host double value whether it is set; cached as the integer 1 or 0.
  bool GetB(const char* name);
  // A cached double, else the host's double value in the model's units. An unset
  // host value returns defaultValue and caches nothing.
  double GetD(const char* name, double defaultValue);
  // Whether the host's double value refers to a table (GetD reads the number
  // it holds beside it). False for a cached value.
  bool GetBTable(const char* name) const;
  // A cached string, else the host's string value.
  std::string GetS(const char* name);
  // The host's multi-string value, every string in order.
  std::vector<std::string> GetMS(const char* name) const;
  // The host's vector value: three numbers, not converted.
  std::vector<double> GetV(const char* name) const;
  // True when the cache holds the name or the host section has such a property;
  // never throws.
  bool PropExists(const char* name) const;

 private:
  // The cached record of the name when it has that type; null otherwise.
  const AttributeRecord* Cached(const char* name, int type) const;
  // The host's value of the name, or the failure that says what is missing.
  Trel::Caeapi::CPtr<Trel::Caeapi::IPropertyValue> RequireValue(const char* name) const;

  std::string typeName_;
  int id_ = 0;
  std::string name_;
  Attributes attributes_;
  bool derived_ = false;
  VornHandle vornSection_;
};

}  // namespace BrennVorn
