// Event-driven reading of the library's own XML files over Expat.
//
// A reader registers plain handler functions under dotted element paths. The
// path of an element is the names of the open elements below the document's
// root, outermost first, joined with "."; for System inside Units directly
// below the root SolutionFile it is "Units.System". The root itself has the
// empty path, which never matches a handler. Paths match the element
// structure: an element whose own name contains a dot (legal in XML) does not
// pass for several nested elements.
//
// While the document is parsed the parser keeps the stack of open elements
// with their attributes and the character data collected since the most
// recent start tag (of any element):
// - a start handler runs when its element has been pushed; it may return an
//   end handler that then acts as delegate: every element nested inside the
//   delegating element is not pushed, and the delegate runs at the end of each
//   of them (it sees the delegating element as Current() and the nested
//   element's text). The delegation ends with the delegating element's own end
//   tag, whose registered end handler then runs as usual;
// - an end handler runs before its element is popped, so it still sees the
//   element and its attributes as Current(), and for a leaf element exactly
//   the element's text.
//
// Encoding: Expat is created for ISO-8859-1 whatever the document declares,
// so every byte of a file is one character (ReadAsHostTexts changes this). Names, attribute values and text
// are handed to the handlers as the file's own bytes: a file written with
// UTF-8 or 8-bit names returns them byte for byte. A character reference above
// 255 arrives UTF-8 encoded. Line ends CR LF and CR arrive as LF (Expat's
// normalisation).
//
// Errors: a document that Expat rejects sets the error flag; the message, with
// Expat's description and the line and column of the error (the same for any
// buffer size), goes to the standard error stream and is kept for
// ErrorMessage(). The rest of the document is not parsed. Handlers that already
// ran keep their effects. An exception thrown by a handler stops the parse and
// propagates out of Parse().
//
// A parser reads one document: its stack, delegate and error flag are never
// reset. Build one, register handlers, parse, destroy.
#pragma once

#include <cstddef>
#include <exception>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

struct XML_ParserStruct;

namespace Brenn {

class CXMLAttribute {
 public:
  CXMLAttribute() = default;
  CXMLAttribute(std::string name, std::string value)
      : name_(std::move(name)), value_(std::move(value)) {}

  const std::string& Name() const { return name_; }
  const std::string& Value() const { return value_; }

 private:
  friend class CXMLParser;
  std::string name_;
  std::string value_;
};

// An open element: its name and attributes in document order.
class CXMLParent {
 public:
  using Attributes = std::vector<CXMLAttribute>;

  CXMLParent() = default;

  const std::string& Name() const { return name_; }
  const Attributes& GetAttributes() const { return attributes_; }
  // The first attribute with exactly this name (case-sensitive), or
  // GetAttributes().end() when there is none.
  Attributes::const_iterator FindAttribute(std::string_view name) const;
  // Whether an element started inside this one: the text of a leaf read at
  // its end is then only what followed that element's start.
  bool HoldsElements() const { return holdsElements_; }

 private:
  friend class CXMLParser;
  std::string name_;
  Attributes attributes_;
  bool holdsElements_ = false;
};

// The state handed to every handler.
class CXMLData {
 public:
  CXMLData() = default;

  // The open elements, the document's root first, the innermost last.
  const std::vector<CXMLParent>& Stack() const { return stack_; }
  // The innermost open element. Precondition: an element is open, which
  // holds inside every handler.
  const CXMLParent& Current() const { return stack_.back(); }
  // The document's root element (file-wide settings are its attributes).
  // Precondition as for Current().
  const CXMLParent& Root() const { return stack_.front(); }
  // The character data collected since the most recent start tag.
  const std::string& Text() const { return text_; }

 private:
  friend class CXMLParser;
  std::vector<CXMLParent> stack_;
  std::string text_;
};

// Runs at the end of an element; as a delegate, at the end of every element
// nested in the delegating element.
using XMLEndHandler = void (*)(const CXMLData&);
// Runs at the start of an element; returns a delegate or nullptr.
using XMLStartHandler = XMLEndHandler (*)(const CXMLData&);

class CXMLParser {
 public:
  // Size of the blocks in which a stream is fed to Expat's own buffer.
  static constexpr std::size_t kChunkSize = 0x100000;
  // The first bytes of a document, read before the rest to tell its encoding.
  static constexpr std::size_t kHeadSize = 1024;

