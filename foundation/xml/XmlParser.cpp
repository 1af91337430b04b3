#include "foundation/xml/XmlParser.h"

#include <expat.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <new>

namespace Brenn {

namespace {

// Expat hands over UTF-8 (well formed: a character is never split between two
// calls). By default it reads the document as ISO-8859-1, so every byte
// 0x80-0xFF of the file arrives as a two-byte sequence starting with 0xC2 or
// 0xC3; turning those back into single bytes returns the file's own bytes.
// Longer sequences come from character references above 255 (or, for host
// texts, from documents in other encodings).

// The code point of the UTF-8 sequence starting at text[i], and its length in
// size; a sequence cut short counts as its lead byte alone.
unsigned DecodeUtf8(const unsigned char* text, std::size_t length, std::size_t i,
                    std::size_t& size) {
  const unsigned lead = text[i];
  size = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  if (i + size > length) {
    size = 1;
    return lead;
  }
  unsigned code = lead & (size == 2 ? 0x1Fu : size == 3 ? 0x0Fu : 0x07u);
  for (std::size_t k = 1; k < size; ++k) code = (code << 6) | (text[i + k] & 0x3Fu);
  return code;
}

// Expat's unknown-encoding handler: windows-1252, which differs from
// ISO-8859-1 in the bytes 0x80-0x9F (the five it leaves undefined stay the
// control characters of those codes).
int XMLCALL WindowsEncoding(void* /*data*/, const XML_Char* name, XML_Encoding* info) {
  std::string lower(name);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (lower != "windows-1252" && lower != "cp1252") return XML_STATUS_ERROR;
  static const int kHigh[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};
  for (int byte = 0; byte < 256; ++byte)
    info->map[byte] = byte >= 0x80 && byte < 0xA0 ? kHigh[byte - 0x80] : byte;
  info->data = nullptr;
  info->convert = nullptr;
  info->release = nullptr;
  return XML_STATUS_OK;
}

}  // namespace

CXMLParent::Attributes::const_iterator CXMLParent::FindAttribute(std::string_view name) const {
  for (auto it = attributes_.begin(); it != attributes_.end(); ++it)
    if (it->Name() == name) return it;
  return attributes_.end();
}

void CXMLParser::ExpatDeleter::operator()(XML_ParserStruct* parser) const {
  XML_ParserFree(parser);
}

CXMLParser::CXMLParser() : expat_(XML_ParserCreate("ISO-8859-1")) {
  if (!expat_) throw std::bad_alloc();
  Connect();
}

void CXMLParser::Connect() {
  XML_SetUserData(expat_.get(), this);
  XML_SetElementHandler(expat_.get(), &CXMLParser::OnStart, &CXMLParser::OnEnd);
  XML_SetCharacterDataHandler(expat_.get(), &CXMLParser::OnText);
  XML_SetUnknownEncodingHandler(expat_.get(), &WindowsEncoding, nullptr);
}

void CXMLParser::StartDocument() {
  if (!used_) {
    used_ = true;
    return;
  }
  // Expat's reset drops its handlers and its encoding with the document.
  if (XML_ParserReset(expat_.get(), "ISO-8859-1") != XML_TRUE) throw std::bad_alloc();
  Connect();
  data_.stack_.clear();
  data_.text_.clear();
  path_.clear();
  pathLengths_.clear();
  lookupValid_ = lookupCurrent_ = false;
  delegate_ = nullptr;
  delegateDepth_ = 0;
  handledStack_.clear();
  unreadStack_.clear();
  errorFlag_ = kNoError;
  errorMessage_.clear();
  pending_ = nullptr;
  encodingChosen_ = false;
  textUnheld_ = 0;
  unheld_.clear();
  unheldCount_ = 0;
}

void CXMLParser::AppendText(std::string& out, const char* text, std::size_t length,
                            unsigned& code) const {
  // Plain ASCII is copied as it is; look for the first byte above 0x7F eight
  // bytes at a time.
  std::size_t i = 0;
  constexpr std::uint64_t kHighBits = 0x8080808080808080u;
  for (std::uint64_t word; i + sizeof word <= length; i += sizeof word) {
    std::memcpy(&word, text + i, sizeof word);
    if (word & kHighBits) break;
  }
  while (i < length && static_cast<unsigned char>(text[i]) < 0x80) ++i;
  out.append(text, i);
  const auto* bytes = reinterpret_cast<const unsigned char*>(text);
  while (i < length) {
    if (bytes[i] < 0x80) {
      out += text[i++];
      continue;
    }
    std::size_t size = 1;
    const unsigned point = DecodeUtf8(bytes, length, i, size);
    if (point <= 0xFF) {
      out += static_cast<char>(point);
    } else if (hostTexts_) {
      out += '?';
      if (code == 0) code = point;
    } else {
      out.append(text + i, size);
    }
    i += size;
  }
}

// For Expat's names and attribute values, which end with a NUL.
void CXMLParser::AssignText(std::string& out, const char* text, unsigned& code) const {
  const char* ascii = text;
  while (*ascii != '\0' && static_cast<unsigned char>(*ascii) < 0x80) ++ascii;
  out.assign(text, ascii);
  if (*ascii != '\0') AppendText(out, ascii, std::strlen(ascii), code);
}

void CXMLParser::NoteUnheld(const std::string& element, const std::string& attribute,
                            const std::string& text, unsigned code) {
  if (unheld_.size() < kMaxUnheld) unheld_.push_back({CurrentLine(), element, attribute, text, code});
  ++unheldCount_;
}

// A document that tells its encoding (a byte-order mark, UTF-16's first
// characters, or an encoding in its declaration) is read in it; one that does
// not is read as ISO-8859-1, whatever XML would assume.
void CXMLParser::ChooseEncoding(std::string_view head) {
  encodingChosen_ = true;
  if (!hostTexts_) return;
  const auto starts = [&](std::string_view prefix) {
    return head.substr(0, prefix.size()) == prefix;
  };
  bool told = starts("\xFE\xFF") || starts("\xFF\xFE") || starts("\xEF\xBB\xBF") ||
              starts(std::string_view("\0<\0?", 4)) || starts(std::string_view("<\0?\0", 4));
  if (!told && starts("<?xml")) {
    const std::string_view declaration = head.substr(0, head.find("?>"));
    told = declaration.find("encoding") != std::string_view::npos;
  }
  if (told) XML_SetEncoding(expat_.get(), nullptr);
}

CXMLParser::~CXMLParser() = default;

namespace {

// Paths are matched with "/" between the names: "/" cannot occur in an XML
// name while "." can, so an element named "Units.System" directly below the
// root never passes for System inside Units.
constexpr char kPathSeparator = '/';

std::string PathKey(std::string path) {
  std::replace(path.begin(), path.end(), '.', kPathSeparator);
  return path;
}

}  // namespace

CXMLParser::HandlerTable& CXMLParser::OwnHandlers() {
  if (handlers_.use_count() > 1) handlers_ = std::make_shared<HandlerTable>(*handlers_);
  lookupValid_ = lookupCurrent_ = false;
  return *handlers_;
}

void CXMLParser::AddStartHandler(const std::string& path, XMLStartHandler handler) {
  OwnHandlers().startHandlers.emplace(PathKey(path), handler);
}

void CXMLParser::AddEndHandler(const std::string& path, XMLEndHandler handler) {
  OwnHandlers().endHandlers.emplace(PathKey(path), handler);
}

void CXMLParser::UseHandlers(std::shared_ptr<HandlerTable> handlers) {
  if (!handlers) return;
  handlers_ = std::move(handlers);
  lookupValid_ = lookupCurrent_ = false;
}

// Siblings of the same name follow each other in long runs (a node block
// holds nothing but nodes), so the handlers of the last path looked up are
// kept; and a leaf's end finds them still current from its start.
void CXMLParser::LookUp() {
  if (lookupCurrent_) return;
  lookupCurrent_ = true;
  if (lookupValid_ && lookupPath_ == path_) return;
  lookupPath_ = path_;
  const auto start = handlers_->startHandlers.find(path_);
  lookupStart_ = start == handlers_->startHandlers.end() ? nullptr : start->second;
  const auto end = handlers_->endHandlers.find(path_);
  lookupEnd_ = end == handlers_->endHandlers.end() ? nullptr : end->second;
  lookupValid_ = true;
}

// Expat's callbacks are C functions: an exception must not pass through them.
// The first one is held, the parse is stopped, and Parse() rethrows it.
template <typename Work>
void CXMLParser::Guarded(void* self, Work work) {
  auto* parser = static_cast<CXMLParser*>(self);
  if (parser->pending_) return;
  try {
    work(*parser);
  } catch (...) {
    parser->pending_ = std::current_exception();
    XML_StopParser(parser->expat_.get(), XML_FALSE);
  }
}

void CXMLParser::OnStart(void* self, const char* name, const char** attributes) {
  Guarded(self, [&](CXMLParser& parser) { parser.Start(name, attributes); });
}

void CXMLParser::OnEnd(void* self, const char* /*name*/) {
  Guarded(self, [](CXMLParser& parser) { parser.End(); });
}

void CXMLParser::OnText(void* self, const char* text, int length) {
  Guarded(self, [&](CXMLParser& parser) { parser.Text(text, length); });
}

void CXMLParser::Start(const char* name, const char** attributes) {
  data_.text_.clear();
  textUnheld_ = 0;
  if (delegate_) {
    if (!data_.stack_.empty()) data_.stack_.back().holdsElements_ = true;
    ++delegateDepth_;
    return;
  }
  if (maxDepth_ != 0 && data_.stack_.size() >= maxDepth_) {
    errorFlag_ = kParseError;
    ReportError("Error: elements nested deeper than " + std::to_string(maxDepth_) +
                " levels at line " + std::to_string(CurrentLine()));
    XML_StopParser(expat_.get(), XML_FALSE);
    return;
  }

  if (!data_.stack_.empty()) data_.stack_.back().holdsElements_ = true;
  CXMLParent& element = data_.stack_.emplace_back();
  unsigned code = 0;
  AssignText(element.name_, name, code);
  if (code != 0) NoteUnheld(element.name_, std::string(), element.name_, code);
  for (const char** attribute = attributes; attribute[0]; attribute += 2) {
    CXMLAttribute& added = element.attributes_.emplace_back();
    code = 0;
    AssignText(added.name_, attribute[0], code);
    AssignText(added.value_, attribute[1], code);
    if (code != 0) NoteUnheld(element.name_, added.name_, added.value_, code);
  }

  pathLengths_.push_back(path_.size());
  handledStack_.push_back(false);
  if (unread_) unreadStack_.emplace_back();
  lookupCurrent_ = false;
  if (data_.stack_.size() > 1) {
    if (!path_.empty()) path_ += kPathSeparator;
    path_ += element.name_;
  }
  if (path_.empty()) return;

  LookUp();
  if (!lookupStart_) return;
  handledStack_.back() = true;
  if (XMLEndHandler delegate = lookupStart_(data_)) {
    delegate_ = delegate;
    delegateDepth_ = 0;
  }
}

void CXMLParser::End() {
  if (delegate_) {
    if (delegateDepth_ > 0) {
      --delegateDepth_;
      delegate_(data_);
      return;
    }
    // The delegating element itself ends.
    delegate_ = nullptr;
  }
  if (data_.stack_.empty()) return;
  if (textUnheld_ != 0) {
    NoteUnheld(data_.Current().Name(), std::string(), data_.text_, textUnheld_);
    textUnheld_ = 0;
  }

  bool handled = handledStack_.empty() || handledStack_.back();
  if (!path_.empty()) {
    LookUp();
    handled = handled || lookupEnd_;
    if (lookupEnd_) lookupEnd_(data_);
  }
  if (unread_ && !unreadStack_.empty()) {
    if (handled || path_.empty()) {
      FlushUnread();
    } else {
      // Unread itself: what ended inside it is told with it.
      bool content = !data_.Current().GetAttributes().empty() ||
                     data_.text_.find_first_not_of(" \t\r\n") != std::string::npos;
      for (const auto& child : unreadStack_.back()) content = content || child.second.content;
      unreadStack_.pop_back();
      if (!unreadStack_.empty()) {
        const std::string& name = data_.Current().Name();
        auto found = unreadStack_.back().find(name);
        if (found == unreadStack_.back().end())
          found = unreadStack_.back().emplace(name, UnreadCount()).first;
        ++found->second.count;
        found->second.content = found->second.content || content;
      }
    }
  }
  if (!handledStack_.empty()) {
    handledStack_.pop_back();
    if (handled && !handledStack_.empty()) handledStack_.back() = true;
  }
  data_.stack_.pop_back();
  lookupCurrent_ = false;
  path_.resize(pathLengths_.back());
  pathLengths_.pop_back();
}

void CXMLParser::FlushUnread() {
  // Most elements end with nothing unread inside them: no path is made for them.
  if (unreadStack_.back().empty()) {
    unreadStack_.pop_back();
    return;
  }
  std::string path = CurrentPath();
  if (!path.empty()) path += '.';
  const std::size_t length = path.size();
  for (const auto& [name, unread] : unreadStack_.back()) {
    path.resize(length);
    path += name;
    unread_(path, unread.count, unread.content);
  }
  unreadStack_.pop_back();
}

void CXMLParser::Text(const char* text, int length) {
  AppendText(data_.text_, text, static_cast<std::size_t>(length), textUnheld_);
}

void CXMLParser::ReportError(const std::string& message) {
  errorMessage_ = message;
  std::cerr << message << '\n';
}

std::string CXMLParser::CurrentPath() const {
  std::string path = path_;
  for (char& c : path)
    if (c == kPathSeparator) c = '.';
  return path;
}

int CXMLParser::CurrentLine() const {
  return static_cast<int>(XML_GetCurrentLineNumber(expat_.get()));
}

namespace {

// The bytes left in a stream that can tell its size; 0 when it cannot.
std::size_t BytesLeft(std::istream& in) {
  const std::ios::iostate state = in.rdstate();
  const std::istream::pos_type here = in.tellg();
  if (here == std::istream::pos_type(-1)) {
    in.clear(state);
    return 0;
  }
  in.seekg(0, std::ios::end);
  const std::istream::pos_type end = in.tellg();
  in.clear(state);
  in.seekg(here);
  return end == std::istream::pos_type(-1) || end < here ? 0 : static_cast<std::size_t>(end - here);
}

}  // namespace

int CXMLParser::Parse(std::istream& in) {
  // A short document gets a buffer of its own size, not a full chunk.
  const std::size_t left = BytesLeft(in);
  return Parse(in, left == 0 ? kChunkSize : std::min(left, kChunkSize));
}

int CXMLParser::Parse(std::istream& in, std::size_t chunkSize) {
  StartDocument();
  XML_Parser expat = expat_.get();
  const std::size_t chunk = std::min(std::max<std::size_t>(chunkSize, 1), kChunkSize);
  if (!encodingChosen_) {
    // The first bytes tell the encoding; they are parsed in chunks like the rest.
    std::string head(kHeadSize, '\0');
    in.read(&head[0], static_cast<std::streamsize>(head.size()));
    head.resize(static_cast<std::size_t>(in.gcount()));
    ChooseEncoding(head);
    for (std::size_t at = 0; at < head.size() && errorFlag_ != kParseError; at += chunk)
      Checked(XML_Parse(expat, head.data() + at, static_cast<int>(std::min(chunk, head.size() - at)),
                        XML_FALSE));
    if (errorFlag_ == kParseError) {
      if (!in.bad()) return 0;
      ReportError("Error:  cannot read the input");
      return 1;
    }
  }
  for (;;) {
    void* buffer = XML_GetBuffer(expat, static_cast<int>(chunk));
    if (!buffer) {
      errorFlag_ = kNoBuffer;
      ReportError("Expat Error:  cannot allocate buffer");
      return 1;
    }
    in.read(static_cast<char*>(buffer), static_cast<std::streamsize>(chunk));
    const auto count = static_cast<int>(in.gcount());
    const bool final = count == 0;
    Checked(XML_ParseBuffer(expat, count, final ? XML_TRUE : XML_FALSE));
    // After an error Expat only repeats it; the rest is not fed to it.
    if (final || errorFlag_ == kParseError) {
      if (!in.bad()) return 0;
      ReportError("Error:  cannot read the input");
      return 1;
    }
  }
}

int CXMLParser::Parse(std::string_view document) {
  StartDocument();
  if (!encodingChosen_) ChooseEncoding(document.substr(0, kHeadSize));
  for (;;) {
    const std::size_t count = std::min(document.size(), kChunkSize);
    const bool final = count == 0;
    Checked(XML_Parse(expat_.get(), document.data(), static_cast<int>(count),
                      final ? XML_TRUE : XML_FALSE));
    if (final || errorFlag_ == kParseError) return 0;
    document.remove_prefix(count);
  }
}

// The error is reported once, when Expat first finds it. Expat counts lines from
// where the current buffer's parse began up to the error; a later call, which
// only repeats the error, begins a new count at a point before the error that
// depends on how the buffer was filled and would add those lines again.
void CXMLParser::Checked(int status) {
  if (pending_) std::rethrow_exception(pending_);
  if (status != XML_STATUS_ERROR || errorFlag_ == kParseError) return;
  XML_Parser expat = expat_.get();
  errorFlag_ = kParseError;
  ReportError("Expat Error (" + std::to_string(status) +
              "): cannot parse buffer: " + XML_ErrorString(XML_GetErrorCode(expat)) + " at line " +
              std::to_string(XML_GetCurrentLineNumber(expat)) + ", column " +
              std::to_string(XML_GetCurrentColumnNumber(expat) + 1));
}

}  // namespace Brenn
