// The dialog types the library has handlers for, and their handler per event.
#pragma once

#include "dialogs/core/DialogHandler.h"

namespace BrennVorn {

// One dialog type: its name and its handler per event; null where the type has
// none (the exported function then answers 0).
struct DialogTypeHandlers {
  const char* typeName;
  DialogHandler create;
  DialogUpdateHandler update;
  DialogHandler apply;
  DialogHandler close;
};

// The handlers of the type whose name equals typeName exactly (case and
// trailing blanks count); null for a null or unknown name.
const DialogTypeHandlers* FindDialogHandlers(const char* typeName);

}  // namespace BrennVorn
