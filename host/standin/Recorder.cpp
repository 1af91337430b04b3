/*
 * Keeps a log of events in call order and answers questions about it by channel. Record sorts an
 * incoming event into a compact form or stores it whole; the compact forms hold pointers into sets
 * of shared strings owned by the same Recorder, so an entry must not outlive it. Readers get at an
 * entry in two ways: Full gives the whole event without a copy but is null for compact entries,
 * while Expand rebuilds an Event from either form. A query on a channel that can be compact
 * therefore has to go through Expand.
 */
#include "host/standin/Recorder.h"

#include <functional>
#include <stdexcept>
#include <utility>

namespace standin {

const char* ChannelName(Channel channel) {
  switch (channel) {
    case Channel::Message:
      return "Message";
    case Channel::Listing:
      return "Listing";
    case Channel::ListingBegin:
      return "ListingBegin";
    case Channel::ListingEnd:
      return "ListingEnd";
    case Channel::Log:
      return "Log";
    case Channel::Status:
      return "Status";
    case Channel::Progress:
      return "Progress";
    case Channel::Command:
      return "Command";
    case Channel::Created:
      return "Created";
    case Channel::Write:
      return "Write";
    case Channel::SkippedWrite:
      return "SkippedWrite";
    case Channel::Effect:
      return "Effect";
    case Channel::Call:
      return "Call";
    case Channel::Misuse:
      return "Misuse";
    case Channel::Refused:
      return "Refused";
  }
  // Reached by a value that matches no case, such as an integer cast to Channel.
  return "?";
}

// The factors 31 and 961 (31 * 31) make the result depend on which field holds a text, so swapping
// operation and family normally gives another hash. Collisions do no harm, since the set also
// compares with operator==.
std::size_t CreatedKindHash::operator()(const CreatedKind& kind) const {
  const std::hash<std::string> hash;
  return hash(kind.operation) ^ (hash(kind.family) * 31) ^ (hash(kind.typeKeyword) * 961);
}

// Leaves channel_ at its default, Write, whatever the event is; channel() and Expand look at full_
// first for that reason.
StoredEvent::StoredEvent(Event event) : full_(std::make_unique<Event>(std::move(event))) {}

// Fields that the compact form does not keep come back with their defaults. For entries without
// full_, channel_ tells which member of the kept_ union was set, so each branch must read the
// member its constructor wrote.
Event StoredEvent::Expand() const {
  if (full_) return *full_;
  Event event;
  event.channel = channel_;
  event.key = key_;
  if (channel_ == Channel::Created) {
    event.operation = kept_.created->operation;
    event.family = kept_.created->family;
    event.typeKeyword = kept_.created->typeKeyword;
    event.name = value_;
  } else if (channel_ == Channel::Effect) {
    event.operation = *kept_.operation;
    event.text = value_;
  } else if (channel_ == Channel::SkippedWrite) {
    event.property = kept_.skipped->first;
    event.typeKeyword = kept_.skipped->second;
  } else {
    event.property = *kept_.property;
    event.value = value_;
  }
  return event;
}

namespace {

// Whether an event holds nothing in the fields no channel kept compactly uses
// (the text only an effect keeps).
bool HoldsOnlyKeptFields(const Event& event) {
  // Compares with the defaults declared in Event and CommandRun. A field added to either needs a
  // test here, or a compact entry would drop its value silently.
  const CommandRun& run = event.command;
  return event.reason.empty() && event.title.empty() && event.value.empty() &&
         event.phase == ProgressPhase::Begin && event.min == 0 && event.max == 0 &&
         event.current == 0 && event.answer == 0 && run.program.empty() && run.resolved.empty() &&
         run.arguments.empty() && run.argv.empty() && !run.background && run.handle == 0 &&
         !run.started && run.exitStatus == 0 && run.failure.empty();
}

// Whether a creation holds nothing besides what StoredEvent keeps of one.
bool IsPlainCreation(const Event& event) {
  return event.channel == Channel::Created && event.property.empty() && event.text.empty() &&
         HoldsOnlyKeptFields(event);
}

// The same for an effect.
bool IsPlainEffect(const Event& event) {
  return event.channel == Channel::Effect && event.family.empty() && event.typeKeyword.empty() &&
         event.name.empty() && event.property.empty() && HoldsOnlyKeptFields(event);
}

// The same for a write to a property the object does not have.
bool IsPlainSkippedWrite(const Event& event) {
  // The property and typeKeyword are not tested because the shared pair keeps them.
  return event.channel == Channel::SkippedWrite && event.operation.empty() &&
         event.family.empty() && event.name.empty() && event.text.empty() &&
         HoldsOnlyKeptFields(event);
}

}  // namespace

// The tests take the event by const reference and run before anything is moved out, so an event
// that fails them all is still intact when stored whole.
void Recorder::Record(Event event) {
  if (IsPlainCreation(event)) {
    // When an equal kind is already present, insert adds nothing and returns the existing element.
    // Its address stays valid as the set grows, because rehashing does not move elements.
    const CreatedKind& kind =
        *createdKinds_
             .insert(CreatedKind{std::move(event.operation), std::move(event.family),
                                 std::move(event.typeKeyword)})
             .first;
    events_.emplace_back(event.key, &kind, std::move(event.name));
    return;
  }
  if (IsPlainEffect(event)) {
    const std::string& operation = *operations_.insert(std::move(event.operation)).first;
    // The pointer comes first here and the key first for a write; this argument order alone
    // selects the effect constructor.
    events_.emplace_back(&operation, event.key, std::move(event.text));
    return;
  }
  if (IsPlainSkippedWrite(event)) {
    const StoredEvent::SkippedName& names =
        *skippedNames_.emplace(std::move(event.property), std::move(event.typeKeyword)).first;
    events_.emplace_back(event.key, &names);
    return;
  }
  if (event.channel != Channel::Write) {
    events_.emplace_back(std::move(event));
    return;
  }
  // Writes are compacted without a test: just key, property and value survive.
  const std::string& property = *propertyNames_.insert(std::move(event.property)).first;
  events_.emplace_back(event.key, &property, std::move(event.value));
}

void Recorder::Misuse(const std::string& operation, const std::string& reason) {
  Event event;
  event.channel = Channel::Misuse;
  event.operation = operation;
  event.reason = reason;
  Record(std::move(event));
}

// Returns before building the event, so an untraced call costs no string copies.
void Recorder::Call(const std::string& operation, int key) {
  if (!traceCalls_) return;
  Event event;
  event.channel = Channel::Call;
  event.operation = operation;
  event.key = key;
  Record(std::move(event));
}

std::string Recorder::LogText() const {
  std::string text;
  for (const StoredEvent& stored : events_) {
    const Event* event = stored.Full();
    // Record stores log events whole, so skipping entries with a null Full loses none.
    if (event && event->channel == Channel::Log) text += event->text;
  }
  return text;
}

std::vector<std::string> Recorder::Listing() const {
  std::vector<std::string> lines;
  for (const StoredEvent& stored : events_) {
    const Event* event = stored.Full();
    if (event && event->channel == Channel::Listing) lines.push_back(event->text);
  }
  return lines;
}

std::vector<Event> Recorder::Of(Channel channel) const {
  std::vector<Event> found;
  for (const StoredEvent& stored : events_) {
    // Checks the channel first, so that non-matching entries are not expanded.
    if (stored.channel() == channel) found.push_back(stored.Expand());
  }
  return found;
}

std::vector<Event> Recorder::Messages() const { return Of(Channel::Message); }

std::vector<CommandRun> Recorder::Commands() const {
  std::vector<CommandRun> runs;
  for (const StoredEvent& stored : events_) {
    const Event* event = stored.Full();
    if (event && event->channel == Channel::Command) runs.push_back(event->command);
  }
  return runs;
}

std::vector<Event> Recorder::Created(const std::string& family) const {
  std::vector<Event> found;
  for (const StoredEvent& stored : events_) {
    if (stored.channel() != Channel::Created) continue;
    // Plain creations have no whole event, so the family is known after expansion.
    Event event = stored.Expand();
    if (event.family == family) found.push_back(std::move(event));
  }
  return found;
}

std::vector<Event> Recorder::Calls(const std::string& filter) const {
  std::vector<Event> found;
  for (const StoredEvent& stored : events_) {
    const Event* event = stored.Full();
    if (event && event->channel == Channel::Call &&
        event->operation.find(filter) != std::string::npos) {
      found.push_back(*event);
    }
  }
  return found;
}

std::string Recorder::MisuseReport() const {
  std::string report;
  for (const StoredEvent& stored : events_) {
    const Event* event = stored.Full();
    if (event && event->channel == Channel::Misuse) {
      // For example, operation "A::B" with reason "null text" gives "misuse of A::B: null text"
      // and a line end.
      report += "misuse of " + event->operation + ": " + event->reason + "\n";
    }
  }
  return report;
}

void Recorder::ExpectNoMisuse() const {
  const std::string report = MisuseReport();
  if (!report.empty()) throw std::logic_error(report);
}

}  // namespace standin
