// The labels a warning names of the things it counts: the first ones listed,
// the rest counted.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// The first ones of labels (at most listed), separated by blanks, then
// " and N more" when count, the number of things named, is greater than
// listed.
std::string ListedLabels(const std::vector<int>& labels, long long count, std::size_t listed = 20);
