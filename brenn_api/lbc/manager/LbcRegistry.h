// The process-wide register of LBC ids and names.
//
// Every LBC entry of every LbcManager takes its id here, so that the managers of
// one model (the model's, the solution's, each step's) agree on the id of the
// same LBC. Ids run 1, 2, 3 ... in the order records are made. Loads and
// simulation objects asked for again by equal name, type name and neutral name
// get their first id back; constraints always get a new one. Texts are compared
// exactly. The model releases the register when it is torn down; the next
// Instance starts empty. One thread only.
#pragma once

#include <map>
#include <string>
#include <tuple>
#include <vector>

namespace BrennVorn {

class LbcRegistry {
 public:
  struct Record {
    int id = 0;
    std::string name;
    std::string typeName;
    std::string neutralName;
  };

  // The register, created empty on first use.
  static LbcRegistry& Instance();
  // Deletes the register; ids start at 1 again.
  static void Release();

  // The id of the LBC; a new record unless a load or simulation object (kind 0
  // or 2) of equal texts is known.
  int GetId(const std::string& name, const std::string& typeName, const std::string& neutralName,
            int kind);
  // True when a record with all three texts equal exists (kind plays no part).
  bool Exists(const std::string& name, const std::string& typeName,
              const std::string& neutralName) const;
  // Makes a record named neutralName + "_" + n (one more "_" while the name is
  // taken), where n is the new id; writes the name out and returns the id.
  int MakeUniqueName(const std::string& typeName, const std::string& neutralName, int kind,
                     std::string& name);

  int NumRecords() const { return static_cast<int>(records_.size()); }

 private:
  LbcRegistry() = default;
  int Append(const std::string& name, const std::string& typeName, const std::string& neutralName);

  std::vector<Record> records_;
  // (name, typeName, neutralName) -> the first record's id of those texts; and
  // the names held, so that a look-up costs the same however many records there are.
  std::map<std::tuple<std::string, std::string, std::string>, int> firstByTexts_;
  std::map<std::string, int> byName_;
};

}  // namespace BrennVorn
