/*
 * Gives every accessor defined here for the two access classes a body that does nothing but throw.
 * Control goes from the accessor straight to one of two helpers, which builds an Exception naming
 * the class and the operation. No argument is read and no state is touched, so a call that lands
 * here fails the same way whatever property name, index or default it was given. A derived class
 * has to supply its own version of each operation its callers use.
 */
#include "brenn_api/access/attributes/AttAccess.h"

#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// The [[noreturn]] is what lets the non-void accessors below end without a return statement; if
// this function could return, they would run off their end, which is undefined behaviour. A call
// to GetD, for example, throws "invalid base class call to AttAccess::GetD".
[[noreturn]] void BaseCall(const char* operation) {
  throw Exception(std::string("invalid base class call to AttAccess::") + operation);
}

// Separate from BaseCall so that the message tells the indexed class from the plain one, since
// most operation names occur in both.
[[noreturn]] void NthBaseCall(const char* operation) {
  throw Exception(std::string("invalid base class call to AttAccessNth::") + operation);
}

}  // namespace

// Comparison throws too, so sorting or searching objects that still use these operators fails at
// the first comparison instead of giving an arbitrary order.
bool AttAccess::operator==(const AttAccess&) const { BaseCall("operator=="); }
bool AttAccess::operator<(const AttAccess&) const { BaseCall("operator<"); }
// Throws rather than answering false, so a caller cannot take a missing implementation for a
// missing property.
bool AttAccess::PropExists(const char*) const { BaseCall("PropExists"); }
// Both GetTable overloads pass the same name, so the message does not tell which of them was
// called.
Table AttAccess::GetTable(const char*, double*) const { BaseCall("GetTable"); }
Table AttAccess::GetTable(const char*, std::vector<double>&) const { BaseCall("GetTable"); }
bool AttAccess::GetB(const char*) const { BaseCall("GetB"); }
bool AttAccess::GetBTable(const char*) const { BaseCall("GetBTable"); }
// The double argument is not used as a fallback result; the call throws even when one is passed.
double AttAccess::GetD(const char*, double) const { BaseCall("GetD"); }
int AttAccess::GetCS(const char*) const { BaseCall("GetCS"); }
std::string AttAccess::GetFileName(const char*) const { BaseCall("GetFileName"); }
int AttAccess::GetI(const char*) const { BaseCall("GetI"); }
std::string AttAccess::GetS(const char*) const { BaseCall("GetS"); }
std::vector<double> AttAccess::GetA(const char*) const { BaseCall("GetA"); }
std::vector<double> AttAccess::GetV(const char*) const { BaseCall("GetV"); }
// The throw comes before anything is written, so the caller's vector keeps its contents.
void AttAccess::GetV(const char*, std::vector<double>&) const { BaseCall("GetV"); }
std::vector<double> AttAccess::GetDA(const char*) const { BaseCall("GetDA"); }
std::vector<int> AttAccess::GetIA(const char*) const { BaseCall("GetIA"); }
std::vector<std::string> AttAccess::GetMS(const char*) const { BaseCall("GetMS"); }
DateTime AttAccess::GetDateTime(const char*) const { BaseCall("GetDateTime"); }
Uid AttAccess::GetRegionUid(const char*) const { BaseCall("GetRegionUid"); }
RowColTable AttAccess::GetRowColTable(const char*) const { BaseCall("GetRowColTable"); }
SectionRefValue AttAccess::GetSectionRef(const char*) const { BaseCall("GetSectionRef"); }
SectionOrientationValue AttAccess::GetSectionOrientation(const char*) const {
  BaseCall("GetSectionOrientation");
}
SectionOffsetValue AttAccess::GetSectionOffset(const char*) const { BaseCall("GetSectionOffset"); }
int AttAccess::GetGroupId(const char*) const { BaseCall("GetGroupId"); }
int AttAccess::GetDofSetId(const char*) const { BaseCall("GetDofSetId"); }
bool AttAccess::GetSpecified(const char*) const { BaseCall("GetSpecified"); }

// From here on the accessors also take an int, which is ignored as well: a negative or too large
// one gives the same exception as a valid one.
bool AttAccessNth::PropExists(const char*, int) const { NthBaseCall("PropExists"); }
Table AttAccessNth::GetTable(const char*, int, double*) const { NthBaseCall("GetTable"); }
Table AttAccessNth::GetTable(const char*, int, std::vector<double>&) const {
  NthBaseCall("GetTable");
}
bool AttAccessNth::GetB(const char*, int) const { NthBaseCall("GetB"); }
bool AttAccessNth::GetBTable(const char*, int) const { NthBaseCall("GetBTable"); }
double AttAccessNth::GetD(const char*, int, double) const { NthBaseCall("GetD"); }
int AttAccessNth::GetCS(const char*, int) const { NthBaseCall("GetCS"); }
std::string AttAccessNth::GetFileName(const char*, int) const { NthBaseCall("GetFileName"); }
int AttAccessNth::GetI(const char*, int) const { NthBaseCall("GetI"); }
std::string AttAccessNth::GetS(const char*, int) const { NthBaseCall("GetS"); }
std::vector<double> AttAccessNth::GetA(const char*, int) const { NthBaseCall("GetA"); }
std::vector<double> AttAccessNth::GetV(const char*, int) const { NthBaseCall("GetV"); }
void AttAccessNth::GetV(const char*, int, std::vector<double>&) const { NthBaseCall("GetV"); }
std::vector<double> AttAccessNth::GetDA(const char*, int) const { NthBaseCall("GetDA"); }
std::vector<int> AttAccessNth::GetIA(const char*, int) const { NthBaseCall("GetIA"); }
std::vector<double> AttAccessNth::GetP(const char*, int) const { NthBaseCall("GetP"); }
std::vector<std::string> AttAccessNth::GetMS(const char*, int) const { NthBaseCall("GetMS"); }
int AttAccessNth::GetGroupId(const char*, int) const { NthBaseCall("GetGroupId"); }
Uid AttAccessNth::GetRegionUid(const char*, int) const { NthBaseCall("GetRegionUid"); }
int AttAccessNth::GetDofSetId(const char*, int) const { NthBaseCall("GetDofSetId"); }
RowColTable AttAccessNth::GetRowColTable(const char*, int) const { NthBaseCall("GetRowColTable"); }
DateTime AttAccessNth::GetDateTime(const char*, int) const { NthBaseCall("GetDateTime"); }
// The name passed is this class's own, GetSection, where AttAccess has GetSectionRef; the string
// must follow the method if it is renamed, as nothing ties the two together.
SectionRefValue AttAccessNth::GetSection(const char*, int) const { NthBaseCall("GetSection"); }
SectionOrientationValue AttAccessNth::GetSectionOrientation(const char*, int) const {
  NthBaseCall("GetSectionOrientation");
}
SectionOffsetValue AttAccessNth::GetSectionOffset(const char*, int) const {
  NthBaseCall("GetSectionOffset");
}
bool AttAccessNth::GetSpecified(const char*, int) const { NthBaseCall("GetSpecified"); }

}  // namespace BrennVorn
