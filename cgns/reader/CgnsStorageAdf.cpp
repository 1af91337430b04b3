#include "cgns/reader/CgnsStorageParts.h"

#include <cgns_io.h>
#include <cgnslib.h>

#include <cctype>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/services/MessageList.h"

namespace BrennVorn {
namespace cgns_storage {

namespace {

// The ADF file header: fixed fields at fixed offsets, 186 bytes in all.
constexpr std::size_t kAdfHeaderSize = 186;
constexpr std::int64_t kAdfBlockSize = 4096;
struct AdfTag {
  std::size_t offset;
  const char* text;
};
constexpr AdfTag kAdfTags[] = {{32, "AdF0"},  {64, "AdF1"},  {96, "AdF2"},
                               {102, "AdF3"}, {130, "AdF4"}, {182, "AdF5"}};
constexpr std::size_t kAdfFormat = 100;      // 'B', 'L', 'C' or 'N'
constexpr std::size_t kAdfOsSize = 101;      // 'B' or 'L'
constexpr std::size_t kAdfSizes = 106;       // 24 hexadecimal digits
constexpr std::size_t kAdfPointers = 134;    // root node, end of file, free chunks, ...
constexpr std::size_t kAdfPointerSize = 12;  // a block, then an offset in it
// The letter of the layout in the header's version text ("ADF Database Version A02011").
constexpr std::size_t kAdfLayout = 25;

bool IsHex(const std::string& text, std::size_t from, std::size_t count) {
  for (std::size_t i = from; i < from + count; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(text[i]))) return false;
  return true;
}

// How an ADF file writes its numbers. Layout A writes pointers and dimensions as
// hexadecimal digits (a pointer as 8 digits of block and 4 of offset, a dimension as
// 8 digits); layout B writes them as binary integers in the file's byte order (a
// pointer as 8 bytes of block and 4 of offset, a dimension as 8 bytes). Counts and
// the header's sizes are hexadecimal digits in both.
struct AdfLayout {
  bool binary = false;
  bool bigEndian = false;

  // An unsigned binary integer of count bytes at text[at].
  std::uint64_t Binary(const std::string& text, std::size_t at, std::size_t count) const {
    std::uint64_t value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      const std::size_t byte = bigEndian ? at + i : at + count - 1 - i;
      value = (value << 8) | static_cast<unsigned char>(text[byte]);
    }
    return value;
  }

  // The byte position a pointer at text[at] names; false when it is not a pointer
  // (a letter that is no digit, an offset past its block, a block beyond any file).
  bool Pointer(const std::string& text, std::size_t at, std::int64_t& position) const {
    std::uint64_t block = 0;
    std::uint64_t offset = 0;
    if (binary) {
      block = Binary(text, at, 8);
      offset = Binary(text, at + 8, 4);
    } else {
      if (!IsHex(text, at, kAdfPointerSize)) return false;
      block = std::stoull(text.substr(at, 8), nullptr, 16);
      offset = std::stoull(text.substr(at + 8, 4), nullptr, 16);
    }
    if (offset > static_cast<std::uint64_t>(kAdfBlockSize) || block >= (std::uint64_t{1} << 40))
      return false;
    position = static_cast<std::int64_t>(block) * kAdfBlockSize + static_cast<std::int64_t>(offset);
    return true;
  }

  // Whether a pointer at text[at] is written in digits the library reads: it then
  // follows it, even where Pointer finds it names no place (an offset past its
  // block, which the library adds to the block all the same).
  bool Readable(const std::string& text, std::size_t at) const {
    return binary || IsHex(text, at, kAdfPointerSize);
  }