  // Error flag values.
  static constexpr int kNoError = 0;
  static constexpr int kNoBuffer = 1;
  static constexpr int kParseError = 2;

  CXMLParser();
  virtual ~CXMLParser();
  CXMLParser(const CXMLParser&) = delete;
  CXMLParser& operator=(const CXMLParser&) = delete;

  // Registers a handler; a path that already has one keeps its first handler.
  void AddStartHandler(const std::string& path, XMLStartHandler handler);
  void AddEndHandler(const std::string& path, XMLEndHandler handler);

  // The start and end handlers registered so far. A reader that parses many
  // documents registers its handlers once and hands the table to each new
  // parser (the table is shared until a parser registers a handler of its own).
  struct HandlerTable {
    std::map<std::string, XMLEndHandler, std::less<>> endHandlers;
    std::map<std::string, XMLStartHandler, std::less<>> startHandlers;
  };
  std::shared_ptr<HandlerTable> Handlers() const { return handlers_; }
  void UseHandlers(std::shared_ptr<HandlerTable> handlers);
  // Reports the part of a document that no handler reads: the elements that
  // have no handler of their own and no element with a handler nested in
  // them. Only the outermost of them are told, at the end of the element they
  // sit in (or of the root), once per name: their dotted path, how many ended
  // there, and whether any of them held content (attributes, text other than
  // white space, or such an element nested in it). What is kept meanwhile is
  // one count per name and open element, so memory grows with the document,
  // never with the square of its depth.
  using XMLUnreadHandler = void (*)(const std::string& path, std::size_t count, bool content);
  void SetUnreadHandler(XMLUnreadHandler handler) { unread_ = handler; }
  // Refuses a document whose elements nest deeper than depth (the root counts
  // as one): the parse stops with a parse error naming the line. 0 (the
  // default) sets no bound.
  void SetMaxDepth(std::size_t depth) { maxDepth_ = depth; }
  // The dotted path of the innermost open element.
  std::string CurrentPath() const;

  // Reads the document's texts as a host holds them: 8-bit characters, those
  // of ISO-8859-1. The document is read in the encoding it declares or its
  // byte-order mark tells (UTF-8, UTF-16, ISO-8859-1, US-ASCII, windows-1252;
  // ISO-8859-1 when it tells none, as the library's own files are written),
  // and every character above U+00FF, which such a text cannot hold, is read
  // as "?" and noted (Unheld). Without this (the default) every byte of the
  // document is one character and a character reference above 255 arrives
  // UTF-8 encoded. Call before parsing.
  void ReadAsHostTexts() { hostTexts_ = true; }
  // A name, attribute value or text that held characters a host text cannot
  // hold: its line, its element, the attribute (empty for the element's name
  // or text), the text as read (each such character a "?") and the first such
  // character's code point.
  struct UnheldText {
    int line;
    std::string element;
    std::string attribute;
    std::string text;
    unsigned code;
  };
  // The first kMaxUnheld of them, in document order, and how many in all.
  static constexpr std::size_t kMaxUnheld = 1000;
  const std::vector<UnheldText>& Unheld() const { return unheld_; }
  std::size_t UnheldCount() const { return unheldCount_; }

  // Feeds the whole stream to Expat, chunk by chunk straight into Expat's
  // buffer; a stream that can tell its size and holds less than a chunk is fed
  // through a buffer of its own size. Returns 1 when Expat could not provide a
  // buffer or the stream failed to read, else 0; a document that Expat rejects
  // only sets the error flag. Rethrows an exception thrown by a handler.
  int Parse(std::istream& in);
  // The same with chunks of the given size (1 to kChunkSize).
  int Parse(std::istream& in, std::size_t chunkSize);
  // The same for a document held in memory, fed in chunks of the same size
  // without a copy into Expat's buffer. Returns 0.
  int Parse(std::string_view document);
  // Each call to Parse reads one whole document: a parser reads any number of
  // them, one after another, each as if it were new (the errors, the texts
  // not held and the open elements of the one before are dropped).

