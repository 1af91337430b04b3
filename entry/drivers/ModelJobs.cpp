/*
 * Runs the model setup check, the property calculation and the element query, each as a lambda
 * inside a common failure frame. RunGuarded rejects a null master, sets up the services and the
 * translated title, and hands the job to RunEntryJob, which turns exceptions into a message box,
 * log lines and a failure result. Inside the frame a job builds an EntryModel, sets what it needs
 * on it, loads it with GetFromVorn and passes it to the class that does the work. Results travel
 * through the caller's pointers, so the jobs take care to deliver partial ones too.
 */
#include "entry/drivers/ModelJobs.h"

#include <algorithm>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "brenn_api/access/getters/PropertyAccess.h"
#include "brenn_api/model/beamdata/BeamDataBuilder.h"
#include "brenn_api/model/femodel/FeModel.h"
#include "check/props/ElementQuery.h"
#include "check/props/SolidPropertiesCalculator.h"
#include "check/setup/ModelCheckReport.h"
#include "entry/drivers/EntryServices.h"
#include "foundation/core/Exception.h"

namespace BrennVorn {

namespace {

// The texts of one model-based function: its title and what each clause of
// the frame shows and logs.
struct JobTexts {
  const char* title;
  const char* outOfMemory;
  const char* error;
  const char* exceptionPrefix;
};

// The prefix ends in a colon and a space because the exception's report is logged right behind it.
constexpr JobTexts kModelCheckTexts = {
    "Vorn Thermal/Flow model setup check",
    "Insufficient memory during Vorn Thermal/Flow model setup check",
    "Error during Vorn Thermal/Flow model setup check",
    "Exception during Vorn Thermal/Flow model setup check: "};
constexpr JobTexts kCalculatePropsTexts = {
    "Vorn Thermal/Flow property calculations",
    "Insufficient memory during Vorn Thermal/Flow property calculations",
    "Error during Vorn Thermal/Flow property calculations",
    "Exception during Vorn Thermal/Flow property calculations: "};
constexpr JobTexts kQueryElementsTexts = {
    "Vorn Thermal/Flow model information",
    "Insufficient memory during Vorn Thermal/Flow model information",
    "Error during Vorn Thermal/Flow model information",
    "Exception during Vorn Thermal/Flow model information: "};

const char* const kInvalidQueryInput = "Invalid input during Vorn Thermal/Flow model information";

// The model of one call, bound to the host's work parts, with the beam-data
// builder that must outlive it.
struct EntryModel {
  explicit EntryModel(Trel::Caeapi::IMaster* master)
      : model(master, &builder, FeModel::kModeRead, "", "", "", "", "", "", nullptr, -1, false, 0) {
  }

