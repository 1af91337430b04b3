/*
 * Runs small documents through CXMLFile and CXMLParser and checks which handlers are called, in
 * what order and with what data. TestFile registers the handlers a test gives it, and reading a
 * document calls them for matching paths. Being plain functions, they leave their findings in
 * globals, mostly as lines in gEvents, which the test then compares with the expected list. The
 * fixture resets gEvents and gVersion before each test; a test that reads several documents has to
 * clear them in between. Other tests write a tree with XmlElement and read it back.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "foundation/core/StringFunctions.h"
#include "foundation/xml/XmlElement.h"
#include "foundation/xml/XmlFile.h"

namespace {

using Brenn::CXMLData;
using Brenn::CXMLFile;
using Brenn::XMLEndHandler;
using Brenn::XMLStartHandler;

// Handlers are plain functions, so what they see is collected here.
std::vector<std::string> gEvents;
// The start value -2 differs from every version the tests expect, -1 included, so a handler that
// was not called is noticed.
int gVersion = -2;

// The text in brackets is whatever the parser has collected at the moment of the call, which for
// an end handler can come from a nested element.
std::string Describe(const char* kind, const CXMLData& data) {
  return std::string(kind) + " " + data.Current().Name() + " [" + data.Text() + "]";
}

void EndEvent(const CXMLData& data) { gEvents.push_back(Describe("end", data)); }
void OtherEndEvent(const CXMLData& data) { gEvents.push_back(Describe("other", data)); }
void DelegateEvent(const CXMLData& data) { gEvents.push_back(Describe("delegate", data)); }
// A start handler returns the function that is to receive the ends of the nested elements; null
// means that registered paths go on being matched inside the element.
XMLEndHandler StartEvent(const CXMLData& data) {
  gEvents.push_back(Describe("start", data));
  return nullptr;
}
XMLEndHandler StartDelegating(const CXMLData& data) {
  gEvents.push_back(Describe("start", data));
  return &DelegateEvent;
}
void Throwing(const CXMLData&) { throw std::runtime_error("handler failed"); }

// A reader whose handlers are given by the test.
class TestFile : public CXMLFile {
 public:
  // Either handler may be null, in which case only the other one is registered for the path.
  struct Registration {
    std::string path;
    XMLStartHandler start;
    XMLEndHandler end;
  };
  explicit TestFile(std::vector<Registration> registrations)
      : registrations_(std::move(registrations)) {}

  int ReadText(const std::string& text) {
    std::istringstream in(text);
    return Read(in);
  }
  bool registered = false;

 protected:
  // The flag lets a test see that registration took place even when the file could not be opened.
  void RegisterHandlers() override {
    registered = true;
    for (const auto& r : registrations_) {
      if (r.start) Parser().AddStartHandler(r.path, r.start);
      if (r.end) Parser().AddEndHandler(r.path, r.end);
    }
  }

 private:
  std::vector<Registration> registrations_;
};

class XmlParserTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gEvents.clear();
    gVersion = -2;
  }
  static std::string DataPath(const std::string& name) {
    return std::string(BRENN_TEST_DATA) + "/xml/" + name;
  }
};

// RecordVersion has no object of its own, but GetVersion is a member of the reader. This pointer
// must be set before the read starts, and it is cleared at the end because it refers to a local
// reader.
TestFile* gVersionReader = nullptr;
void RecordVersion(const CXMLData& data) { gVersion = gVersionReader->GetVersion(data); }

// The handler stands on A, yet the version comes from the root. The attribute name is
// case-sensitive: "Version" counts as missing and gives -1. A text that is no number gives 0, and
// one too large for an int gives the largest int.
TEST_F(XmlParserTest, VersionOfTheRootElement) {
  const struct {
    const char* document;
    int version;
  } cases[] = {
      {"<Root version=\"7\"><A/></Root>", 7},
      {"<Root Version=\"7\" other=\"1\"><A/></Root>", -1},
      {"<Root version=\"x\"><A/></Root>", 0},
      {"<Root version=\"99999999999\"><A/></Root>", 2147483647},
  };
  for (const auto& c : cases) {
    TestFile reader({{"A", nullptr, &RecordVersion}});
    gVersionReader = &reader;
    gVersion = -2;
    EXPECT_EQ(reader.ReadText(c.document), 0);
    EXPECT_EQ(gVersion, c.version) << c.document;
  }
  gVersionReader = nullptr;
}

// The root shares its name with the registered path but is not part of it, so only the inner Units
// matches. Units below Deep has a longer path, and an element whose name contains a dot is not
// taken for System inside Units.
TEST_F(XmlParserTest, PathsStartBelowTheRoot) {
  TestFile reader({{"Units", &StartEvent, &EndEvent}, {"Units.System", nullptr, &EndEvent}});
  EXPECT_EQ(reader.ReadText("<Units>"
                            "<Units a=\"1\"><System>Meters</System></Units>"
                            "<Deep><Units><System>No</System></Units></Deep>"
                            "<Units.System>No</Units.System>"
                            "</Units>"),
            0);
  // A parent's text is the text since the most recent start tag of any element.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"start Units []", "end System [Meters]",
                                               "end Units [Meters]"}));
}

TEST_F(XmlParserTest, EndHandlerSeesElementAttributesAndText) {
  struct Seen {
    // A static member can serve as a handler because it has the type of a plain function.
    static void Check(const CXMLData& data) {
      const auto& element = data.Current();
      // A missing attribute is reported as the end iterator, so the result has to be compared with
      // end() before its value is read.
      const auto b = element.FindAttribute("b");
      gEvents.push_back(
          element.Name() + " " + std::to_string(data.Stack().size()) + " " +
          (b == element.GetAttributes().end() ? "-" : b->Value()) + " " +
          element.GetAttributes().front().Name() + " " +
          (element.FindAttribute("B") == element.GetAttributes().end() ? "no-B" : "B") + " [" +
          data.Text() + "] root=" + data.Root().Name());
    }
  };
  // The expected 3 is the depth of the stack with the root counted: F, Mat, Name. The entity in
  // the text arrives decoded.
  TestFile valid({{"Mat.Name", nullptr, &Seen::Check}});
  EXPECT_EQ(valid.ReadText("<F><Mat><Name a=\"1\" b=\"two\">Steel &amp; co</Name></Mat></F>"), 0);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"Name 3 two a no-B [Steel & co] root=F"}));
}

// A leaf's end handler sees only the text after an element inside it, and
// learns that an element interrupted its text.
void EndWithElements(const CXMLData& data) {
  gEvents.push_back(Describe("end", data) + (data.Current().HoldsElements() ? " split" : ""));
}

TEST_F(XmlParserTest, EndHandlerLearnsWhetherAnElementStoodInside) {
  TestFile file({{"Value", nullptr, &EndWithElements}, {"Plain", nullptr, &EndWithElements}});
  // The start tag of br discards the "1", so the text at the end is only "00". Without
  // HoldsElements a handler could not tell this from a complete value.
  file.ReadText("<Root><Value>1<br/>00</Value><Plain>100</Plain></Root>");
  EXPECT_EQ(gEvents, (std::vector<std::string>{"end Value [00] split", "end Plain [100]"}));
}

TEST_F(XmlParserTest, DelegateReceivesEveryNestedElement) {
  const struct {
    const char* document;
    std::vector<std::string> events;
  } cases[] = {
      {"<R><List n=\"3\"><Item>a</Item><Item>b</Item><Item>c</Item></List><After>x</After></R>",
       {"start List []", "delegate List [a]", "delegate List [b]", "delegate List [c]",
        "end List [c]", "end After [x]"}},
      // A nested element of the same name as the delegating one is handed to
      // the delegate like any other; the paths after the block stay right.
      {"<R><List><List>a</List><Item><Sub>b</Sub></Item></List><After>x</After></R>",
       {"start List []", "delegate List [a]", "delegate List [b]", "delegate List [b]",
        "end List [b]", "end After [x]"}},
  };
  // While the delegate is in charge, the handler registered for List.Item stays silent, so no
  // "other" event may appear. A nested List causes no second "start" event; the end handler of
  // List runs once, when the outer one closes, and After shows that normal matching has resumed.
  for (const auto& c : cases) {
    gEvents.clear();
    TestFile reader({{"List", &StartDelegating, &EndEvent},
                     {"List.Item", nullptr, &OtherEndEvent},
                     {"After", nullptr, &EndEvent}});
    EXPECT_EQ(reader.ReadText(c.document), 0);
    EXPECT_EQ(gEvents, c.events) << c.document;
  }
}

TEST_F(XmlParserTest, FirstRegistrationOfAPathWins) {
  // The second handler for the same path is ignored, neither replacing the first nor running after
  // it.
  TestFile reader({{"A", nullptr, &EndEvent}, {"A", nullptr, &OtherEndEvent}});
  EXPECT_EQ(reader.ReadText("<R><A>1</A></R>"), 0);
  EXPECT_EQ(gEvents, (std::vector<std::string>{"end A [1]"}));
}

TEST_F(XmlParserTest, MissingFileIsAnErrorBeforeAnyHandler) {
  TestFile reader({{"A", nullptr, &EndEvent}});
  ::testing::internal::CaptureStderr();
  EXPECT_NE(reader.Read(DataPath("no-such-file.xml")), 0);
  // Fetching the text also ends the capture, so it is done before the checks; a failure message
  // then reaches the real stream.
  const std::string err = ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(reader.registered);
  EXPECT_TRUE(gEvents.empty());
  EXPECT_EQ(err, "Error:  cannot open file " + DataPath("no-such-file.xml") + "\n");
}

TEST_F(XmlParserTest, UnreadableInputIsAnError) {
  TestFile reader({{"A", nullptr, &EndEvent}});
  ::testing::internal::CaptureStderr();
  // Depending on the platform, a directory fails when it is opened or when it is first read. Only
  // the result and the absence of events are checked, not the message.
  EXPECT_NE(reader.Read(std::string(BRENN_TEST_DATA) + "/xml"), 0);  // a directory
  ::testing::internal::GetCapturedStderr();
  EXPECT_TRUE(gEvents.empty());
}

TEST_F(XmlParserTest, SyntaxErrorIsReportedWithLineAndColumnAfterEarlierHandlers) {
  TestFile reader({{"A", nullptr, &EndEvent}, {"B", nullptr, &EndEvent}});
  ::testing::internal::CaptureStderr();
  EXPECT_NE(reader.Read(DataPath("broken.xml")), 0);
  const std::string err = ::testing::internal::GetCapturedStderr();
  // Handlers run while the input is being parsed, so A has been reported before the error is
  // found. A reader that fails may therefore have delivered part of its data.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"end A [first]"}));
  const std::string expected =
      "Expat Error (0): cannot parse buffer: mismatched tag at line 4, column 14";
  EXPECT_EQ(reader.ErrorMessage(), expected);
  EXPECT_EQ(err.rfind(expected + "\n", 0), 0u) << err;
}

// Expat counts lines from where the current buffer's parse began; whether the
// buffer is refilled in place or moved after an error must not change the line.
TEST_F(XmlParserTest, ErrorLineIsTheSameForEveryBufferSize) {
  std::string document = "<Root>\n";
  for (int i = 0; i < 40; ++i) document += "  <A>" + std::to_string(i) + "</A>\n";
  const std::string broken = document + "  <B>x</C>\n</Root>\n";
  const std::string truncated = document;
  struct Case {
    const std::string* text;
    const char* expected;
  };
  const Case cases[] = {
      {&broken, "mismatched tag at line 42, column 9"},
      {&truncated, "no element found at line 42, column 1"},
  };
  for (const Case& c : cases) {
    // With size 1 every byte is a buffer of its own, size() holds the document exactly, and size()
    // + 1 leaves room for one more byte. The line and column must be the same for all of them.
    for (const std::size_t chunk :
         {std::size_t{1}, std::size_t{7}, std::size_t{100}, c.text->size(), c.text->size() + 1,
          std::size_t{4096}, Brenn::CXMLParser::kChunkSize}) {
      Brenn::CXMLParser parser;
      std::istringstream in(*c.text);
      ::testing::internal::CaptureStderr();
      // Both documents are malformed, and Parse answers 0 for them. This is the reverse of
      // CXMLFile::Read, where 0 means success.
      EXPECT_EQ(parser.Parse(in, chunk), 0);
      const std::string err = ::testing::internal::GetCapturedStderr();
      EXPECT_NE(parser.ErrorMessage().find(c.expected), std::string::npos)
          << "chunk " << chunk << ": " << parser.ErrorMessage();
      // Reported once.
      EXPECT_EQ(err, parser.ErrorMessage() + "\n") << "chunk " << chunk;
    }
    // Sized to the stream, and from memory.
    Brenn::CXMLParser sized;
    std::istringstream in(*c.text);
    ::testing::internal::CaptureStderr();
    sized.Parse(in);
    Brenn::CXMLParser memory;
    memory.Parse(std::string_view(*c.text));
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(sized.ErrorMessage().find(c.expected), std::string::npos) << sized.ErrorMessage();
    EXPECT_NE(memory.ErrorMessage().find(c.expected), std::string::npos) << memory.ErrorMessage();
  }
}

TEST_F(XmlParserTest, TruncatedDocumentIsAnError) {
  TestFile reader({{"A", nullptr, &EndEvent}});
  ::testing::internal::CaptureStderr();
  EXPECT_NE(reader.ReadText("<R><A>1</A>"), 0);
  ::testing::internal::GetCapturedStderr();
  // The element that was complete before the cut has already been delivered, although the read as
  // a whole fails.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"end A [1]"}));
  EXPECT_NE(reader.ErrorMessage().find("no element found at line 1"), std::string::npos);
}

// One reader reads document after document, each as a new one: after a cut-off
// document, one refused, or a whole one, the next is read whole, from its
// first line, with no error of the one before.
TEST_F(XmlParserTest, EachReadIsANewDocument) {
  const char* const before[] = {"<R><A>1</A><A>2", "<R><A>1</B></R>", "<R><A>1</A></R>"};
  for (const char* first : before) {
    SCOPED_TRACE(first);
    TestFile reader({{"A", nullptr, &EndEvent}});
    ::testing::internal::CaptureStderr();
    reader.ReadText(first);
    ::testing::internal::GetCapturedStderr();
    gEvents.clear();
    // A single event is expected although the same reader has been used before, so neither
    // leftover text nor repeated registration may show.
    EXPECT_EQ(reader.ReadText("<R>\n<A>3</A>\n</R>"), 0) << reader.ErrorMessage();
    EXPECT_EQ(gEvents, (std::vector<std::string>{"end A [3]"}));
    EXPECT_EQ(reader.ErrorMessage(), "");
    ::testing::internal::CaptureStderr();
    EXPECT_NE(reader.ReadText("<R>\n<A>4"), 0);
    ::testing::internal::GetCapturedStderr();
    EXPECT_NE(reader.ErrorMessage().find("no element found at line 2"), std::string::npos)
        << reader.ErrorMessage();
  }
}

TEST_F(XmlParserTest, FileWithCrLfLineEnds) {
  TestFile reader({{"Units.System", nullptr, &EndEvent}, {"Text", nullptr, &EndEvent}});
  // An XML parser turns each CR LF into a single line feed, so the text is expected with "\n"
  // alone.
  EXPECT_EQ(reader.Read(DataPath("crlf.xml")), 0);
  EXPECT_EQ(gEvents,
            (std::vector<std::string>{"end System [Meters]", "end Text [line one\nline two]"}));
}

TEST_F(XmlParserTest, HandlerExceptionStopsTheParseAndPropagates) {
  TestFile reader({{"A", nullptr, &Throwing}, {"B", nullptr, &EndEvent}});
  // The exception has to reach the caller of the read with its type intact, and B, which follows
  // the failing element, must not be handled any more.
  EXPECT_THROW(reader.ReadText("<R><A/><B/></R>"), std::runtime_error);
  EXPECT_TRUE(gEvents.empty());
}

void RecordText(const CXMLData& data) { gEvents.push_back(data.Text()); }
void RecordName(const CXMLData& data) {
  const auto name = data.Current().FindAttribute("name");
  gEvents.push_back(name == data.Current().GetAttributes().end() ? "(none)" : name->Value());
}

// Writes one element with the text as its value and as an attribute, the way
// the writers do (escaped), and reads it back.
std::vector<std::string> RoundTrip(const std::string& text, int* result) {
  Brenn::XmlElement root("File");
  Brenn::XmlElement item("Item");
  // FormatXmlAttribute does not escape, so the text has to be escaped here, as it is for AddString
  // below.
  item.AddAttribute(Brenn::FormatXmlAttribute("name", Brenn::XmlEscape(text)));
  Brenn::XmlValueElement value("Value");
  value.AddString(Brenn::XmlEscape(text));
  root.AddValue(value);
  root.AddChild(std::move(item));
  std::ostringstream os;
  root.Write(os, 0);

  gEvents.clear();
  TestFile reader({{"Value", nullptr, &RecordText}, {"Item", nullptr, &RecordName}});
  std::istringstream in(os.str());
  *result = reader.Read(in);
  return gEvents;
}

// A parser changes a literal tab or line end in an attribute to a blank and CR LF in text to a
// line feed. These bytes come back unchanged only if the escape writes them as character
// references.
TEST_F(XmlParserTest, WrittenTextsComeBackByteForByte) {
  const std::string texts[] = {
      "W\xC3\xA4rme \xE2\x82\xAC",  // UTF-8
      "W\xE4rme \xFF\x80",          // 8-bit Latin-1
      "a&b<c>\"d'e ]]> f",
      "tab\there\nline\r\nend",
  };
  for (const auto& text : texts) {
    int result = -1;
    const auto read = RoundTrip(text, &result);
    EXPECT_EQ(result, 0) << text;
    EXPECT_EQ(read, (std::vector<std::string>{text, text})) << text;
  }
}

TEST_F(XmlParserTest, ControlBytesNeverMakeTheFileUnreadable) {
  std::string text = "a";
  // Begins at 1, so the zero byte is not part of this test.
  for (char c = 1; c < 0x20; ++c) text += c;
  // The literal is split because "\x7Fb" would be read as one longer hexadecimal escape.
  text +=
      "\x7F"
      "b";
  int result = -1;
  const auto read = RoundTrip(text, &result);
  EXPECT_EQ(result, 0);
  ASSERT_EQ(read.size(), 2u);
  // Of the 31 control bytes below 0x20 only tab, line feed and carriage return are left, since XML
  // allows no others; 0x7F is allowed and stays.
  EXPECT_EQ(read[0],
            "a\t\n\r\x7F"
            "b");
  EXPECT_EQ(read[1], read[0]);
}

TEST_F(XmlParserTest, CharacterReferencesAboveLatin1ArriveAsUtf8) {
  TestFile reader({{"A", nullptr, &RecordText}});
  EXPECT_EQ(reader.ReadText("<R><A>&#xE9;&#x20AC;</A></R>"), 0);
  // The two references arrive in different forms: E9 fits into one byte and comes as that byte,
  // while 20AC does not and comes as the three bytes of its UTF-8 form.
  EXPECT_EQ(gEvents, (std::vector<std::string>{"\xE9\xE2\x82\xAC"}));
}

// XML cannot carry control bytes; they are dropped, and what they separated
// must not join into markup such as the end of a CDATA section.
TEST_F(XmlParserTest, DroppedControlByteNeverCompletesMarkup) {
  // If the byte in "]\x01]>" were dropped before the escape looked at its neighbours, "]]>" would
  // be left in the text, which a parser refuses.
  for (const std::string text : {"]\x01]>", "]]\x02>", "a]\x1F]\x1F>b"}) {
    int result = -1;
    RoundTrip(text, &result);
    EXPECT_EQ(result, 0) << Brenn::XmlEscape(text);
  }
}

// The fixture does not reset these two, so the test that uses them does.
int gNodes = 0;
double gSum = 0;
void CountNode(const CXMLData& data) {
  ++gNodes;
  // Takes the number after the last blank, which is the third value of the node. A text cut at a
  // chunk border would leave the count right but change the sum.
  gSum += std::stod(data.Text().substr(data.Text().find_last_of(' ') + 1));
}

TEST_F(XmlParserTest, LargeDocumentSpanningSeveralChunks) {
  // More than two chunks of input, so elements and texts cross chunk borders.
  Brenn::XmlElement root("SolutionFile");
  root.AddAttribute(Brenn::FormatXmlAttribute("version", 3));
  Brenn::XmlElement nodes("Nodes");
  const int count = 60000;
  double sum = 0;
  for (int i = 0; i < count; ++i) {
    Brenn::XmlValueElement node("Node");
    node.AddInt(i);
    node.AddDouble(i * 0.25);
    node.AddDouble(-i * 0.5);
    // These are multiples of 0.5 up to 29999.5, which eight digits write without loss, so the sum
    // read back can be compared with this one.
    sum += -i * 0.5;
    nodes.AddValue(node);
  }
  root.AddChild(std::move(nodes));
  std::ostringstream os;
  root.Write(os, 0);
  // Fails if the chunk size grows so far that the document no longer spans several chunks, when
  // the test would otherwise pass without testing anything.
  ASSERT_GT(os.str().size(), 2 * Brenn::CXMLParser::kChunkSize);

  gNodes = 0;
  gSum = 0;
  TestFile reader({{"Nodes.Node", nullptr, &CountNode}});
  std::istringstream in(os.str());
  EXPECT_EQ(reader.Read(in), 0);
  EXPECT_EQ(gNodes, count);
  EXPECT_DOUBLE_EQ(gSum, sum);
}

}  // namespace
