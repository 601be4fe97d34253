#pragma once
#include <string>

// The interface text styles asset, published as Corv::TextSettingsData. Only its name is read
// so far; the styles themselves arrive with the text-style component.
struct TextSettingsData {
    std::string name;
};
