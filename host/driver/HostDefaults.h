// What the host gives a new dialog besides its template: the properties of the
// dialog's type; and the check that a state's values carry the dimensions their
// templates give them.
#pragma once

#include <string>
#include <vector>

namespace standin {
struct Store;
}

namespace vornhost {

// A new standalone table of the dialog type, with the properties of the type's
// template (a modeling object's, a load's or constraint's, a solution's), as a
// host gives a dialog its type's properties; an empty one for a type without a
// template. Answers its key.
int NewDialogTable(standin::Store& store, const std::string& type);

// Every value of the model that holds a number without the dimensions that the
// template of its object's type gives it, one text each naming the object, the
// value and the template's dimensions.
std::vector<std::string> ValuesLackingDimensions(const standin::Store& store);

}  // namespace vornhost