  // The first dimension of a node header; false when it cannot be read.
  bool FirstDimension(const std::string& node, std::size_t at, std::uint64_t& value) const {
    if (binary) {
      value = Binary(node, at, 8);
      return true;
    }
    if (!IsHex(node, at, 8)) return false;
    value = std::stoull(node.substr(at, 8), nullptr, 16);
    return true;
  }
};

bool TagAt(std::ifstream& in, std::int64_t at, const char* tag) {
  char text[4] = {};
  in.clear();
  in.seekg(at);
  return in.read(text, sizeof text) && std::memcmp(text, tag, sizeof text) == 0;
}

// An ADF node header: 246 bytes from its "NoDe" tag to its "TaiL" tag, with the
// node's name, its number of children, the entries its child table has room for,
// where that table lies, its data type and its dimensions.
constexpr std::size_t kAdfNodeSize = 246;
constexpr std::size_t kAdfNodeName = 4;
constexpr std::size_t kAdfNodeChildren = 68;  // 8 hexadecimal digits
constexpr std::size_t kAdfNodeEntries = 76;   // 8 hexadecimal digits
constexpr std::size_t kAdfNodeTable = 84;     // a pointer
constexpr std::size_t kAdfNodeType = 96;      // 32 characters, blank filled
constexpr std::size_t kAdfNodeDimensions = 130;
constexpr std::size_t kAdfNodeEnd = 242;
// A child table: its "SNTb" tag, a pointer to its "snTE" end tag, then per child
// a name of 32 bytes and a pointer.
constexpr std::int64_t kAdfTableHead = 16;
constexpr std::int64_t kAdfTableEntry = 44;
// The most characters of a link (the file's name and the node's path together) that
// the library's room takes however it splits them: the room of a file name.
constexpr std::uint64_t kAdfLinkRoom = CGIO_MAX_FILE_LENGTH;

// Checks what the library copies out of a node header into room of its own size: its
// data type, which the library hands over whole into room for the two characters
// of a CGNS data type, and, for a link, its text (the library reads the whole text
// into room of its own and copies the file's name and the node's path out of it).
std::string CheckAdfNodeTexts(const std::string& node, const std::string& name,
                              const AdfLayout& layout) {
  std::string type = node.substr(kAdfNodeType, 32);
  type.erase(type.find_last_not_of(' ') + 1);
  type.resize(std::strlen(type.c_str()));
  if (type.size() > CGIO_MAX_DATATYPE_LENGTH)
    return FormatHostMessage(
        "the ADF node named %s holds a data type of %d characters, more than the %d the CGNS "
        "library reads",
        name.c_str(), static_cast<int>(type.size()), CGIO_MAX_DATATYPE_LENGTH);
  if (type != "LK") return {};
  std::uint64_t length = 0;
  if (!layout.FirstDimension(node, kAdfNodeDimensions, length) || length > kAdfLinkRoom)
    return FormatHostMessage(
        "the ADF link named %s holds a text longer than the %d characters the CGNS library "
        "reads it into",
        name.c_str(), static_cast<int>(kAdfLinkRoom));
  return {};
}

// Checks the nodes of an ADF file from the root down: what the library copies out
// of each header, and the child tables. The library lists a node's children entry
// by entry, but finds a child by name (as it does along the path of every link it
// follows) by reading the whole table, as long as its end tag says, into room for
// the entries the node declares: a table longer than that, or a node declaring more
// children than room, would overrun that room.
std::string CheckAdfNodes(std::ifstream& in, std::int64_t fileSize, std::int64_t root,
                          const AdfLayout& layout) {
  std::vector<std::int64_t> pending = {root};
  std::set<std::int64_t> seen = {root};
  std::string node(kAdfNodeSize, '\0');
  std::string head(static_cast<std::size_t>(kAdfTableHead), '\0');
  std::string entry(static_cast<std::size_t>(kAdfTableEntry), '\0');
  auto readAt = [&](std::int64_t at, std::string& into) {
    in.clear();
    in.seekg(at);
    return at >= 0 && at + static_cast<std::int64_t>(into.size()) <= fileSize &&
           static_cast<bool>(in.read(&into[0], static_cast<std::streamsize>(into.size())));
  };
  while (!pending.empty()) {
    const std::int64_t at = pending.back();
    pending.pop_back();
    // A header past the end of the file the library cannot read either: it
    // refuses the node. Within the file, it reads the header whatever its tags
    // say, so one without them is refused here.
    if (!readAt(at, node)) continue;
    if (node.compare(0, 4, "NoDe") != 0 || node.compare(kAdfNodeEnd, 4, "TaiL") != 0)
      return FormatHostMessage("the ADF node header at byte %lld is damaged",
                               static_cast<long long>(at));
    if (!IsHex(node, kAdfNodeChildren, 16)) continue;
    std::string name = node.substr(kAdfNodeName, 32);
    name.erase(name.find_last_not_of(' ') + 1);
    const std::string textError = CheckAdfNodeTexts(node, name, layout);
    if (!textError.empty()) return textError;
    const std::int64_t children = std::stoll(node.substr(kAdfNodeChildren, 8), nullptr, 16);
    const std::int64_t entries = std::stoll(node.substr(kAdfNodeEntries, 8), nullptr, 16);
    // The library makes room for every entry a node declares when it looks a child
    // up by name; a table of more entries than the file could hold is no table.
    if (entries * kAdfTableEntry > fileSize)
      return FormatHostMessage(
          "the ADF node named %s declares a child table of %lld entries, more than the file "
          "holds",
          name.c_str(), static_cast<long long>(entries));
    std::int64_t table = 0;
    if (children == 0) continue;
    if (!layout.Pointer(node, kAdfNodeTable, table)) {
      if (!layout.Readable(node, kAdfNodeTable)) continue;
      return FormatHostMessage("the ADF node named %s points to its child table at no place in "
                               "the file",
                               name.c_str());
    }
    if (children > entries)
      return FormatHostMessage(
          "the ADF node named %s declares %lld children, more than the %lld entries of its "
          "child table",
          name.c_str(), static_cast<long long>(children), static_cast<long long>(entries));
    std::int64_t end = 0;
    if (!readAt(table, head)) continue;
    // The library reads a child table whatever its tag says.
    if (head.compare(0, 4, "SNTb") != 0)
      return FormatHostMessage("the ADF child table of the node named %s is damaged",
                               name.c_str());
    if (!layout.Pointer(head, 4, end)) {
      if (!layout.Readable(head, 4)) continue;
      // The library counts the table's entries from this end all the same.
      return FormatHostMessage("the ADF child table of the node named %s ends at no place in "
                               "the file",
                               name.c_str());
    }
    // An end before the first entry counts, in the library's unsigned sums, as a
    // table without end.
    if (end < table + kAdfTableHead)
      return FormatHostMessage("the ADF child table of the node named %s ends before it begins",
                               name.c_str());
    const std::int64_t held = (end - table - kAdfTableHead) / kAdfTableEntry;
    if (held > entries)
      return FormatHostMessage(
          "the ADF child table of the node named %s holds %lld entries, more than the %lld the "
          "node declares",
          name.c_str(), static_cast<long long>(held), static_cast<long long>(entries));
    // The library lists the children entry by entry, past the end tag of a
    // table that holds fewer.
    if (children > held)
      return FormatHostMessage(
          "the ADF node named %s declares %lld children, more than the %lld entries its child "
          "table holds",
          name.c_str(), static_cast<long long>(children), static_cast<long long>(held));
    for (std::int64_t i = 0; i < children; ++i) {
      std::int64_t child = 0;
      if (!readAt(table + kAdfTableHead + i * kAdfTableEntry, entry)) break;
      if (!layout.Pointer(entry, 32, child)) {
        if (!layout.Readable(entry, 32)) break;
        // The library would read a node there that this check has not seen.
        return FormatHostMessage("the ADF child table of the node named %s points to child %lld "
                                 "at no place in the file",
                                 name.c_str(), static_cast<long long>(i + 1));
      }
      if (seen.insert(child).second) pending.push_back(child);
    }
  }
  return {};
}

}  // namespace

