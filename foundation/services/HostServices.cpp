/*
 * Keeps one wrapper for the host's services and one for its product-data management, each in a
 * function-local static pointer that Get() fills on demand and Release() empties. Calls that need
 * the host test the held interface first and answer with a fixed fallback when it is empty.
 * Strings go out as C strings; those that come back are copied, and a null becomes an empty text,
 * the untranslated text or no value.
 */
#include "foundation/services/HostServices.h"

#include <sys/stat.h>

#include <cstdarg>
#include <fstream>
#include <memory>

#include "foundation/core/FormatString.h"
#include "foundation/services/PrintfFormat.h"

namespace {

// Longest text that reaches the host's message box.
constexpr std::size_t kMessageBoxLength = 1023;
// Longest "Error opening file" line that ListFile writes.
constexpr std::size_t kOpenErrorLength = 999;

// Returns the owning pointer itself rather than the object, so that Get() can fill it and
// Release() can empty it.
std::unique_ptr<HostServices>& ServicesInstance() {
  static std::unique_ptr<HostServices> instance;
  return instance;
}

std::unique_ptr<BrennVorn::Dravin>& DravinInstance() {
  static std::unique_ptr<BrennVorn::Dravin> instance;
  return instance;
}

std::string CopyText(const char* text) {
  return text != nullptr ? std::string(text) : std::string();
}

void CutTo(std::string& text, std::size_t length) {
  if (text.size() > length) text.resize(length);
}

}  // namespace

HostServices& HostServices::Get() {
  std::unique_ptr<HostServices>& instance = ServicesInstance();
  // Plain new, because std::make_unique cannot reach the private constructor.
  if (!instance) instance.reset(new HostServices());
  return *instance;
}

// Going through Get() swaps only the held interface, so references to the wrapper obtained earlier
// stay valid.
void HostServices::Set(Trel::Caeapi::Ptr<Trel::Caeapi::IServices> services) {
  Get().services_ = std::move(services);
}

void HostServices::Release() { ServicesInstance().reset(); }

namespace {
// Kept outside the wrapper, so it can be set before the first Get() and survives Release().
std::string (*translationSource)(const std::string&) = nullptr;
}  // namespace

void HostServices::SetTranslationSource(std::string (*source)(const std::string& text)) {
  translationSource = source;
}

std::string HostServices::Translate(const std::string& text) {
  // The source is asked only while no services object is held. An installed host takes precedence
  // even when it returns null for the text.
  if (!services_) return translationSource != nullptr ? translationSource(text) : text;
  const char* translation = services_->Translate(text.c_str());
  return translation != nullptr ? std::string(translation) : text;
}

void HostServices::SetStatus(const std::string& text) {
  if (services_) services_->SetStatus(text.c_str());
}

void HostServices::ListingLine(const std::string& text) {
  if (services_) services_->ListingLine(text.c_str());
}

void HostServices::LogLine(const std::string& text) {
  if (services_) services_->LogLine(text.c_str());
}

void HostServices::ShowMessage(const std::string& title, const char* format, ...) {
  if (!services_) return;
  va_list args;
  va_start(args, format);
  std::string text = Brenn::FormatStringV(format, args);
  va_end(args);
  // Cut after expansion, so the limit counts the bytes of the finished text and not those of the
  // format.
  CutTo(text, kMessageBoxLength);
  services_->ShowMessageBox(title.c_str(), text.c_str());
}

int HostServices::BeginProgress() { return services_ && services_->BeginProgress() == 1 ? 1 : 0; }

void HostServices::EndProgress() {
  if (services_) services_->EndProgress();
}

int HostServices::Progress(const std::string& text, int minimum, int maximum, int current) {
  // A reversed range lets nothing through: with minimum 5 and maximum 3, every current is below 5
  // or above 3.
  if (!services_ || current < minimum || current > maximum) return 0;
  return services_->Progress(text.c_str(), minimum, maximum, current) == 1 ? 1 : 0;
}

bool HostServices::IsEnglishUnits() { return services_ && services_->IsEnglishUnits(); }

void HostServices::AddCommandArgument(const std::string& argument) {
  if (services_) services_->AddCommandArgument(argument.c_str());
}

int HostServices::StartCommand(const std::string& command, int& handle, int mode) {
  if (!services_) return 0;
  return services_->StartCommand(command.c_str(), &handle, mode, 0) == 1 ? 1 : 0;
}

bool HostServices::IsRunning(int handle) { return services_ && services_->IsRunning(handle); }

// A variable that is set but empty gives an empty string, which differs from nullopt.
std::optional<std::string> HostServices::GetEnv(const std::string& name) {
  if (!services_) return std::nullopt;
  const char* value = services_->GetEnv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

int HostServices::GetCustomerDefault(const std::string& name, bool& value) {
  if (!services_) return 0;
  // The host writes into a copy, so the caller's value survives whatever is written there when the
  // result is not 1.
  bool found = value;
  if (services_->GetCustomerDefault(name.c_str(), found) != 1) return 0;
  value = found;
  return 1;
}

std::string HostServices::GetVersionText() {
  return services_ ? CopyText(services_->VersionText()) : std::string();
}

bool HostServices::FileExists(const std::string& path) const {
  // Directories count as well, and a symbolic link counts only when its target exists.
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

bool HostServices::ListFile(const std::string& path) {
  std::ifstream in(path);
  if (!in) {
    std::string message =
        Brenn::FormatString(Brenn::TranslatedFormat("Error opening file %s").c_str(), path.c_str());
    CutTo(message, kOpenErrorLength);
    ListingLine(message);
    return true;
  }
  ListingLine("\n");
  std::string line;
  while (std::getline(in, line)) {
    // std::getline removes the LF alone, so the CR of a CR LF ending is dropped here.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ListingLine(line);
  }
  return false;
}

namespace BrennVorn {

Dravin::Dravin(Trel::Caeapi::Ptr<Trel::Caeapi::IDravin> dravin) : dravin_(std::move(dravin)) {}

Dravin& Dravin::Create(Trel::Caeapi::Ptr<Trel::Caeapi::IDravin> dravin) {
  std::unique_ptr<Dravin>& instance = DravinInstance();
  // The old instance must go first: a single reset with the new object would construct that one
  // before destroying the old, and both interfaces would be held at once.
  instance.reset();
  instance.reset(new Dravin(std::move(dravin)));
  return *instance;
}

Dravin& Dravin::Get() {
  std::unique_ptr<Dravin>& instance = DravinInstance();
  if (!instance) instance.reset(new Dravin(nullptr));
  return *instance;
}

void Dravin::Release() { DravinInstance().reset(); }

bool Dravin::IsManaged(const std::string& name) const {
  return dravin_ && dravin_->IsManaged(name.c_str());
}

// A missing interface and a null from the host both give an empty text, so the caller cannot tell
// them apart.
std::string Dravin::GetLocalFile(const std::string& name) const {
  return dravin_ ? CopyText(dravin_->GetLocalFile(name.c_str(), nullptr)) : std::string();
}

std::string Dravin::GetRelatedFile(const std::string& name, const std::string& extension) const {
  return dravin_ ? CopyText(dravin_->GetRelatedFile(name.c_str(), extension.c_str(), nullptr))
                 : std::string();
}

}  // namespace BrennVorn
