// The host's services object, its product-data management and the attribute
// list of the current command.
#pragma once

#include "Trel/Caeapi/Fwd.h"
#include "Trel/Caeapi/Ptr.h"
#include "Trel/Caeapi/Records.h"

namespace Trel {
namespace Caeapi {

// Messages, listing window, system log, status line, progress, environment and
// program runs. Every method has an effect on the host, so none is const.
// Returned texts are owned by the services object; Translate keeps only its
// latest result.
class IServices {
 public:
  virtual ~IServices() = default;
  IServices(const IServices&) = delete;
  IServices& operator=(const IServices&) = delete;

  // Identity unless a translation is set. The result is valid until the next call.
  virtual const char* Translate(const char* text) = 0;
  virtual void SetStatus(const char* text) = 0;
  // A "\n" inside the text is a break within one listing line.
  virtual void ListingLine(const char* text) = 0;
  virtual void BeginListing() = 0;
  virtual void EndListing() = 0;
  // System log: the text exactly as given, "\n" included.
  virtual void LogLine(const char* text) = 0;
  // Modal, no result; the text is already formatted.
  virtual void ShowMessageBox(const char* title, const char* text) = 0;
  // 1 = accepted.
  virtual int BeginProgress() = 0;
  virtual int Progress(const char* text, int min, int max, int current) = 0;
  virtual void EndProgress() = 0;
  // True for an inch-pound host.
  virtual bool IsEnglishUnits() = 0;
  // Queued, in order, for the next StartCommand. Each argument becomes exactly
  // one argv entry of the started program.
  virtual void AddCommandArgument(const char* argument) = 0;
  // 1 = started. background 0 waits and writes the exit status to *result;
  // background 1 returns at once and writes a handle. reserved is always 0.
  virtual int StartCommand(const char* program, int* result, int background, int reserved) = 0;
  // True while the program of the handle runs; an unknown handle answers false.
  virtual bool IsRunning(int handle) = 0;
  // The host's environment; null when unset.
  virtual const char* GetEnv(const char* name) = 0;
  // 1 = found and value written; otherwise value is untouched.
  virtual int GetCustomerDefault(const char* name, bool& value) = 0;
  virtual const char* VersionText() = 0;

 protected:
  IServices() = default;
};

// Product-data management: managed item names and their local files.
class IDravin {
 public:
  virtual ~IDravin() = default;
  IDravin(const IDravin&) = delete;
  IDravin& operator=(const IDravin&) = delete;

  virtual bool IsManaged(const char* name) const = 0;
  // option is always null.
  virtual const char* GetLocalFile(const char* name, const void* option) const = 0;
  virtual const char* GetRelatedFile(const char* name, const char* extension,
                                     const void* option) const = 0;

 protected:
  IDravin() = default;
};

// Attribute list of the current command.
class ICommandAttributes {
 public:
  virtual ~ICommandAttributes() = default;
  ICommandAttributes(const ICommandAttributes&) = delete;
  ICommandAttributes& operator=(const ICommandAttributes&) = delete;

  // Creates or replaces a text attribute.
  virtual int SetText(const char* name, const char* value) = 0;
  // The stored value; absence is not signalled (false / 0).
  virtual bool GetBool(const char* name) const = 0;
  virtual int GetInt(const char* name) const = 0;
  // Null when absent.
  virtual const char* GetText(const char* name) const = 0;
  // kNoAttribute (5) for a missing name; 1 text, 2 integer, 3 boolean.
  virtual int Kind(const char* name) const = 0;

 protected:
  ICommandAttributes() = default;
};

}  // namespace Caeapi
}  // namespace Trel