  // Declared before model, so it is constructed first and destroyed last; the model is given its
  // address. Swapping the two members would break that.
  JexBeamDataBuilder builder;
  FeModel model;
};

using Job = std::function<int(EntryServices& services, const std::string& title)>;

// The failure result is a parameter because the functions differ: -1 for the model check, 1 for
// the other two.
int RunGuarded(Trel::Caeapi::IMaster* master, const JobTexts& texts, int failureResult,
               const Job& job) {
  // Without a master there is no host to read the model from or to tell.
  if (master == nullptr) return failureResult;
  EntryServices services(master);
  const std::string title = services.Translate(texts.title);
  // The model-based jobs show and log the same text for a failure.
  const FailureTexts failures = {texts.outOfMemory, texts.outOfMemory, texts.error, texts.error,
                                 texts.exceptionPrefix};
  return RunEntryJob(services, title, failures, failureResult,
                     [&] { return job(services, title); });
}

}  // namespace

int RunEntryJob(EntryServices& services, const std::string& title, const FailureTexts& texts,
                int failureResult, const std::function<int()>& job) {
  // The handlers go from specific to general, since the first match wins and the last one takes
  // anything. Box texts are translated, while log lines stay in English.
  try {
    return job();
  } catch (const std::bad_alloc&) {
    services.ShowMessageBox(title, services.Translate(texts.outOfMemoryBox));
    services.LogLine(texts.outOfMemoryLog);
  } catch (const Exception& exception) {
    services.ShowMessageBox(title, services.Translate(texts.errorBox));
    // LogLine writes a text exactly as given, so prefix and report join up without a break between
    // them.
    services.LogLine(texts.exceptionPrefix);
    services.LogLine(exception.Report());
  } catch (...) {
    services.ShowMessageBox(title, services.Translate(texts.errorBox));
    services.LogLine(texts.errorLog);
  }
  // Reached only after a failure, since a job that succeeds has returned already. It ends the log
  // line the handlers left open.
  services.LogLine("\n");
  return failureResult;
}

int RunModelCheck(Trel::Caeapi::IMaster* master, int mode, int flags, int* warnings, int* errors) {
  // The counts live here, so that those Run wrote before a failure reach the
  // caller as well.
  int warningCount = warnings != nullptr ? *warnings : 0;
  int errorCount = errors != nullptr ? *errors : 0;
  // A nonzero code from Run takes precedence over the counts. Otherwise the accumulated counts
  // decide, including what the caller passed in: with *errors at 3 on entry and nothing added, the
  // result is 2.
  const int result =
      RunGuarded(master, kModelCheckTexts, -1, [&](EntryServices&, const std::string&) {
        EntryModel entry(master);
        entry.model.GetFromVorn(true, nullptr);
        ModelCheckReport report(entry.model);
        const int rc = report.Run(flags, mode, warningCount, errorCount);
        if (rc != 0) return rc;
        if (errorCount != 0) return 2;
        return warningCount != 0 ? 1 : 0;
      });
  // Placed after the frame, so the counts are written back on failure as well as on success.
  if (warnings != nullptr) *warnings = warningCount;
  if (errors != nullptr) *errors = errorCount;
  return result;
}

int RunCalculateProps(Trel::Caeapi::IMaster* master, Trel::Caeapi::IPropertyTable* table) {
  return RunGuarded(master, kCalculatePropsTexts, 1, [&](EntryServices&, const std::string&) {
    PropertyAccess options(table);
    EntryModel entry(master);
    // A "Subset" other than the two values handled here sets no subset, just as a table without
    // that property does.
    if (options.PropExists("Subset")) {
      const int subset = options.GetI("Subset", 0);
      if (subset == FeModel::kHostSubset) {
        entry.model.SetElementSubset(FeModel::kHostSubset, nullptr, nullptr);
      } else if (subset == FeModel::kListedElements) {
        std::vector<int> labels = options.GetIA("Subset Element List");
        std::sort(labels.begin(), labels.end());
        entry.model.SetElementSubset(FeModel::kListedElements, &labels, nullptr);
      }
    }
    // The subset and this option are set before GetFromVorn, the call that fills the model.
    entry.model.SetSolutionOption(0);
    entry.model.GetFromVorn(true, nullptr);
    SolidPropertiesCalculator calculator(entry.model, table);
    return calculator.Run();
  });
}

int RunQueryElements(Trel::Caeapi::IMaster* master, int queryType, int count, const int* labels,
                     double* values) {
  return RunGuarded(master, kQueryElementsTexts, 1,
                    [&](EntryServices& services, const std::string& title) {
                      // Checked inside the job, after the frame has found a master, so that the
                      // complaint can be shown. With a null master the result is 1, even for
                      // invalid input.
                      if (count < 1 || labels == nullptr || values == nullptr) {
                        services.ShowMessageBox(title, services.Translate(kInvalidQueryInput));
                        services.LogLine(kInvalidQueryInput);
                        services.LogLine("\n");
                        return -1;
                      }
                      // Two copies are needed: the model gets the labels sorted, while the query
                      // keeps the caller's order. Labels 7, 3 give the subset 3, 7 but are asked
                      // as 7, 3.
                      const std::vector<int> asked(labels, labels + count);
                      std::vector<int> subset = asked;
                      std::sort(subset.begin(), subset.end());
                      EntryModel entry(master);
                      entry.model.SetElementSubset(FeModel::kListedElements, &subset, nullptr);
                      entry.model.SetSolutionOption(0);
                      entry.model.GetFromVorn(true, nullptr);
                      ElementQuery query(entry.model);
                      std::vector<double> answers;
                      // The values of the labels answered before a failure
                      // reach the caller too.
                      try {
                        const int rc = query.Query(queryType, asked, answers);
                        // The copy is as long as answers, so values must have room for all the
                        // numbers the query puts there.
                        std::copy(answers.begin(), answers.end(), values);
                        return rc;
                      } catch (...) {
                        std::copy(answers.begin(), answers.end(), values);
                        // Passed on so that the frame reports the failure and returns 1.
                        throw;
                      }
                    });
}

}  // namespace BrennVorn
