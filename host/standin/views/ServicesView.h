#pragma once

#include <memory>

#include "Trel/Caeapi/Services.h"
#include "host/standin/views/ViewBase.h"

namespace standin {

class ServicesView : public Trel::Caeapi::IServices, private ViewBase {
 public:
  explicit ServicesView(std::shared_ptr<Store> store) : ViewBase(std::move(store)) {}

  const char* Translate(const char* text) override;
  void SetStatus(const char* text) override;
  void ListingLine(const char* text) override;
  void BeginListing() override;
  void EndListing() override;
  void LogLine(const char* text) override;
  void ShowMessageBox(const char* title, const char* text) override;
  int BeginProgress() override;
  int Progress(const char* text, int min, int max, int current) override;
  void EndProgress() override;
  bool IsEnglishUnits() override;
  void AddCommandArgument(const char* argument) override;
  int StartCommand(const char* program, int* result, int background, int reserved) override;
  bool IsRunning(int handle) override;
  const char* GetEnv(const char* name) override;
  int GetCustomerDefault(const char* name, bool& value) override;
  const char* VersionText() override;

 private:
  // Records a text event; a null text is a misuse and records nothing.
  void RecordText(const char* operation, Channel channel, const char* text);
  int RecordProgress(const char* operation, ProgressPhase phase, const char* text, int min, int max,
                     int current);

  // Only the latest translation lives; each call frees the previous buffer.
  std::unique_ptr<char[]> translated_;
};

// The program path as the stand-in runs it: "\" turned into "/", relative paths
// taken from the current directory. No PATH search.
std::string ResolveProgramPath(const std::string& program);

}  // namespace standin
