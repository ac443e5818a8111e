#pragma once

#include <optional>
#include <string>

namespace vorlix {

// Stores a workplace's own setting: `value` for `monitor` under `key`, or removes it when there is
// none. A refused write shows the registry's error box; false then.
bool StoreWorkplaceValue(const char* key, const std::string& monitor,
                         const std::optional<std::string>& value);

}  // namespace vorlix
