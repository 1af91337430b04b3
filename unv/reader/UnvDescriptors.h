// The finite-element descriptors of universal-file element records: their names,
// for the messages that count elements, and the number of nodes an element of the
// descriptor has where the descriptor fixes it.
#pragma once

namespace Brenn {

// The descriptor's name; "unknown descriptor" for a number the format does not
// define.
const char* UnvDescriptorName(int descriptor);
// True when the format defines the descriptor.
bool IsKnownUnvDescriptor(int descriptor);
// The number of nodes of an element of the descriptor; 0 when the descriptor does
// not fix it (rigid elements, constraints, some beams) or is unknown.
int UnvDescriptorNodes(int descriptor);

}  // namespace Brenn
