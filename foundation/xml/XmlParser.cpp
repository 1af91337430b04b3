#include "foundation/xml/XmlParser.h"

#include <expat.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <iostream>
#include <new>

namespace Brenn {

namespace {

// Expat reads the document as ISO-8859-1 and hands over UTF-8, so every byte
// 0x80-0xFF of the file arrives as a two-byte sequence starting with 0xC2 or
// 0xC3. Turning those back into single bytes returns the file's own bytes.
// Longer sequences can only come from character references above 255; they
// stay UTF-8.
void AppendFileBytes(std::string& out, const char* text, std::size_t length) {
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
  for (; i < length; ++i) {
    const auto byte = static_cast<unsigned char>(text[i]);
    if ((byte == 0xC2 || byte == 0xC3) && i + 1 < length) {
      const auto next = static_cast<unsigned char>(text[i + 1]);
      out += static_cast<char>(((byte & 0x03) << 6) | (next & 0x3F));
      ++i;
    } else {
      out += static_cast<char>(byte);
    }
  }
}

// For Expat's names and attribute values, which end with a NUL.
void AssignFileBytes(std::string& out, const char* text) {
  const char* ascii = text;
  while (*ascii != '\0' && static_cast<unsigned char>(*ascii) < 0x80) ++ascii;
  out.assign(text, ascii);
  if (*ascii != '\0') AppendFileBytes(out, ascii, std::strlen(ascii));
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
  XML_SetUserData(expat_.get(), this);
  XML_SetElementHandler(expat_.get(), &CXMLParser::OnStart, &CXMLParser::OnEnd);
  XML_SetCharacterDataHandler(expat_.get(), &CXMLParser::OnText);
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
  AssignFileBytes(element.name_, name);
  for (const char** attribute = attributes; attribute[0]; attribute += 2) {
    CXMLAttribute& added = element.attributes_.emplace_back();
    AssignFileBytes(added.name_, attribute[0]);
    AssignFileBytes(added.value_, attribute[1]);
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
  AppendFileBytes(data_.text_, text, static_cast<std::size_t>(length));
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
  XML_Parser expat = expat_.get();
  const std::size_t chunk = std::min(std::max<std::size_t>(chunkSize, 1), kChunkSize);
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