std::string CheckAdfHeader(std::ifstream& in, std::int64_t fileSize) {
  std::string head(kAdfHeaderSize, '\0');
  in.clear();
  in.seekg(0);
  if (!in.read(&head[0], static_cast<std::streamsize>(head.size())))
    return "the ADF header is cut short";
  for (const AdfTag& tag : kAdfTags)
    if (head.compare(tag.offset, 4, tag.text) != 0) return "the ADF header is damaged";
  // The layouts the library writes; another may be sound, but is not one the
  // library (nor this check) knows.
  AdfLayout layout;
  const char letter = head[kAdfLayout];
  if (letter == 'B') {
    layout.binary = true;
    // Binary numbers in a byte order this check reads (IEEE big or little endian).
    if (head[kAdfFormat] != 'B' && head[kAdfFormat] != 'L')
      return FormatHostMessage(
          "the ADF header declares the number format '%c', which this import does not read",
          head[kAdfFormat]);
    layout.bigEndian = head[kAdfFormat] == 'B';
  } else if (letter != 'A') {
    return FormatHostMessage(
        "the ADF header is of layout '%c' (\"%s\"), which this import does not know",
        std::isprint(static_cast<unsigned char>(letter)) ? letter : '?',
        head.substr(4, 27).c_str());
  }
  if (std::strchr("BLCN", head[kAdfFormat]) == nullptr || head[kAdfFormat] == '\0' ||
      std::strchr("BL", head[kAdfOsSize]) == nullptr || head[kAdfOsSize] == '\0' ||
      !IsHex(head, kAdfSizes, 24))
    return "the ADF header is damaged";
  std::int64_t root = 0;
  std::int64_t end = 0;
  std::int64_t freeChunks = 0;
  if (!layout.Pointer(head, kAdfPointers, root) ||
      !layout.Pointer(head, kAdfPointers + kAdfPointerSize, end) ||
      !layout.Pointer(head, kAdfPointers + 2 * kAdfPointerSize, freeChunks))
    return "the ADF header is damaged";
  if (end > fileSize) return "the file is shorter than its ADF header declares";
  if (root < static_cast<std::int64_t>(kAdfHeaderSize) || !TagAt(in, root, "NoDe") ||
      freeChunks < static_cast<std::int64_t>(kAdfHeaderSize) || !TagAt(in, freeChunks, "fCbt"))
    return "the ADF header points outside the file";
  return CheckAdfNodes(in, fileSize, root, layout);
}

}  // namespace cgns_storage
}  // namespace BrennVorn
