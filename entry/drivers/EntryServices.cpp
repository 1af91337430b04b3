/*
 * Forwards each operation to the services object fetched once from the master, and checks that
 * object first so that a call without a host is harmless.
 */
#include "entry/drivers/EntryServices.h"

namespace BrennVorn {

EntryServices::EntryServices(Trel::Caeapi::IMaster* master)
    : services_(master != nullptr ? master->Services() : nullptr) {}

std::string EntryServices::Translate(const std::string& text) {
  if (!services_) return text;
  const char* translation = services_->Translate(text.c_str());
  // A null answer falls back to the untranslated text, so the caller has something to show.
  return translation != nullptr ? std::string(translation) : text;
}

void EntryServices::SetStatus(const std::string& text) {
  if (services_) services_->SetStatus(text.c_str());
}

void EntryServices::LogLine(const std::string& text) {
  if (services_) services_->LogLine(text.c_str());
}

void EntryServices::ShowMessageBox(const std::string& title, const std::string& text) {
  if (services_) services_->ShowMessageBox(title.c_str(), text.c_str());
}

std::optional<std::string> EntryServices::GetEnv(const std::string& name) {
  if (!services_) return std::nullopt;
  const char* value = services_->GetEnv(name.c_str());
  // Only null means unset; a variable set to an empty text comes back as an empty string, not as
  // nullopt.
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void EntryServices::AddCommandArgument(const std::string& argument) {
  if (services_) services_->AddCommandArgument(argument.c_str());
}

int EntryServices::StartCommand(const std::string& program, int& result, bool background) {
  // Here result is not written, so it means something only after a start.
  if (!services_) return 0;
  return services_->StartCommand(program.c_str(), &result, background ? 1 : 0, 0);
}

}  // namespace BrennVorn