  // The line of the document being parsed (1 for the first); inside a handler,
  // the line of the tag or text that triggered it.
  int CurrentLine() const;

  int ErrorFlag() const { return errorFlag_; }
  // The most recent error message, empty when there was none.
  const std::string& ErrorMessage() const { return errorMessage_; }
  const CXMLData& Data() const { return data_; }

 private:
  // Runs work on the parser unless a handler has failed; holds the first
  // exception and stops Expat, whose C frames it must not pass.
  template <typename Work>
  static void Guarded(void* self, Work work);
  static void OnStart(void* self, const char* name, const char** attributes);
  static void OnEnd(void* self, const char* name);
  static void OnText(void* self, const char* text, int length);

  void Start(const char* name, const char** attributes);
  void End();
  void Text(const char* text, int length);
  void ReportError(const std::string& message);
  // Before the first byte is parsed: tells Expat the document's encoding from
  // its first bytes (host texts only).
  void ChooseEncoding(std::string_view head);
  // Appends Expat's UTF-8 text as the parser hands texts over; for host texts
  // the first character out of reach is kept in code (0: none).
  void AppendText(std::string& out, const char* text, std::size_t length, unsigned& code) const;
  void AssignText(std::string& out, const char* text, unsigned& code) const;
  void NoteUnheld(const std::string& element, const std::string& attribute,
                  const std::string& text, unsigned code);
  // Sets the handlers registered for the current path.
  void LookUp();
  // Rethrows a handler's exception; records a parse error for a failed status.
  void Checked(int status);
  // Before a document's first byte: a parser that has read a document before
  // (whole, cut off or refused) starts over as a new one, keeping its handlers
  // and settings.
  void StartDocument();
  // Sets Expat's handlers and user data on a new or reset parser.
  void Connect();

  struct ExpatDeleter {
    void operator()(XML_ParserStruct* parser) const;
  };

  std::unique_ptr<XML_ParserStruct, ExpatDeleter> expat_;
  CXMLData data_;
  // Never changed while another parser or reader holds it (copied first).
  std::shared_ptr<HandlerTable> handlers_ = std::make_shared<HandlerTable>();
  // The table to register into: a copy of a shared one.
  HandlerTable& OwnHandlers();
  // The path of the open elements below the root and, per open element, the
  // length of the path before the element was added.
  std::string path_;
  std::vector<std::size_t> pathLengths_;
  // The handlers of lookupPath_, valid until a handler is registered;
  // current while the path has not changed since they were looked up.
  std::string lookupPath_;
  XMLStartHandler lookupStart_ = nullptr;
  XMLEndHandler lookupEnd_ = nullptr;
  bool lookupValid_ = false;
  bool lookupCurrent_ = false;
  XMLEndHandler delegate_ = nullptr;
  XMLUnreadHandler unread_ = nullptr;
  std::size_t maxDepth_ = 0;
  // Per open element: whether it or an element nested in it had a handler.
  std::vector<bool> handledStack_;
  // Per open element: the unread elements that ended directly inside it, by
  // name (only while an unread handler is set).
  struct UnreadCount {
    std::size_t count = 0;
    bool content = false;
  };
  std::vector<std::map<std::string, UnreadCount, std::less<>>> unreadStack_;
  // Tells and drops the unread elements counted in the innermost open element.
  void FlushUnread();
  // Open elements nested in the delegating element.
  std::size_t delegateDepth_ = 0;
  int errorFlag_ = kNoError;
  std::string errorMessage_;
  // An exception thrown by a handler, held while Expat unwinds.
  std::exception_ptr pending_;
  bool hostTexts_ = false;
  bool encodingChosen_ = false;
  // Whether a document was fed to Expat since it was created or reset.
  bool used_ = false;
  // The first character out of reach in the text of the innermost element.
  unsigned textUnheld_ = 0;
  std::vector<UnheldText> unheld_;
  std::size_t unheldCount_ = 0;
};

}  // namespace Brenn
