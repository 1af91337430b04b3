// Everything the library did to the stand-in host, in call order.
#pragma once

#include <cstddef>
#include <deque>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

namespace standin {

enum class Channel {
  Message,       // title, text
  Listing,       // text
  ListingBegin,  //
  ListingEnd,    //
  Log,           // text exactly as passed
  Status,        // text
  Progress,      // phase, text, min, max, current, answer
  Command,       // command
  Created,       // family, typeKeyword, name, key, operation (the creating call)
  Write,         // key (owner), property, value (as text)
  SkippedWrite,  // key (owner), property
  Effect,        // operation, key, text (the arguments)
  Call,          // operation, key
  Misuse,        // operation, reason
  Refused,       // operation, family, typeKeyword, reason: a creation the host refused
};

const char* ChannelName(Channel channel);

enum class ProgressPhase { Begin, Step, End };

// One program start, as the library asked for it and as it was carried out.
struct CommandRun {
  std::string program;                 // as passed to StartCommand
  std::string resolved;                // separators turned to "/", made absolute
  std::vector<std::string> arguments;  // as added, in order
  std::vector<std::string> argv;       // as spawned (argv[0] is the resolved path)
  bool background = false;
  int handle = 0;        // background runs only
  bool started = false;  // StartCommand answered 1
  int exitStatus = 0;    // foreground runs: exit code, or 128 + signal
  std::string failure;   // why a run did not start
};

// The fields that a channel does not use stay empty or 0.
struct Event {
  Channel channel = Channel::Log;
  std::string operation;  // "Interface::Method"
  std::string reason;
  std::string title;
  std::string text;
  std::string family;
  std::string typeKeyword;
  std::string name;
  std::string property;
  std::string value;
  int key = 0;
  ProgressPhase phase = ProgressPhase::Begin;
  int min = 0;
  int max = 0;
  int current = 0;
  int answer = 0;
  CommandRun command;
};

// A property write is the one event a large model records per value, so it
// is kept as its owner's key, its property's name (one copy per name) and the
// value's text; every other event is kept whole.
// A creation, one per object a large import makes, is kept as its key, its
// name and its operation, family and type (one copy of each combination).
// A write to a property the object does not have (as many per object as it
// writes values in a host without its template) is kept as its key and its
// property's name and object type (one copy of each pair), and an effect (a
// label, a name or a target set given, one or more per object) as its key,
// its operation (one copy of each) and its text.
struct CreatedKind {
  std::string operation;
  std::string family;
  std::string typeKeyword;
  bool operator==(const CreatedKind& other) const {
    return operation == other.operation && family == other.family &&
           typeKeyword == other.typeKeyword;
  }
};
struct CreatedKindHash {
  std::size_t operator()(const CreatedKind& kind) const;
};

class StoredEvent {
 public:
  explicit StoredEvent(Event event);
  StoredEvent(int key, const std::string* property, std::string value)
      : key_(key), value_(std::move(value)) {
    kept_.property = property;
  }
  // An effect: its operation and its text (the arguments).
  StoredEvent(const std::string* operation, int key, std::string text)
      : key_(key), channel_(Channel::Effect), value_(std::move(text)) {
    kept_.operation = operation;
  }
  StoredEvent(int key, const CreatedKind* created, std::string name)
      : key_(key), channel_(Channel::Created), value_(std::move(name)) {
    kept_.created = created;
  }
  using SkippedName = std::pair<std::string, std::string>;  // property, object type
  StoredEvent(int key, const SkippedName* skipped) : key_(key), channel_(Channel::SkippedWrite) {
    kept_.skipped = skipped;
  }

  Channel channel() const { return full_ ? full_->channel : channel_; }
  Event Expand() const;
  // The whole event, null for a property write or a creation.
  const Event* Full() const { return full_.get(); }

 private:
  int key_ = 0;
  Channel channel_ = Channel::Write;
  // The property of a write, the kind of a creation (as channel_ says).
  union {
    const std::string* property;
    const CreatedKind* created;
    const SkippedName* skipped;
    const std::string* operation;
  } kept_{};
  std::string value_;
  std::unique_ptr<Event> full_;
};

// The recorded events in call order; an element is an Event made on access.
class EventList {
 public:
  class Iterator {
   public:
    using iterator_category = std::input_iterator_tag;
    using value_type = Event;
    using difference_type = std::ptrdiff_t;
    using pointer = void;
    using reference = Event;
    explicit Iterator(std::deque<StoredEvent>::const_iterator at) : at_(at) {}
    Event operator*() const { return at_->Expand(); }
    Iterator& operator++() {
      ++at_;
      return *this;
    }
    bool operator==(const Iterator& other) const { return at_ == other.at_; }
    bool operator!=(const Iterator& other) const { return at_ != other.at_; }

   private:
    std::deque<StoredEvent>::const_iterator at_;
  };

  explicit EventList(const std::deque<StoredEvent>& events) : events_(&events) {}
  std::size_t size() const { return events_->size(); }
  bool empty() const { return events_->empty(); }
  Event operator[](std::size_t i) const { return (*events_)[i].Expand(); }
  Event back() const { return events_->back().Expand(); }
  Iterator begin() const { return Iterator(events_->begin()); }
  Iterator end() const { return Iterator(events_->end()); }

 private:
  const std::deque<StoredEvent>* events_;
};

class Recorder {
 public:
  EventList Events() const { return EventList(events_); }
  void Record(Event event);
  // A call the library should not make (index out of range, null text,
  // operation not implemented by the stand-in yet).
  void Misuse(const std::string& operation, const std::string& reason);
  // Recorded only while call tracing is on.
  void Call(const std::string& operation, int key);

  // Call events are off by default: a large model must not record one event per
  // element.
  void TraceCalls(bool on) { traceCalls_ = on; }
  bool IsTracingCalls() const { return traceCalls_; }

  // The log lines joined, since the library writes the parts of one line separately.
  std::string LogText() const;
  std::vector<std::string> Listing() const;
  std::vector<Event> Messages() const;
  std::vector<CommandRun> Commands() const;
  std::vector<Event> Of(Channel channel) const;
  std::vector<Event> Created(const std::string& family) const;
  // Call events whose operation contains `filter` (all of them for "").
  std::vector<Event> Calls(const std::string& filter = "") const;

  // One line per misuse, "" when there is none.
  std::string MisuseReport() const;
  // Throws std::logic_error carrying MisuseReport() when anything was misused.
  void ExpectNoMisuse() const;
  void Clear() { events_.clear(); }

 private:
  // Grown a block at a time: a long list is never moved to a larger one.
  std::deque<StoredEvent> events_;
  std::unordered_set<std::string> propertyNames_;
  std::unordered_set<CreatedKind, CreatedKindHash> createdKinds_;
  std::set<StoredEvent::SkippedName> skippedNames_;
  std::unordered_set<std::string> operations_;
  bool traceCalls_ = false;
};

}  // namespace standin
